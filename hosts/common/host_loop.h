// The loop of the hosts that run in real time (the desktop window and the browser): input in,
// the clock, a frame when one is due, and the time to come back. The host owns the waiting (SDL's
// event wait, the browser's animation frames and timeouts); the loop owns what happens between.
#pragma once
#include <functional>
#include <string>

#include "runtime/player.h"

namespace mg {

// One input as a host receives it, already in stage coordinates.
struct HostInput {
    enum class Kind {
        PointerDown,
        PointerUp,
        PointerCancel, // the press is taken away (a pinch, a scroll): it lifts off every button
        Key,           // keyCode: one of KeyCode
        Activate,      // the app comes to the front (focus, visible, foreground)
        Deactivate,    // it goes to the back
        Text,          // text: a paste, or the contents of a file dropped on the window or picked
        // For the player's comfort; none of these reaches the game but as the taps they make.
        PointerMove,     // hover on the desktop, and dragging
        PointerLeave,    // the pointer left the window: nothing is hovered
        Wheel,           // y: stage pixels, positive scrolls the content up
        Navigate,        // keyCode: a NavKey, the focus ring moves
        FocusPress,      // the activation key (Enter, Space, a pad's A) goes down on the ring
        FocusRelease,    // and comes up
        FastForwardDown, // the fast-forward key or button is held
        FastForwardUp,
    };
    Kind kind = Kind::PointerDown;
    float x = 0, y = 0;
    int keyCode = 0;
    std::string text = {};
};

class HostLoop {
  public:
    // `nowMs`: the host's clock now (any origin, milliseconds). `active`: whether the app starts
    // in front, so that only a change is an activate or deactivate event.
    HostLoop(Player& player, double nowMs, bool active);

    // Every input of the host passes here, in the order it came, and is delivered at once (a link
    // a tap opens is then the player's own gesture). The clock is moved on to `nowMs` first, so
    // timers due before the input fire before it. A repeated activate or deactivate is dropped.
    void input(const HostInput& in, double nowMs);
    // Runs what is due at `nowMs`: timers, a frame. Returns the host time to step again
    // (infinity: nothing is due until input comes).
    double step(double nowMs);
    // The same, without stepping.
    double wakeAt(double nowMs) const;

    // Draws the stage again without a frame: while the game is in the background no frame comes,
    // but a service's layer over it (a test ad's countdown) still changes on its timer.
    void setRepaint(std::function<void(const DrawList&)> repaint) { m_repaint = std::move(repaint); }
    bool active() const { return m_active; }
    // Whether frames come at a rate to show on the display's refresh (not the background's).
    bool foreground() const { return m_player.stage().framePeriodMs() <= 1000; }

  private:
    void afterDelivery();
    Player& m_player;
    double m_clockAt;
    bool m_active;
    std::function<void(const DrawList&)> m_repaint;
};

} // namespace mg
