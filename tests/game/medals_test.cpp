// The medal pop-up and the medals screen, driven from the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hosts/headless/harness.h"
#include "runtime/player.h"
#include "shell/root_timeline.h"

namespace mg {
namespace {

struct MedalCase {
    const char* flag;
    const char* popup;
    const char* clip;
};

const MedalCase kMedals[] = {
    {"aggressiveach", "aggressive", "MedalAggressiveM"},
    {"sneakyach", "sneaky", "MedalUndetectedM"},
    {"epicach", "epic", "MedalEpicM"},
    {"uniqueach", "unique", "MedalFailChampM"},
    {"failsach", "fails", "MedalFailtasticM"},
    {"d6ach", "d6", "MedalLikeD6M"},
    {"bunpach", "bunp", "MedalBUNPM"},
    {"tldrach", "tldr", "MedalWordsMissingno"},
    {"obscureach", "obscure", "MedalObscureM"},
    {"jokeach", "joke", "MedalJokeGuysM"},
    {"glitchach", "glitch", "MedalMissingnoM"},
};

class Medals : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string errs;
        for (auto& e : h.errors())
            errs += e + "\n";
        ASSERT_TRUE(h.ok()) << errs;
        ASSERT_TRUE(h.untilLabel("menu", 200));
    }
    RootTimeline& root() { return *h.root(); }
    Clip& ach() { return *root().ach(); }

    // The frame each medal clip of the medals screen shows, in kMedals order.
    std::vector<int> openMedalsScreen() {
        std::vector<int> frames;
        EXPECT_EQ(h.tap("medalsbutton"), "");
        EXPECT_EQ(h.rootLabel(), "medals");
        h.tick(); // the clips stay as they are while on screen
        for (const MedalCase& m : kMedals) {
            Clip* c = h.findClip(m.clip);
            EXPECT_TRUE(c) << m.clip;
            if (!c) return {};
            EXPECT_FALSE(c->isPlaying()) << m.clip;
            frames.push_back(c->currentFrame());
        }
        return frames;
    }
    void backToTitle() {
        ASSERT_EQ(h.tap("medalback"), "");
        ASSERT_TRUE(h.untilLabel("menu", 100));
    }

    GameHarness h;
};

TEST_F(Medals, PopupIsBlankUntilPlayedAndGoesBackAfterEachMedal) {
    EXPECT_EQ(ach().currentFrame(), 1);
    EXPECT_FALSE(ach().isPlaying());
    for (const MedalCase& m : kMedals) {
        SCOPED_TRACE(m.popup);
        int start = ach().def().labelFrame(m.popup);
        ASSERT_GT(start, 1);
        root().playAch(m.popup);
        EXPECT_EQ(ach().currentFrame(), start);
        // It runs through its own pop-up only, never into another medal's label, and back to 1.
        bool strayed = false;
        ASSERT_TRUE(h.until(
            [&] {
                const std::string* l = ach().currentLabel();
                if (l && *l != m.popup) strayed = true;
                return ach().currentFrame() == 1;
            },
            200));
        EXPECT_FALSE(strayed);
        EXPECT_FALSE(ach().isPlaying());
    }
    // A new request while one shows restarts the pop-up at the new label.
    root().playAch("d6");
    h.tick(10);
    root().playAch("joke");
    EXPECT_EQ(ach().currentFrame(), ach().def().labelFrame("joke"));
}

TEST_F(Medals, EachFlagLightsExactlyItsOwnMedal) {
    EXPECT_EQ(openMedalsScreen(), std::vector<int>(11, 1)) << "nothing earned yet";
    backToTitle();
    for (size_t i = 0; i < std::size(kMedals); ++i) {
        SCOPED_TRACE(kMedals[i].clip);
        root().sd.clearAll();
        root().sd.set(kMedals[i].flag, 1);
        std::vector<int> want(11, 1);
        want[i] = 2;
        EXPECT_EQ(openMedalsScreen(), want);
        backToTitle();
    }
}

// A medal shows earned only on the value 1 the award writes; a stored value that is no number
// counts as set, as it does for the award rule. Any other number shows not earned.
TEST_F(Medals, OnlyTheValueOneOrANonNumberShowsEarned) {
    root().sd.set("aggressiveach", 2);
    root().sd.set("sneakyach", -1);
    root().sd.set("epicach", 0.5);
    root().sd.set("uniqueach", std::nan(""));
    root().sd.set("failsach", 1);
    std::vector<int> want(11, 1);
    want[3] = 2;
    want[4] = 2;
    EXPECT_EQ(openMedalsScreen(), want);
}

TEST_F(Medals, AfterOneEndingOnlyItsMedalShowsEarned) {
    root().playRoot("bustcredits");
    ASSERT_TRUE(h.untilClip("BustCredits", 110, 200));
    ASSERT_EQ(root().sd.get("aggressiveach"), 1);
    root().playRoot("menu");
    std::vector<int> want(11, 1);
    want[0] = 2;
    EXPECT_EQ(openMedalsScreen(), want);
}

TEST_F(Medals, BackStopsAllSoundsAndLeavesThroughTheExitTransition) {
    ASSERT_EQ(h.tap("medalsbutton"), "");
    auto sounds = h.player().sound().playing();
    ASSERT_NE(std::find(sounds.begin(), sounds.end(), "medalsmusic"), sounds.end());

    ASSERT_EQ(h.tap("medalback"), "");
    EXPECT_EQ(h.rootLabel(), "medalstrans");
    sounds = h.player().sound().playing();
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "medalsmusic"), sounds.end());
    EXPECT_FALSE(h.findClip("MedalScreen"));
    EXPECT_TRUE(h.findClip("MedalsExit"));
    ASSERT_TRUE(h.untilLabel("menu", 100));

    // A second visit works the same: the back button was wired again.
    ASSERT_EQ(h.tap("medalsbutton"), "");
    ASSERT_EQ(h.tap("medalback"), "");
    EXPECT_EQ(h.rootLabel(), "medalstrans");
}

} // namespace
} // namespace mg
