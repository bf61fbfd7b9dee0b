#include "hosts/desktop/desktop_host.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "hosts/common/user_files.h"
#include "hosts/desktop/png.h"
#include "runtime/events.h"
#include "shell/progress_code.h"

namespace mg::desktop {

namespace {

constexpr int kDefaultWidth = 960, kDefaultHeight = 540;
// Longest sleep while nothing is due: the audio device, opened on a thread of its own, is looked
// at between sleeps.
constexpr int kMaxWaitMs = 250;

// Keys the game listens for. Backspace stands in for a phone's Back key on a keyboard.
const std::pair<SDL_Keycode, int> kKeys[] = {
    {SDLK_AC_BACK, KeyCode::Back},
    {SDLK_BACKSPACE, KeyCode::Backspace},
    {SDLK_HOME, KeyCode::Home},
};

} // namespace

DesktopHost::DesktopHost(HostOptions options) : m_options(std::move(options)) {
    // The desktop has no ad network of its own; the stand-in reports it unsupported unless asked.
    if (m_options.ads.empty()) m_options.ads = "unsupported";
}

DesktopHost::~DesktopHost() {
    close();
    m_loop.reset();
    m_session.reset();
    m_renderer.reset();
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_audio.close();
    m_platform.reset();
    if (m_sdlStarted) {
        TTF_Quit();
        SDL_Quit();
    }
}

double DesktopHost::nowMs() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

bool DesktopHost::open() {
    // The content is read and checked on a second thread while SDL opens the window, the fonts
    // and the audio device: the two do not touch each other and each takes tens of
    // milliseconds. Nothing calls into the session until the thread has been joined.
    std::string dataDir = m_options.dataDir.empty() ? defaultDataDir() : m_options.dataDir;
    m_platform = std::make_unique<DesktopPlatform>(m_options, dataDir, m_audio,
                                                   [this](const DrawList& l) { paint(l); });
    std::string loadError;
    std::thread loader([this, &loadError] {
        try {
            m_session = std::make_unique<Session>(*m_platform, m_options);
        } catch (const std::exception& e) {
            loadError = e.what();
        }
    });
    bool windowOk = openWindow();
    loader.join();
    if (!windowOk) return false;
    if (!m_session) {
        m_error = "cannot load the content: " + loadError;
        return false;
    }
    if (!m_session->ok()) {
        m_error = "the content is not usable:";
        for (const std::string& e : m_session->errors())
            m_error += "\n  " + e;
        return false;
    }
    m_platform->setPictureEncoder([this](const DrawList& list, int w, int h) {
        return encodePng(m_renderer->draw(list, w, h, float(w), float(h)));
    });
    m_session->start();
    player()->setSystemReducedMotion(systemPrefersReducedMotion());
    m_comfort.setStageSize(player()->stage().width(), player()->stage().height());
    m_loop = std::make_unique<HostLoop>(*player(), nowMs(), false);
    m_loop->setRepaint([this](const DrawList& list) {
        drawAndShow(list);
        ++m_repaints;
    });
    return true;
}

bool DesktopHost::openWindow() {
    // The software renderer on the window's own framebuffer: quick to start and small, and
    // enough for flat vector art. SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the
    // environment choose otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, "Marrowgate");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = std::string("cannot start the video: ") + SDL_GetError();
        return false;
    }
    m_sdlStarted = true;
    // Game controllers are a comfort: without them (no device, no driver) the keyboard and the
    // mouse still play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_Log("marrowgate: no game controllers (%s)", SDL_GetError());
    if (TTF_Init() != 0) {
        m_error = std::string("cannot start the font engine: ") + TTF_GetError();
        return false;
    }
    int w = m_options.width > 0 ? m_options.width : kDefaultWidth;
    int h = m_options.height > 0 ? m_options.height : kDefaultHeight;
    m_window = SDL_CreateWindow("Marrowgate", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        m_error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    m_sdlRenderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_sdlRenderer) m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_sdlRenderer) {
        m_error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    // Once the window and its renderer stand (creating them adds to SDL's shared settings,
    // which the audio thread reads), the device is opened on a thread of its own.
    m_audio.openAsync();
    m_renderer = std::make_unique<Renderer>();
    if (FontSet::find(Face::Latin, false).family != FontSet::familyOf(Face::Latin))
        SDL_Log("marrowgate: Noto Sans not found; install fonts-noto-core (and fonts-noto-cjk)");

    return true;
}

int DesktopHost::run() {
    while (!quitting())
        step(kMaxWaitMs);
    close();
    return 0;
}

bool DesktopHost::quitting() const {
    return m_quit || m_closed || (m_platform && m_platform->exitRequested());
}

void DesktopHost::close() {
    if (m_closed) return;
    m_closed = true;
    if (m_session) m_session->end();
}

void DesktopHost::step(int maxWaitMs) {
    if (!m_loop || quitting()) return;
    m_audio.poll();
    double wake = m_loop->step(nowMs());
    if (quitting()) return;
    // Sleep until the game is due again, or until input comes.
    double wait = std::clamp(wake - nowMs(), 0.0, static_cast<double>(std::max(0, maxWaitMs)));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait)))) {
        handle(e);
        while (SDL_PollEvent(&e))
            handle(e);
    }
}

void DesktopHost::toStage(int wx, int wy, float& sx, float& sy) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(m_window, &w, &h);
    Player* p = player();
    float stageW = p ? p->stage().width() : kDefaultWidth, stageH = p ? p->stage().height() : kDefaultHeight;
    sx = w > 0 ? wx * stageW / w : 0;
    sy = h > 0 ? wy * stageH / h : 0;
}

