// Our stand-in for the ad network's client: full-screen video ads with the client's own readiness,
// show request and events. There is no network client on the hosts, so its behaviour is a mode:
//   unsupported  the device test fails; never a video ready
//   empty        supported, never a video ready
//   ready        supported; a video is ready from the first frame after the game identifier is
//                set and again after each show; a show completes on the next frame, drawing nothing
//   test         as ready, but a show covers the game with a placeholder video for five seconds,
//                with a close control; like another app on a phone, it deactivates the game while
//                it shows and activates it when it closes
// Show returns at once. Events are queued on the player, delivered between frames.
#pragma once
#include <memory>
#include <string>

#include "runtime/events.h"
#include "services/singleton.h"
#include "services/world.h"

namespace mg {

class Player;
class Timer;

enum class AdMode { Unsupported, Empty, Ready, Test };

class AdNetworkClient : public EventDispatcher, public ProcessSingleton<AdNetworkClient> {
  public:
    // The mode comes from the services configuration at creation.
    AdNetworkClient();
    ~AdNetworkClient() override;

    // Event types; the event's data is in AdEvent.
    static inline const std::string VIDEO_LOADED = "videoLoaded";
    static inline const std::string SERVICES_ERROR = "servicesError";
    static inline const std::string BANNER_ERROR = "bannerError";
    static inline const std::string VIDEO_STATE_CHANGED = "videoStateChanged";
    static inline const std::string VIDEO_COMPLETED = "videoCompleted";

    static inline const std::string OVERLAY_ID = "ad";
    static constexpr double kTestVideoMs = 5000;

    AdMode mode() const { return m_mode; }
    bool isSupported() const;
    void setGameID(const std::string& id);
    const std::string& gameID() const { return m_gameID; }
    bool isInterstitialReady() const;
    // Shows the ready full-screen video and returns at once. Without one, an error event follows.
    void showInterstitial();
    bool showing() const { return m_showing; }
    int shows() const { return m_shows; }

    // The test video's close control, as the player's tap on it.
    void closeTestVideo();

  private:
    void onFrame();
    void raise(const std::string& type, const std::string& detail);
    void drawTestVideo();
    void finishTestVideo(bool completed);

    AdMode m_mode = AdMode::Unsupported;
    std::string m_gameID;
    bool m_hasID = false;
    bool m_ready = false;
    bool m_loading = false; // a video becomes ready on the next frame
    bool m_showing = false;
    bool m_completeNext = false; // ready mode: the show completes on the next frame
    bool m_deactivateNext = false;
    std::string m_errorNext; // reported on the next frame
    int m_shows = 0;
    int m_secondsLeft = 0;
    double m_endsAt = 0;
    services::PlayerLink m_player;
    std::unique_ptr<Timer> m_videoTimer;
    services::AliveToken m_alive = services::makeAliveToken();
};

// What an ad-network event carries.
class AdEvent : public Event {
  public:
    AdEvent(const std::string& type, std::string detail) : Event(type), detail(std::move(detail)) {}
    std::string detail;
};

} // namespace mg
