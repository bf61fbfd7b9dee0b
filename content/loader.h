// Loads a content set (index.json and the files it lists) into a ContentLibrary.
#pragma once
#include <string>
#include <vector>

#include "runtime/clipdef.h"

namespace mg::content {

struct LoadResult {
    bool ok = false;
    std::vector<std::string> errors; // "file: clip X: frame N: instance Y: what is wrong"
};

// From a folder on disk.
LoadResult loadFolder(const std::string& folder, ContentLibrary& out);
// From (file name, JSON text) pairs; the first one is the index. Used by the browser build,
// which gets the files embedded, and by tests. Files the content names beside itself (sfxr
// saves, sound files) come from `folder` when given, else from among the pairs.
LoadResult loadTexts(const std::vector<std::pair<std::string, std::string>>& files, ContentLibrary& out,
                     const std::string& folder = "");

} // namespace mg::content
