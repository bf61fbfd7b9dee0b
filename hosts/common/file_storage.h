// Local stores as files: <dir>/<name>.json, written atomically (temporary file, fsync, rename).
#pragma once
#include <optional>
#include <string>

#include "runtime/platform.h"

namespace mg {

class FileStorage {
  public:
    explicit FileStorage(std::string dir);
    const std::string& dir() const { return m_dir; }
    std::string pathOf(const std::string& name) const;
    // The record's text; nothing when there is none or it cannot be read (see load).
    std::optional<std::string> read(const std::string& name);
    // As a store opens: removes the temporary files that runs killed mid-flush left behind, then
    // reads the record. Only a regular file is read, and no more than one byte past the size a
    // record may have (the store refuses it whole, so nothing past that is needed).
    StoredText load(const std::string& name);
    // After a crash at any moment the file holds the old record or the new one, never a mix.
    bool write(const std::string& name, const std::string& text);
    // Renames a damaged record to <name>.json.damaged-<time>[-n]; returns the new file name.
    std::string keepAside(const std::string& name);
    // Store names come from the code; anything that could leave the folder is refused.
    static bool validName(const std::string& name);

  private:
    StoredText readFile(const std::string& name);
    void removeStaleTemps(const std::string& name);
    bool ensureDir();
    std::string m_dir;
};

} // namespace mg
