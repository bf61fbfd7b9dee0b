// Pacing of full-screen ads on the shared counter, and the ad-network client's modes.
#include <cstdint>

#include "runtime/trace.h"
#include "services/ad_client.h"
#include "services/ne.h"
#include "services_fixture.h"

namespace mg::testing {
namespace {

constexpr uint32_t kPlay = 1; // the Play button's frequency
constexpr uint32_t kFail = 2; // every fail screen's frequency

// The number is a running count of requests, separate from the pacing counter: it goes on rising
// when the counter returns to 0.
Lines request(uint32_t number) { return {"showVideo function ", std::to_string(number)}; }
// The closing line is written at each match, whether or not a video was ready; the line before it
// appears only when one was shown.
Lines withMatch(Lines lines, bool shown) {
    if (shown) lines.push_back("show unity Video ");
    lines.push_back("showUnityAdVideo...");
    return lines;
}

class AdPacing : public ServicesTest {
  protected:
    void startWithVideoReady() {
        launch(kAndroid, "en", "ready");
        tick(); // the first frame after the identifier: a video is ready
        // Without a ready video the pacing tests could not tell a missed match from a missing
        // video, so this is asserted first.
        ASSERT_TRUE(AdNetworkClient::getIns().isInterstitialReady());
        takeTrace();
    }
    // Lets a shown video complete and the next one load, and drops the client's log lines.
    void settle() {
        // The first tick completes a shown video and the second loads the next one.
        tick(2);
        takeTrace();
    }
};

// A request adds 1 to the counter and matches when the result equals its own frequency; a match
// sets the counter back to 0. Two fail screens go 0 to 1, then 2, which matches. One fail screen
// followed by Play goes 1, then 2, which is not 1, and from there each request moves further past
// both frequencies.
TEST_F(AdPacing, PacingTableRowByRow) {
    startWithVideoReady();
    struct Row {
        const char* situation;
        uint32_t freque;
        uint32_t counterAfter;
        Lines lines;
        int showsAfter;
    };
    const Row rows[] = {
        {"Play, counter at 0", kPlay, 0, withMatch(request(1), true), 1},
        {"first fail screen after a reset", kFail, 1, request(2), 1},
        {"second fail screen after a reset", kFail, 0, withMatch(request(3), true), 2},
        {"one fail screen", kFail, 1, request(4), 2},
        {"then Play finds the counter at 1", kPlay, 2, request(5), 2},
        {"a fail screen once the counter stands at 2", kFail, 3, request(6), 2},
        {"Play at 3", kPlay, 4, request(7), 2},
        {"fail screen at 4", kFail, 5, request(8), 2},
        {"fail screen at 5", kFail, 6, request(9), 2},
    };
    MoxAne& m = MoxAne::getIns();
    // The rows share one counter, so each starts from where the last one left it and their order
    // can't be changed.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.situation);
        m.showUnityAdVideo(r.freque);
        EXPECT_EQ(takeTrace(), r.lines);
        EXPECT_EQ(m.interAd_show_count, r.counterAfter);
        EXPECT_EQ(AdNetworkClient::getIns().shows(), r.showsAfter);
        settle();
        // A video is ready again after each row, so a row without a show is down to the pacing
        // alone.
        EXPECT_TRUE(AdNetworkClient::getIns().isInterstitialReady());
    }
    // The trace number stands one ahead: nine requests were made, and 10 is the number the next
    // one will get.
    EXPECT_EQ(m._adCount_for_trace, 10u);
}

TEST_F(AdPacing, NoVideoReadyAtAMatchIsLostAndTheCounterStartsOver) {
    for (const char* mode : {"empty", "unsupported"}) {
        SCOPED_TRACE(mode);
        relaunch(kAndroid, "en", mode);
        tick(3);
        takeTrace();
        MoxAne& m = MoxAne::getIns();
        m.showUnityAdVideo(kFail);
        m.showUnityAdVideo(kFail);
        // The trace was not taken between the two calls, so the expected lines are those of both
        // requests joined: the first without a match, the second with a match but nothing shown.
        EXPECT_EQ(takeTrace(), [] {
            Lines l = request(1);
            Lines second = withMatch(request(2), false);
            l.insert(l.end(), second.begin(), second.end());
            return l;
        }());
        // The match is used up although no video played, so the next fail screen counts from 0
        // again.
        EXPECT_EQ(m.interAd_show_count, 0u);
        EXPECT_EQ(AdNetworkClient::getIns().shows(), 0);
    }
}

TEST_F(AdPacing, CounterWrapsPastItsLargestValue) {
    startWithVideoReady();
    MoxAne& m = MoxAne::getIns();
    // The counter is set by hand to the largest 32-bit value. Adding 1 to an unsigned number wraps
    // to 0 by the language's rules, and the request after that reaches 1 and matches Play.
    m.interAd_show_count = UINT32_MAX;
    m.showUnityAdVideo(kPlay); // wraps to 0: no match
    EXPECT_EQ(m.interAd_show_count, 0u);
    EXPECT_EQ(takeTrace(), request(1));
    m.showUnityAdVideo(kPlay);
    EXPECT_EQ(takeTrace(), withMatch(request(2), true));
}

TEST_F(AdPacing, RequestBeforeTheStartDoesNotFail) {
    launch(kAndroid, "en", "ready", false);
    // With no argument, the first request from 0 already matches, as it does with a frequency of
    // 1.
    MoxAne::getIns().showUnityAdVideo();
    Lines lines = takeTrace();
    // The size is asserted, not just expected, because the next line reads the element at index 3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "showUnityAdVideo...");
    EXPECT_EQ(MoxAne::getIns().interAd_show_count, 0u);
}

TEST_F(AdPacing, ReadyModeVideoCompletesOnTheNextFrameDrawingNothing) {
    launch(kAndroid, "en", "ready");
    takeTrace();
    EXPECT_FALSE(AdNetworkClient::getIns().isInterstitialReady()); // nothing before the first frame
    tick();
    EXPECT_EQ(takeTrace(), Lines{"onAdReceived "});
    MoxAne::getIns().showUnityAdVideo();
    takeTrace();
    EXPECT_TRUE(player->overlayIds().empty());
    // A shown video is used up at once; the client is ready again only two frames later, after the
    // completion and a new load.
    EXPECT_FALSE(AdNetworkClient::getIns().isInterstitialReady());
    tick();
    EXPECT_EQ(takeTrace(), Lines{"u3d_onVideoCompleted..."});
    tick();
    EXPECT_EQ(takeTrace(), Lines{"onAdReceived "});
    EXPECT_TRUE(AdNetworkClient::getIns().isInterstitialReady());
}

class TestModeAd : public ServicesTest {
  protected:
    void showTestVideo(const std::string& os) {
        launch(os, "en", "test");
        // The listeners are attached before the video is shown, so both focus changes it may cause
        // are counted.
        player->app().addEventListener(EventType::Deactivate, this, "count",
                                       [this](Event&) { ++deactivates; });
        player->app().addEventListener(EventType::Activate, this, "count", [this](Event&) { ++activates; });
        tick();
        MoxAne::getIns().showUnityAdVideo();
        takeTrace();
    }
    // GoogleTest builds a new fixture object for each test, so both counts start at 0.
    int deactivates = 0, activates = 0;
};

TEST_F(TestModeAd, CoversTheGameForFiveSecondsAsAnotherAppWould) {
    showTestVideo(kAndroid);
    ASSERT_TRUE(player->hasOverlay(AdNetworkClient::OVERLAY_ID));
    float x, y;
    EXPECT_TRUE(findDrawnText("Test ad", x, y));
    // The overlay is there as soon as the video is requested, but Deactivate arrives only with
    // this tick.
    tick(); // drawn over the game; the game loses the focus
    EXPECT_EQ(deactivates, 1);
    EXPECT_TRUE(NE::getIns().gamePaused);
    EXPECT_EQ(player->stage().frameRate(), NE::kMinFrameRate);
    // 4000 of the 5000 ms have passed, so the overlay must still be up with 1 s on its countdown.
    pass(4000);
    EXPECT_TRUE(player->hasOverlay(AdNetworkClient::OVERLAY_ID));
    EXPECT_TRUE(findDrawnText("This video ends in 1 s", x, y));
    EXPECT_EQ(activates, 0);
    pass(1000);
    EXPECT_FALSE(player->hasOverlay(AdNetworkClient::OVERLAY_ID));
    EXPECT_EQ(activates, 1);
    EXPECT_FALSE(NE::getIns().gamePaused);
    EXPECT_EQ(player->stage().frameRate(), 24);
    Lines lines = takeTrace();
    ASSERT_FALSE(lines.empty());
    // Other lines may come before it, so only the last one is compared.
    EXPECT_EQ(lines.back(), "u3d_onVideoCompleted...");
    tick();
    EXPECT_TRUE(AdNetworkClient::getIns().isInterstitialReady());
}

TEST_F(TestModeAd, CloseControlEndsTheVideoEarly) {
    showTestVideo(kAndroid);
    tick();
    takeTrace();
    float x, y;
    // The position found here is used for the tap, so the test can't go on without it.
    ASSERT_TRUE(findDrawnText("X", x, y));
    tapAt(x, y);
    EXPECT_FALSE(player->hasOverlay(AdNetworkClient::OVERLAY_ID));
    EXPECT_EQ(deactivates, 1);
    EXPECT_EQ(activates, 1);
    EXPECT_EQ(takeTrace(), Lines{"onadFail "}); // the state change to skipped; no completion
    // This is longer than the full five seconds, so an end timer left running after the close
    // would show up as a completion line.
    pass(6000);
    EXPECT_EQ(takeTrace(), Lines{});
}

TEST_F(TestModeAd, ClosedBeforeItCoveredTheGameNeverDeactivates) {
    showTestVideo(kAndroid);
    // No tick has passed since the request, so the game has not lost the focus yet. The dispatch
    // and the tick that follow would deliver a Deactivate, or an Activate without its partner, had
    // one been queued.
    AdNetworkClient::getIns().closeTestVideo();
    player->dispatchPending();
    tick();
    EXPECT_EQ(deactivates, 0);
    EXPECT_EQ(activates, 0);
}

} // namespace
} // namespace mg::testing
