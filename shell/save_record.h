// The game's persistent record: 64 numeric fields in the local store "Marrowgate".
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/store.h"

namespace mg {

class StoreManager;

// The 64 fields in their groups, in the order the clear-data control writes them.
inline constexpr std::array<std::string_view, 2> kFailCounterFields = {"totalfails", "uniquefails"};
inline constexpr std::array<std::string_view, 40> kFailFlagFields = {
    "timed1miss", "timedkick", "timedjump",  "timed2miss", "lance",      "mace",       "timed3miss", "basket",
    "timed4miss", "branch",    "timed5miss", "snade",      "timed6miss", "timeddrive", "timedbribe", "jumble",
    "gravity",    "shrink",    "liquid",     "tranq",      "fpunch",     "invisible",  "drop",       "pgun",
    "lasercut",   "cannon",    "cheese",     "neck",       "rifle",      "jump",       "timedpick",  "bomb",
    "gun",        "sleep",     "metroid",    "crowbar",    "pokeball",   "zero",       "nuke",       "sat"};
inline constexpr std::array<std::string_view, 11> kMedalFlagFields = {
    "aggressiveach", "sneakyach", "epicach",    "uniqueach", "failsach", "d6ach",
    "bunpach",       "tldrach",   "obscureach", "jokeach",   "glitchach"};
inline constexpr std::array<std::string_view, 3> kSecretCounterFields = {"paintings", "likead6",
                                                                         "pokenumber"};
inline constexpr std::array<std::string_view, 8> kPaintingFlagFields = {
    "lolwutpainting", "abspainting",   "thekingpainting", "spartapainting",
    "zeuspainting",   "grellpainting", "luigipainting",   "pyramidpainting"};
// Whether `field` is one of `fields`; lets tables of other files check their field names at compile time.
template <std::size_t N>
constexpr bool isOneOf(std::string_view field, const std::array<std::string_view, N>& fields) {
    for (std::string_view f : fields)
        if (f == field) return true;
    return false;
}

// Whether the rows name each of `fields` exactly once through their member `flag`, so that a table
// of another file and the save record cannot drift apart.
template <typename Rows, typename Flag, std::size_t N>
constexpr bool namesEachOnce(const Rows& rows, Flag flag, const std::array<std::string_view, N>& fields) {
    if (rows.size() != N) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!isOneOf(rows[i].*flag, fields)) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (std::string_view(rows[j].*flag) == rows[i].*flag) return false;
    }
    return true;
}

// All 64, groups in the order above.
const std::array<std::string_view, 64>& saveFieldNames();

inline constexpr const char* kSaveStoreName = "Marrowgate";

class SaveRecord {
  public:
    // Opens the store "Marrowgate" (the same object on every later open in a run).
    void open(StoreManager& stores);
    bool isOpen() const { return m_store != nullptr; }
    // Gives 0 to each of the 64 fields that has no value; values already there stand.
    void initialise();
    // Reads as not-a-number when the stored value is not a number.
    double get(std::string_view field) const;
    void set(std::string_view field, double value);
    void add(std::string_view field, double delta) { set(field, get(field) + delta); }
    void flush();
    // Writes 0 into all 64 fields; storage is untouched until the next flush.
    void clearAll();
    LocalStore* store() const { return m_store; }

  private:
    LocalStore* m_store = nullptr;
};

} // namespace mg
