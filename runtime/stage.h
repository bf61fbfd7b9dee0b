// The stage: scale mode, orientation, rendering quality and the frame rate.
#pragma once
#include <string>

#include "runtime/events.h"

namespace mg {

class Player;

// How the stage fits the screen: stretched to it in both directions, as large as fits with its
// aspect kept, or at its own size.
enum class ScaleMode { ExactFit, ShowAll, NoScale };
// "exactFit", "showAll", "noScale": the names a debug view shows.
const char* scaleModeName(ScaleMode mode);

// Dispatches EventType::EnterFrame after every tick, for services that count frames.
class Stage : public EventDispatcher {
  public:
    explicit Stage(Player& player, float width, float height, double frameRate)
        : m_player(player), m_width(width), m_height(height), m_frameRate(frameRate) {}
    Player& player() const { return m_player; }
    float width() const { return m_width; }
    float height() const { return m_height; }

    ScaleMode scaleMode() const { return m_scaleMode; }
    void setScaleMode(ScaleMode m) { m_scaleMode = m; }
    bool autoOrients() const { return m_autoOrients; }
    void setAutoOrients(bool v) { m_autoOrients = v; }
    const std::string& quality() const { return m_quality; }
    void setQuality(const std::string& q) { m_quality = q; }

    // Reports exactly what was set. Each write restarts the frame period at once (Player::step).
    double frameRate() const { return m_frameRate; }
    void setFrameRate(double fps);
    // Milliseconds between ticks at the current frame rate.
    double framePeriodMs() const { return 1000.0 / m_frameRate; }
    // Set by every frame-rate write; the player's step clears it when it restarts the period.
    bool takeRearm() {
        bool r = m_rearm;
        m_rearm = false;
        return r;
    }
    bool rearmPending() const { return m_rearm; }

  private:
    Player& m_player;
    float m_width, m_height;
    double m_frameRate;
    ScaleMode m_scaleMode = ScaleMode::ShowAll;
    bool m_autoOrients = false;
    std::string m_quality = "high";
    bool m_rearm = false;
};

// The process-wide stage holder: the root hands the stage over, the services layer reads it.
class StageHolder {
  public:
    static void set(Stage* stage);
    static Stage* get();
};

} // namespace mg
