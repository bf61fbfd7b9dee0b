// The bridge to the app lifecycle: silent and nearly frozen in the background, restored in the
// foreground, the Home and Back keys, and the exit path for QUIT.
#pragma once
#include <memory>

#include "services/singleton.h"
#include "services/world.h"

namespace mg {

class Application;
class Event;
class Stage;
class Timer;

class NE : public ProcessSingleton<NE> {
  public:
    NE();
    ~NE();

    // Subscribes to the application and the broadcaster; a second call does nothing.
    void init();
    // Exits the app; the broadcaster's listener for QUIT, also callable directly.
    void quitGame(Event* e = nullptr);

    bool gamePaused = false;

    bool initialized() const { return m_initlized; }
    double targetFrameRate() const { return m_target_frameRate; }
    bool exitTimerRunning() const;

    static constexpr double kMinFrameRate = 1e-7;
    static constexpr double kExitRetryMs = 100;

  private:
    void bgMode();
    void frontMode();
    void exectKey(int keyCode);
    void onExiting(Event& e);
    // The global sound setting: one volume for every sound.
    void applySoundVolume(double volume);
    void detach();

    Application* m_na = nullptr;
    Stage* m_stage = nullptr;
    services::PlayerLink m_player;
    double m_target_frameRate = 0;
    double m_min_frameRate = kMinFrameRate;
    double m_stVolume = 1; // the volume of the sound setting ST
    bool m_initlized = false;
    bool m_exitingSubscribed = false;
    std::unique_ptr<Timer> m_exitTimer;
    services::AliveToken m_alive = services::makeAliveToken();
};

} // namespace mg
