// Fast-forward through what was seen, timer assist inside timed windows, reduced motion, the
// settings store and the progress counts: they change speed and looks only, and keep their state
// out of the game's record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "hosts/headless/harness.h"
#include "scenes/comforts.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"

using namespace mg;

namespace {

// Gives a test a harness that already stands on frame 19. The constructor uses EXPECT because a
// fatal ASSERT returns from its function, which googletest does not allow in a constructor.
struct OnTitle {
    GameHarness h;
    OnTitle() { EXPECT_TRUE(h.untilFrame(19)); }
    RootTimeline& root() { return *h.root(); }
    // Goes by way of the menu, so a test can start a scene again while that same scene is still
    // on.
    void playFrom(const char* label) {
        root().playRoot("menu");
        root().playRoot(label);
    }
    Clip* scene(const char* cls) { return h.findClip(cls); }
    // Reads the stored settings before changing one field, so the motion setting is written back
    // as it was.
    void setAssist(TimerAssist a) {
        ComfortSettings s = ComfortSettings::read(h.player().stores());
        s.timerAssist = a;
        s.write(h.player().stores());
    }
};

// Posting only queues the key. Dispatching at once puts the new state in force before the caller's
// next tick.
void hold(GameHarness& h, bool held) {
    h.player().postFastForwardKey(held);
    h.player().dispatchPending();
}

} // namespace

TEST(TimedWindow, IsOpenFromTheWiringFrameToTheFrameBeforeClosing) {
    OnTitle t;
    t.playFrom("timed3"); // timed3Scene: window 50 to 149
    // Stops one frame short of the window, so the single tick below tests the exact frame on which
    // it opens.
    ASSERT_TRUE(t.h.untilClip("timed3Scene", 49, 100));
    EXPECT_FALSE(inTimedWindow(t.h.player()));
    t.h.tick();
    EXPECT_TRUE(inTimedWindow(t.h.player()));
    ASSERT_TRUE(t.h.untilClip("timed3Scene", 149, 200));
    EXPECT_TRUE(inTimedWindow(t.h.player()));
    t.h.tick(); // frame 150 closes it: the miss plays
    EXPECT_FALSE(inTimedWindow(t.h.player()));
    EXPECT_EQ(t.h.rootLabel(), "timed3fail");

    t.playFrom("picktrans"); // the pick transition's options, 452 to 1121
    ASSERT_TRUE(t.h.untilClip("PickTransScene", 451, 600));
    EXPECT_FALSE(inTimedWindow(t.h.player()));
    t.h.tick();
    EXPECT_TRUE(inTimedWindow(t.h.player()));

    t.playFrom("sleepingstart"); // a choice, but no time limit
    ASSERT_TRUE(t.h.untilClip("SleepingScene", 80, 200));
    EXPECT_FALSE(inTimedWindow(t.h.player()));
    EXPECT_TRUE(onChoice(t.h.player()));
}

TEST(TimerAssist, SlowsTheWindowsFramesAndLeavesThemTheSame) {
    struct Case {
        TimerAssist assist;
        double fps;
    };
    // The expected rates are 24 divided by 1, 2, 4 and 10. The set comparison below is exact, so
    // the rate must be the very same double as the literal, 2.4 included.
    for (Case c : {Case{TimerAssist::Off, 24}, Case{TimerAssist::Half, 12}, Case{TimerAssist::Quarter, 6},
                   Case{TimerAssist::Tenth, 2.4}}) {
        OnTitle t;
        t.setAssist(c.assist);
        t.playFrom("timed2"); // timed2scene: window 53 to 96, 44 frames
        ASSERT_TRUE(t.h.untilClip("timed2scene", 52, 100));
        EXPECT_EQ(t.h.player().stage().frameRate(), 24) << "before the window";
        int frames = 0;
        std::set<double> rates;
        // The clip still stands on frame 52 here, outside the window, so the second condition lets
        // the loop make its first tick. After that 44 ticks show frames 53 to 96 and one more
        // leaves the window, which makes 45.
        while (inTimedWindow(t.h.player()) || frames == 0) {
            t.h.tick();
            // The tick that leaves the window is not recorded. A set with one value then proves
            // that the rate held steady through the window.
            if (inTimedWindow(t.h.player())) rates.insert(t.h.player().stage().frameRate());
            ++frames;
        }
        EXPECT_EQ(frames, 45) << "44 frames in the window, then the miss, whatever the speed";
        EXPECT_EQ(rates, std::set<double>{c.fps});
        EXPECT_EQ(t.h.rootLabel(), "timed2miss");
        EXPECT_EQ(t.h.player().stage().frameRate(), 24) << "back to the game's own rate after it";
    }
}

