// The forty fail screens, driven through the real game: reached from the root, counted, and left
// through each of their buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/headless/harness.h"
#include "runtime/player.h"
#include "services/moxane.h"
#include "shell/root_timeline.h"

namespace mg {
namespace {

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v)
        s += x + "\n";
    return s;
}

bool playing(Player& p, const std::string& sound) {
    auto names = p.sound().playing();
    return std::find(names.begin(), names.end(), sound) != names.end();
}

constexpr const char* kSting = "failsting"; // every fail screen's sound, started on its frame 1

enum Btn : unsigned { Retry = 1, StepBack = 2, ReturnStart = 4, Menu = 8, All = 15 };

// One row per fail screen, written from the catalogue. `via` is how a player gets there: a choice
// point and its option button, or (for a fail deep inside a timed chain or a scene) the root label
// played directly.
struct FailCase {
    const char* cls;
    const char* flag;
    const char* retry;
    const char* stepback;         // nullptr: no step-back button
    const char* label;            // the root label the fail screen plays under
    const char* choice = nullptr; // choice label and option button leading to `label`, when tapped
    const char* option = nullptr;
    unsigned stops = 0;                  // buttons whose handler stops all sounds
    int skipRetry = -1, skipOthers = -1; // pickskip written by retry / the other buttons; -1 none
    int hold = 35;                       // holding frame
};

// Failure messages name the row.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.cls; }

const FailCase kCases[] = {
    {"FAILTimed1", "timed1miss", "timed1", nullptr, "timed1miss"},
    {"FAILTimedJump", "timedjump", "timed1", nullptr, "timedjump"},
    {"FAILTimedKick", "timedkick", "timed1", nullptr, "timedkick"},
    {"FAILLance", "lance", "timed2", "timed1", "lance"},
    {"FAILMace", "mace", "timed2", "timed1", "mace"},
    {"FAILTimed2Miss", "timed2miss", "timed2", "timed1", "timed2miss"},
    {"FAILBasket", "basket", "timed3", "timed2", "basket", nullptr, nullptr, All},
    {"FAILTimed3", "timed3miss", "timed3", "timed2", "timed3fail"},
    {"FAILBranch", "branch", "timed4", "timed3", "branch"},
    {"FAILTimed4", "timed4miss", "timed4", "timed3", "timed4fail"},
    {"FAILSnade", "snade", "timed5", "timed4", "snade", nullptr, nullptr, StepBack},
    {"FAILTimed5", "timed5miss", "timed5", "timed4", "t5fail", nullptr, nullptr, StepBack},
    {"FAILBribe", "timedbribe", "tfinal", "timed5", "bribeend"},
    {"FAILFinalDrive", "timeddrive", "tfinal", "timed5", "finaldrive"},
    {"FAILT6", "timed6miss", "tfinal", "timed5", "t6time"},
    {"FAILAntiGrav", "gravity", "sneakinstart", nullptr, "antigrav", "sneakinstart", "antigravity"},
    {"FAILJumble", "jumble", "sneakinstart", nullptr, "jumble", "sneakinstart", "jumblehoppers"},
    {"FAILLiquidifiator", "liquid", "sneakinstart", nullptr, "liquid", "sneakinstart", "liquidchoice"},
    {"FAILShrinkRay", "shrink", "sneakinstart", nullptr, "shrink", "sneakinstart", "shrinkray"},
    {"FAILBomb", "bomb", "picktrans", "sneakinstart", "bomber", nullptr, nullptr, 0, 1, 0},
    {"FAILGun", "gun", "picktrans", "sneakinstart", "gun", nullptr, nullptr, 0, 1, 0},
    {"FAILDebrisTimeOut", "timedpick", "picktrans2", "sneakinstart", "picktrans2", nullptr, nullptr, 0, 0, 0},
    {"FAILSleep", "sleep", "sleepingstart", "picktrans", "sleepdiamond"},
    {"FAILCrowbae", "crowbar", "retrochoice", "sleepingstart", "crowbar", "retrochoice", "crowbarchoice"},
    {"FAILMetroid", "metroid", "retrochoice", "sleepingstart", "metroid", "retrochoice", "alien"},
    {"FAILPokeball", "pokeball", "retrochoice", "sleepingstart", "pokeball", "retrochoice", "greatball", 0,
     -1, -1, 62},
    {"FAILNuke", "nuke", "chaos", "retrochoice", "nuke", "chaos", "nukechoice"},
    {"FAILSatellite", "sat", "chaos", "retrochoice", "satellite", "chaos", "sattellite"},
    {"FAILZero", "zero", "chaos", "retrochoice", "zero", "chaos", "zerochoice"},
    {"FAILFalconPunch", "fpunch", "roofchoice", "sneakinstart", "fpunch", "roofchoice", "falconpunch"},
    {"FAILInvisible", "invisible", "roofchoice", "sneakinstart", "invisible", "roofchoice", "invisiblepill"},
    {"FAILTranquilizer", "tranq", "roofchoice", "sneakinstart", "tranq", "roofchoice", "tranquilizer"},
    {"FAILDrop", "drop", "dabovechoice", "roofchoice", "drop", "dabovechoice", "dropchoice"},
    {"FAILPGun", "pgun", "dabovechoice", "roofchoice", "pgun", "dabovechoice", "portal"},
    {"FAILLasercut", "lasercut", "ddiamond", "dabovechoice", "lasercut", "ddiamond", "lasercutter"},
    {"FAILCannon", "cannon", "boxchoice", "ddiamond", "cannon", "boxchoice", "cannonchoice"},
    {"FAILCheese", "cheese", "boxchoice", "ddiamond", "cheese", "boxchoice", "cheesechoice"},
    {"FAILJump", "jump", "sfinalchoice", "boxchoice", "jump", "sfinalchoice", "jumpchoice"},
    {"FAILNeck", "neck", "sfinalchoice", "boxchoice", "neck", "sfinalchoice", "snapneck"},
    {"FAILRifle", "rifle", "sfinalchoice", "boxchoice", "rifle", "sfinalchoice", "riflechoice"},
};

