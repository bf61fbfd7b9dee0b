// The real-time loop the windowed hosts share: frames at the stage's cadence while anything
// plays and none while nothing does, the time it asks to be woken, timers between frames, and
// input delivered in order at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/loader.h"
#include "hosts/common/host_loop.h"
#include "runtime/timer.h"

using namespace mg;

namespace {

// A root that stops on its first frame over a clip that plays while it is on stage.
const char* kIndex =
    R"({"stage": {"width": 960, "height": 540, "fps": 24, "root": "Still"}, "files": ["c.json"]})";
const char* kClips = R"({"clips": {
  "Still": {"frames": 3, "children": [{"depth": 1, "name": "spin", "clip": "Spin", "first": 2, "last": 3}]},
  "Spin": {"frames": 4}
}})";

class StillRoot : public Clip {
  public:
    explicit StillRoot(const ClipInit& i) : Clip(i) {
        addFrameScript(1, [this] { stop(); });
        addFrameScript(2, [this] { stop(); });
    }
};

struct Game {
    ContentLibrary lib;
    ClassRegistry reg;
    NullPlatform platform;
    std::unique_ptr<Player> player;
    std::vector<std::string> log;

    Game() {
        auto r = content::loadTexts({{"index.json", kIndex}, {"c.json", kClips}}, lib);
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        reg.add<StillRoot>("Still");
        player = std::make_unique<Player>(platform, lib, reg);
        player->start();
        for (const std::string& type : {EventType::Activate, EventType::Deactivate, EventType::KeyDown})
            player->app().addEventListener(type, this, "log", [this, type](Event& e) {
                log.push_back(e.keyCode ? type + ' ' + std::to_string(e.keyCode) : type);
            });
    }
    // Steps in real time every `everyMs` for `forMs`; returns the frames run.
    uint64_t run(double forMs, double everyMs = 5) {
        uint64_t before = player->ticks();
        for (double t = 0; t < forMs; t += everyMs)
            player->step(everyMs);
        return player->ticks() - before;
    }
};

} // namespace

TEST(PlayerStep, FramesOnlyWhileSomethingPlaysAtTheStagesCadence) {
    Game g;
    Player& p = *g.player;
    StepDue d = p.step(0);
    EXPECT_FALSE(d.playing) << "the root stopped on frame 1 and nothing else is on stage";
    EXPECT_TRUE(std::isinf(d.wakeAt()));
    EXPECT_EQ(g.run(1000), 0u) << "no frames while nothing plays";

    // Something starts playing between steps (as a tap would make it): frames at 24 a second,
    // the first within one period.
    p.root()->gotoAndStop(2); // the spinner comes on stage and plays
    d = p.due();
    EXPECT_TRUE(d.playing);
    EXPECT_GT(d.wakeAt(), p.now());
    EXPECT_LE(d.wakeAt(), p.now() + p.stage().framePeriodMs());
    uint64_t frames = g.run(1000);
    EXPECT_GE(frames, 23u);
    EXPECT_LE(frames, 25u);

    // A stall: one frame, not a burst to catch up, and the next a period on.
    uint64_t before = p.ticks();
    d = p.step(500);
    EXPECT_EQ(p.ticks() - before, 1u);
    EXPECT_TRUE(d.framed);
    EXPECT_DOUBLE_EQ(d.frameAt, p.now() + p.stage().framePeriodMs());

    // A frame-rate write starts its period at once: from the background's almost nothing back
    // to 24, the next frame is one new period on, not ages away.
    p.stage().setFrameRate(1e-7);
    p.step(1);
    EXPECT_EQ(g.run(1000), 0u) << "no frames in the background";
    p.stage().setFrameRate(24);
    EXPECT_DOUBLE_EQ(p.due().frameAt, p.now()) << "due now";
    p.step(0);
    EXPECT_GE(g.run(200), 4u);
}

TEST(PlayerStep, WakesForTheNextTimerWhileNothingPlays) {
    Game g;
    Player& p = *g.player;
    int fired = 0;
    Timer t(p, 300, 1);
    t.addEventListener(EventType::Timer, &g, "t", [&](Event&) { ++fired; });
    t.start();
    StepDue d = p.step(0);
    EXPECT_FALSE(d.playing);
    EXPECT_DOUBLE_EQ(d.wakeAt(), p.now() + 300);
    d = p.step(299);
    EXPECT_EQ(fired, 0);
    d = p.step(1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(d.delivered);
    EXPECT_FALSE(d.framed) << "a timer needs no frame";
    EXPECT_TRUE(std::isinf(d.wakeAt())) << "the timer ran its one repeat";
}

TEST(HostLoop, InputIsDeliveredInOrderAfterTheTimersDueBeforeIt) {
    Game g;
    Player& p = *g.player;
    HostLoop loop(p, 1000, true);
    Timer t(p, 100, 1);
    t.addEventListener(EventType::Timer, &g, "t", [&](Event&) { g.log.push_back("timer"); });
    t.start();
    loop.input({HostInput::Kind::Activate}, 1010); // already in front: no event
    loop.input({HostInput::Kind::Deactivate}, 1020);
    loop.input({HostInput::Kind::Deactivate}, 1030); // no change
    loop.input({HostInput::Kind::Key, 0, 0, KeyCode::Home}, 1150);
    loop.input({HostInput::Kind::Activate}, 1160);
    EXPECT_EQ(g.log, (std::vector<std::string>{"deactivate", "timer", "keyDown 36", "activate"}));
    EXPECT_DOUBLE_EQ(p.now(), 160);
    EXPECT_TRUE(loop.active());
}

TEST(HostLoop, TheWakeIsInTheHostsTimeAndTheBackgroundRepaintsLayersOnly) {
    Game g;
    Player& p = *g.player;
    HostLoop loop(p, 5000, true);
    int repaints = 0;
    loop.setRepaint([&](const DrawList&) { ++repaints; });
    p.root()->gotoAndStop(2);
    double wake = loop.step(5000);
    EXPECT_GT(wake, 5000);
    EXPECT_LE(wake, 5000 + p.stage().framePeriodMs());

    // In the background a timer that changes a service's layer shows without a frame; one that
    // changes nothing on a layer draws nothing.
    p.stage().setFrameRate(1e-7);
    loop.step(5050);
    Timer t(p, 1000, 2);
    t.addEventListener(EventType::Timer, &g, "t", [&](Event&) {
        if (t.currentCount() == 2) p.setOverlay("ad", Overlay{});
    });
    t.start();
    wake = loop.step(5100);
    EXPECT_DOUBLE_EQ(wake, 6050);
    uint64_t frames = p.ticks();
    loop.step(6050);
    EXPECT_EQ(repaints, 0) << "no layer yet";
    loop.step(7050);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(p.ticks(), frames) << "and no frame";
}