TEST(TimerAssist, GivesWayToTheBackgroundAndComesBackWithTheApp) {
    OnTitle t;
    t.setAssist(TimerAssist::Quarter);
    t.playFrom("timed3");
    ASSERT_TRUE(t.h.untilClip("timed3Scene", 60, 100));
    ASSERT_EQ(t.h.player().stage().frameRate(), 6);
    t.h.key(KeyCode::Home); // the game's own background mode: almost no frames
    EXPECT_EQ(t.h.player().stage().frameRate(), 1e-7);
    // The clip is still inside its window, so this tick would show the assist writing its 6 over
    // the background rate.
    t.h.tick();
    EXPECT_EQ(t.h.player().stage().frameRate(), 1e-7) << "assist never lifts the background's rate";
    t.h.activate();
    // Activating brings back the game's own rate first. The assist takes hold again on the next
    // tick, so the two checks must stay in this order.
    EXPECT_EQ(t.h.player().stage().frameRate(), 24);
    t.h.tick();
    EXPECT_EQ(t.h.player().stage().frameRate(), 6) << "and slows the window again once the game is back";
}

TEST(FastForward, RunsOnlyThroughWhatWasSeenAndNeverIntoAChoice) {
    OnTitle t;
    ComfortPacer& pace = *t.h.comforts();
    // Held before the scene has ever played, so the first run shows that the key alone does not
    // speed anything up.
    hold(t.h, true);
    t.playFrom("timed3");
    t.h.tick(10);
    EXPECT_EQ(t.scene("timed3Scene")->currentFrame(), 11) << "first time through: every frame shown";
    // Playing through to the miss marks the frames past the window's opening as seen. In the
    // second run it is then the window, not the farthest frame seen, that ends the fast-forward.
    ASSERT_TRUE(t.h.untilLabel("timed3fail", 200)); // the window runs out: the miss

    t.playFrom("timed3");
    t.h.tick(5);
    // With a speed of 4 this is 1 + 5 * 4 = 21.
    EXPECT_EQ(t.scene("timed3Scene")->currentFrame(), 1 + 5 * ComfortPacer::kFastForwardSpeed);
    EXPECT_TRUE(pace.fastForwarding());
    // From frame 21, seven ticks of four reach 49 and the eighth stops at 50, cut short by the
    // window. The other 12 ticks advance one frame each, to 62, which is the 50 + 20 - 8 below.
    t.h.tick(20);
    EXPECT_EQ(t.scene("timed3Scene")->currentFrame(), 50 + 20 - 8)
        << "from the window's first frame, one a period";
    EXPECT_FALSE(pace.fastForwarding());
    hold(t.h, false);

    // A choice point is never passed by: the root stops there anyway, and no scene plays.
    t.playFrom("firstchoice");
    hold(t.h, true);
    t.h.tick(3);
    EXPECT_TRUE(onChoice(t.h.player()));
    EXPECT_FALSE(pace.fastForwarding());
}

TEST(FastForward, AFingerHeldOffEveryButtonDoesItAndOneOnAButtonDoesNot) {
    OnTitle t;
    t.playFrom("timed3");
    // Plays the scene up to frame 30 once, so the replay below has seen frames to run through.
    ASSERT_TRUE(t.h.untilClip("timed3Scene", 30, 100));
    t.playFrom("timed3");
    Player& p = t.h.player();
    p.postPointerDown(480, 60); // the sky, no button
    p.dispatchPending();
    t.h.tick(4);
    // Four ticks at four frames each: 1 + 4 * 4 = 17.
    EXPECT_EQ(t.scene("timed3Scene")->currentFrame(), 17);
    p.postPointerUp(480, 60);
    p.dispatchPending();
    t.h.tick(2);
    EXPECT_EQ(t.scene("timed3Scene")->currentFrame(), 19) << "lifted: normal speed";

    // A finger on an option that is not live yet is on a button: no fast-forward.
    t.h.tick(7);
    // The clip stands on 19 + 7 = 26 here, still short of frame 30, the farthest seen. Two normal
    // ticks give 28, where a fast-forward would have reached 30.
    p.postPointerDown(360, 473);
    p.dispatchPending();
    EXPECT_FALSE(p.pointerHeldOffButtons());
    t.h.tick(2);
    EXPECT_EQ(t.scene("timed3Scene")->currentFrame(), 28);
}

TEST(SeenScenes, LiveInTheirOwnStoreAndSurviveARelaunch) {
    // The process id keeps test runs going on at the same time out of each other's folder, and the
    // folder is emptied first in case an earlier run left one behind.
    std::string dir = testing::TempDir() + "mg_seen_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The harness lives in an inner block, so it is gone before the files are read back and
        // the folder is removed.
        HostOptions o;
        o.dataDir = dir;
        GameHarness h(o);
        ASSERT_TRUE(h.untilFrame(19));
        h.root()->playRoot("timed3");
        // Thirty ticks from frame 1 leave the clip on frame 31, the farthest frame seen.
        h.tick(30);
        hold(h, true);
        h.relaunch(); // ends the app cleanly: the seen store is written then
        ASSERT_TRUE(h.untilFrame(19));
        hold(h, true);
        h.root()->playRoot("timed3");
        // Seven ticks of four from frame 1: 1 + 28 = 29.
        h.tick(7);
        EXPECT_EQ(h.findClip("timed3Scene")->currentFrame(), 29) << "seen before the relaunch";
        // The first tick is cut short at 31, the farthest frame seen, and the second moves a
        // single frame to 32.
        h.tick(2);
        EXPECT_EQ(h.findClip("timed3Scene")->currentFrame(), 32)
            << "to the farthest frame seen, then one a period";
    }
    auto seen = nlohmann::json::parse(std::ifstream(dir + "/MarrowgateSeen.json"));
    // A lower bound is enough, as the second run has played on past the first one's last frame.
    EXPECT_GE(seen["timed3Scene"].get<int>(), 30);
    auto record = nlohmann::json::parse(std::ifstream(dir + "/Marrowgate.json"));
    EXPECT_FALSE(record.contains("timed3Scene")) << "the game's record holds its 64 fields only";
    std::filesystem::remove_all(dir);
}