// A booted game on its title, with the save record open.
class GameOnTitle : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.ok()) << joined(h.errors());
        ASSERT_TRUE(h.untilLabel("menu", 200));
        ASSERT_TRUE(root().sd.isOpen());
    }
    RootTimeline& root() { return *h.root(); }
    double field(const char* name) { return root().sd.get(name); }
    // Plays the root from `label` (from the title, so that the label's frames are entered afresh).
    void playFromTitle(const char* label) {
        root().playRoot("menu");
        root().playRoot(label);
    }
    // The pop-up's frame when it shows the pop-up of `label` from its start.
    int popupStart(const char* label) { return root().ach()->def().labelFrame(label); }

    GameHarness h;
};

class FailScreenRow : public GameOnTitle, public ::testing::WithParamInterface<FailCase> {
  protected:
    // Reaches the fail screen the way its row says and runs it to its holding frame.
    Clip* reach(const FailCase& c) {
        if (c.choice) {
            playFromTitle(c.choice);
            if (!h.untilButton(c.option, 2000)) {
                ADD_FAILURE() << c.option << " never went live at " << c.choice;
                return nullptr;
            }
            std::string err = h.tap(c.option);
            if (!err.empty()) {
                ADD_FAILURE() << err;
                return nullptr;
            }
        } else {
            playFromTitle(c.label);
        }
        if (!h.untilClip(c.cls, c.hold, 3000)) {
            ADD_FAILURE() << c.cls << " never held on frame " << c.hold << " (root at " << h.rootLabel()
                          << ")";
            return nullptr;
        }
        return h.findClip(c.cls);
    }
};

