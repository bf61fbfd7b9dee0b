// Timers run on the player's clock and arrive as queued events, never in the middle of a frame.
#pragma once
#include <cstdint>
#include <memory>

#include "runtime/events.h"

namespace mg {

class Player;

class Timer : public EventDispatcher {
  public:
    // repeatCount 0: runs until stopped.
    Timer(Player& player, double periodMs, int repeatCount = 0);
    ~Timer() override;
    void start();
    void stop();
    void reset();
    bool running() const { return m_running; }
    double periodMs() const { return m_period; }
    int currentCount() const { return m_count; }

  private:
    friend class Player;
    void fire();
    Player* player() const { return *m_player; }
    // Shared with the player, which clears it when it goes: a timer may outlive its player.
    std::shared_ptr<Player*> m_player;
    double m_period;
    int m_repeat;
    int m_count = 0;
    bool m_running = false;
    double m_due = 0;
};

} // namespace mg
