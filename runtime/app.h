// The application object: activation, invoke, keys, exiting, the exit request, and what the
// device reports about itself.
#pragma once
#include <string>

#include "runtime/events.h"

namespace mg {

class Player;

class Application : public EventDispatcher {
  public:
    explicit Application(Player& player) : m_player(player) {}
    // Asks the platform to end the app.
    void exit();
    std::string osDescription() const;
    std::string deviceLanguage() const;
    void setKeepAwake(bool keepAwake); // the device's idle mode
    bool keepAwake() const { return m_keepAwake; }

    // The active player's application object; null when no player runs.
    static Application* current();

  private:
    Player& m_player;
    bool m_keepAwake = false;
};

} // namespace mg
