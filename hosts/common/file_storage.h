// Local stores as files: <dir>/<name>.json, written atomically (temporary file, fsync, rename).
#pragma once
#include <optional>
#include <string>

namespace mg {

class FileStorage {
  public:
    explicit FileStorage(std::string dir);
    const std::string& dir() const { return m_dir; }
    std::string pathOf(const std::string& name) const;
    std::optional<std::string> read(const std::string& name);
    // After a crash at any moment the file holds the old record or the new one, never a mix.
    bool write(const std::string& name, const std::string& text);
    // Renames a damaged record to <name>.json.damaged-<time>[-n]; returns the new file name.
    std::string keepAside(const std::string& name);
    // Store names come from the code; anything that could leave the folder is refused.
    static bool validName(const std::string& name);

  private:
    bool ensureDir();
    std::string m_dir;
};

} // namespace mg
