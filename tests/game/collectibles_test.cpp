// The hidden paintings and the error window, found the way a player finds them: in the scenes
// where they hang, by tapping or pressing them.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/scene_routes.h"

namespace mg {
namespace {

using routes::How;
using routes::saved;
using routes::soundPlaying;
using routes::stored;

struct Find {
    const char* painting; // clip class
    const char* button;
    How how;
    const char* flag;
};

// Waits for the painting to hang in the current scene, then finds it.
::testing::AssertionResult find(GameHarness& h, const Find& f) {
    if (auto r = routes::waitClip(h, f.painting); !r) return r;
    if (auto r = routes::take(h, {f.button, f.how}, 100); !r) return r;
    return ::testing::AssertionSuccess();
}

// A first find chimes, turns the painting to its found look and counts it, flushed at once.
void expectFirstFind(GameHarness& h, const Find& f, int count) {
    SCOPED_TRACE(f.painting);
    EXPECT_TRUE(soundPlaying(h, "paintingpress"));
    EXPECT_EQ(h.findClip(f.painting)->currentFrame(), 2);
    EXPECT_EQ(saved(h, f.flag), 1);
    EXPECT_EQ(saved(h, "paintings"), count);
    EXPECT_EQ(stored(h, f.flag), 1);
    EXPECT_EQ(stored(h, "paintings"), count);
}

TEST(Paintings, AllSevenFoundAwardObscure) {
    const Find lolwut{"lolwutpress", "lolwutpainting", How::Tap, "lolwutpainting"};
    const Find pyramid{"pyramidpress", "pyramid", How::Press, "pyramidpainting"};
    const Find rest[] = {{"MahBoi", "theking", How::Press, "thekingpainting"},
                         {"luigipress", "luigi", How::Tap, "luigipainting"},
                         {"zeuspress", "zeus", How::Tap, "zeuspainting"},
                         {"Sparta", "sparta", How::Tap, "spartapainting"},
                         {"grellpress", "grell", How::Tap, "grellpainting"}};
    GameHarness h;
    ASSERT_TRUE(routes::toOpening(h));
    ASSERT_TRUE(find(h, lolwut));
    expectFirstFind(h, lolwut, 1);
    ASSERT_TRUE(routes::walk(h, {{"skipbutton"}, {"sneakin"}, {"teleporter"}}));
    ASSERT_TRUE(find(h, pyramid));
    expectFirstFind(h, pyramid, 2);
    // From the roof back to the sneak-in choice by a fail's step back, then down the pick route.
    ASSERT_TRUE(routes::walk(h, {{"tranquilizer"}, {"stepback"}, {"pick"}, {"plane"}}));
    int count = 2;
    for (const Find& f : rest) {
        ASSERT_TRUE(find(h, f)) << f.painting;
        expectFirstFind(h, f, ++count);
        EXPECT_EQ(saved(h, "obscureach"), count == 7 ? 1 : 0);
        if (f.button == std::string("theking")) {
            ASSERT_TRUE(routes::walk(h, {{"retroroom", How::Press}, {"mushroom"}}));
        }
        if (f.button == std::string("zeus")) {
            ASSERT_TRUE(routes::walk(h, {{"robot"}}));
        }
    }
    EXPECT_EQ(stored(h, "obscureach"), 1);
    EXPECT_EQ(h.root()->lastPopup, "obscure");
}

// Five paintings answer the tap only, two the press. A painting found on an earlier showing
// starts on frame 1 again and counts nothing more.
TEST(Paintings, FoundAgainCountsNothing) {
    GameHarness h;
    ASSERT_TRUE(routes::toOpening(h));
    ASSERT_TRUE(routes::waitClip(h, "lolwutpress"));
    ASSERT_EQ(h.press("lolwutpainting"), "");
    EXPECT_EQ(saved(h, "paintings"), 0);
    EXPECT_EQ(h.findClip("lolwutpress")->currentFrame(), 1);
    ASSERT_EQ(h.tap("lolwutpainting"), "");
    EXPECT_EQ(saved(h, "paintings"), 1);

    // To the first choice, back to the title and into the opening again.
    ASSERT_TRUE(routes::walk(h, {{"skipbutton"}, {"menubutton"}}));
    ASSERT_TRUE(routes::toOpening(h));
    ASSERT_TRUE(routes::waitClip(h, "lolwutpress"));
    h.tick(30); // the chime of the first find has long ended
    ASSERT_FALSE(soundPlaying(h, "paintingpress"));
    h.root()->lastPopup.reset();
    ASSERT_EQ(h.tap("lolwutpainting"), "");
    EXPECT_FALSE(soundPlaying(h, "paintingpress"));
    EXPECT_EQ(h.findClip("lolwutpress")->currentFrame(), 1);
    EXPECT_EQ(saved(h, "paintings"), 1);
    EXPECT_EQ(stored(h, "paintings"), 1);
    EXPECT_FALSE(h.root()->lastPopup.has_value());
}

// From the first choice to the retro room, where the error window hangs.
::testing::AssertionResult toRetroRoom(GameHarness& h) {
    if (auto r = routes::toSneakinStart(h); !r) return r;
    if (auto r = routes::walk(h, {{"pick"}, {"plane"}, {"retroroom", How::Press}}); !r) return r;
    return routes::waitClip(h, "WINError1s");
}

// Every press counts; the third awards "glitch"; the count alone is never flushed.
TEST(ErrorWindow, ThirdPressInOneShowingAwardsGlitch) {
    GameHarness h;
    ASSERT_TRUE(toRetroRoom(h));
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        h.root()->lastPopup.reset();
        ASSERT_EQ(h.press("pokebutt"), "");
        EXPECT_EQ(saved(h, "pokenumber"), n);
        EXPECT_EQ(h.findClip("WINError1s")->currentFrame(), 2);
        EXPECT_EQ(saved(h, "glitchach"), n >= 3 ? 1 : 0);
        EXPECT_EQ(h.root()->lastPopup.value_or(""), n == 3 ? "glitch" : "");
        EXPECT_EQ(stored(h, "pokenumber"), n >= 3 ? 3 : -1);
    }
}

TEST(ErrorWindow, CountAlreadyPastThreeNeverAwards) {
    GameHarness h;
    routes::seedRecord(h, R"({"pokenumber": 5})");
    ASSERT_TRUE(toRetroRoom(h));
    ASSERT_EQ(h.press("pokebutt"), "");
    EXPECT_EQ(saved(h, "pokenumber"), 6);
    EXPECT_EQ(saved(h, "glitchach"), 0);
    EXPECT_FALSE(h.root()->lastPopup.has_value());
}

TEST(ErrorWindow, ThirdPressOverSeveralShowingsAwardsGlitch) {
    GameHarness h;
    ASSERT_TRUE(toRetroRoom(h));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(routes::waitClip(h, "WINError1s"));
        EXPECT_EQ(h.findClip("WINError1s")->currentFrame(), 1); // a fresh window each showing
        ASSERT_EQ(h.press("pokebutt"), "");
        EXPECT_EQ(saved(h, "pokenumber"), n);
        EXPECT_EQ(saved(h, "glitchach"), n == 3 ? 1 : 0);
        // Leave through the retro choice's crowbar fail and step back to the sleeping guard.
        if (n < 3) {
            ASSERT_TRUE(routes::walk(h, {{"crowbarchoice"}, {"stepback"}, {"retroroom", How::Press}}));
        }
    }
    EXPECT_EQ(h.root()->lastPopup, "glitch");
}

} // namespace
} // namespace mg
