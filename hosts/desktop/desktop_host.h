// The desktop window: SDL events in as the game's input and application events through the
// hosts' loop (hosts/common/host_loop.h), which runs the frames at the stage's frame rate; a
// redraw only after a frame that changed something.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "hosts/common/host_loop.h"
#include "hosts/common/session.h"
#include "hosts/desktop/audio.h"
#include "hosts/desktop/comfort_input.h"
#include "hosts/desktop/desktop_platform.h"
#include "hosts/desktop/renderer.h"

namespace mg::desktop {

class DesktopHost {
  public:
    explicit DesktopHost(HostOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Creates the window, opens the audio device (silence without one), loads the content and
    // starts the game. False with a message in error() when something essential fails.
    bool open();
    // Runs until the window closes or the game asks to exit; then ends the game cleanly.
    int run();
    // One turn of the loop: what is due (timers, a frame), then a wait of up to `maxWaitMs` for
    // events until the game is due again; events are delivered as they come.
    void step(int maxWaitMs);
    // Turns one SDL event into the game's events.
    void handle(const SDL_Event& e);
    // Ends the game: the exiting event, unsaved changes written.
    void close();

    bool quitting() const;
    const std::string& error() const { return m_error; }
    Player* player() const { return m_session ? m_session->player() : nullptr; }
    DesktopPlatform& platform() { return *m_platform; }
    Renderer& renderer() { return *m_renderer; }
    Audio& audio() { return m_audio; }
    SDL_Window* window() const { return m_window; }
    // Frames drawn after a tick that changed something, and repaints the window system asked for.
    uint64_t presents() const { return m_presents; }
    uint64_t repaints() const { return m_repaints; }
    // Frames the runtime drew that came out the same as the one on screen, and so were not shown.
    uint64_t unchanged() const { return m_unchanged; }
    // The next frame is drawn even when it looks the same (for measuring a full frame).
    void forgetShownFrame() { m_shown.forget(); }
    // Window coordinates to stage coordinates (the stage fills the window in both directions).
    void toStage(int wx, int wy, float& sx, float& sy) const;

  private:
    bool openWindow();
    // The game's own inputs of an SDL event: pointer, keys, focus, the window's picture.
    void handleGame(const SDL_Event& e);
    void paint(const DrawList& list);
    void drawAndShow(const DrawList& list);
    void input(HostInput in);
    void postText(std::string text);
    void clipboardIn();
    void postPointer(bool down, float x, float y);
    void setActive(bool active);
    double nowMs() const;

    enum class Pointer { None, Mouse, Finger };

    HostOptions m_options;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    SDL_Texture* m_texture = nullptr; // the renderer's picture, streamed to the window
    int m_textureW = 0, m_textureH = 0;
    std::unique_ptr<Renderer> m_renderer;
    Audio m_audio;
    std::unique_ptr<DesktopPlatform> m_platform;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<HostLoop> m_loop;
    ComfortInput m_comfort;
    std::string m_error;
    bool m_quit = false;
    bool m_closed = false;
    bool m_sdlStarted = false;
    Pointer m_pointer = Pointer::None;
    SDL_FingerID m_finger = 0;
    FrameMemory m_shown;
    uint64_t m_presents = 0;
    uint64_t m_repaints = 0;
    uint64_t m_unchanged = 0;
};

} // namespace mg::desktop
