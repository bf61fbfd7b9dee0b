// Where the services find the running player: the stage the root handed over, else the current
// application object. Internal to the services layer.
#pragma once
#include <memory>
#include <string>

namespace mg {

class Application;
class Player;
class Stage;

namespace services {

Stage* stage();
// The player behind the handed-over stage; null before the root hands it over.
Player* player();
Application* app();
// The operating system's description, lower-cased; empty with no application.
std::string lowerOsDescription();

// A link to the player a service subscribed to. The player may be gone before the service ends
// (a test that drops it first, the end of the process): then the service must not touch it.
class PlayerLink {
  public:
    PlayerLink() = default;
    explicit PlayerLink(Player* p);
    Player* get() const; // null once that player is gone
    explicit operator bool() const { return get() != nullptr; }

  private:
    Player* m_player = nullptr;
    Application* m_app = nullptr;
};

// Handlers given to the world's dispatchers hold a weak view of this token, so a handler left
// behind on a player that outlives its service does nothing.
using AliveToken = std::shared_ptr<bool>;
inline AliveToken makeAliveToken() { return std::make_shared<bool>(true); }

} // namespace services
} // namespace mg
