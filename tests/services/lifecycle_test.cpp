// Background and foreground, the Home and Back keys, and the exit path, on Android.
#include "runtime/sound.h"
#include "runtime/trace.h"
#include "services/global_event.h"
#include "services/ne.h"
#include "services_fixture.h"

namespace mg::testing {
namespace {

// These tests drive the native bridge through application events, keys and broadcasts, and read
// the result from the stage, the sound, the trace and the platform's counters. Going to the
// background mutes the sound, announces the pause and then drops the frame rate to 1e-7; coming
// back restores the rate before it announces the resume. Quitting asks the platform to exit,
// cancels the exiting event that comes back, and repeats the request on a timer. Posted events
// take effect only once dispatchPending() runs.
const std::string kBgLine = "---------------------in bgMode--_stage.frameRate-";

// Starts each test on Android, the platform on which the bridge subscribes. pausedAt and resumedAt
// gain one entry for each announcement, so their sizes count announcements and their values prove
// the order of steps.
class Lifecycle : public ServicesTest {
  protected:
    void SetUp() override {
        launch(kAndroid);
        auto& b = EventBroadcaster::getIns();
        // Each announcement records the frame rate its listeners run at.
        b.addEventListener(GlobalEvent::GAME_PAUSED, this, "paused",
                           [this](Event&) { pausedAt.push_back(player->stage().frameRate()); });
        b.addEventListener(GlobalEvent::GAME_RESUME, this, "resumed",
                           [this](Event&) { resumedAt.push_back(player->stage().frameRate()); });
        // Drops the lines written during launch, so that a test compares only the trace it causes
        // itself.
        takeTrace();
    }
    // Delivers the key at once without running a frame, so the clock does not move.
    void key(int code) {
        player->postKeyDown(code);
        player->dispatchPending();
    }
    std::vector<double> pausedAt, resumedAt;
};

TEST_F(Lifecycle, DeactivateThenActivate) {
    NE& ne = NE::getIns();
    EXPECT_EQ(ne.targetFrameRate(), 24);
    player->postDeactivate();
    player->dispatchPending();
    EXPECT_EQ(player->sound().volume(), 0);
    EXPECT_TRUE(ne.gamePaused);
    EXPECT_EQ(player->stage().frameRate(), 1e-7);
    EXPECT_EQ(pausedAt, std::vector<double>{24}); // announced before the rate drops
    // The trace line is the fixed prefix followed by the frame rate as text, which shows it is
    // written after the rate has dropped.
    EXPECT_EQ(takeTrace(), Lines{kBgLine + "1e-7"});

    player->postActivate();
    player->dispatchPending();
    EXPECT_EQ(player->sound().volume(), 1);
    EXPECT_FALSE(ne.gamePaused);
    EXPECT_EQ(player->stage().frameRate(), 24);
    EXPECT_EQ(resumedAt, std::vector<double>{24}); // announced after the rate is back
    EXPECT_EQ(pausedAt.size(), 1u);
    EXPECT_EQ(takeTrace(), Lines{});
}

// Activation does not depend on an earlier deactivation and does not remember the old volume: a
// volume of 0 set by the game becomes 1.
TEST_F(Lifecycle, ActivateWithoutDeactivateRepeatsTheSameSteps) {
    player->sound().setVolume(0); // the game's mute switch
    player->postActivate();
    player->dispatchPending();
    EXPECT_EQ(player->stage().frameRate(), 24);
    EXPECT_EQ(player->sound().volume(), 1);
    EXPECT_EQ(resumedAt.size(), 1u);
    EXPECT_TRUE(pausedAt.empty());
}

TEST_F(Lifecycle, HomeKeyGoesToTheBackgroundUntilTheNextActivate) {
    key(KeyCode::Home);
    EXPECT_TRUE(NE::getIns().gamePaused);
    EXPECT_EQ(player->stage().frameRate(), 1e-7);
    EXPECT_EQ(pausedAt.size(), 1u);
    // Frames that run at the lowered rate do not end the pause; only the activate event below
    // does.
    tick(3);
    EXPECT_TRUE(NE::getIns().gamePaused);
    player->postActivate();
    player->dispatchPending();
    EXPECT_FALSE(NE::getIns().gamePaused);
    EXPECT_EQ(player->stage().frameRate(), 24);
}

TEST_F(Lifecycle, BackKeyChangesNothing) {
    for (int code : {KeyCode::Back, KeyCode::Backspace}) {
        SCOPED_TRACE(code);
        // Built by hand instead of through key(), because the test needs the result of
        // dispatchEvent. The last argument makes the event cancelable; otherwise preventing its
        // default would have no effect and the check could not fail.
        Event e(EventType::KeyDown, false, true);
        e.keyCode = code;
        EXPECT_TRUE(player->app().dispatchEvent(e)); // the default action stays
        EXPECT_EQ(takeTrace(), Lines{"BACKSPACE or BACK is pressed"});
        EXPECT_FALSE(NE::getIns().gamePaused);
        EXPECT_EQ(player->stage().frameRate(), 24);
        EXPECT_EQ(player->sound().volume(), 1);
        EXPECT_TRUE(pausedAt.empty());
        EXPECT_EQ(platform.exitRequests, 0);
    }
    // Shows that the trace line belongs to the two back keys and is not written for every key
    // press.
    key('A');
    EXPECT_EQ(takeTrace(), Lines{});
}

// The second init() comes at the worst moment, while the stage runs at 1e-7. If the bridge read
// its target rate again, the activation would restore 1e-7 and not 24.
TEST_F(Lifecycle, InitTwiceSubscribesOnce) {
    player->postDeactivate();
    player->dispatchPending();
    NE::getIns().init(); // in the background: must not take 1e-7 as the game's frame rate
    player->postActivate();
    player->dispatchPending();
    EXPECT_EQ(player->stage().frameRate(), 24);
    // A second subscription would run each handler twice per event, so every count must stay at 1.
    EXPECT_EQ(player->app().listenerCount(EventType::Deactivate), 1u);
    EXPECT_EQ(player->app().listenerCount(EventType::Activate), 1u);
    EXPECT_EQ(player->app().listenerCount(EventType::KeyDown), 1u);
    EXPECT_EQ(EventBroadcaster::getIns().listenerCount(GlobalEvent::QUIT), 1u);
    EXPECT_EQ(pausedAt.size(), 1u);
}

// With time counted from the QUIT event, requests fall at 0, 100, 200, 300 and 400 ms. If each
// cancelled retry started a timer of its own, the counts would run ahead of this.
TEST_F(Lifecycle, QuitHoldsTheExitBackAndRetriesEvery100ms) {
    platform.raiseExiting = true;
    GlobalEvent lower("quit");
    EventBroadcaster::getIns().dispatchEvent(lower);
    EXPECT_EQ(platform.exitRequests, 0);

    GlobalEvent quit(GlobalEvent::QUIT);
    EventBroadcaster::getIns().dispatchEvent(quit);
    EXPECT_EQ(platform.exitRequests, 1);
    EXPECT_EQ(platform.exitsCancelled, 1);
    EXPECT_TRUE(NE::getIns().exitTimerRunning());
    // 99 ms and then 1 ms pin the period from both sides: no retry before 100 ms, and one exactly
    // at it.
    pass(99);
    EXPECT_EQ(platform.exitRequests, 1);
    pass(1);
    EXPECT_EQ(platform.exitRequests, 2);
    // Each retry's exiting event is cancelled too, and starts no second timer.
    EXPECT_EQ(platform.exitsCancelled, 2);
    pass(100);
    pass(100);
    EXPECT_EQ(platform.exitRequests, 4);
    EXPECT_EQ(platform.exitsCancelled, 4);
    EXPECT_FALSE(player->shutdown()); // the host's own close is held back the same way
    // The count goes from 4 to 5, so the host's close added neither a request nor a second timer.
    pass(100);
    EXPECT_EQ(platform.exitRequests, 5);
}

// Uses the plain fixture because Lifecycle launches on Android. On iOS the bridge object can be
// fetched but stays uninitialised, so neither the quit nor the deactivation has any effect.
TEST_F(ServicesTest, WithoutTheBridgeQuitHasNoListener) {
    launch(kIOS);
    platform.raiseExiting = true;
    EXPECT_FALSE(EventBroadcaster::getIns().hasEventListener(GlobalEvent::QUIT));
    GlobalEvent quit(GlobalEvent::QUIT);
    EventBroadcaster::getIns().dispatchEvent(quit);
    player->postDeactivate();
    player->dispatchPending();
    EXPECT_EQ(platform.exitRequests, 0);
    EXPECT_EQ(player->stage().frameRate(), 24);
    EXPECT_FALSE(NE::getIns().initialized());
}

} // namespace
} // namespace mg::testing
