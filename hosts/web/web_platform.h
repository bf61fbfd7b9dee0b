// The browser's side of mg::Platform: a Canvas 2D context for the draw list, the game's
// synthesizer (runtime/audio) rendered here and played ahead by WebAudio, localStorage for the named stores
// (one key per store name), window.open for links, navigator.language and the user agent for what the device
// reports.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio/engine.h"
#include "runtime/platform.h"
#include "runtime/stage.h"

namespace mg::web {

class WebPlatform : public Platform {
  public:
    WebPlatform();

    void present(const DrawList& list) override;
    void audioPlay(int channel, const SoundDef& sound) override;
    void audioStop(int channel) override;
    void audioSetVolume(double volume) override;
    void audioInterface(const SoundDef& sound) override;
    // The next `n` samples of the mix (48 kHz mono), for the page to play: valid until the next call.
    const float* renderAudio(int n);

    std::optional<std::string> storageRead(const std::string& name) override;
    bool storageWrite(const std::string& name, const std::string& text) override;
    std::string storageKeepAside(const std::string& name) override;

    std::string deviceLanguage() override;
    std::string osDescription() override;
    void openUrl(const std::string& url) override;
    void requestExit() override { m_exitRequested = true; }
    void setKeepAwake(bool keepAwake) override;
    void debugOutput(const std::string& line) override;

    // The clipboard API, a download, the file picker or the clipboard's text, the Web Share API
    // with a PNG drawn by the page's own drawing (a download where sharing files is not offered).
    bool copyText(const std::string& text) override;
    std::string offerFile(const std::string& fileName, const std::string& bytes,
                          const std::string& mimeType) override;
    bool requestText(TextSource source) override;
    Shared sharePicture(const DrawList& list, int width, int height, const std::string& fileName,
                        const std::string& text) override;

    // Read and cleared by the host's loop.
    bool takeExitRequest() {
        bool r = m_exitRequested;
        m_exitRequested = false;
        return r;
    }
    // The stage whose size and scale mode place the drawing on the page.
    void attach(const Stage* stage);
    int presents() const { return m_presents; }
    // Called with every frame shown, while its draw list is fresh (the screen-reader layer reads it).
    void setPresentHook(std::function<void(const DrawList&)> hook) { m_presentHook = std::move(hook); }

  private:
    audio::Engine m_audio;
    std::vector<float> m_audioBuffer;
    // One draw item as the page reads it: sixteen 32-bit words (see present in web_platform.cpp).
    struct Packed {
        uint32_t op;
        float x, y, w, h;
        uint32_t fill, stroke;
        float strokeWidth;
        uint32_t text, textLength; // Text: pointer and length; Path: first contour and contour count
        float size;
        uint32_t align, bold;
        uint32_t pointOffset, pointCount;
        uint32_t lang; // Text: index into the page's list of languages (languageIndex)
    };
    static_assert(sizeof(Packed) == 64);
    void applyScaleMode();
    // The list as the page reads it, into m_packed.
    void packList(const DrawList& list);
    // A text language's index in the page's list, adding it the first time it is seen.
    uint32_t languageIndex(std::string_view code);
    std::vector<Packed> m_packed;
    const Stage* m_stage = nullptr;
    std::string m_language, m_os;
    std::string m_textLanguage;           // the frame's language, the page's own
    std::vector<std::string> m_languages; // the languages texts have said, as the page knows them
    int m_scaleMode = 0;
    bool m_autoOrients = false;
    int m_presents = 0;
    std::function<void(const DrawList&)> m_presentHook;
    bool m_exitRequested = false;
};

} // namespace mg::web
