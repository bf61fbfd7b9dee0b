#include "services/ne.h"

#include "runtime/app.h"
#include "runtime/player.h"
#include "runtime/stage.h"
#include "runtime/timer.h"
#include "runtime/trace.h"
#include "services/global_event.h"

namespace mg {

namespace {
// Wraps a member call so it does nothing once its NE has ended.
template <class Fn> Handler guarded(const services::AliveToken& token, Fn fn) {
    std::weak_ptr<bool> weak = token;
    return [weak, fn](Event& e) {
        if (weak.lock()) fn(e);
    };
}
} // namespace

NE::NE() : ProcessSingleton("NE") {}

NE::~NE() { detach(); }

void NE::detach() {
    if (Player* p = m_player.get()) p->app().removeAllListenersOf(this);
    m_exitTimer.reset();
    if (EventBroadcaster* b = EventBroadcaster::existing()) b->removeAllListenersOf(this);
}

void NE::init() {
    if (m_initlized) return;
    Stage* st = services::stage();
    if (!st) {
        trace("Warning: NE.init before the stage is known; nothing is subscribed");
        return;
    }
    m_na = &st->player().app();
    m_player = services::PlayerLink(&st->player());
    m_na->addEventListener(EventType::Deactivate, this, "bgMode",
                           guarded(m_alive, [this](Event&) { bgMode(); }));
    m_na->addEventListener(EventType::Activate, this, "frontMode",
                           guarded(m_alive, [this](Event&) { frontMode(); }));
    m_na->addEventListener(EventType::KeyDown, this, "exectKey",
                           guarded(m_alive, [this](Event& e) { exectKey(e.keyCode); }));
    m_stage = st;
    m_target_frameRate = st->frameRate();
    EventBroadcaster::getIns().addEventListener(GlobalEvent::QUIT, this, "quitGame",
                                                guarded(m_alive, [this](Event& e) { quitGame(&e); }));
    m_initlized = true;
}

void NE::applySoundVolume(double volume) {
    m_stVolume = volume;
    if (Player* p = m_player.get()) p->sound().setVolume(m_stVolume);
}

// Going to the background announces the pause before the frame rate drops; coming back restores
// the frame rate before it announces the resume, so listeners always run at the normal rate.
void NE::bgMode() {
    applySoundVolume(0);
    gamePaused = true;
    GlobalEvent paused(GlobalEvent::GAME_PAUSED);
    EventBroadcaster::getIns().dispatchEvent(paused);
    m_stage->setFrameRate(m_min_frameRate);
    trace("---------------------in bgMode--_stage.frameRate-" + numberText(m_stage->frameRate()));
}

void NE::frontMode() {
    applySoundVolume(1);
    gamePaused = false;
    m_stage->setFrameRate(m_target_frameRate);
    GlobalEvent resumed(GlobalEvent::GAME_RESUME);
    EventBroadcaster::getIns().dispatchEvent(resumed);
}

void NE::exectKey(int keyCode) {
    if (keyCode == KeyCode::Home) {
        bgMode();
    } else if (keyCode == KeyCode::Back || keyCode == KeyCode::Backspace) {
        // The default action stays: the platform's own handling of Back applies.
        trace("BACKSPACE or BACK is pressed");
    }
}

void NE::quitGame(Event*) {
    Application* a = m_na ? m_na : services::app();
    if (!a) {
        trace("Warning: NE.quitGame with no application");
        return;
    }
    if (!m_exitingSubscribed) {
        if (!m_player) m_player = services::PlayerLink(services::player());
        a->addEventListener(EventType::Exiting, this, "onExiting",
                            guarded(m_alive, [this](Event& e) { onExiting(e); }));
        m_exitingSubscribed = true;
    }
    a->exit();
}

// The platform answered the exit request with its exiting event: hold the exit back and ask
// again every 100 ms until the process ends. One retry timer at most.
void NE::onExiting(Event& e) {
    e.preventDefault();
    if (m_exitTimer) return;
    Player* p = m_player.get();
    if (!p) return;
    m_exitTimer = std::make_unique<Timer>(*p, kExitRetryMs, 0);
    std::weak_ptr<bool> weak = m_alive;
    m_exitTimer->addEventListener(EventType::Timer, this, "exitAgain", [this, weak](Event&) {
        if (!weak.lock()) return;
        if (Application* a = m_na ? m_na : services::app()) a->exit();
    });
    m_exitTimer->start();
}

bool NE::exitTimerRunning() const { return m_exitTimer && m_exitTimer->running(); }

} // namespace mg
