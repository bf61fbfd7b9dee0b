/*
 * Plays the device for the game, keeping a record in memory and adding real effects where they are
 * set up. Exports, pictures and played sounds go to the null platform first, then to the files
 * folder or the audio engine if there is one. Storage differs: it uses either memory or the data
 * folder, not both. Trace lines collect until takeTrace drains them.
 */
#include "hosts/headless/headless_platform.h"

#include <sys/stat.h>

#include "hosts/common/file_storage.h"
#include "hosts/common/user_files.h"

namespace mg {

HeadlessPlatform::HeadlessPlatform(std::string dataDir, std::string filesDir)
    : m_dataDir(std::move(dataDir)), m_filesDir(std::move(filesDir)) {}

std::optional<std::string> HeadlessPlatform::storageRead(const std::string& name) {
    if (m_dataDir.empty()) return NullPlatform::storageRead(name);
    return FileStorage(m_dataDir).read(name);
}

bool HeadlessPlatform::storageWrite(const std::string& name, const std::string& text) {
    if (m_dataDir.empty()) return NullPlatform::storageWrite(name, text);
    // Counted before the write, so a failed attempt counts too.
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
    // Dropping the output makes audio() null again, and the audio calls then skip the engine.
    m_audio.reset();
    return false;
}

bool HeadlessPlatform::requestText(TextSource source) {
    NullPlatform::requestText(source);
    std::optional<std::string> text;
    if (source == TextSource::Clipboard) {
        text = clipboard;
    } else {
        // The swap uses up the picked file, so one pickFile serves one request and the next finds
        // the picker closed. The clipboard text stays for later requests.
        text.swap(m_picked);
        if (!text) debugOutput("The file picker was closed without a file");
    }
    if (text && m_textSink) m_textSink(*text);
    return true;
}

std::string HeadlessPlatform::offerFile(const std::string& fileName, const std::string& bytes,
                                        const std::string& mimeType) {
    NullPlatform::offerFile(fileName, bytes, mimeType);
    // With no folder the plain file name stands for success, since an empty result means failure.
    if (m_filesDir.empty()) return fileName;
    std::string error, path = writeNewFile(m_filesDir, fileName, bytes, error);
    if (path.empty()) {
        debugOutput("Warning: " + error);
        return {};
    }
    m_written.push_back(path);
    return path;
}

Platform::Shared HeadlessPlatform::sharePicture(const DrawList& list, int width, int height,
                                                const std::string& fileName, const std::string& text) {
    Shared memory = NullPlatform::sharePicture(list, width, height, fileName, text);
    if (m_filesDir.empty() || !m_pictureWriter) return memory;
    size_t dot = fileName.rfind('.');
    // Splits at the last dot so a number can go before the extension. Without a dot the whole name
    // is the stem and the extension is empty.
    std::string stem = fileName.substr(0, dot), ext = dot == std::string::npos ? "" : fileName.substr(dot);
    std::string path = m_filesDir + "/" + fileName;
    struct stat st {};
    // Looks for a free name so that an earlier picture is not overwritten: if card.png exists,
    // card-2.png is tried, then card-3.png. The loop ends at the first path that stat cannot find.
    for (int i = 2; stat(path.c_str(), &st) == 0; ++i)
        path = m_filesDir + "/" + stem + "-" + std::to_string(i) + ext;
    std::string error = m_pictureWriter(list, float(width), float(height), path);
    if (!error.empty()) {
        debugOutput("Warning: the picture was not written: " + error);
        return {};
    }
    m_written.push_back(path);
    return {true, path};
}

std::vector<std::string> HeadlessPlatform::takeTrace() {
    std::vector<std::string> out;
    out.swap(m_pending);
    return out;
}

} // namespace mg
