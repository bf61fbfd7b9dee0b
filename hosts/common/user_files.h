// The player's own folders (pictures, documents) and new files in them: where an exported
// progress file and a shared picture go on a computer.
#pragma once
#include <string>

namespace mg {

// The folder of that kind ("PICTURES", "DOCUMENTS"): $XDG_<KIND>_DIR, else the line of
// user-dirs.dirs in $XDG_CONFIG_HOME (or ~/.config), else $HOME. Only a folder that exists
// counts; empty when there is none.
std::string userFolder(const std::string& kind);

// Writes `bytes` to dir/name, or to name-2, name-3, ... (before the extension) when that is
// taken: a file of the player's is never replaced. The file appears whole or not at all. Returns
// its path; on failure empty, with `error` saying why.
std::string writeNewFile(const std::string& dir, const std::string& name, const std::string& bytes,
                         std::string& error);

// A file's contents, at most `limit` bytes (one more is read, so a caller can tell it was
// longer). Only regular files are read; `error` says why not.
std::string readUserFile(const std::string& path, size_t limit, std::string& error);

} // namespace mg
