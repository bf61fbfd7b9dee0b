/*
 * Plays the part of a full-screen ad client on the game's own frames and clock. Setting the game
 * identifier hooks a frame listener, and that listener turns pending flags into state changes and
 * events, one step per frame. A show either completes on a following frame or, in test mode, draws
 * an overlay that a one-second timer counts down until it ends or is closed. Both endings start
 * the next load, so the cycle repeats without another identifier. Callbacks hold a weak token and
 * do nothing once the client is gone.
 */
#include "services/ad_client.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/player.h"
#include "runtime/stage.h"
#include "runtime/timer.h"
#include "runtime/trace.h"
#include "services/overlay_draw.h"
#include "services/services.h"

namespace mg {

namespace {

struct ModeName {
    const char* name;
    AdMode mode;
};
constexpr std::array<ModeName, 4> kModes = {{
    {"unsupported", AdMode::Unsupported},
    {"empty", AdMode::Empty},
    {"ready", AdMode::Ready},
    {"test", AdMode::Test},
}};

// A configured name that matches no row, an empty one included, counts as unsupported.
AdMode modeFromConfig() {
    for (const auto& m : kModes)
        if (servicesConfig().adMode == m.name) return m.mode;
    return AdMode::Unsupported;
}

// The test video's texts; the overlay's draw list points into them.
const std::string kTestTitle = "Test ad";
const std::string kTestLine = "A sample video of the ad network plays here";
const std::string kCloseLabel = "X";
// Indexed by the seconds left, so it needs kTestSeconds + 1 entries, in rising order.
const std::array<std::string, 6> kCountdown = {
    "Video complete",         "This video ends in 1 s", "This video ends in 2 s",
    "This video ends in 3 s", "This video ends in 4 s", "This video ends in 5 s",
};
constexpr int kTestSeconds = 5;
// The countdown works in seconds and the end in milliseconds; this keeps the two lengths equal.
static_assert(kTestSeconds * 1000 == static_cast<int>(AdNetworkClient::kTestVideoMs));

} // namespace

AdNetworkClient::AdNetworkClient() : ProcessSingleton("AdNetworkClient"), m_mode(modeFromConfig()) {}

AdNetworkClient::~AdNetworkClient() {
    // The link yields null when there is no player, and then there is no stage or overlay to tidy.
    Player* p = m_player.get();
    if (p) {
        p->stage().removeAllListenersOf(this);
        p->clearOverlay(OVERLAY_ID);
    }
    m_videoTimer.reset();
}

bool AdNetworkClient::isSupported() const { return m_mode != AdMode::Unsupported; }

// The stage listener is added only on the first call that finds a player; later calls just change
// the identifier and may start a load. An unsupported device is reported ahead of an empty
// identifier.
void AdNetworkClient::setGameID(const std::string& id) {
    m_gameID = id;
    m_hasID = !id.empty() && isSupported();
    if (!m_player) {
        Player* p = services::player();
        if (!p) return; // no stage, no frames: nothing will ever load
        m_player = services::PlayerLink(p);
        std::weak_ptr<bool> weak = m_alive;
        p->stage().addEventListener(EventType::EnterFrame, this, "onFrame", [this, weak](Event&) {
            if (weak.lock()) onFrame();
        });
    }
    // The network answers on a later frame, as it does for a load.
    if (!isSupported()) {
        m_errorNext = "device not supported";
    } else if (id.empty()) {
        // Reported even if a video is already loaded; m_hasID is false by now, so that video no
        // longer counts as ready.
        m_errorNext = "invalid game identifier";
    } else if (m_mode != AdMode::Empty && !m_ready && !m_showing) {
        // No load starts during a show, as the end of the show starts one itself.
        m_loading = true;
    }
}

bool AdNetworkClient::isInterstitialReady() const { return m_hasID && m_ready && !m_showing; }

// Queues the event on the player, so listeners never run inside the caller. Type and detail are
// copied into the call, since m_errorNext is cleared right after it is raised. Without a player
// the event is dropped.
void AdNetworkClient::raise(const std::string& type, const std::string& detail) {
    Player* p = m_player.get();
    if (!p) return;
    std::weak_ptr<bool> weak = m_alive;
    p->postCall([this, weak, type, detail] {
        if (!weak.lock()) return;
        AdEvent e(type, detail);
        dispatchEvent(e);
    });
}

void AdNetworkClient::onFrame() {
    if (!m_errorNext.empty()) {
        raise(SERVICES_ERROR, m_errorNext);
        m_errorNext.clear();
    }
    if (m_deactivateNext) {
        // The video now covers the game, as another app would.
        m_deactivateNext = false;
        if (Player* p = m_player.get()) p->postDeactivate();
    }
    // Completing and loading take separate frames. After a ready-mode show, the next frame raises
    // VIDEO_COMPLETED and sets m_loading; the frame after that makes a video ready and raises
    // VIDEO_LOADED.
    if (m_completeNext) {
        m_completeNext = false;
        m_showing = false;
        m_loading = true;
        raise(VIDEO_COMPLETED, "completed");
    } else if (m_loading && !m_showing) {
        m_loading = false;
        m_ready = true;
        raise(VIDEO_LOADED, m_gameID);
    }
}

void AdNetworkClient::showInterstitial() {
    if (!isInterstitialReady()) {
        raise(SERVICES_ERROR, "show failed: no video ready");
        return;
    }
    // The video is used up here, so a second call during the show gets the error event.
    m_ready = false;
    m_showing = true;
    ++m_shows;
    if (m_mode == AdMode::Ready) {
        m_completeNext = true;
        return;
    }
    Player* p = m_player.get();
    if (!p) return;
    m_endsAt = p->now() + kTestVideoMs;
    m_secondsLeft = kTestSeconds;
    drawTestVideo();
    // Left to the next frame, so the caller finishes its own work before the game is deactivated.
    m_deactivateNext = true;
    // Once a second: the countdown, and the end when five seconds of the clock have passed (a
    // starved timer fires once, so a long stall ends the video at once).
    m_videoTimer = std::make_unique<Timer>(*p, 1000, 0);
    std::weak_ptr<bool> weak = m_alive;
    m_videoTimer->addEventListener(EventType::Timer, this, "videoSecond", [this, weak](Event&) {
        if (!weak.lock() || !m_showing) return;
        Player* pl = m_player.get();
        double left = pl ? m_endsAt - pl->now() : 0;
        // Half a millisecond of slack, so a tick that lands just short of the end still ends the
        // video.
        if (left < 0.5) {
            finishTestVideo(true);
            return;
        }
        // Rounds up after taking off the same slack: 4000.3 ms left gives ceil(3.9998) = 4, where
        // plain rounding up would show 5. The clamp keeps the result a valid index into
        // kCountdown.
        m_secondsLeft = std::clamp(static_cast<int>(std::ceil((left - 0.5) / 1000)), 1, kTestSeconds);
        drawTestVideo();
    });
    m_videoTimer->start();
}

void AdNetworkClient::drawTestVideo() {
    Player* p = m_player.get();
    if (!p) return;
    float w = p->stage().width(), h = p->stage().height();
    Overlay o;
    services::drawRect(o.list, Rect{0, 0, w, h}, Color{0, 0, 0, 255});
    services::drawRect(o.list, Rect{w * 0.1f, h * 0.15f, w * 0.8f, h * 0.6f}, Color{40, 60, 110, 255});
    services::drawText(o.list, Rect{w * 0.1f, h * 0.3f, w * 0.8f, 60}, kTestTitle, 44,
                       Color{255, 255, 255, 255}, true);
    services::drawText(o.list, Rect{w * 0.1f, h * 0.3f + 70, w * 0.8f, 40}, kTestLine, 22,
                       Color{220, 220, 220, 255});
    // Progress of the video.
    float done = static_cast<float>(kTestSeconds - m_secondsLeft) / kTestSeconds;
    services::drawRect(o.list, Rect{w * 0.1f, h * 0.8f, w * 0.8f, 12}, Color{90, 90, 90, 255});
    // The fill covers `done` of the track: 0 with 5 s left, 0.8 with 1 s left.
    services::drawRect(o.list, Rect{w * 0.1f, h * 0.8f, w * 0.8f * done, 12}, Color{250, 200, 40, 255});
    services::drawText(o.list, Rect{w * 0.1f, h * 0.85f, w * 0.8f, 36}, kCountdown[m_secondsLeft], 20,
                       Color{255, 255, 255, 255});
    Rect close{w - 70, 14, 56, 56};
    services::drawButton(o.list, close, kCloseLabel, Color{230, 230, 230, 255});
    std::weak_ptr<bool> weak = m_alive;
    // The hot area uses the same rectangle as the drawn button, so the two must move together.
    o.hot.push_back({close,
                     [this, weak] {
                         if (weak.lock()) closeTestVideo();
                     },
                     "close"});
    p->setOverlay(OVERLAY_ID, std::move(o));
}

// Ignores a close that comes when no test video is showing, which would otherwise raise a second
// ending.
void AdNetworkClient::closeTestVideo() {
    if (m_mode == AdMode::Test && m_showing) finishTestVideo(false);
}

void AdNetworkClient::finishTestVideo(bool completed) {
    m_showing = false;
    m_loading = true;
    // Stopped, not destroyed: at the end of the countdown this runs inside the timer's own
    // listener.
    if (m_videoTimer) m_videoTimer->stop();
    Player* p = m_player.get();
    if (p) p->clearOverlay(OVERLAY_ID);
    if (m_deactivateNext) {
        // Closed before it ever covered the game: the game never lost the focus.
        m_deactivateNext = false;
    } else if (p) {
        // Pairs with the postDeactivate of onFrame; the branch above skips it when that was never
        // sent.
        p->postActivate();
    }
    if (completed) {
        raise(VIDEO_COMPLETED, "completed");
    } else {
        raise(VIDEO_STATE_CHANGED, "skipped");
    }
}

} // namespace mg
