// The timeline rules: identity across moves, the order of entering a frame, the tick, clips that
// move the root, the pop-up that survives every move, and defensive no-ops.
#include "fixture.h"
#include <cmath>

#include "runtime/timer.h"
#include "runtime/trace.h"

using namespace mg;
using namespace mg::test;

// Identity is checked through serial(), since a pointer alone can't tell a kept instance from a
// new one with the same name.
TEST(Timeline, PlacementIdentityAcrossMovesAndJumps) {
    Fixture fx;
    fx.tick(); // frame 2: keeper, early, buttons appear
    Clip& root = fx.root();
    ASSERT_EQ(root.currentFrame(), 2);
    Clip* keeper = root.childClip("keeper");
    ASSERT_NE(keeper, nullptr);
    keeper->stop();
    keeper->setText("none", "x"); // a warning, nothing else
    Button* go = root.childButton("go");
    go->addEventListener(EventType::Click, &fx, "h", [](Event&) {});
    root.setText("score", "7");
    // The serials are copied out as plain numbers, so they can still be compared after their clips
    // have left the stage.
    uint64_t keeperSerial = keeper->serial(), earlySerial = root.childClip("early")->serial();

    root.gotoAndStop("five"); // a jump: keeper spans 2 and 5, early does not, late is new
    EXPECT_EQ(root.childClip("keeper")->serial(), keeperSerial);
    EXPECT_FALSE(root.childClip("keeper")->isPlaying()) << "kept instances keep their play state";
    EXPECT_EQ(root.childButton("go")->listenerCount(EventType::Click), 1u) << "and their handlers";
    EXPECT_EQ(root.getText("score"), "7") << "and their texts";
    EXPECT_EQ(root.childClip("early"), nullptr);
    Clip* late = root.childClip("late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->currentFrame(), 1);
    EXPECT_TRUE(late->isPlaying());
    (void)earlySerial;

    // Back to 2 by a jump: early is a fresh instance.
    root.gotoAndStop("two");
    ASSERT_NE(root.childClip("early"), nullptr);
    EXPECT_NE(root.childClip("early")->serial(), earlySerial);

    // A jump to the frame already shown only sets play or stop.
    runLog().clear();
    // The serial is read again here because the jump back to "two" made a new early; the one saved
    // at the top belongs to the instance that left.
    uint64_t again = root.childClip("early")->serial();
    root.gotoAndPlay("two");
    EXPECT_TRUE(root.isPlaying());
    EXPECT_TRUE(runLog().empty()) << "no script runs";
    EXPECT_EQ(root.childClip("early")->serial(), again) << "no child changes";
}

// Each clip's script runs before that of its own child, and a whole subtree finishes before the
// next sibling starts: keeper, keeper.dot, then early, early.dot. Scripts that rely on what their
// parent set up depend on this order.
TEST(Timeline, EnteringAFrameRunsTheParentScriptThenNewChildrenBottomToTop) {
    Fixture fx;
    runLog().clear();
    fx.tick(); // into frame 2
    std::vector<std::string> expected = {"root2", "keeper1", "keeper.dot1", "early1", "early.dot1"};
    EXPECT_EQ(runLog(), expected);
}

TEST(Timeline, ATickDeliversEventsThenAdvancesWhatWasOnStage) {
    Fixture fx;
    fx.tick(); // frame 2
    Clip& root = fx.root();
    Clip* keeper = root.childClip("keeper");
    EXPECT_EQ(keeper->currentFrame(), 1) << "created this tick: shows its frame 1 for one drawn frame";
    fx.tick();
    EXPECT_EQ(keeper->currentFrame(), 2);

    // A stopped parent's children keep playing; a one-frame... and a playing clip wraps.
    root.stop();
    // Keeper stands on 2 here, so three ticks take it to 3, 4 and back to 1, while the stopped
    // root stays on 3.
    fx.tick(3);
    EXPECT_EQ(root.currentFrame(), 3);
    EXPECT_EQ(keeper->currentFrame(), 1) << "4 frames: 2, 3, 4, then wraps to 1";

    // A tap queued while frame E-1 is shown runs before frame E is entered.
    std::vector<int> seenAt;
    // The handler records the root's frame at the moment it runs. That is what tells delivery
    // before the advance (3) from delivery after it (4).
    root.childButton("other")->addEventListener(EventType::Click, &fx, "t",
                                                [&](Event&) { seenAt.push_back(root.currentFrame()); });
    // The root has to play again: if it stayed stopped it would read 3 either way, and the order
    // would not show.
    root.play();
    fx.player->postPointerDown(350, 125);
    fx.player->postPointerUp(350, 125);
    fx.tick();
    ASSERT_EQ(seenAt.size(), 1u);
    EXPECT_EQ(seenAt[0], 3);
    EXPECT_EQ(root.currentFrame(), 4);
}

// The three possible outcomes give different frames. From frame 2, a plain advance would end on 3,
// a jump alone on 5, and a jump followed by an advance on 6.
TEST(Timeline, AJumpInATickMeansTheClipDoesNotAlsoAdvance) {
    Fixture fx;
    fx.tick();
    Clip& root = fx.root();
    root.childButton("go")->addEventListener(EventType::Click, &fx, "j",
                                             [&](Event&) { root.gotoAndPlay("five"); });
    // Both halves of the tap wait in the queue, so the jump happens inside the tick, during its
    // delivery of events.
    fx.player->postPointerDown(150, 125);
    fx.player->postPointerUp(150, 125);
    fx.tick();
    EXPECT_EQ(root.currentFrame(), 5) << "entered by the jump, not advanced past it";
    fx.tick();
    EXPECT_EQ(root.currentFrame(), 6);
}

TEST(Timeline, AClipThatMovesTheRootLeavesAtOnceAndGetsNothingMore) {
    Fixture fx;
    Clip& root = fx.root();
    root.gotoAndPlay("ten"); // mover appears on 10 (root runs on to 11 next tick and removes it)
    // Stopping the root holds it on 10 for the coming tick, so mover lives long enough to enter
    // its frame 2.
    root.stop();
    Clip* mover = root.childClip("mover");
    ASSERT_NE(mover, nullptr);
    runLog().clear();
    fx.tick(); // mover enters its frame 2 and plays the root from "far" (15)
    EXPECT_EQ(root.currentFrame(), 15);
    // The jump runs the root's frame 15 script inside the call, then control goes back to the rest
    // of mover's script. So "root15" comes first, and the line after it already reports mover as
    // off the stage.
    std::vector<std::string> expected = {"root15", "mover-after-jump onStage=0"};
    EXPECT_EQ(runLog(), expected) << "the script finishes, after the clip has left the stage";
    // The log is not cleared after the jump, so the loop looks at the whole time since mover's
    // frame 2. A removed clip that still advanced would write "mover3" on the next tick.
    fx.tick(5);
    for (auto& l : runLog())
        EXPECT_NE(l, "mover3");
}

TEST(Timeline, ThePopupSurvivesEveryRootMoveAndIsNeverHitTested) {
    Fixture fx;
    Clip& root = fx.root();
    Clip* popup = root.childClip("popup");
    ASSERT_NE(popup, nullptr);
    uint64_t serial = popup->serial();
    // Frame 2 is a second mark of identity: a popup made again would start on frame 1 as well as
    // carry another serial.
    popup->gotoAndStop("hello");
    // The labels go forwards and backwards along the timeline. "two" has to come last, because the
    // hit tests below need "go" on the stage.
    for (const char* label : {"ten", "start", "far", "two"}) {
        root.gotoAndPlay(label);
        ASSERT_NE(root.childClip("popup"), nullptr);
        EXPECT_EQ(root.childClip("popup")->serial(), serial) << label;
        EXPECT_EQ(root.childClip("popup")->currentFrame(), 2) << label;
    }
    // Its full-screen button never takes the pointer: the button under it does.
    EXPECT_EQ(fx.player->hitTest(150, 125), root.childButton("go"));
    // No other button lies at this point, so only the popup's button could answer, and the result
    // must still be null.
    EXPECT_EQ(fx.player->hitTest(700, 400), nullptr);
}

TEST(Input, TapNeedsDownAndUpOnTheSameInstancePressFiresAtDown) {
    Fixture fx;
    fx.tick(); // frame 2
    Clip& root = fx.root();
    // The root is held on frame 2, so the buttons stay the same instances until the jumps further
    // down.
    root.stop();
    int taps = 0, presses = 0, otherTaps = 0;
    root.childButton("go")->addEventListener(EventType::Click, &fx, "tap", [&](Event&) { ++taps; });
    root.childButton("go")->addEventListener(EventType::MouseDown, &fx, "press", [&](Event&) { ++presses; });
    root.childButton("other")->addEventListener(EventType::Click, &fx, "tap", [&](Event&) { ++otherTaps; });

    // Down and up are posted and dispatched separately, so the effect of the press can be seen
    // before any release exists.
    fx.player->postPointerDown(150, 125);
    fx.player->dispatchPending();
    EXPECT_EQ(presses, 1) << "a press fires at pointer-down";
    EXPECT_EQ(taps, 0);
    fx.player->postPointerUp(350, 125); // released on another button
    fx.player->dispatchPending();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(otherTaps, 0);

    fx.click(150, 125);
    EXPECT_EQ(taps, 1);

    // The button under the pointer leaves the stage between down and up: nothing fires, not even
    // on the new instance that takes its place.
    Button* before = root.childButton("go");
    fx.player->postPointerDown(150, 125);
    fx.player->dispatchPending();
    root.gotoAndStop("far");
    root.gotoAndStop("two");
    // This has to hold before the rest means anything: if "go" had survived the jumps, the release
    // would complete an ordinary tap.
    ASSERT_NE(root.childButton("go"), before);
    int freshTaps = 0;
    // The new instance gets a listener of its own, so a tap wrongly given to it would be counted.
    root.childButton("go")->addEventListener(EventType::Click, &fx, "tap", [&](Event&) { ++freshTaps; });
    fx.player->postPointerUp(150, 125);
    fx.player->dispatchPending();
    EXPECT_EQ(freshTaps, 0);
}

TEST(Input, TheTopmostButtonTakesThePointerArtNeverBlocks) {
    Fixture fx;
    // Two ticks take the root from frame 1 to 3. The first point below lies on "cover", the second
    // on the part of "go" it leaves free.
    fx.tick(2); // frame 3: "cover" lies over part of "go"
    EXPECT_EQ(fx.player->hitTest(125, 115)->name(), "cover");
    EXPECT_EQ(fx.player->hitTest(190, 140)->name(), "go");
}

// A listener's key is the event type, the owner and the handler name together. The dispatcher is
// used alone here, without a player.
TEST(Handlers, AttachTwiceAddsNothingAndDispatchWalksACopy) {
    EventDispatcher d;
    std::vector<std::string> calls;
    int owner = 0;
    EXPECT_TRUE(d.addEventListener("x", &owner, "a", [&](Event&) { calls.push_back("a"); }));
    // The second attach is refused and the first callback stays, which is why the log below holds
    // "a" and not "a2".
    EXPECT_FALSE(d.addEventListener("x", &owner, "a", [&](Event&) { calls.push_back("a2"); }));
    d.addEventListener("x", &owner, "b", [&](Event&) {
        calls.push_back("b");
        d.removeEventListener("x", &owner, "c"); // detached during the dispatch: skipped
        d.addEventListener("x", &owner, "d", [&](Event&) { calls.push_back("d"); }); // added: next time
        // The closure must outlive its own removal: the line after this one still uses its
        // captured references.
        d.removeEventListener("x", &owner, "b"); // the running one finishes
        calls.push_back("b-end");
    });
    d.addEventListener("x", &owner, "c", [&](Event&) { calls.push_back("c"); });
    EXPECT_FALSE(d.removeEventListener("x", &owner, "missing"));
    Event e("x");
    d.dispatchEvent(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b-end"}));
    calls.clear();
    d.dispatchEvent(e);
    // After the first dispatch b and c are gone and d is attached, so the second one runs a and d
    // in the order they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "d"}));
    // Another owner with the same handler name is another key.
    int other = 0;
    EXPECT_TRUE(d.addEventListener("x", &other, "a", [](Event&) {}));
    // The three are a and d of the first owner and a of the second.
    EXPECT_EQ(d.listenerCount("x"), 3u);
}

TEST(Registries, RegisteringAFrameScriptAgainReplacesIt) {
    Fixture fx;
    Clip& root = fx.root();
    // The root already has scripts of its own, so the count is compared with its value before, not
    // with a fixed number.
    size_t before = root.frameScriptCount();
    int a = 0, b = 0;
    root.addFrameScript(3, [&] { ++a; });
    root.addFrameScript(3, [&] { ++b; });
    EXPECT_EQ(root.frameScriptCount(), before + 1);
    // Entering the frame runs its script once, so b reaches 1 while the replaced a stays at 0.
    root.gotoAndStop(3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(Defensive, UnknownLabelsAndMissingInstancesWarnAndDoNothing) {
    Fixture fx;
    Clip& root = fx.root();
    fx.platform.traceLines.clear();
    root.gotoAndPlay("nowhere");
    EXPECT_EQ(root.currentFrame(), 1);
    root.attachTap("ghost", "ghostClicked", [] {});
    root.detachTap("ghost", "ghostClicked");
    root.setText("ghost", "x");
    // A frame number past the end is refused, not clamped to the last frame, so the root stays on
    // 1.
    root.gotoAndStop(99);
    EXPECT_EQ(root.currentFrame(), 1);
    // Five calls were made since the trace was cleared, so each of them must leave exactly one
    // warning.
    EXPECT_EQ(fx.platform.traceLines.size(), 5u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    for (auto& l : fx.platform.traceLines)
        EXPECT_EQ(l.rfind("Warning: ", 0), 0u) << l;
}

TEST(Stage, FrameRateIsReportedExactlyAndEveryWriteRearms) {
    Fixture fx;
    Stage& s = fx.player->stage();
    EXPECT_EQ(s.frameRate(), 24);
    // takeRearm() reads the flag and clears it. This first call throws away whatever the set-up
    // left, so the next true comes from the write below.
    s.takeRearm();
    s.setFrameRate(1e-7);
    // The comparison is exact on purpose: such a tiny rate must be neither rounded nor raised to
    // some minimum.
    EXPECT_EQ(s.frameRate(), 1e-7);
    EXPECT_TRUE(s.takeRearm());
    EXPECT_FALSE(s.takeRearm());
    s.setFrameRate(24);
    EXPECT_TRUE(s.takeRearm()) << "going back to 24 fps re-arms at once";
    EXPECT_DOUBLE_EQ(s.framePeriodMs(), 1000.0 / 24);
}

TEST(Sound, ChannelsStopAllAndVolume) {
    Fixture fx;
    SoundMixer& m = fx.player->sound();
    // 0.25 has an exact binary form, so it can be compared for equality further down.
    m.setVolume(0.25);
    int a = m.playByName("boop"), b = m.playByName("boop");
    EXPECT_NE(a, b) << "each play opens a new channel";
    EXPECT_EQ(m.playing().size(), 2u);
    m.stopAll();
    EXPECT_TRUE(m.playing().empty());
    EXPECT_EQ(m.volume(), 0.25) << "stop all leaves the volume alone";
    // A volume above the range is clamped to 1, not refused.
    m.setVolume(3);
    EXPECT_EQ(m.volume(), 1);
    SoundClass missing = m.findClass("nope");
    EXPECT_FALSE(missing.found());
    // Callers need no check of their own: create() and play() work on a class that was not found,
    // and 0 stands for no channel.
    EXPECT_EQ(missing.create().play(), 0) << "a missing export gives a silent sound";
    // A frame sound starts when its frame is entered and ends after its length.
    fx.root().gotoAndStop("five");
    EXPECT_EQ(m.playing(), std::vector<std::string>{"beep"});
    // A frame lasts about 41.67 ms, so 12 ticks reach just 500 ms and 13 reach about 542. The root
    // is stopped on "five", so the sound is not started again meanwhile.
    fx.tick(13); // 13 frames at 24 fps > 500 ms
    EXPECT_TRUE(m.playing().empty());
}

TEST(Timers, RunOnTheClockAndArriveAsEvents) {
    Fixture fx;
    Timer t(*fx.player, 100);
    int fired = 0;
    t.addEventListener(EventType::Timer, &fx, "t", [&](Event&) { ++fired; });
    t.start();
    // 99 and then 1 more make exactly the period of 100 ms, which checks the edge from both sides.
    fx.player->advanceClock(99);
    fx.player->dispatchPending();
    EXPECT_EQ(fired, 0);
    fx.player->advanceClock(1);
    EXPECT_EQ(fired, 0) << "queued, not called from inside the clock";
    fx.player->dispatchPending();
    EXPECT_EQ(fired, 1);
    // A long stall fires once, not once per missed period.
    fx.player->advanceClock(1e10);
    fx.player->dispatchPending();
    EXPECT_EQ(fired, 2);
    t.stop();
    // Ten periods pass after stop(), and the count must stay where it was.
    fx.player->advanceClock(1000);
    fx.player->dispatchPending();
    EXPECT_EQ(fired, 2);
}

TEST(Application, EventsReachHandlersAndExitingCanBeCancelled) {
    Fixture fx;
    Application& app = fx.player->app();
    std::vector<std::string> seen;
    app.addEventListener(EventType::Deactivate, &fx, "d", [&](Event&) { seen.push_back("deactivate"); });
    app.addEventListener(EventType::KeyDown, &fx, "k",
                         [&](Event& e) { seen.push_back(std::to_string(e.keyCode)); });
    fx.player->postDeactivate();
    fx.player->postKeyDown(KeyCode::Back);
    EXPECT_TRUE(seen.empty());
    fx.player->dispatchPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", std::to_string(KeyCode::Back)}));
    // Preventing the default of Exiting is how a handler cancels the exit; shutdown() then returns
    // false.
    app.addEventListener(EventType::Exiting, &fx, "x", [](Event& e) { e.preventDefault(); });
    EXPECT_FALSE(fx.player->shutdown());
    app.exit();
    // The one request comes from exit(); the cancelled shutdown() before it must not have added
    // another.
    EXPECT_EQ(fx.platform.exitRequests, 1);
}

TEST(Drawing, NothingChangedMeansNoRedraw) {
    Fixture fx;
    fx.tick();
    EXPECT_TRUE(fx.player->dirty());
    // Stop everything that plays: the next ticks change nothing.
    fx.player->walk([](DisplayObject& o) {
        // The kind is checked before the cast because the walk also visits objects that are not
        // clips.
        if (o.kind() == Kind::Clip) static_cast<Clip&>(o).stop();
    });
    // This tick comes before the count is read, so anything still waiting to be drawn is presented
    // outside the measured span.
    fx.tick();
    int presents = fx.platform.presents;
    fx.tick(10);
    EXPECT_FALSE(fx.player->dirty());
    EXPECT_EQ(fx.platform.presents, presents);
    fx.root().setText("score", "12");
    fx.tick();
    EXPECT_TRUE(fx.player->dirty());
    // dirty() still reads true after the tick that presented, so it tells of the last tick and not
    // of work still to do.
    EXPECT_EQ(fx.platform.presents, presents + 1);
}

TEST(Trace, NumbersAreWrittenTheWayTheLogWritesThem) {
    struct Case {
        double v;
        const char* text;
    };
    // Whole numbers carry no decimal point, and exponents are not padded: 1e-7, where printf's %g
    // would write 1e-07. A large exponent keeps its plus sign.
    for (Case c : {Case{0, "0"}, Case{42, "42"}, Case{-3, "-3"}, Case{24, "24"}, Case{0.5, "0.5"},
                   Case{1e-7, "1e-7"}, Case{1.5e21, "1.5e+21"}, Case{0.1, "0.1"}, Case{std::nan(""), "NaN"}})
        EXPECT_EQ(numberText(c.v), c.text) << c.v;
}