TEST_P(FailScreenRow, CountsAndLeadsWhereItsButtonsSay) {
    const FailCase& c = GetParam();
    struct Way {
        unsigned btn;
        const char* button;
        const char* label;
    };
    std::vector<Way> ways = {{Retry, "retry", c.retry}};
    if (c.stepback) ways.push_back({StepBack, "stepback", c.stepback});
    ways.push_back({ReturnStart, "returnstart", "firstchoice"});
    ways.push_back({Menu, "menubutton", "menu"});

    bool first = true;
    for (const Way& w : ways) {
        SCOPED_TRACE(std::string(c.cls) + " " + w.button);
        double total = field("totalfails"), unique = field("uniquefails");
        h.platform().takeTrace();
        uint32_t adRequests = MoxAne::getIns()._adCount_for_trace;
        Clip* fail = reach(c);
        ASSERT_TRUE(fail);
        EXPECT_FALSE(fail->isPlaying());

        // Counted once per showing; distinct only the first time.
        EXPECT_EQ(field("totalfails"), total + 1);
        EXPECT_EQ(field("uniquefails"), unique + (first ? 1 : 0));
        EXPECT_EQ(field(c.flag), 1);
        EXPECT_EQ(fail->getText("failcount"), std::to_string(int(total + 1)));
        EXPECT_EQ(fail->getText("unique"), std::to_string(int(field("uniquefails"))));
        auto trace = h.platform().takeTrace();
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "show interstitial ad..............."), 1);
        EXPECT_EQ(MoxAne::getIns()._adCount_for_trace, adRequests + 1) << "one ad request per showing";

        EXPECT_TRUE(fail->childButton("retry"));
        EXPECT_TRUE(fail->childButton("returnstart"));
        EXPECT_TRUE(fail->childButton("menubutton"));
        EXPECT_EQ(fail->childButton("stepback") != nullptr, c.stepback != nullptr);
        EXPECT_EQ(fail->childButton("tldrbutton") != nullptr, std::string(c.cls) == "FAILPGun");
        ASSERT_TRUE(playing(h.player(), kSting));

        // pickskip: preset the opposite of what the handler must write, or 1 where it must stay.
        int want = w.btn == Retry ? c.skipRetry : c.skipOthers;
        int preset = want >= 0 ? 1 - want : 1;
        root().pickskip = preset;
        ASSERT_EQ(h.tap(w.button), "");
        EXPECT_EQ(h.rootLabel(), w.label);
        EXPECT_EQ(playing(h.player(), kSting), (c.stops & w.btn) == 0) << "stop all sounds";
        // The title's frame clears pickskip on its own, so the menu button always leaves 0.
        EXPECT_EQ(root().pickskip, w.btn == Menu ? 0 : (want >= 0 ? want : preset));
        EXPECT_FALSE(h.findClip(c.cls)) << "the fail screen left the stage";
        first = false;
    }
}

INSTANTIATE_TEST_SUITE_P(AllForty, FailScreenRow, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.cls); });

// ---- The threshold medals

class FailMedals : public GameOnTitle {
  protected:
    // Every fail seen but the basket one, and one fail short of 55.
    void oneFailFromBoth() {
        for (const FailCase& c : kCases)
            root().sd.set(c.flag, std::string(c.flag) == "basket" ? 0 : 1);
        root().sd.set("uniquefails", 39);
        root().sd.set("totalfails", 54);
    }
    // Shows the basket fail up to its counting frame; returns the storage writes it made.
    int countBasket() {
        playFromTitle("basket");
        int before = h.platform().writes;
        EXPECT_TRUE(h.untilClip("FAILBasket", 5, 100));
        return h.platform().writes - before;
    }
};

TEST_F(FailMedals, TheFailThatMakesFortyAndFiftyFiveAwardsBoth) {
    oneFailFromBoth();
    EXPECT_EQ(countBasket(), 3);
    EXPECT_EQ(field("uniquefails"), 40);
    EXPECT_EQ(field("totalfails"), 55);
    EXPECT_EQ(field("uniqueach"), 1);
    EXPECT_EQ(field("failsach"), 1);
    // The second request replaced the first.
    EXPECT_EQ(root().ach()->currentFrame(), popupStart("fails"));

    // After clear data both come again at the same thresholds.
    root().sd.clearAll();
    oneFailFromBoth();
    EXPECT_EQ(countBasket(), 3);
    EXPECT_EQ(field("uniqueach"), 1);
    EXPECT_EQ(field("failsach"), 1);
}

