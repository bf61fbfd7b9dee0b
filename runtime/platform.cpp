/*
 * Holds the in-memory platform's records in a map, so they last as long as the object does.
 */
#include "runtime/platform.h"

namespace mg {

std::optional<std::string> NullPlatform::storageRead(const std::string& name) {
    auto it = storage.find(name);
    if (it == storage.end()) return std::nullopt;
    return it->second;
}

bool NullPlatform::storageWrite(const std::string& name, const std::string& text) {
    storage[name] = text;
    ++writes;
    return true;
}

std::string NullPlatform::storageKeepAside(const std::string& name) {
    auto it = storage.find(name);
    if (it == storage.end()) return {};
    // The suffix counts records set aside so far: the first "save" becomes "save.damaged-1".
    std::string aside = name + ".damaged-" + std::to_string(keptAside.size() + 1);
    storage[aside] = it->second;
    storage.erase(it);
    keptAside.push_back(aside);
    return aside;
}

} // namespace mg
