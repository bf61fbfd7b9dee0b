// The rating prompt's set-up by the facade and the prompt component's rules.
#include "services/rating_prompt.h"
#include "services_fixture.h"

namespace mg::testing {
namespace {

// These tests walk the rating prompt through simulated launches and answers. The platform outlives
// each player, so its storage carries the prompt's record from one process to the next, while the
// facade and the prompt are built anew. Tests move wallClock by hand, count launches by
// relaunching, and answer by tapping a label found in the draw list. Changes to config must come
// before a launch, since launch() copies it into the services.
class Rating : public ServicesTest {
  protected:
    // The callback reads wallClock each time it is called, so a test can move time on even after
    // launch() has copied config.
    Rating() {
        config.wallClockMs = [this] { return wallClock; };
    }
    // The player taps one of the prompt's buttons, found by its drawn label.
    void tapButton(const std::string& label) {
        float x, y;
        // A failed ASSERT leaves only this helper: no tap is sent, and the calling test carries on
        // to its next line.
        ASSERT_TRUE(findDrawnText(label, x, y)) << label;
        tapAt(x, y);
    }
    bool promptUp() const { return player->hasOverlay(RatingPrompt::OVERLAY_ID); }
    // One day in milliseconds: 24 * 60 * 60 * 1000 = 86,400,000.
    static constexpr double kDay = 24.0 * 60 * 60 * 1000;
    double wallClock = 1.7e12;
};

// Only the exact tags zh-CN and zh-TW select Chinese texts. Other Chinese tags such as zh-HK and
// zh-SG get the English ones, with no matching on the zh prefix.
TEST_F(Rating, TextsFollowTheDeviceLanguageExactlyAsReported) {
    struct Case {
        const char* device;
        const char* title;
        const char* message;
        const char* rate;
        const char* later;
        const char* never;
    };
    const Case cases[] = {
        {"zh-CN", "评价我们", "喜欢这个游戏吗？就请支持我们吧!", "现在评价", "稍后再说", "别再问啦"},
        {"zh-TW", "評價我們", "喜歡這個遊戲嗎？就請支持我們吧!", "現在評價", "稍後再說", "別再問啦"},
        {"zh-HK", "Rate Us", "Like this game? Please support us!", "Rate Now", "Ask Me Later",
         "Don't ask again"},
        {"zh-SG", "Rate Us", "Like this game? Please support us!", "Rate Now", "Ask Me Later",
         "Don't ask again"},
        {"en", "Rate Us", "Like this game? Please support us!", "Rate Now", "Ask Me Later",
         "Don't ask again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        relaunch(kAndroid, c.device);
        RatingPrompt& r = RatingPrompt::getIns();
        EXPECT_EQ(r.appleID(), kAppleID);
        EXPECT_EQ(r.title(), c.title);
        EXPECT_EQ(r.message(), c.message);
        EXPECT_EQ(r.rateLabel(), c.rate);
        EXPECT_EQ(r.laterLabel(), c.later);
        EXPECT_EQ(r.neverLabel(), c.never);
        // This is 3 from the first process on and stays 3 in the later ones, so it is the number
        // of launches the prompt waits for, not a running count.
        EXPECT_EQ(r.launchCount(), 3u);
    }
}

TEST_F(Rating, LanguageChosenInTheGameDoesNotChangeThePrompt) {
    launch(kAndroid, "en");
    MoxAne::getIns().SpecifiedLanguage = "zh-CN";
    relaunch(kAndroid, "en");
    // Set again because the relaunch discarded the old facade along with its language. RateBox
    // then runs once more, so the set-up has a chance to pick the language up.
    MoxAne::getIns().SpecifiedLanguage = "zh-CN";
    MoxAne::getIns().RateBox(kAppleID);
    EXPECT_EQ(RatingPrompt::getIns().title(), "Rate Us");
}

// The fixture still calls RateBox and posts the invoke event here, yet no prompt object, listener
// or stored record results.
TEST_F(Rating, UnsupportedPlatformSetsUpNothing) {
    launch(kWindows);
    EXPECT_EQ(RatingPrompt::existing(), nullptr);
    EXPECT_FALSE(player->app().hasEventListener(EventType::Invoke));
    EXPECT_EQ(platform.storage.count(RatingPrompt::STORE_NAME), 0u);
}

TEST_F(Rating, PromptShowsOnTheThirdLaunchOverTheGame) {
    launch(kAndroid);
    EXPECT_FALSE(promptUp());
    relaunch(kAndroid);
    EXPECT_FALSE(promptUp());
    // Drops the trace of the first two launches, so the last line read below must come from the
    // third.
    takeTrace();
    relaunch(kAndroid);
    EXPECT_TRUE(promptUp());
    Lines lines = takeTrace();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Prompt is showing");
    float x, y;
    for (const char* text :
         {"Rate Us", "Like this game? Please support us!", "Rate Now", "Ask Me Later", "Don't ask again"})
        EXPECT_TRUE(findDrawnText(text, x, y)) << text;
    // Its own store, not the game's save record.
    EXPECT_NE(platform.storage[RatingPrompt::STORE_NAME].find("\"launches\":3"), std::string::npos);
    EXPECT_EQ(platform.storage.count("Marrowgate"), 0u);
}

// One answer on one platform. line is the whole trace expected from the tap, and opened lists
// every address the platform is asked to open, empty when the answer opens none.
struct AnswerCase {
    const char* what;
    std::string os;
    bool amazon;
    const char* button;
    const char* line;
    Lines opened;
};

TEST_F(Rating, EachAnswerLeavesOnlyItsLogLine) {
    const AnswerCase cases[] = {
        {"rate on Android",
         kAndroid,
         false,
         "Rate Now",
         "User did rate!",
         {"https://play.google.com/store/apps/details?id=com.example.marrowgate"}},
        {"rate on iOS, with the system's review view",
         kIOS,
         false,
         "Rate Now",
         "User did rate!",
         {"https://apps.apple.com/app/id1000000001?action=write-review"}},
        {"rate for the Amazon store",
         kAndroid,
         true,
         "Rate Now",
         "User did rate!",
         {"https://www.amazon.com/gp/mas/dl/android?p=com.example.marrowgate"}},
        {"later", kAndroid, false, "Ask Me Later", "user declined to rate.", {}},
        {"never", kAndroid, false, "Don't ask again", "user will never rate!", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The platform survives endProcess(), so the previous case's launch count, answer and
        // opened addresses must be cleared by hand.
        platform.storage.clear();
        platform.opened.clear();
        for (int i = 0; i < 3; ++i) {
            endProcess();
            // The services are left unstarted, so that the Amazon flag can be set before the
            // set-up calls that follow.
            launch(c.os, "en", "unsupported", false);
            if (c.amazon) MoxAne::getIns().setIsForAmazon(true);
            MoxAne::getIns().initUnityAds(kGameID, "");
            MoxAne::getIns().RateBox(kAppleID);
            // The invoke posted inside launch() came before RateBox had subscribed. This second
            // one is what the prompt counts, one for each pass of the loop.
            player->postInvoke();
            player->dispatchPending();
        }
        ASSERT_TRUE(promptUp());
        // Without this the start-up lines would stand in front of the single line expected from
        // the tap.
        takeTrace();
        tapButton(c.button);
        EXPECT_EQ(takeTrace(), Lines{c.line});
        EXPECT_FALSE(promptUp());
        EXPECT_EQ(platform.opened, c.opened);
    }
}

TEST_F(Rating, RateAndNeverStopAsking) {
    for (const char* answer : {"Rate Now", "Don't ask again"}) {
        SCOPED_TRACE(answer);
        // The answer is kept in storage, so without clearing it the first answer would keep the
        // prompt from appearing for the second.
        platform.storage.clear();
        for (int i = 0; i < 3; ++i)
            relaunch(kAndroid);
        tapButton(answer);
        // Four launches spread over eight days exceed both limits that bring the prompt back after
        // a "later" answer: one day and three launches.
        for (int i = 0; i < 4; ++i) {
            wallClock += 2 * kDay;
            relaunch(kAndroid);
            EXPECT_FALSE(promptUp());
        }
    }
}

TEST_F(Rating, LaterAsksAgainAfterADayAndThreeMoreLaunches) {
    for (int i = 0; i < 3; ++i)
        relaunch(kAndroid);
    tapButton("Ask Me Later");
    // Three more launches within the day: not yet.
    for (int i = 0; i < 3; ++i) {
        // Three steps of a quarter day come to 0.75 days, so the launches are enough but the time
        // is not.
        wallClock += kDay / 4;
        relaunch(kAndroid);
        EXPECT_FALSE(promptUp());
    }
    wallClock += kDay; // a day has passed, and three launches since the answer
    // A new invoke event makes the running process check again, without a relaunch.
    player->postInvoke();
    player->dispatchPending();
    EXPECT_TRUE(promptUp());
    tapButton("Ask Me Later");
    // A day later but only two more launches: not yet.
    wallClock += 2 * kDay;
    // Now the time has passed, and the launches alone hold the prompt back: two are too few, and
    // the third brings it up.
    relaunch(kAndroid);
    relaunch(kAndroid);
    EXPECT_FALSE(promptUp());
    relaunch(kAndroid);
    EXPECT_TRUE(promptUp());
}

TEST_F(Rating, NoNetworkWhenDue) {
    // Must be set before the launches, since each one hands a copy of config to the services.
    config.network = false;
    for (int i = 0; i < 3; ++i)
        relaunch(kAndroid);
    EXPECT_FALSE(promptUp());
    Lines lines = takeTrace();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Prompt could not be shown (internet connection?)");
}

// The malformed identifier does not stop the prompt from appearing; it only keeps the rate button
// from opening an address. The text begins with digits, so looking at its start alone would not be
// enough.
TEST_F(Rating, StorePageOpensOnlyForAWellFormedIdentifier) {
    for (int i = 0; i < 3; ++i) {
        endProcess();
        // Leaves the services unstarted, because the fixture's own start would call RateBox with
        // the well-formed identifier first.
        launch(kIOS, "en", "unsupported", false);
        MoxAne::getIns().RateBox("12/../../evil");
        player->postInvoke();
        player->dispatchPending();
    }
    ASSERT_TRUE(promptUp());
    tapButton("Rate Now");
    EXPECT_TRUE(platform.opened.empty());
}

} // namespace
} // namespace mg::testing
