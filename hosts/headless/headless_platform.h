// The headless platform: the null platform of the driver and of the game tests, an in-memory world
// whose storage lives in a folder when one is given.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "hosts/common/audio_out.h"
#include "runtime/platform.h"

namespace mg {

class HeadlessPlatform : public NullPlatform {
  public:
    explicit HeadlessPlatform(std::string dataDir = "");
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

  private:
    std::string m_dataDir;
    std::vector<std::string> m_pending;
    std::unique_ptr<AudioOut> m_audio;
};

} // namespace mg
