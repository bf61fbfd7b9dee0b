// The services facade: ad network start-up and pacing, the rating prompt set-up, platform tests,
// the chosen language and the debug log. One instance per process, reached through getIns().
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "services/singleton.h"

namespace mg {

class MoxAne : public ProcessSingleton<MoxAne> {
  public:
    static MoxAne& getIns();
    // Throws std::logic_error("MoxAne ins exists already") when an instance exists.
    MoxAne();
    ~MoxAne();

    void initUnityAds(const std::string& androidGameID, const std::string& iOSGameID);
    void RateBox(const std::string& appleID, uint32_t appInitCount = 3);
    void showUnityAdVideo(uint32_t freque = 1);

    // The language the player chose; empty until a language button is tapped.
    std::optional<std::string> SpecifiedLanguage;
    std::string getSysLang(bool dazhonghua = false);

    void setFullScreen();
    void setDisplayQuality(const std::string& displayQuality = "best");
    bool isIOS() const;
    bool isAndroid() const;
    bool isWindows() const;
    bool isForAmazon() const;
    void setIsForAmazon(bool v);
    bool keepAwake() const { return m_keepAwake; }
    void log(const std::string& msg);
    void log(double msg);

    uint32_t interAd_show_count = 0;
    uint32_t _adCount_for_trace = 1;

    // True once initUnityAds has taken the ad-network client.
    bool started() const;
    // The on-screen status line's text (shown only once a log view is put on the stage).
    const std::string& statusText() const { return m_statusText; }

    // Ends every services singleton, as the end of the process would. For a relaunch inside one
    // process (the headless driver) and for tests.
    static void resetProcessState();

  private:
    void initAndroid();
    bool m_keepAwake = false;
    std::string m_statusText;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace mg
