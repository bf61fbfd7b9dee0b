// The headless platform: the null platform of the driver and of the game tests, an in-memory world
// whose storage lives in a folder when one is given.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "hosts/common/audio_out.h"
#include "runtime/platform.h"

namespace mg {

class HeadlessPlatform : public NullPlatform {
  public:
    // filesDir: where exported files and shared pictures are written; empty: they are only kept
    // in memory (offered, shared).
    explicit HeadlessPlatform(std::string dataDir = "", std::string filesDir = "");
    std::optional<std::string> storageRead(const std::string& name) override;
    bool storageWrite(const std::string& name, const std::string& text) override;
    std::string storageKeepAside(const std::string& name) override;
    void debugOutput(const std::string& line) override;
    void audioPlay(int channel, const SoundDef& sound) override;
    void audioStop(int channel) override;
    void audioSetVolume(double volume) override;
    void audioInterface(const SoundDef& sound) override;
    // Listening: the mix from now on goes to a WAV file. False when it cannot be written.
    bool recordAudio(const std::string& path);
    AudioOut* audio() const { return m_audio.get(); }
    // Trace lines written since the last take.
    std::vector<std::string> takeTrace();
    const std::string& dataDir() const { return m_dataDir; }

    // The clipboard gives what `clipboard` holds; the file picker gives the file set with
    // pickFile, or is closed without one. Either arrives through the text sink.
    bool requestText(TextSource source) override;
    std::string offerFile(const std::string& fileName, const std::string& bytes,
                          const std::string& mimeType) override;
    Shared sharePicture(const DrawList& list, int width, int height, const std::string& fileName,
                        const std::string& text) override;
    void setTextSink(std::function<void(std::string)> sink) { m_textSink = std::move(sink); }
    void pickFile(std::string text) { m_picked = std::move(text); }
    // Draws a list as the desktop does and writes it as a PNG: (list, width, height, path) ->
    // error text. Without one, shared pictures are only kept in memory.
    using PictureWriter = std::function<std::string(const DrawList&, float, float, const std::string&)>;
    void setPictureWriter(PictureWriter writer) { m_pictureWriter = std::move(writer); }
    // Paths of the files and pictures written into filesDir, in order.
    const std::vector<std::string>& written() const { return m_written; }

  private:
    std::string m_dataDir, m_filesDir;
    std::vector<std::string> m_pending;
    std::unique_ptr<AudioOut> m_audio;
    std::function<void(std::string)> m_textSink;
    std::optional<std::string> m_picked;
    PictureWriter m_pictureWriter;
    std::vector<std::string> m_written;
};

} // namespace mg
