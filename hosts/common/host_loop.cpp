/*
 * Turns host events and host time into calls on the player. Both input and step move m_clockAt
 * forward and hand the player the difference, so the two share one clock that does not run
 * backwards. After a delivery without a frame, afterDelivery may repaint the overlays.
 */
#include "hosts/common/host_loop.h"

namespace mg {

HostLoop::HostLoop(Player& player, double nowMs, bool active)
    : m_player(player), m_clockAt(nowMs), m_active(active) {}

void HostLoop::input(const HostInput& in, double nowMs) {
    if (nowMs > m_clockAt) {
        m_player.advanceClock(nowMs - m_clockAt);
        m_clockAt = nowMs;
    }
    switch (in.kind) {
    case HostInput::Kind::PointerDown:
        m_player.postPointerDown(in.x, in.y);
        break;
    case HostInput::Kind::PointerUp:
        m_player.postPointerUp(in.x, in.y);
        break;
    case HostInput::Kind::PointerCancel:
        // Keeps the press and release paired; the point is far outside the stage, and still within
        // the range a journal accepts for coordinates.
        m_player.postPointerUp(-1e9f, -1e9f);
        break;
    case HostInput::Kind::Key:
        m_player.postKeyDown(in.keyCode);
        break;
    case HostInput::Kind::PointerMove:
        m_player.postPointerMove(in.x, in.y);
        break;
    case HostInput::Kind::PointerLeave:
        m_player.postPointerLeave();
        break;
    case HostInput::Kind::Wheel:
        m_player.postWheel(in.y);
        break;
    case HostInput::Kind::Navigate:
        m_player.postNavigate(static_cast<NavKey>(in.keyCode));
        break;
    case HostInput::Kind::FocusPress:
    case HostInput::Kind::FocusRelease:
        m_player.postFocusPress(in.kind == HostInput::Kind::FocusPress);
        break;
    case HostInput::Kind::FastForwardDown:
    case HostInput::Kind::FastForwardUp:
        m_player.postFastForwardKey(in.kind == HostInput::Kind::FastForwardDown);
        break;
    case HostInput::Kind::Text:
        m_player.postTextIn(in.text);
        break;
    case HostInput::Kind::Activate:
    case HostInput::Kind::Deactivate: {
        bool active = in.kind == HostInput::Kind::Activate;
        // m_active starts from the constructor's value, so an app that starts in front drops its
        // first Activate here.
        if (active == m_active) return;
        m_active = active;
        if (active)
            m_player.postActivate();
        else
            m_player.postDeactivate();
        break;
    }
    }
    m_player.dispatchPending();
    afterDelivery();
}

double HostLoop::step(double nowMs) {
    double elapsed = nowMs > m_clockAt ? nowMs - m_clockAt : 0;
    m_clockAt = std::max(m_clockAt, nowMs);
    StepDue d = m_player.step(elapsed);
    if (d.delivered && !d.framed) afterDelivery();
    // Carries the player's remaining wait over to the host's clock: with the player at 500, due at
    // 540, and the host at 10016, the result is 10056. Infinity stays infinity.
    return nowMs + (d.wakeAt() - m_player.now());
}

double HostLoop::wakeAt(double nowMs) const {
    StepDue d = m_player.due();
    return nowMs + (d.wakeAt() - m_player.now());
}

// In the foreground the next frame shows the change anyway. The test goes by the stage's frame
// period, not by m_active.
void HostLoop::afterDelivery() {
    if (m_repaint && !foreground() && !m_player.overlayIds().empty()) {
        m_player.draw();
        m_repaint(m_player.drawList());
    }
}

} // namespace mg
