/*
 * Answers the game's questions about the machine and carries out its requests through SDL, the C
 * library and the hosts' file helpers. Values given in the options win over what the machine
 * reports; the detected language and system name are looked up on first use and kept. Clipboard
 * text the game asks for waits in m_textIn until the host collects it with takeTextIn.
 */
#include "hosts/desktop/desktop_platform.h"

#include <cctype>
#include <cstdio>
#include <sys/utsname.h>

#include "hosts/common/device_info.h"
#include "hosts/common/user_files.h"

namespace mg::desktop {

// SDL's list ends with an entry whose language is null, and a null list skips the loop, so a
// failed lookup gives "en".
std::string languageFromLocales(const SDL_Locale* locales) {
    for (const SDL_Locale* l = locales; l && l->language; ++l) {
        std::string primary = l->language;
        bool usable = primary.size() >= 2 && primary.size() <= 8;
        for (char c : primary)
            usable = usable && std::isalpha(static_cast<unsigned char>(c));
        if (!usable) continue; // "C", "POSIX"
        // The same reading of a locale tag as the browser build's.
        std::string tag =
            primary + (l->country && *l->country ? std::string("-") + l->country : std::string());
        // The first usable entry decides and the rest are not looked at: "pt" with country "BR"
        // makes the tag "pt-BR".
        return device::languageFromTag(tag);
    }
    return "en";
}

std::string systemDescription() {
#ifdef __linux__
    struct utsname u;
    if (uname(&u) == 0) return std::string("Linux ") + u.release;
    return "Linux";
#else
    return SDL_GetPlatform();
#endif
}

std::string defaultDataDir() {
    std::string dir;
    // SDL allocates the path and the caller frees it; on null the current directory serves
    // instead.
    if (char* p = SDL_GetPrefPath("", "Marrowgate")) {
        dir = p;
        SDL_free(p);
    }
    return dir.empty() ? std::string(".") : dir;
}

// The options are copied, but the audio is held by reference and must outlive this object.
DesktopPlatform::DesktopPlatform(const HostOptions& options, std::string dataDir, Audio& audio,
                                 Presenter present)
    : m_options(options), m_storage(std::move(dataDir)), m_audio(audio), m_present(std::move(present)) {}

void DesktopPlatform::present(const DrawList& list) {
    if (m_present) m_present(list);
}

std::string DesktopPlatform::deviceLanguage() {
    if (!m_options.deviceLang.empty()) return m_options.deviceLang;
    if (m_language.empty()) {
        SDL_Locale* locales = SDL_GetPreferredLocales();
        m_language = languageFromLocales(locales);
        SDL_free(locales);
    }
    return m_language;
}

std::string DesktopPlatform::osDescription() {
    if (!m_options.os.empty()) return m_options.os;
    if (m_os.empty()) m_os = systemDescription();
    return m_os;
}

void DesktopPlatform::openUrl(const std::string& url) {
    if (url.rfind("https://", 0) != 0) {
        std::fprintf(stderr, "marrowgate: not opening \"%s\": only https:// links open\n", url.c_str());
        return;
    }
    // Recorded before the attempt, so opened() also lists links that failed to open.
    m_opened.push_back(url);
    if (m_opener(url.c_str()) != 0)
        std::fprintf(stderr, "marrowgate: could not open %s: %s\n", url.c_str(), SDL_GetError());
}

void DesktopPlatform::setKeepAwake(bool keepAwake) {
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void DesktopPlatform::debugOutput(const std::string& line) {
    if (!m_echo) {
        m_lines.push_back(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool DesktopPlatform::copyText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    debugOutput(std::string("Warning: the clipboard took nothing: ") + SDL_GetError());
    return false;
}

bool DesktopPlatform::requestText(TextSource source) {
    if (source != TextSource::Clipboard) return false;
    std::string text;
    // When SDL gives no text, an empty one is still queued, so each accepted request leaves one
    // entry for the host to deliver.
    if (char* t = SDL_GetClipboardText()) {
        text = t;
        SDL_free(t);
    }
    m_textIn.push_back(std::move(text));
    return true;
}

std::string DesktopPlatform::offerFile(const std::string& fileName, const std::string& bytes,
                                       const std::string&) {
    std::string dir = m_options.filesDir.empty() ? userFolder("DOCUMENTS") : m_options.filesDir;
    std::string error, path = writeNewFile(dir, fileName, bytes, error);
    if (path.empty()) debugOutput("Warning: " + error);
    return path;
}

Platform::Shared DesktopPlatform::sharePicture(const DrawList& list, int width, int height,
                                               const std::string& fileName, const std::string&) {
    // The host sets the encoder only after the session has loaded; before that, or at a size
    // without area, nothing is written.
    if (!m_encodePicture || width <= 0 || height <= 0) return {};
    std::string dir = m_options.filesDir.empty() ? userFolder("PICTURES") : m_options.filesDir;
    std::string error, path = writeNewFile(dir, fileName, m_encodePicture(list, width, height), error);
    if (path.empty()) {
        debugOutput("Warning: the picture was not saved: " + error);
        return {};
    }
    return {true, path};
}

} // namespace mg::desktop
