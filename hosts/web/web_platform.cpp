/*
 * Carries the game's drawing, sound, storage, clipboard and link requests to the page's functions
 * and turns their answers back into C++ values. A draw list is repacked into flat records that the
 * page reads from memory, both for the screen and for a shared picture. The scale mode and text
 * language are remembered here and sent again only when they differ from the remembered value.
 * Until a stage is attached, no scale mode is sent.
 */
#include "hosts/web/web_platform.h"

#include <emscripten.h>

#include <cstdlib>

#include "hosts/common/device_info.h"
#include "hosts/web/page.h"
#include "runtime/stage.h"

namespace mg::web {

namespace {

// Red lands in the top byte and alpha in the lowest: r 1, g 2, b 3, a 4 gives 0x01020304.
uint32_t pack(Color c) {
    return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | uint32_t(c.a);
}

// Whether a path's contours and points lie inside the list's arrays: the page reads them
// straight from memory, and a broken item draws nothing rather than whatever lies beyond.
bool pathInList(const DrawList& list, const DrawItem& d) {
    // Negative values are refused before the casts, which would turn them into huge unsigned
    // numbers.
    if (d.contourOffset < 0 || d.contourCount <= 0 || d.pointOffset < 0 ||
        static_cast<size_t>(d.contourOffset) + d.contourCount > list.contours.size())
        return false;
    size_t points = 0;
    for (int i = 0; i < d.contourCount; ++i) {
        int n = list.contours[d.contourOffset + i];
        if (n < 0) return false;
        points += static_cast<size_t>(n);
    }
    // The offset counts floats and a point takes two of them: contours of 3 and 4 points at offset
    // 10 need 10 + 14 = 24 entries.
    return static_cast<size_t>(d.pointOffset) + 2 * points <= list.points.size();
}

} // namespace

WebPlatform::WebPlatform() {
    mgWebInit();
    // Both strings are read once and kept, so later queries are answered without calling the page.
    m_language = device::languageFromTag(takeString(mgWebNavigatorText(0)));
    m_os = device::osFromUserAgent(takeString(mgWebNavigatorText(1)));
}

void WebPlatform::present(const DrawList& list) {
    // Checked on each present, so a mode the game changed since the last one takes effect with
    // this drawing.
    applyScaleMode();
    if (list.language != m_textLanguage) {
        m_textLanguage = list.language;
        mgWebSetTextLanguage(m_textLanguage.c_str());
    }
    packList(list);
    mgWebPresent(m_packed.data(), static_cast<int>(m_packed.size()), list.points.data(),
                 list.contours.data());
    ++m_presents;
    // Runs after the page has drawn and the count has risen, with the same list that was just
    // shown.
    if (m_presentHook) m_presentHook(list);
}

void WebPlatform::packList(const DrawList& list) {
    m_packed.resize(list.items.size());
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& d = list.items[i];
        Packed& p = m_packed[i];
        p.op = static_cast<uint32_t>(d.op);
        p.x = d.x;
        p.y = d.y;
        p.w = d.w;
        p.h = d.h;
        p.fill = pack(d.fill);
        p.stroke = pack(d.stroke);
        p.strokeWidth = d.strokeWidth;
        // Only the address goes across, not a copy, so the characters must outlive the page's
        // read; the length goes along as no terminator is assumed.
        p.text = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(d.text.data()));
        p.textLength = static_cast<uint32_t>(d.text.size());
        p.size = d.style.size;
        p.align = static_cast<uint32_t>(d.style.align);
        p.bold = d.style.bold ? 1 : 0;
        p.pointOffset = static_cast<uint32_t>(d.pointOffset);
        p.pointCount = static_cast<uint32_t>(d.pointCount);
        // Only text items register a language; for the others 0 is a filler, though it is also the
        // first language's index.
        p.lang = d.op == DrawOp::Text ? languageIndex(d.style.lang) : 0;
        if (d.op == DrawOp::Path) {
            // A path has no text, so these two fields carry its contours instead; a count of 0
            // makes a path with bad ranges draw nothing.
            p.text = static_cast<uint32_t>(d.contourOffset);
            p.textLength = pathInList(list, d) ? static_cast<uint32_t>(d.contourCount) : 0;
        }
    }
}

bool WebPlatform::copyText(const std::string& text) { return mgWebCopyText(text.c_str()) != 0; }

