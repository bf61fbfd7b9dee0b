// Named local stores: one flat record per name, loaded once per run, written only by flush.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mg {

class Platform;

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

  private:
    Platform& m_platform;
    std::map<std::string, std::unique_ptr<LocalStore>> m_stores;
};

} // namespace mg
