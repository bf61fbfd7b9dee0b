/*
 * Holds the one services configuration and finds the running player for the rest of the layer.
 * Lookups start from the stage that was handed over; app() alone falls back to the current
 * application, so it can answer before there is a stage.
 */
#include "services/services.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "runtime/app.h"
#include "runtime/player.h"
#include "runtime/stage.h"
#include "services/moxane.h"
#include "services/world.h"

namespace mg {

namespace {
ServicesConfig& config() {
    static ServicesConfig c;
    return c;
}
constexpr std::array<const char*, 4> kAdModes = {"unsupported", "empty", "ready", "test"};
} // namespace

void configureServices(const ServicesConfig& c) { config() = c; }
const ServicesConfig& servicesConfig() { return config(); }

bool isValidAdMode(const std::string& mode) {
    return std::any_of(kAdModes.begin(), kAdModes.end(), [&](const char* m) { return mode == m; });
}

void endServices() { MoxAne::resetProcessState(); }

namespace services {

Stage* stage() { return StageHolder::get(); }

Player* player() {
    Stage* s = StageHolder::get();
    return s ? &s->player() : nullptr;
}

Application* app() {
    if (Player* p = player()) return &p->app();
    return Application::current();
}

std::string lowerOsDescription() {
    Application* a = app();
    std::string os = a ? a->osDescription() : std::string();
    // Taken as unsigned char because tolower is undefined for negative values.
    std::transform(os.begin(), os.end(), os.begin(), [](unsigned char c) { return std::tolower(c); });
    return os;
}

// The application's address is noted now, because get() must not dereference a player that may be
// gone; it only compares addresses.
PlayerLink::PlayerLink(Player* p) : m_player(p), m_app(p ? &p->app() : nullptr) {}

Player* PlayerLink::get() const {
    // The current application object is cleared when its player goes.
    return m_app && Application::current() == m_app ? m_player : nullptr;
}

} // namespace services
} // namespace mg
