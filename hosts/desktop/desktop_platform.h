// What the desktop tells the game about the world: storage in the per-user data folder, the
// preferred locale, the kernel release, links through the system browser, sound and the window.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/common/file_storage.h"
#include "hosts/common/session.h"
#include "hosts/desktop/audio.h"
#include "runtime/platform.h"

namespace mg::desktop {

// The game's language code from the system's preferred locales, first usable one first:
// the primary subtag, Chinese with its region ("zh-TW"; Hans alone gives "zh-CN", Hant
// "zh-TW"); nothing usable gives "en".
std::string languageFromLocales(const SDL_Locale* locales);
// "Linux <kernel release>" on Linux; the platform's name elsewhere.
std::string systemDescription();
// Where the save file lives when no folder is given: the per-user data folder.
std::string defaultDataDir();

class DesktopPlatform : public Platform {
  public:
    using Presenter = std::function<void(const DrawList&)>;
    DesktopPlatform(const HostOptions& options, std::string dataDir, Audio& audio, Presenter present);

    void present(const DrawList& list) override;
    void audioPlay(int channel, const SoundDef& sound) override { m_audio.play(channel, sound); }
    void audioStop(int channel) override { m_audio.stop(channel); }
    void audioSetVolume(double volume) override { m_audio.setVolume(volume); }
    void audioInterface(const SoundDef& sound) override { m_audio.playInterface(sound); }

    std::optional<std::string> storageRead(const std::string& name) override { return m_storage.read(name); }
    bool storageWrite(const std::string& name, const std::string& text) override {
        return m_storage.write(name, text);
    }
    std::string storageKeepAside(const std::string& name) override { return m_storage.keepAside(name); }

    std::string deviceLanguage() override;
    std::string osDescription() override;
    // Only https:// addresses are handed to the system browser.
    void openUrl(const std::string& url) override;
    void requestExit() override { m_exitRequested = true; }
    void setKeepAwake(bool keepAwake) override;
    void debugOutput(const std::string& line) override;

    // The system clipboard; files into the player's documents folder, pictures into their
    // pictures folder (both the --files-dir folder when one is given). SDL has no file picker:
    // a file comes by being dropped on the window.
    bool copyText(const std::string& text) override;
    bool requestText(TextSource source) override;
    std::string offerFile(const std::string& fileName, const std::string& bytes,
                          const std::string& mimeType) override;
    Shared sharePicture(const DrawList& list, int width, int height, const std::string& fileName,
                        const std::string& text) override;
    // Draws a list at a size into the bytes of a PNG (the window's own renderer).
    void setPictureEncoder(std::function<std::string(const DrawList&, int, int)> encoder) {
        m_encodePicture = std::move(encoder);
    }
    // Text the game asked for, for the host to hand back as input once the handler that asked
    // has finished.
    std::vector<std::string> takeTextIn() { return std::exchange(m_textIn, {}); }

    bool exitRequested() const { return m_exitRequested; }
    const std::vector<std::string>& opened() const { return m_opened; }
    const std::string& dataDir() const { return m_storage.dir(); }
    // What hands a link to the system browser (SDL_OpenURL unless replaced); 0 on success.
    void setOpener(std::function<int(const char*)> opener) { m_opener = std::move(opener); }
    // Debug lines go to standard output unless this is off (tests keep them).
    void setEcho(bool echo) { m_echo = echo; }
    const std::vector<std::string>& lines() const { return m_lines; }

  private:
    HostOptions m_options;
    FileStorage m_storage;
    Audio& m_audio;
    Presenter m_present;
    std::function<int(const char*)> m_opener = SDL_OpenURL;
    std::string m_language, m_os;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_textIn;
    std::function<std::string(const DrawList&, int, int)> m_encodePicture;
    bool m_exitRequested = false;
    bool m_echo = true;
};

} // namespace mg::desktop
