// The desktop's input beyond the mouse and touch: the keyboard's focus keys, game controllers
// through SDL's game controller API, the pointer moving (hover, dragging), the wheel, and the
// fast-forward key. Each SDL event becomes the hosts' inputs it stands for.
//
//   Tab, Shift+Tab, the arrows        move the focus ring (a pad's d-pad and left stick too;
//                                     its left shoulder goes back, like Shift+Tab)
//   Enter, Space, a pad's A           press and release the focused button
//   a pad's B                         the Back key, as the game defines it
//   F held, a pad's right shoulder    fast-forward through what was seen
//   or right trigger held
#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <vector>

#include "hosts/common/host_loop.h"

namespace mg::desktop {

class ComfortInput {
  public:
    ComfortInput() = default;
    ~ComfortInput();
    ComfortInput(const ComfortInput&) = delete;
    ComfortInput& operator=(const ComfortInput&) = delete;

    // Window coordinates to stage coordinates.
    using ToStage = std::function<void(int wx, int wy, float& sx, float& sy)>;
    // Appends what the event makes to `out`; false when the event is none of these.
    bool translate(const SDL_Event& e, const ToStage& toStage, std::vector<HostInput>& out);
    size_t controllers() const { return m_pads.size(); }
    void setStageSize(float w, float h) {
        m_stageW = w;
        m_stageH = h;
    }

  private:
    void stick(int axis, int value, std::vector<HostInput>& out);
    std::map<SDL_JoystickID, SDL_GameController*> m_pads;
    int m_stickX = 0, m_stickY = 0; // the left stick's direction, -1, 0 or 1 on each axis
    bool m_triggerHeld = false;
    float m_stageW = 960, m_stageH = 540;
};

// The desktop's reduced-motion setting: GNOME's and GTK's "enable animations", KDE's animation
// speed of 0; MG_REDUCED_MOTION=1 or 0 in the environment decides over them.
bool systemPrefersReducedMotion();

} // namespace mg::desktop