TEST_F(FailMedals, OnlyTheExactCountsAward) {
    root().sd.set("totalfails", 53); // the 54th
    root().sd.set("uniquefails", 38);
    EXPECT_EQ(countBasket(), 1);
    EXPECT_EQ(field("failsach"), 0);
    EXPECT_EQ(field("uniqueach"), 0);
    EXPECT_EQ(root().ach()->currentFrame(), 1);

    // The 56th, with forty distinct fails already counted and a repeated fail: nothing.
    root().sd.set("totalfails", 55);
    root().sd.set("uniquefails", 40);
    root().sd.set("uniqueach", 1);
    EXPECT_EQ(countBasket(), 1);
    EXPECT_EQ(field("totalfails"), 56);
    EXPECT_EQ(field("uniquefails"), 40);
    EXPECT_EQ(field("failsach"), 0);
    EXPECT_EQ(root().ach()->currentFrame(), 1);
}

TEST_F(FailMedals, TldrButtonAwardsOnceAndLeavesTheScreenAlone) {
    playFromTitle("pgun");
    ASSERT_TRUE(h.untilClip("FAILPGun", 8, 100));
    int writes = h.platform().writes;
    ASSERT_EQ(h.tap("tldrbutton"), ""); // not wired before frame 9
    EXPECT_EQ(field("tldrach"), 0);
    EXPECT_EQ(h.platform().writes, writes);

    h.tick();
    ASSERT_EQ(h.findClip("FAILPGun")->currentFrame(), 9);
    ASSERT_EQ(h.tap("tldrbutton"), "");
    EXPECT_EQ(field("tldrach"), 1);
    EXPECT_EQ(h.platform().writes, writes + 1);
    EXPECT_EQ(root().ach()->currentFrame(), popupStart("tldr"));
    EXPECT_EQ(h.rootLabel(), "pgun");

    h.tick(3);
    int popupFrame = root().ach()->currentFrame();
    ASSERT_EQ(h.tap("tldrbutton"), "");
    EXPECT_EQ(h.platform().writes, writes + 1);
    EXPECT_EQ(root().ach()->currentFrame(), popupFrame) << "the pop-up did not start again";
    Clip* fail = h.findClip("FAILPGun");
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->currentFrame(), 12);
    EXPECT_TRUE(fail->isPlaying());
    EXPECT_EQ(h.rootLabel(), "pgun");

    // The screen carries on as any other: counted on 5, wired on 17, holding on 35.
    ASSERT_TRUE(h.untilClip("FAILPGun", 35, 100));
    EXPECT_EQ(field("totalfails"), 1);
    ASSERT_EQ(h.tap("retry"), "");
    EXPECT_EQ(h.rootLabel(), "dabovechoice");
}

// ---- Taps before the wiring frame

struct EarlyTap {
    const char* cls;
    const char* label;
    int lastDead; // the last frame on which the buttons show but do nothing
    const char* retry;
};

class FailEarlyTap : public GameOnTitle, public ::testing::WithParamInterface<EarlyTap> {};

TEST_P(FailEarlyTap, ButtonsDoNothingBeforeTheWiringFrame) {
    const EarlyTap& t = GetParam();
    playFromTitle(t.label);
    ASSERT_TRUE(h.untilClip(t.cls, t.lastDead, 100));
    for (const char* b : {"retry", "stepback", "returnstart", "menubutton"}) {
        ASSERT_EQ(h.tap(b), "") << b;
        EXPECT_EQ(h.rootLabel(), t.label) << b;
    }
    Clip* fail = h.findClip(t.cls);
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->currentFrame(), t.lastDead);

    h.tick();
    ASSERT_EQ(h.tap("retry"), "");
    EXPECT_EQ(h.rootLabel(), t.retry);
}

INSTANTIATE_TEST_SUITE_P(Fails, FailEarlyTap,
                         ::testing::Values(EarlyTap{"FAILBasket", "basket", 16, "timed3"},
                                           EarlyTap{"FAILPokeball", "pokeball", 21, "retrochoice"}),
                         [](const auto& info) { return std::string(info.param.cls); });

} // namespace
} // namespace mg