TEST(ComfortSettings, ReadDefaultsForAnythingTheyDoNotKnow) {
    struct Case {
        const char* stored;
        TimerAssist assist;
        MotionSetting motion;
    };
    const Case cases[] = {
        {nullptr, TimerAssist::Off, MotionSetting::System},
        {R"({"timerAssist":2,"motion":1})", TimerAssist::Quarter, MotionSetting::Reduced},
        {R"({"timerAssist":9,"motion":-1})", TimerAssist::Off, MotionSetting::System},
        {R"({"timerAssist":1.5,"motion":"x"})", TimerAssist::Off, MotionSetting::System},
        {"{not json", TimerAssist::Off, MotionSetting::System},
    };
    for (const Case& c : cases) {
        // A new platform for each row keeps one row's stored text from reaching the next. A null
        // row leaves the key absent, which is not the same as storing an empty text.
        NullPlatform platform;
        if (c.stored) platform.storage[kSettingsStoreName] = c.stored;
        StoreManager stores(platform);
        ComfortSettings s = ComfortSettings::read(stores);
        EXPECT_EQ(s.timerAssist, c.assist) << (c.stored ? c.stored : "nothing stored");
        EXPECT_EQ(s.motion, c.motion) << (c.stored ? c.stored : "nothing stored");
    }
    NullPlatform platform;
    StoreManager stores(platform);
    // The values are stored as numbers, Full as 2 and Tenth as 3. Reordering either enum would
    // change the meaning of settings that players have already saved.
    ComfortSettings{TimerAssist::Tenth, MotionSetting::Full}.write(stores);
    // Both sides are parsed before comparing, so key order and spacing in the stored text do not
    // matter.
    EXPECT_EQ(nlohmann::json::parse(platform.storage[kSettingsStoreName]),
              nlohmann::json::parse(R"({"motion":2,"timerAssist":3})"));
    EXPECT_EQ(platform.storage.count("Marrowgate"), 0u);
}

TEST(ReducedMotion, FollowsTheSystemUnlessTheSettingSaysOtherwise) {
    OnTitle t;
    Player& p = t.h.player();
    EXPECT_FALSE(p.reducedMotion());
    p.setSystemReducedMotion(true);
    EXPECT_TRUE(p.reducedMotion()) << "at once, with nothing playing";
    // Chosen on the settings screen: it holds whatever the system says.
    ASSERT_EQ(t.h.tap("settingsbutton"), "");
    // The system flag is still true here, so a false result can come only from the setting.
    ASSERT_EQ(t.h.tap("motion2"), "");
    EXPECT_FALSE(p.reducedMotion()) << "the player asked for full motion";
    ASSERT_EQ(t.h.tap("motion1"), "");
    // Turned off so that the setting alone can make the next check true. It also leaves the system
    // at false for the Auto check at the end.
    p.setSystemReducedMotion(false);
    EXPECT_TRUE(p.reducedMotion());
    ASSERT_EQ(t.h.tap("motion0"), "");
    EXPECT_FALSE(p.reducedMotion()) << "Auto: as the system says";
}

TEST(ProgressCounts, CountFlagsAsTheGameReadsThem) {
    OnTitle t;
    SaveRecord& sd = t.root().sd;
    EXPECT_EQ(progressCounts(sd).fails, 0);
    sd.set("basket", 1);
    sd.set("lance", 1);
    sd.set("epicach", 1);
    sd.set("d6ach", 2); // not the 1 an award writes: not earned, as the medals screen shows it
    sd.set("zeuspainting", 1);
    sd.set("abspainting", 1); // no painting sets it: never counted
    // Written through the store, past SaveRecord's own setter, to plant a value that is not a
    // number. With d6ach and abspainting left out, the totals 2 + 2 + 1 take up the five other
    // flags, so this one counts as earned if each flag counts once.
    sd.store()->setNumber("tldrach", std::nan(""));
    ProgressCounts c = progressCounts(sd);
    EXPECT_EQ(c.fails, 2);
    EXPECT_EQ(c.medals, 2);
    EXPECT_EQ(c.paintings, 1);
}
