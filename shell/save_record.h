// The game's persistent record: 64 numeric fields in the local store "Marrowgate".
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "runtime/store.h"

namespace mg {

class StoreManager;

// The 64 fields in their groups, in the order the clear-data control writes them.
extern const std::array<std::string_view, 2> kFailCounterFields;
extern const std::array<std::string_view, 40> kFailFlagFields;
extern const std::array<std::string_view, 11> kMedalFlagFields;
extern const std::array<std::string_view, 3> kSecretCounterFields;
extern const std::array<std::string_view, 8> kPaintingFlagFields;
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
