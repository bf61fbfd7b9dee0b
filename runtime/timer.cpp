#include "runtime/timer.h"

#include "runtime/player.h"

namespace mg {

Timer::Timer(Player& player, double periodMs, int repeatCount)
    : m_player(player), m_period(periodMs > 0 ? periodMs : 1), m_repeat(repeatCount) {}

Timer::~Timer() { m_player.unregisterTimer(this); }

void Timer::start() {
    if (m_running) return;
    m_running = true;
    m_due = m_player.now() + m_period;
    m_player.registerTimer(this);
}

void Timer::stop() {
    m_running = false;
    m_player.unregisterTimer(this);
}

void Timer::reset() {
    stop();
    m_count = 0;
}

void Timer::fire() {
    ++m_count;
    if (m_repeat > 0 && m_count >= m_repeat) stop();
    Event e(EventType::Timer);
    dispatchEvent(e);
}

} // namespace mg
