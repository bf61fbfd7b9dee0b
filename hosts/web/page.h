// The page's functions the game calls, written in js/library.js (linked with --js-library).
// Strings handed back are allocated with malloc; the caller frees them.
#pragma once
#include <cstdlib>
#include <string>

extern "C" {
// The canvas, the stage's place on the page and the listeners (js/page.js).
void mgWebInit();
void mgWebSetStage(float width, float height);
void mgWebSetScaleMode(int mode, int autoOrients); // mode: 0 exact fit, 1 show all, 2 no scale
void mgWebListenKey(const char* name, int code);   // a KeyboardEvent.key the game listens for
void mgWebListenNav(const char* name, int key);    // a key that moves the focus ring: its NavKey
void mgWebListen();
// The page calls the game's mg_web_frame once: 0 on the display's next refresh, ms > 0 after that
// many milliseconds, -1 never (a call asked for before is dropped either way).
void mgWebCallBack(double ms);
void mgWebFatal(const char* text);
void mgWebClose();
void mgWebReady();
void mgWebMark(const char* name);
char* mgWebQuery(const char* key); // a parameter of the page's address, or null

// The screen-reader layer over the canvas (js/access.js): the buttons as a JSON list of
// {label, x, y, w, h} in stage pixels, in the focus ring's order; the one the ring is on (-1:
// none); a line for the live region to speak.
void mgWebAccessButtons(const char* json);
void mgWebAccessFocus(int index);
void mgWebAnnounce(const char* text);

// Drawing (js/draw.js) and sound (js/audio.js).
void mgWebSetTextLanguage(const char* code); // the page's language: the frame's
void mgWebAddLanguage(const char* code);     // the next entry of the page's list of text languages
void mgWebPresent(const void* items, int count, const float* points, const int* contours);

// The browser's storage, links and reports.
char* mgWebStorageRead(const char* name);
int mgWebStorageWrite(const char* name, const char* text);
char* mgWebStorageKeepAside(const char* name);
char* mgWebNavigatorText(int which); // 0 the language, 1 the user agent
void mgWebOpenUrl(const char* url);
void mgWebKeepAwake(int on);
void mgWebDebug(const char* line);

// Carrying progress and sharing (js/transfer.js). Text the player hands over comes back through
// the game's mg_web_text, later.
int mgWebCopyText(const char* text); // 1: asked of the clipboard
char* mgWebOfferFile(const char* name, const char* bytes, int length,
                     const char* mime); // where it went, or null
int mgWebRequestText(int source);       // 0 the clipboard, 1 a file
char* mgWebSharePicture(const void* items, int count, const float* points, const int* contours, int width,
                        int height, const char* name, const char* text); // what became of it, or null
}

namespace mg::web {

// A string the page allocated, as a std::string; the page's copy is freed. Null gives "".
inline std::string takeString(char* p) {
    if (!p) return {};
    std::string s(p);
    std::free(p);
    return s;
}

} // namespace mg::web