std::string WebPlatform::offerFile(const std::string& fileName, const std::string& bytes,
                                   const std::string& mimeType) {
    // The length is passed separately because the bytes may contain zeros, which would cut a C
    // string short.
    return takeString(
        mgWebOfferFile(fileName.c_str(), bytes.data(), static_cast<int>(bytes.size()), mimeType.c_str()));
}

bool WebPlatform::requestText(TextSource source) {
    return mgWebRequestText(source == TextSource::File ? 1 : 0) != 0;
}

Platform::Shared WebPlatform::sharePicture(const DrawList& list, int width, int height,
                                           const std::string& fileName, const std::string& text) {
    if (width <= 0 || height <= 0) return {};
    packList(list);
    // Null: it could not; empty: the share sheet is up; else the downloaded file's name.
    char* answer = mgWebSharePicture(m_packed.data(), static_cast<int>(m_packed.size()), list.points.data(),
                                     list.contours.data(), width, height, fileName.c_str(), text.c_str());
    // Tested before takeString, which would turn null into the same empty string that means
    // success.
    if (!answer) return {};
    return {true, takeString(answer)};
}

// The page asks for samples ahead of time (renderAudio); these steer what it will get. Sound
// files are not embedded in the phone build: one named by the content plays as silence, reported.
void WebPlatform::audioPlay(int channel, const SoundDef& s) { m_audio.play(channel, s); }
void WebPlatform::audioStop(int channel) { m_audio.stop(channel); }
void WebPlatform::audioSetVolume(double volume) { m_audio.setVolume(volume); }
void WebPlatform::audioInterface(const SoundDef& s) { m_audio.playInterface(s); }

const float* WebPlatform::renderAudio(int n) {
    if (n <= 0 || n > audio::kMixRate) return nullptr;
    m_audioBuffer.resize(static_cast<size_t>(n));
    m_audio.render(m_audioBuffer.data(), n);
    // The buffer is reused, so the samples hold only until the next call overwrites or moves them.
    return m_audioBuffer.data();
}

std::optional<std::string> WebPlatform::storageRead(const std::string& name) {
    char* p = mgWebStorageRead(name.c_str());
    // Keeps a missing entry apart from one stored as empty text.
    if (!p) return std::nullopt;
    return takeString(p);
}

bool WebPlatform::storageWrite(const std::string& name, const std::string& text) {
    return mgWebStorageWrite(name.c_str(), text.c_str()) != 0;
}

std::string WebPlatform::storageKeepAside(const std::string& name) {
    return takeString(mgWebStorageKeepAside(name.c_str()));
}

std::string WebPlatform::deviceLanguage() { return m_language; }
std::string WebPlatform::osDescription() { return m_os; }

void WebPlatform::openUrl(const std::string& url) {
    // Only web pages: nothing else (javascript:, file:, intent:) is handed to the browser.
    if (url.rfind("https://", 0) != 0) {
        debugOutput("Not opened (only https:// links open): " + url);
        return;
    }
    mgWebOpenUrl(url.c_str());
}

void WebPlatform::setKeepAwake(bool keepAwake) { mgWebKeepAwake(keepAwake ? 1 : 0); }
void WebPlatform::debugOutput(const std::string& line) { mgWebDebug(line.c_str()); }

void WebPlatform::attach(const Stage* stage) {
    m_stage = stage;
    if (stage) mgWebSetStage(stage->width(), stage->height());
    applyScaleMode();
}

void WebPlatform::applyScaleMode() {
    if (!m_stage) return;
    const ScaleMode mode = m_stage->scaleMode();
    // Any mode other than these two goes out as 0, the page's exact fit.
    int m = mode == ScaleMode::ShowAll ? 1 : (mode == ScaleMode::NoScale ? 2 : 0);
    bool orients = m_stage->autoOrients();
    if (m == m_scaleMode && orients == m_autoOrients) return;
    m_scaleMode = m;
    m_autoOrients = orients;
    mgWebSetScaleMode(m, orients ? 1 : 0);
}

// The index is the entry's place in the page's list too, so entries must not be reordered or
// removed: "en", "fr", "en" give 0, 1, 0, and the page is told twice.
uint32_t WebPlatform::languageIndex(std::string_view code) {
    for (size_t i = 0; i < m_languages.size(); ++i)
        if (m_languages[i] == code) return static_cast<uint32_t>(i);
    m_languages.emplace_back(code);
    // Passes the stored copy because a string_view need not end in a zero.
    mgWebAddLanguage(m_languages.back().c_str());
    return static_cast<uint32_t>(m_languages.size() - 1);
}

} // namespace mg::web
