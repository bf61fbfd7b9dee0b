// The facade's start sequence, stage set-up, platform tests, language and log.
#include "runtime/trace.h"
#include "services/ad_client.h"
#include "services/ne.h"
#include "services/rating_prompt.h"
#include "services_fixture.h"

namespace mg::testing {
namespace {

// One launch and what it must leave behind. The lines are compared as a whole, so an extra,
// missing or reordered line fails the row.
struct StartCase {
    const char* what;
    std::string os;
    const char* adMode;
    Lines lines; // written by initUnityAds and RateBox
    bool neStarted;
    const char* gameID; // handed to the ad network; nullptr: none
};

TEST_F(ServicesTest, StartSequenceByPlatform) {
    // The version is asked of the prompt itself, so a new version number doesn't break the
    // expected lines.
    const std::string rateBox = "RateBox v" + RatingPrompt::version();
    const StartCase cases[] = {
        {"Android, ads unsupported",
         kAndroid,
         "unsupported",
         {"initUnityAds...", "setDisplayQuality...", "initAndroid...", "not support device",
          "_isForAmazonfalse", rateBox},
         true,
         nullptr},
        {"Android, ads supported",
         kAndroid,
         "ready",
         {"initUnityAds...", "setDisplayQuality...", "initAndroid...", "support device", "androidGameID set",
          "_isForAmazonfalse", rateBox},
         true,
         "1234567"},
        {"iOS",
         kIOS,
         "ready",
         {"initUnityAds...", "setDisplayQuality...", "support device", "iOSGameID set", "_isForAmazonfalse",
          rateBox},
         false,
         ""},
        {"Windows: no ads, no rating prompt",
         kWindows,
         "unsupported",
         {"initUnityAds...", "setDisplayQuality...", "not support device",
          "RateBox is not supported on this platform (not android or ios!)"},
         false,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform.storage.clear(); // a first launch each time: no rating prompt due
        relaunch(c.os, "en", c.adMode);
        EXPECT_EQ(takeTrace(), c.lines);
        EXPECT_EQ(NE::getIns().initialized(), c.neStarted);
        // The facade counts as started on each of these platforms, while NE starts only in the two
        // Android rows.
        EXPECT_TRUE(MoxAne::getIns().started());
        AdNetworkClient& client = AdNetworkClient::getIns();
        if (c.gameID) {
            EXPECT_EQ(client.gameID(), c.gameID);
            // Exactly one listener: a start sequence that attached it twice would handle each
            // completed video twice.
            EXPECT_EQ(client.listenerCount(AdNetworkClient::VIDEO_COMPLETED), 1u);
        } else {
            // Where no identifier is handed over, the facade must not listen to the client at all,
            // and the loaded event stands for that here.
            EXPECT_FALSE(client.hasEventListener(AdNetworkClient::VIDEO_LOADED));
        }
    }
}

TEST_F(ServicesTest, IOSEmptyGameIdentifierGivesAnErrorAndNoVideo) {
    launch(kIOS, "en", "ready");
    takeTrace();
    // Three frames give a single failure line, so the failed load is not tried again on each
    // frame.
    tick(3);
    EXPECT_EQ(takeTrace(), Lines{"onadFail "});
    EXPECT_FALSE(AdNetworkClient::getIns().isInterstitialReady());
}

TEST_F(ServicesTest, StageSetUp) {
    launch(kAndroid);
    Stage& st = player->stage();
    EXPECT_EQ(st.scaleMode(), ScaleMode::ExactFit);
    EXPECT_TRUE(st.autoOrients());
    EXPECT_EQ(st.quality(), "best");
    EXPECT_FALSE(platform.keepAwake);

    // A name that is not known leaves the quality as it was.
    MoxAne::getIns().setDisplayQuality("ultra");
    EXPECT_EQ(st.quality(), "best");
    MoxAne::getIns().setDisplayQuality("low");
    EXPECT_EQ(st.quality(), "low");
    // The names are matched with their case, so the capital M makes this one unknown and "low"
    // stays.
    MoxAne::getIns().setDisplayQuality("Medium");
    EXPECT_EQ(st.quality(), "low");
}

TEST_F(ServicesTest, FullScreenSetUpDoesNothingOnWindows) {
    launch(kWindows);
    // The scale mode and the orientation both differ from the Android launch, which shows that the
    // set-up was skipped; the quality reads "best" on either platform.
    EXPECT_EQ(player->stage().scaleMode(), ScaleMode::ShowAll);
    EXPECT_FALSE(player->stage().autoOrients());
    EXPECT_EQ(player->stage().quality(), "best");
}

// Each test looks for its own piece of text whatever the case, so they don't exclude each other:
// the "ship edition" row counts as iOS and Android at once, and Mac OS as none of the three. Code
// that branches on them depends on which one it asks first.
TEST_F(ServicesTest, PlatformTestsAreIndependentSubstringTests) {
    struct Case {
        const char* os;
        bool ios, android, windows;
    };
    const Case cases[] = {
        {"Linux 6.1.0", false, true, false},
        {"LINUX 4.19", false, true, false},
        {"iPhone OS 17.2 iPhone15,2", true, false, false},
        {"Windows 10.0.19045", false, false, true},
        {"Mac OS 14.1", false, false, false},
        {"Linux 5.4 ship edition", true, true, false},
        {"", false, false, false},
    };
    launch(kAndroid, "en", "unsupported", false);
    MoxAne& m = MoxAne::getIns();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        // The system name is changed after the launch, so the tests must read it anew at each call
        // and not keep an earlier answer.
        platform.os = c.os;
        EXPECT_EQ(m.isIOS(), c.ios);
        EXPECT_EQ(m.isAndroid(), c.android);
        EXPECT_EQ(m.isWindows(), c.windows);
    }
}

TEST_F(ServicesTest, AmazonSwitchTracesEveryReadAndWrite) {
    launch(kWindows, "en", "unsupported", false);
    takeTrace();
    MoxAne& m = MoxAne::getIns();
    EXPECT_FALSE(m.isForAmazon());
    m.setIsForAmazon(true);
    EXPECT_TRUE(m.isForAmazon());
    // One read, one write and one read give three lines; the write logs the new value, not the old
    // one.
    EXPECT_EQ(takeTrace(), (Lines{"_isForAmazonfalse", "_isForAmazontrue", "_isForAmazontrue"}));
}

TEST_F(ServicesTest, LogWritesTextAndNumbers) {
    launch(kWindows, "en", "unsupported", false);
    takeTrace();
    MoxAne& m = MoxAne::getIns();
    m.log(1.0);
    m.log(0.25);
    m.log("hello");
    EXPECT_EQ(takeTrace(), (Lines{"1", "0.25", "hello"}));
    // The status text holds the latest logged line only, not the whole log.
    EXPECT_EQ(m.statusText(), "hello");
}

// A chosen language takes the place of the device's, and the folding is applied after that.
// Without the flag, HK and MO become zh-TW and SG becomes zh-CN; with it, the regional forms tried
// here all become zh-CN. So a chosen zh-TW on an English device gives zh-CN with the flag and
// zh-TW without. A bare "zh" and other languages pass through unchanged.
TEST_F(ServicesTest, GetSysLangFoldsChineseRegions) {
    struct Case {
        const char* specified; // nullptr: not chosen
        const char* device;
        bool dazhonghua;
        const char* result;
    };
    const Case cases[] = {
        {nullptr, "zh-HK", false, "zh-TW"}, {nullptr, "zh-MO", false, "zh-TW"},
        {nullptr, "zh-TW", false, "zh-TW"}, {nullptr, "zh-SG", false, "zh-CN"},
        {nullptr, "zh-CN", false, "zh-CN"}, {nullptr, "nl", false, "nl"},
        {nullptr, "zh", false, "zh"},       {nullptr, "zh-HK", true, "zh-CN"},
        {nullptr, "zh-TW", true, "zh-CN"},  {nullptr, "pt", true, "pt"},
        {"ko", "zh-HK", false, "ko"},       {"zh-TW", "en", true, "zh-CN"},
        {"zh-TW", "en", false, "zh-TW"},
    };
    launch(kAndroid, "en", "unsupported", false);
    MoxAne& m = MoxAne::getIns();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + (c.dazhonghua ? " with the flag" : ""));
        platform.language = c.device;
        if (c.specified) {
            m.SpecifiedLanguage = c.specified;
        } else {
            // The rows share one facade, so a choice made by an earlier row has to be cleared or
            // it would hide the device's language.
            m.SpecifiedLanguage.reset();
        }
        takeTrace();
        EXPECT_EQ(m.getSysLang(c.dazhonghua), c.result);
        // Each call writes one line, which depends on the flag alone and not on whether anything
        // was folded.
        EXPECT_EQ(takeTrace(), Lines{c.dazhonghua ? "开始执行大中华" : "不执行大中华"});
    }
}

TEST_F(ServicesTest, ChosenLanguageLastsOnlyUntilTheAppStartsAgain) {
    launch(kAndroid, "zh-HK");
    MoxAne::getIns().SpecifiedLanguage = "ko";
    EXPECT_EQ(MoxAne::getIns().getSysLang(), "ko");
    // The choice is not stored anywhere that outlives the launch, so the device's zh-HK decides
    // again and is folded to zh-TW.
    relaunch(kAndroid, "zh-HK");
    EXPECT_EQ(MoxAne::getIns().getSysLang(), "zh-TW");
}

} // namespace
} // namespace mg::testing
