// Story scenes played through the real game: the three endings reached by taps alone, the
// opening's skip, the pick transition's skip and time-out, the sleeping guard's endless choice,
// the liquid scene's skip and hidden button, and the medals of the jumble and neck scenes.
#include <gtest/gtest.h>

#include <string>

#include "scenes/story_scenes.h"
#include "tests/game/scene_routes.h"

namespace mg {
namespace {

using routes::How;
using routes::saved;
using routes::soundPlaying;
using routes::stored;

int labelFrame(GameHarness& h, const char* clip, const char* label) {
    const ClipDef* d = h.player().content().clip(clip);
    return d ? d->labelFrame(label) : 0;
}

// ---------------------------------------------------------------------------------------------
// The three endings, from a fresh start, by taps alone

TEST(Endings, BustThroughByTapsAlone) {
    GameHarness h;
    ASSERT_TRUE(routes::toFirstChoice(h));
    ASSERT_TRUE(routes::walkRoute(h, routes::kBustRoute, 6)); // up to the bubble
    // The bubble scene hands over without stopping its sound; the final transition stops all.
    ASSERT_TRUE(h.untilLabel("t56trans", 1000));
    EXPECT_TRUE(soundPlaying(h, "sfxBubbleScene"));
    ASSERT_TRUE(h.untilLabel("tfinal", 1000));
    EXPECT_FALSE(soundPlaying(h, "sfxBubbleScene"));
    EXPECT_FALSE(soundPlaying(h, "sfxFinalTransition"));
    ASSERT_TRUE(routes::walk(h, {{"diamondkick"}}));
    EXPECT_NE(h.findClip("BustThroughEnding"), nullptr);
    ASSERT_TRUE(h.untilLabel("bustcredits", 1000));
    EXPECT_NE(h.findClip("BustCredits"), nullptr);
}

TEST(Endings, SneakByTapsAlone) {
    GameHarness h;
    ASSERT_TRUE(routes::toSneakinStart(h));
    ASSERT_TRUE(routes::walkRoute(h, routes::kSneakRoute));
    ASSERT_TRUE(h.untilLabel("sneakcredits", 1000));
    EXPECT_NE(h.findClip("SneakCredits"), nullptr);
}

TEST(Endings, EpicByTapsAlone) {
    GameHarness h;
    ASSERT_TRUE(routes::toSneakinStart(h));
    ASSERT_TRUE(routes::walkRoute(h, routes::kEpicRoute));
    ASSERT_TRUE(h.untilLabel("escape", 1000));
    ASSERT_TRUE(h.untilLabel("epic", 1000));
    EXPECT_NE(h.findClip("EpicCredits"), nullptr);
}

// The title's two sub-screens go back to the menu through their exit transitions, which play
// "menu" on their frame 15.
TEST(ExitTransitions, MedalsAndCreditsReturnThroughTheirTransitions) {
    struct Exit {
        const char* open;
        const char* back;
        const char* label;
        const char* clip;
    };
    for (const Exit& x : {Exit{"medalsbutton", "medalback", "medalstrans", "MedalsExit"},
                          Exit{"creditsbutton", "creditsback", "menucreditstrans", "CreditsExit"}}) {
        SCOPED_TRACE(x.clip);
        GameHarness h;
        ASSERT_TRUE(routes::walk(h, {{x.open}, {x.back}}));
        EXPECT_EQ(h.rootLabel(), x.label);
        ASSERT_NE(h.findClip(x.clip), nullptr);
        EXPECT_EQ(h.findClip(x.clip)->currentFrame(), 1);
        ASSERT_TRUE(h.untilClip(x.clip, 14, 20));
        EXPECT_EQ(h.rootLabel(), x.label);
        h.tick();
        EXPECT_EQ(h.rootLabel(), "menu");
        EXPECT_EQ(h.findClip(x.clip), nullptr);
        EXPECT_TRUE(routes::waitLive(h, "playbutton", 1));
    }
}

// ---------------------------------------------------------------------------------------------
// The opening

TEST(TVIntro, SkipFromFrame28GoesStraightToTheFirstChoice) {
    GameHarness h;
    ASSERT_TRUE(routes::toOpening(h));
    ASSERT_TRUE(h.untilClip("TVIntro", 27, 200));
    ASSERT_EQ(h.tap("skipbutton"), "");
    EXPECT_EQ(h.rootLabel(), "start");
    h.tick();
    ASSERT_EQ(h.findClip("TVIntro")->currentFrame(), 28);
    ASSERT_TRUE(soundPlaying(h, "sfxTVIntro"));
    ASSERT_EQ(h.tap("skipbutton"), "");
    EXPECT_EQ(h.rootLabel(), "firstchoice");
    EXPECT_FALSE(soundPlaying(h, "sfxTVIntro"));
    EXPECT_EQ(h.findClip("MuseumIntro"), nullptr);
    EXPECT_TRUE(routes::waitLive(h, "bustin", 1));
}

TEST(TVIntro, UnskippedPlaysTheMuseumIntroIntoTheFirstChoice) {
    GameHarness h;
    ASSERT_TRUE(routes::toOpening(h));
    ASSERT_TRUE(h.untilClip("TVIntro", TVIntro::kEndFrame - 1, 600));
    h.tick();
    EXPECT_EQ(h.rootLabel(), "museumintro");
    EXPECT_NE(h.findClip("MuseumIntro"), nullptr);
    ASSERT_TRUE(h.untilLabel("beforefirst", 200));
    ASSERT_TRUE(h.untilLabel("firstchoice", 100));
    EXPECT_TRUE(routes::waitLive(h, "sneakin", 1));
}

// ---------------------------------------------------------------------------------------------
// The pick transition

class PickSkip : public ::testing::TestWithParam<const char*> {};

// Retry from the gun or bomb fail skips the opening to "ww2", and the window still opens on 452.
// Gun or bomb again leaves pickskip at 1; the plane sets it back to 0.
TEST_P(PickSkip, RetryFromGunOrBombStartsAtWw2) {
    const std::string option = GetParam();
    GameHarness h;
    ASSERT_TRUE(routes::toSneakinStart(h));
    ASSERT_TRUE(routes::walk(h, {{"pick"}, {option.c_str()}}));
    EXPECT_EQ(h.root()->pickskip, 0);
    ASSERT_TRUE(routes::walk(h, {{"retry"}}));
    EXPECT_EQ(h.root()->pickskip, 1);
    EXPECT_EQ(h.rootLabel(), "picktrans");
    const int ww2 = labelFrame(h, "PickTransScene", "ww2");
    ASSERT_GT(ww2, 1);
    ASSERT_NE(h.findClip("PickTransScene"), nullptr);
    EXPECT_EQ(h.findClip("PickTransScene")->currentFrame(), ww2);

    ASSERT_TRUE(h.untilClip("PickTransScene", PickTransScene::kWiringFrame - 1, 1000));
    EXPECT_FALSE(h.findButton("plane")->hasEventListener(EventType::Click));
    h.tick();
    EXPECT_TRUE(h.findButton("plane")->hasEventListener(EventType::Click));

    ASSERT_EQ(h.tap(option), "");
    EXPECT_EQ(h.root()->pickskip, 1);
    ASSERT_TRUE(routes::walk(h, {{"retry"}}));
    EXPECT_EQ(h.findClip("PickTransScene")->currentFrame(), ww2);
    ASSERT_TRUE(routes::walk(h, {{"plane"}}));
    EXPECT_EQ(h.root()->pickskip, 0);
    EXPECT_EQ(h.rootLabel(), "plane");
}

INSTANTIATE_TEST_SUITE_P(Pick, PickSkip, ::testing::Values("gun", "bomb"));

// The time-out fail screen's retry comes in through "picktrans2" and shows the scene in full,
// from frame 1, even after a skip had been asked for.
TEST(PickTransScene, TimeOutRetryShowsTheSceneInFull) {
    GameHarness h;
    ASSERT_TRUE(routes::toSneakinStart(h));
    ASSERT_TRUE(routes::walk(h, {{"pick"}, {"gun"}, {"retry"}}));
    ASSERT_EQ(h.root()->pickskip, 1);
    ASSERT_TRUE(h.untilClip("PickTransScene", PickTransScene::kStopFrame, 2000));
    Clip* fail = h.findClip("FAILDebrisTimeOut");
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(fail->parent(), h.findClip("PickTransScene"));
    ASSERT_TRUE(routes::walk(h, {{"retry"}}));
    EXPECT_EQ(h.root()->pickskip, 0);
    EXPECT_EQ(h.rootLabel(), "picktrans2");
    EXPECT_EQ(h.findClip("PickTransScene"), nullptr); // the old, stopped scene has gone
    h.tick();
    ASSERT_EQ(h.findClips("PickTransScene").size(), 1u);
    EXPECT_EQ(h.findClip("PickTransScene")->currentFrame(), 1);
    EXPECT_EQ(h.rootLabel(), "picktrans");
    h.tick();
    EXPECT_EQ(h.findClip("PickTransScene")->currentFrame(), 2);
    EXPECT_TRUE(routes::waitLive(h, "bomb", 500));
    EXPECT_EQ(h.findClip("PickTransScene")->currentFrame(), PickTransScene::kWiringFrame);
}

// ---------------------------------------------------------------------------------------------
// The sleeping guard: press options with no time limit

TEST(SleepingScene, PressOptionsLiveAcrossTheLoop) {
    GameHarness h;
    ASSERT_TRUE(routes::toSneakinStart(h));
    ASSERT_TRUE(routes::walk(h, {{"pick"}, {"plane"}}));
    ASSERT_TRUE(h.untilClip("SleepingScene", SleepingScene::kWiringFrame - 1, 1000));
    ASSERT_EQ(h.press("diamondhall"), "");
    EXPECT_EQ(h.rootLabel(), "sleepingstart");

    // Taken the moment it is pressed, on its first live frame; no sound is stopped.
    h.tick();
    ASSERT_TRUE(soundPlaying(h, "sfxSleepingScene"));
    ASSERT_EQ(h.press("diamondhall"), "");
    EXPECT_EQ(h.rootLabel(), "sleepdiamond");
    EXPECT_TRUE(soundPlaying(h, "sfxSleepingScene"));

    // Back through the fail screen: the guard sleeps through three loops, the buttons stay the
    // same instances with their handlers, and the retro room still answers.
    ASSERT_TRUE(routes::walk(h, {{"retry"}}));
    ASSERT_TRUE(routes::waitLive(h, "retroroom", 200));
    const uint64_t serial = h.findButton("retroroom")->serial();
    const int loop = labelFrame(h, "SleepingScene", "sleepingloop");
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(h.untilClip("SleepingScene", SleepingScene::kLoopFrame - 1, 200));
        h.tick();
        EXPECT_EQ(h.findClip("SleepingScene")->currentFrame(), loop);
        EXPECT_EQ(h.findButton("retroroom")->serial(), serial);
        EXPECT_TRUE(h.findButton("diamondhall")->hasEventListener(EventType::MouseDown));
    }
    EXPECT_EQ(h.rootLabel(), "sleepingstart");
    ASSERT_EQ(h.press("retroroom"), "");
    EXPECT_EQ(h.rootLabel(), "retro");
    EXPECT_NE(h.findClip("SleepTrans"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The liquid scene

TEST(LiquidScene, SkipLiveFrom89To462AndTheHiddenButtonAwardsJoke) {
    GameHarness h;
    ASSERT_TRUE(routes::toSneakinStart(h));
    ASSERT_TRUE(routes::walk(h, {{"liquidchoice"}}));
    const int skipped = labelFrame(h, "LiquidScene", "skipped");
    ASSERT_TRUE(h.untilClip("LiquidScene", LiquidScene::kWiringFrame, 200));
    ASSERT_TRUE(soundPlaying(h, "sfxLiquidScene"));

    // The skip moves the scene, not the root, and leaves its sound playing; a second tap is dead.
    ASSERT_EQ(h.tap("skipbutton"), "");
    EXPECT_EQ(h.findClip("LiquidScene")->currentFrame(), skipped);
    EXPECT_EQ(h.rootLabel(), "liquid");
    EXPECT_TRUE(soundPlaying(h, "sfxLiquidScene"));
    h.tick();
    ASSERT_EQ(h.tap("skipbutton"), "");
    EXPECT_EQ(h.findClip("LiquidScene")->currentFrame(), skipped + 1);

    // The hidden button: the medal on the first tap only, and it stays live.
    ASSERT_EQ(h.tap("mispel"), "");
    EXPECT_EQ(saved(h, "jokeach"), 1);
    EXPECT_EQ(stored(h, "jokeach"), 1);
    EXPECT_EQ(h.root()->lastPopup, "joke");
    h.root()->lastPopup.reset();
    ASSERT_EQ(h.tap("mispel"), "");
    EXPECT_FALSE(h.root()->lastPopup.has_value());

    // The nested fail screen enters only after frame 463, and the scene stops on 585.
    ASSERT_TRUE(h.untilClip("LiquidScene", LiquidScene::kSkipClosesFrame, 200));
    EXPECT_EQ(h.findClip("FAILLiquidifiator"), nullptr);
    ASSERT_TRUE(h.untilClip("LiquidScene", LiquidScene::kStopFrame, 200));
    h.tick(3);
    EXPECT_FALSE(h.findClip("LiquidScene")->isPlaying());
    EXPECT_NE(h.findClip("FAILLiquidifiator"), nullptr);
    EXPECT_TRUE(h.findButton("mispel")->hasEventListener(EventType::Click));

    // Retry: untouched, the skip is live on frame 462 and dead from 463 on.
    ASSERT_TRUE(routes::walk(h, {{"retry"}, {"liquidchoice"}}));
    ASSERT_TRUE(h.untilClip("LiquidScene", LiquidScene::kSkipClosesFrame - 1, 600));
    EXPECT_TRUE(h.findButton("skipbutton")->hasEventListener(EventType::Click));
    h.tick();
    ASSERT_EQ(h.tap("skipbutton"), "");
    EXPECT_EQ(h.findClip("LiquidScene")->currentFrame(), LiquidScene::kSkipClosesFrame);
}

// ---------------------------------------------------------------------------------------------
// Hidden deeds of the jumble and neck scenes

// Passes make likead6 2, 4, 6, 8; only the third awards "d6". The count itself is not flushed by
// the scene: it reaches storage with the nested fail screen's flush.
TEST(JumbleHopperScene, ThirdPassAwardsD6) {
    GameHarness h;
    ASSERT_TRUE(routes::toSneakinStart(h));
    for (int pass = 1; pass <= 4; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(routes::walk(h, {{"jumblehoppers"}}));
        ASSERT_TRUE(h.untilClip("JumbleHopperScene", JumbleHopperScene::kCountFrame - 1, 400));
        const double before = stored(h, "likead6");
        h.root()->lastPopup.reset();
        h.tick();
        EXPECT_EQ(saved(h, "likead6"), 2 * pass);
        EXPECT_EQ(saved(h, "d6ach"), pass >= 3 ? 1 : 0);
        EXPECT_EQ(h.root()->lastPopup.value_or(""), pass == 3 ? "d6" : "");
        EXPECT_EQ(stored(h, "likead6"), pass == 3 ? 6 : before);
        EXPECT_EQ(h.findClip("FAILJumble"), nullptr);
        ASSERT_TRUE(h.untilClip("JumbleHopperScene", JumbleHopperScene::kStopFrame, 100));
        h.tick();
        EXPECT_NE(h.findClip("FAILJumble"), nullptr);
        ASSERT_TRUE(routes::walk(h, {{"retry"}}));
    }
}

// The counter wins the medal by equality: a record already past 6 never earns it.
TEST(JumbleHopperScene, CountAlreadyPastSixNeverAwards) {
    GameHarness h;
    routes::seedRecord(h, R"({"likead6": 6})");
    ASSERT_TRUE(routes::toSneakinStart(h));
    ASSERT_TRUE(routes::walk(h, {{"jumblehoppers"}}));
    ASSERT_TRUE(h.untilClip("JumbleHopperScene", JumbleHopperScene::kCountFrame, 400));
    EXPECT_EQ(saved(h, "likead6"), 8);
    EXPECT_EQ(saved(h, "d6ach"), 0);
    EXPECT_FALSE(h.root()->lastPopup.has_value());
}

TEST(NeckScene, FirstPassAwardsBunp) {
    GameHarness h;
    ASSERT_TRUE(routes::toSneakinStart(h));
    ASSERT_TRUE(routes::walkRoute(h, routes::kSneakRoute, 5));
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(routes::walk(h, {{"snapneck"}}));
        ASSERT_TRUE(h.untilClip("NeckScene", NeckScene::kMedalFrame - 1, 400));
        EXPECT_EQ(saved(h, "bunpach"), pass == 1 ? 0 : 1);
        h.root()->lastPopup.reset();
        h.tick();
        EXPECT_EQ(saved(h, "bunpach"), 1);
        EXPECT_EQ(stored(h, "bunpach"), 1);
        EXPECT_EQ(h.root()->lastPopup.value_or(""), pass == 1 ? "bunp" : "");
        EXPECT_EQ(h.findClip("FAILNeck"), nullptr);
        ASSERT_TRUE(h.untilClip("NeckScene", NeckScene::kStopFrame, 100));
        h.tick();
        EXPECT_FALSE(h.findClip("NeckScene")->isPlaying());
        EXPECT_NE(h.findClip("FAILNeck"), nullptr);
        ASSERT_TRUE(routes::walk(h, {{"retry"}}));
        EXPECT_EQ(h.rootLabel(), "sfinalchoice");
    }
}

// ---------------------------------------------------------------------------------------------
// Content the scripts rely on beyond what the validator checks: where the clip labels stand and
// where the nested fail screens enter.

TEST(StoryContent, ClipLabelsAndNestedFailScreensWhereTheScenesNeedThem) {
    GameHarness h;
    ASSERT_TRUE(h.ok()) << (h.errors().empty() ? "" : h.errors()[0]);
    int ww2 = labelFrame(h, "PickTransScene", "ww2");
    EXPECT_TRUE(ww2 > 1 && ww2 < PickTransScene::kWiringFrame) << ww2;
    int skipped = labelFrame(h, "LiquidScene", "skipped");
    EXPECT_TRUE(skipped >= 90 && skipped <= 585) << skipped;
    int loop = labelFrame(h, "SleepingScene", "sleepingloop");
    EXPECT_TRUE(loop >= 75 && loop <= 170) << loop;

    struct Nested {
        const char* scene;
        const char* fail;
        int after, stop;
    };
    for (const Nested& n :
         {Nested{"JumbleHopperScene", "FAILJumble", 288, 344}, Nested{"NeckScene", "FAILNeck", 187, 206},
          Nested{"PickTransScene", "FAILDebrisTimeOut", 1122, 1168},
          Nested{"LiquidScene", "FAILLiquidifiator", 463, 585}}) {
        const ClipDef* d = h.player().content().clip(n.scene);
        ASSERT_NE(d, nullptr) << n.scene;
        int placed = 0;
        for (const Placement& p : d->placements) {
            if (p.clipClass != n.fail) continue;
            ++placed;
            EXPECT_GT(p.first, n.after) << n.scene;
            EXPECT_EQ(p.last, n.stop) << n.scene;
            EXPECT_EQ(d->frames, n.stop) << n.scene;
        }
        EXPECT_EQ(placed, 1) << n.scene;
    }
}

} // namespace
} // namespace mg
