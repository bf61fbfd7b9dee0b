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

void HeadlessPlatform::audioPlay(int channel, const SoundDef& sound) {
    NullPlatform::audioPlay(channel, sound);
    if (m_audio) m_audio->engine().play(channel, sound);
}

void HeadlessPlatform::audioStop(int channel) {
    if (m_audio) m_audio->engine().stop(channel);
}

void HeadlessPlatform::audioSetVolume(double v) {
    NullPlatform::audioSetVolume(v);
    if (m_audio) m_audio->engine().setVolume(v);
}

void HeadlessPlatform::audioInterface(const SoundDef& sound) {
    NullPlatform::audioInterface(sound);
    if (m_audio) m_audio->engine().playInterface(sound);
}

bool HeadlessPlatform::recordAudio(const std::string& path) {
    m_audio = std::make_unique<AudioOut>();
    if (m_audio->open(path)) return true;
    m_audio.reset();
    return false;
}

std::vector<std::string> HeadlessPlatform::takeTrace() {
    std::vector<std::string> out;
    out.swap(m_pending);
    return out;
}

} // namespace mg
