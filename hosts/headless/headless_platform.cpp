#include "hosts/headless/headless_platform.h"

#include "hosts/common/file_storage.h"

namespace mg {

HeadlessPlatform::HeadlessPlatform(std::string dataDir) : m_dataDir(std::move(dataDir)) {}

std::optional<std::string> HeadlessPlatform::storageRead(const std::string& name) {
    if (m_dataDir.empty()) return NullPlatform::storageRead(name);
    return FileStorage(m_dataDir).read(name);
}

bool HeadlessPlatform::storageWrite(const std::string& name, const std::string& text) {
    if (m_dataDir.empty()) return NullPlatform::storageWrite(name, text);
    ++writes;
    return FileStorage(m_dataDir).write(name, text);
}

std::string HeadlessPlatform::storageKeepAside(const std::string& name) {
    if (m_dataDir.empty()) return NullPlatform::storageKeepAside(name);
    std::string kept = FileStorage(m_dataDir).keepAside(name);
    if (!kept.empty()) keptAside.push_back(kept);
    return kept;
}

void HeadlessPlatform::debugOutput(const std::string& line) {
    NullPlatform::debugOutput(line);
    m_pending.push_back(line);
}

std::vector<std::string> HeadlessPlatform::takeTrace() {
    std::vector<std::string> out;
    out.swap(m_pending);
    return out;
}

} // namespace mg
