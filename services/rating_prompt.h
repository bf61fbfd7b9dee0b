// Our stand-in for the rating-prompt component of the phones. It keeps its own small store
// (launches, the player's answer, the remind-later day), counts launches and, once the launch
// count handed to it is reached and the player has neither rated nor said never, shows its prompt
// over the game: title, message and three buttons.
//   rate   opens the store page and stops asking
//   later  asks again after at least a day and three more launches
//   never  stops asking
// Supported where the operating system is Android or iOS.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/events.h"
#include "services/singleton.h"
#include "services/world.h"

namespace mg {

class LocalStore;

class RatingPrompt : public EventDispatcher, public ProcessSingleton<RatingPrompt> {
  public:
    RatingPrompt();
    ~RatingPrompt() override;

    static bool isSupported();
    // Creates the component (or sets up the one there is) with the store identifier, the
    // prompt's texts and the launch count.
    static RatingPrompt& create(const std::string& appleID, const std::string& title,
                                const std::string& message, const std::string& rateLabel,
                                const std::string& laterLabel, const std::string& neverLabel,
                                uint32_t launchCount);

    // The platform's own rating view (iOS).
    static bool nativeRatingViewAvailable();
    void setUseNativeRatingView(bool v) { m_native = v; }
    bool useNativeRatingView() const { return m_native; }
    void setUseAmazonStore(bool v) { m_amazon = v; }
    bool useAmazonStore() const { return m_amazon; }

    // The app was launched (or invoked again).
    void appLaunched();
    static const std::string& version();

    // Events.
    static inline const std::string DID_RATE = "didRate";
    static inline const std::string DECLINED_TO_RATE = "declinedToRate";
    static inline const std::string WILL_NEVER_RATE = "willNeverRate";
    static inline const std::string RATE_NOT_DISPLAYED = "rateNotDisplayed";
    static inline const std::string RATE_DISPLAYED = "rateDisplayed";

    static inline const std::string STORE_NAME = "RatingPromptState";
    // The fields of that store, each a whole number: the launches counted, rated and never (1
    // once chosen), the remind-later time (milliseconds since 1970) and the launch count when
    // later was chosen. A progress code carries them to another device.
    static constexpr const char* STORE_LAUNCHES = "launches";
    static constexpr const char* STORE_RATED = "rated";
    static constexpr const char* STORE_NEVER = "never";
    static constexpr const char* STORE_REMIND_AT = "remindAt";
    static constexpr const char* STORE_LAUNCHES_AT_LATER = "launchesAtLater";
    static inline const std::string OVERLAY_ID = "rating";
    static constexpr double kRemindAfterMs = 24.0 * 60 * 60 * 1000;
    static constexpr int kRemindAfterLaunches = 3;

    bool showingPrompt() const { return m_showing; }
    const std::string& appleID() const { return m_appleID; }
    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    const std::string& rateLabel() const { return m_rate; }
    const std::string& laterLabel() const { return m_later; }
    const std::string& neverLabel() const { return m_never; }
    uint32_t launchCount() const { return m_launchCount; }
    // The player's answers, as taps on the prompt's buttons.
    void chooseRate();
    void chooseLater();
    void chooseNever();
    // The store page rate opens; empty where no valid page can be formed.
    std::string storePageUrl() const;

  private:
    LocalStore* store();
    double stored(const char* field);
    void dueCheck();
    void showPrompt();
    void closePrompt();
    void fire(const std::string& type);

    std::string m_appleID, m_title, m_message, m_rate, m_later, m_never;
    uint32_t m_launchCount = 3;
    bool m_native = false;
    bool m_amazon = false;
    bool m_showing = false;
    services::PlayerLink m_player;
    services::AliveToken m_alive = services::makeAliveToken();
};

} // namespace mg
