// The three credits rolls: their medal, their buttons and the fail totals on the last frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "hosts/headless/harness.h"
#include "runtime/player.h"
#include "shell/root_timeline.h"

namespace mg {
namespace {

struct CreditsCase {
    const char* cls;
    const char* label; // root label it plays under
    int wire;          // buttons live, medal awarded
    int last;          // totals shown, stop
    const char* stepback;
    const char* flag;
    const char* popup;
};

// Failure messages name the row.
void PrintTo(const CreditsCase& c, std::ostream* os) { *os << c.cls; }

const CreditsCase kCredits[] = {
    {"BustCredits", "bustcredits", 110, 726, "tfinal", "aggressiveach", "aggressive"},
    {"SneakCredits", "sneakcredits", 110, 726, "sfinalchoice", "sneakyach", "sneaky"},
    {"EpicCredits", "epic", 271, 960, "chaos", "epicach", "epic"},
};

constexpr const char* kTheme = "creditstheme";

class CreditsRoll : public ::testing::TestWithParam<CreditsCase> {
  protected:
    void SetUp() override {
        std::string errs;
        for (auto& e : h.errors())
            errs += e + "\n";
        ASSERT_TRUE(h.ok()) << errs;
        ASSERT_TRUE(h.untilLabel("menu", 200));
    }
    RootTimeline& root() { return *h.root(); }
    double field(const char* f) { return root().sd.get(f); }
    bool themePlaying() { return themeChannels() > 0; }
    long themeChannels() {
        auto s = h.player().sound().playing();
        return std::count(s.begin(), s.end(), kTheme);
    }
    // Plays the ending's credits from the title and runs them to `frame`.
    Clip* rollTo(const CreditsCase& c, int frame) {
        root().playRoot("menu");
        root().playRoot(c.label);
        if (!h.untilClip(c.cls, frame, c.last + 10)) {
            ADD_FAILURE() << c.cls << " never reached frame " << frame;
            return nullptr;
        }
        return h.findClip(c.cls);
    }
    int popupStart(const char* label) { return root().ach()->def().labelFrame(label); }

    GameHarness h;
};

TEST_P(CreditsRoll, MedalOnFirstCompletionAndTotalsOnTheLastFrame) {
    const CreditsCase& c = GetParam();
    Clip* roll = rollTo(c, c.wire - 1);
    ASSERT_TRUE(roll);
    for (const char* b : {"stepback", "returnstart", "menubutton"}) {
        ASSERT_EQ(h.tap(b), "") << b;
        EXPECT_EQ(h.rootLabel(), c.label) << b << " is not live before the wiring frame";
    }
    EXPECT_EQ(field(c.flag), 0);

    int writes = h.platform().writes;
    h.tick();
    ASSERT_EQ(roll->currentFrame(), c.wire);
    EXPECT_EQ(field(c.flag), 1);
    EXPECT_EQ(h.platform().writes, writes + 1);
    EXPECT_EQ(root().ach()->currentFrame(), popupStart(c.popup));
    EXPECT_FALSE(roll->childText("failcount")) << "the totals show only at the end";

    // The theme restarts every 144 frames along the roll, just as the last one ends: on every
    // other frame only one plays.
    long most = 0;
    ASSERT_TRUE(h.until(
        [&] {
            if ((roll->currentFrame() - 1) % 144 != 0) most = std::max(most, themeChannels());
            return roll->currentFrame() == c.last;
        },
        c.last));
    EXPECT_EQ(most, 1) << "the credits theme overlaps itself";

    // With no fail at all the totals read 0 and 0; the roll then holds there.
    EXPECT_EQ(roll->getText("failcount"), "0");
    EXPECT_EQ(roll->getText("unique"), "0");
    h.tick(24);
    EXPECT_EQ(roll->currentFrame(), c.last);
    EXPECT_FALSE(roll->isPlaying());
    EXPECT_EQ(field("totalfails"), 0) << "an ending is not a fail";

    // Step back leads to the ending's final choice point, stopping all sounds.
    ASSERT_TRUE(themePlaying());
    ASSERT_EQ(h.tap("stepback"), "");
    EXPECT_EQ(h.rootLabel(), c.stepback);
    EXPECT_FALSE(themePlaying());
    EXPECT_FALSE(h.findClip(c.cls));
}

TEST_P(CreditsRoll, LaterCompletionsAwardNothingAndShowTheTotalsHeldAtTheEnd) {
    const CreditsCase& c = GetParam();
    root().sd.set(c.flag, 1);
    int writes = h.platform().writes;
    Clip* roll = rollTo(c, c.wire);
    ASSERT_TRUE(roll);
    EXPECT_EQ(h.platform().writes, writes);
    EXPECT_EQ(root().ach()->currentFrame(), 1) << "no pop-up for a medal already won";

    // The totals are read when the last frame is reached, not when the roll starts.
    root().sd.set("totalfails", 12);
    root().sd.set("uniquefails", 7);
    ASSERT_TRUE(h.untilClip(c.cls, c.last, c.last));
    EXPECT_EQ(roll->getText("failcount"), "12");
    EXPECT_EQ(roll->getText("unique"), "7");
}

TEST_P(CreditsRoll, ButtonsLeaveAtOnceFromTheWiringFrame) {
    const CreditsCase& c = GetParam();
    struct Way {
        const char* button;
        const char* label;
    };
    for (Way w :
         {Way{"returnstart", "firstchoice"}, Way{"menubutton", "menu"}, Way{"stepback", c.stepback}}) {
        SCOPED_TRACE(w.button);
        ASSERT_TRUE(rollTo(c, c.wire));
        ASSERT_TRUE(themePlaying());
        ASSERT_EQ(h.tap(w.button), "");
        EXPECT_EQ(h.rootLabel(), w.label);
        EXPECT_FALSE(themePlaying());
        EXPECT_FALSE(h.findClip(c.cls));
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeEndings, CreditsRoll, ::testing::ValuesIn(kCredits),
                         [](const auto& info) { return std::string(info.param.cls); });

} // namespace
} // namespace mg
