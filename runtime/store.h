// Named local stores: one flat record per name, loaded once per run, written only by flush.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mg {

class Platform;

// A stored record larger than this is damaged: the game's own record is a few kilobytes, and
// reading an endless file (a device, a runaway write) must stop somewhere.
inline constexpr std::size_t kMaxRecordBytes = 1 << 20;
// The record is flat; a value nested deeper than this is damage, not data.
inline constexpr int kMaxRecordDepth = 64;

// A record's fields in their stored order, each value kept as its compact JSON text.
struct RecordField {
    std::string name;
    std::string json;  // the value as compact JSON text
    double number = 0; // the value when it is a number
    bool isNumber = false;
    bool isNull = false;
};

// Reads a stored record: a JSON object of at most kMaxRecordBytes and kMaxRecordDepth levels, in
// time linear in its size. A repeated name keeps its first place and its last value. On failure
// `problem` says why, in words for a person ("it is not valid JSON").
bool readRecord(std::string_view text, std::vector<RecordField>& fields, std::string& problem);
// A number as the record writes it: whole numbers as plain integers, others in the shortest form
// that reads back the same.
std::string recordNumber(double value);

class LocalStore {
  public:
    LocalStore(Platform& platform, std::string name);
    ~LocalStore();
    const std::string& name() const { return m_name; }

    // True when the record holds a value under this name that is not null.
    bool hasValue(const std::string& field) const;
    // The value as a number; not-a-number when it is missing or not a number.
    double number(const std::string& field) const;
    void setNumber(const std::string& field, double value);
    // The value as compact JSON text; nothing when the name is missing.
    std::optional<std::string> valueJson(const std::string& field) const;
    std::vector<std::string> fieldNames() const;
    // The record as JSON text, numbers written as plain integers when whole.
    std::string serialize() const;
    // Replaces the whole record with a JSON object (names it lacks are gone); false, changing
    // nothing, when the text is not one. Storage is untouched until the next flush.
    bool replaceWith(const std::string& objectText);
    // Writes the whole record to storage. Returns what the platform reported.
    bool flush();
    // Flushes only when something changed since the last flush.
    void flushIfChanged();

  private:
    struct Data;
    RecordField* find(const std::string& field) const;
    Platform& m_platform;
    std::string m_name;
    std::unique_ptr<Data> m_data;
    bool m_dirty = false;
};

// Opens each name once per run; later opens return the same store.
class StoreManager {
  public:
    explicit StoreManager(Platform& platform) : m_platform(platform) {}
    LocalStore& getLocal(const std::string& name);
    LocalStore* find(const std::string& name) const;
    void flushAllChanged();
    // Told of each name just before its store first opens (and reads storage) in this run.
    void setOpenObserver(std::function<void(const std::string& name)> observer) {
        m_openObserver = std::move(observer);
    }

  private:
    Platform& m_platform;
    std::function<void(const std::string&)> m_openObserver;
    std::map<std::string, std::unique_ptr<LocalStore>> m_stores;
};

} // namespace mg
