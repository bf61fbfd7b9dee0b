/*
 * Registers with the player while running and turns each fire into a Timer event, checking first
 * that the player still exists.
 */
#include "runtime/timer.h"

#include "runtime/player.h"

namespace mg {

Timer::Timer(Player& player, double periodMs, int repeatCount)
    : m_player(player.lifeline()), m_period(periodMs > 0 ? periodMs : 1), m_repeat(repeatCount) {}

Timer::~Timer() {
    if (Player* p = player()) p->unregisterTimer(this);
}

void Timer::start() {
    Player* p = player();
    if (m_running || !p) return;
    m_running = true;
    m_due = p->now() + m_period;
    p->registerTimer(this);
}

void Timer::stop() {
    m_running = false;
    if (Player* p = player()) p->unregisterTimer(this);
}

void Timer::reset() {
    stop();
    m_count = 0;
}

void Timer::fire() {
    ++m_count;
    // Stops before dispatching, so listeners of the last event see running() as false and can call
    // start again.
    if (m_repeat > 0 && m_count >= m_repeat) stop();
    Event e(EventType::Timer);
    dispatchEvent(e);
}

} // namespace mg