void DesktopHost::input(HostInput in) {
    if (!m_loop) return;
    m_loop->input(in, nowMs());
    // The clipboard's text a handler asked for comes back as input of its own, after it.
    for (int guard = 0; guard < 8; ++guard) {
        std::vector<std::string> texts = m_platform->takeTextIn();
        if (texts.empty()) break;
        for (std::string& t : texts)
            m_loop->input({HostInput::Kind::Text, 0, 0, 0, std::move(t)}, nowMs());
    }
}

void DesktopHost::postText(std::string text) { input({HostInput::Kind::Text, 0, 0, 0, std::move(text)}); }

void DesktopHost::clipboardIn() {
    std::string text;
    if (char* t = SDL_GetClipboardText()) {
        text = t;
        SDL_free(t);
    }
    postText(std::move(text));
}

void DesktopHost::postPointer(bool down, float x, float y) {
    input({down ? HostInput::Kind::PointerDown : HostInput::Kind::PointerUp, x, y});
}

void DesktopHost::setActive(bool active) {
    input({active ? HostInput::Kind::Activate : HostInput::Kind::Deactivate});
}

void DesktopHost::handle(const SDL_Event& e) {
    Player* p = player();
    if (!p) return;
    std::vector<HostInput> comforts;
    bool taken = m_comfort.translate(
        e, [this](int wx, int wy, float& sx, float& sy) { toStage(wx, wy, sx, sy); }, comforts);
    // A key may be the game's as well (Backspace is not a ring key); a finger's lift is the
    // game's tap first, then the end of its hover.
    if (!taken || e.type == SDL_KEYDOWN) handleGame(e);
    for (const HostInput& in : comforts)
        input(in);
}

void DesktopHost::handleGame(const SDL_Event& e) {
    Player* p = player();
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        m_quit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setActive(false);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setActive(true);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Back from the system's settings, perhaps: they may have changed.
            p->setSystemReducedMotion(systemPrefersReducedMotion());
            setActive(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            setActive(false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window lost its picture: show the stage again, without a tick. The draw list
            // is made anew first: events delivered since the last frame may have removed
            // instances whose texts it still points into.
            if (m_presents > 0) {
                p->draw();
                drawAndShow(p->drawList());
                ++m_repaints;
            }
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches arrive as fingers below; SDL's mouse copies of them are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down ? m_pointer != Pointer::None : m_pointer != Pointer::Mouse) break;
        m_pointer = down ? Pointer::Mouse : Pointer::None;
        float x, y;
        toStage(e.button.x, e.button.y, x, y);
        postPointer(down, x, y);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        // One pointer: the first finger down; the others are ignored until it lifts.
        bool down = e.type == SDL_FINGERDOWN;
        if (down ? m_pointer != Pointer::None
                 : (m_pointer != Pointer::Finger || e.tfinger.fingerId != m_finger))
            break;
        m_pointer = down ? Pointer::Finger : Pointer::None;
        m_finger = e.tfinger.fingerId;
        postPointer(down, e.tfinger.x * p->stage().width(), e.tfinger.y * p->stage().height());
        break;
    }
    case SDL_DROPFILE: {
        // A file dropped on the window: its text is handed to the game, which decides what it is.
        std::string path = e.drop.file ? e.drop.file : "", error;
        SDL_free(e.drop.file);
        std::string text = readUserFile(path, progress::kMaxCodeText, error);
        if (!error.empty())
            m_platform->debugOutput("Dropped " + error);
        else
            postText(std::move(text));
        break;
    }
    case SDL_DROPTEXT: {
        std::string text = e.drop.file ? e.drop.file : "";
        SDL_free(e.drop.file);
        postText(std::move(text));
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break;
        // Ctrl+V and Shift+Insert paste the clipboard's text.
        if ((e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) ||
            (e.key.keysym.sym == SDLK_INSERT && (e.key.keysym.mod & KMOD_SHIFT))) {
            clipboardIn();
            break;
        }
        for (auto& [sdlKey, code] : kKeys)
            if (e.key.keysym.sym == sdlKey) input({HostInput::Kind::Key, 0, 0, code});
        break;
    default:
        break;
    }
}

void DesktopHost::drawAndShow(const DrawList& list) {
    Player* p = player();
    float w = p ? p->stage().width() : kDefaultWidth, h = p ? p->stage().height() : kDefaultHeight;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_sdlRenderer, &outW, &outH);
    const Image& img = m_renderer->draw(list, std::max(1, outW), std::max(1, outH), w, h);
    // The picture goes to the window as one texture of the output's size, copied whole.
    if (m_texture && (m_textureW != img.width || m_textureH != img.height)) {
        SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
    }
    if (!m_texture) {
        m_texture = SDL_CreateTexture(m_sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      img.width, img.height);
        m_textureW = img.width;
        m_textureH = img.height;
        if (m_texture) SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    }
    if (m_texture) {
        SDL_UpdateTexture(m_texture, nullptr, img.pixels.data(), img.width * 4);
        SDL_RenderCopy(m_sdlRenderer, m_texture, nullptr, nullptr);
    }
    SDL_RenderPresent(m_sdlRenderer);
    m_shown.remember(list);
}

void DesktopHost::paint(const DrawList& list) {
    // The runtime draws after every tick that moved a playhead; a frame that comes out the
    // same as the one on screen (a still splash, a clip waiting on a frame with no change)
    // is not drawn again.
    if (m_shown.same(list)) {
        ++m_unchanged;
        return;
    }
    drawAndShow(list);
    ++m_presents;
}

} // namespace mg::desktop
