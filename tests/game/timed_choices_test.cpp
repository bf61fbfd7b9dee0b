// The timed choices of the bust-in chain and the pick transition's window, played through the
// real game: an option is live exactly while frames W to E-1 show, and entering E plays the miss.
#include <gtest/gtest.h>

#include <string>

#include "scenes/story_scenes.h"
#include "tests/game/scene_routes.h"

namespace mg {
namespace {

using routes::How;
using routes::Step;

struct TimedCase {
    const char* scene;
    const char* label; // the root label the scene plays under
    int w, e;          // wiring and closing frames
    Step wrong;        // a fatal option, whose fail screen's retry brings the scene back
    const char* wrongLabel;
    const char* miss; // nullptr: the scene plays on into its own time-out fail screen
    bool missStopsSounds;
    int bustSteps; // steps of the bust-in route that lead here; -1: the pick route
};

const TimedCase kCases[] = {
    {"bustinFirstScene", "timed1", 39, 90, {"kick"}, "timedkick", "timed1miss", false, 1},
    {"timed2scene", "timed2", 53, 97, {"lance"}, "lance", "timed2miss", true, 2},
    {"timed3Scene", "timed3", 50, 150, {"basket"}, "basket", "timed3fail", true, 3},
    {"Timed4Scene", "timed4", 144, 173, {"branch", How::Press}, "branch", "timed4fail", true, 4},
    {"timed5Scene", "timed5", 41, 70, {"snade", How::Press}, "snade", "t5fail", false, 5},
    {"TFinalScene", "tfinal", 38, 253, {"drive"}, "finaldrive", "t6time", false, 6},
    {"PickTransScene", "picktrans", 452, 1122, {"gun"}, "gun", nullptr, false, -1},
};

std::string sceneSound(const std::string& cls) {
    return "sfx" + std::string(1, static_cast<char>(std::toupper(cls[0]))) + cls.substr(1);
}

std::string input(GameHarness& h, const Step& s) {
    return s.how == How::Tap ? h.tap(s.button) : h.press(s.button);
}

class TimedChoiceTest : public ::testing::TestWithParam<TimedCase> {};

TEST_P(TimedChoiceTest, OptionsLiveFromWiringFrameToTheFrameBeforeClosing) {
    const TimedCase& c = GetParam();
    GameHarness h;
    if (c.bustSteps > 0) {
        ASSERT_TRUE(routes::toFirstChoice(h));
        ASSERT_TRUE(routes::walkRoute(h, routes::kBustRoute, c.bustSteps));
    } else {
        ASSERT_TRUE(routes::toSneakinStart(h));
        ASSERT_TRUE(routes::walk(h, {{"pick"}}));
    }
    const std::string sound = sceneSound(c.scene);

    // Before W the button is on show but dead: input changes nothing.
    ASSERT_TRUE(h.untilClip(c.scene, c.w - 1, 3000)) << c.scene;
    ASSERT_EQ(input(h, c.wrong), "");
    EXPECT_EQ(h.rootLabel(), c.label);
    ASSERT_NE(h.findClip(c.scene), nullptr);
    EXPECT_EQ(h.findClip(c.scene)->currentFrame(), c.w - 1);

    // On W it is taken. A tap option ignores a bare press; every fatal option stops the sounds.
    h.tick();
    ASSERT_EQ(h.findClip(c.scene)->currentFrame(), c.w);
    if (c.wrong.how == How::Tap) {
        ASSERT_EQ(h.press(c.wrong.button), "");
        EXPECT_EQ(h.rootLabel(), c.label) << "a tap option fired on a press";
    }
    ASSERT_TRUE(routes::soundPlaying(h, sound));
    ASSERT_EQ(input(h, c.wrong), "");
    EXPECT_EQ(h.rootLabel(), c.wrongLabel);
    EXPECT_EQ(h.findClip(c.scene), nullptr);
    EXPECT_FALSE(routes::soundPlaying(h, sound));

    // The fail screen's retry replays the scene from its start, with a fresh window: E-1 takes.
    ASSERT_TRUE(routes::walk(h, {{"retry"}}));
    EXPECT_EQ(h.rootLabel(), c.label);
    ASSERT_TRUE(h.untilClip(c.scene, c.e - 1, 3000));
    ASSERT_EQ(input(h, c.wrong), "");
    EXPECT_EQ(h.rootLabel(), c.wrongLabel);

    // Untouched, entering E closes the window.
    ASSERT_TRUE(routes::walk(h, {{"retry"}}));
    ASSERT_TRUE(h.untilClip(c.scene, c.e - 1, 3000));
    ASSERT_TRUE(routes::soundPlaying(h, sound));
    h.tick();
    if (c.miss) {
        EXPECT_EQ(h.rootLabel(), c.miss);
        EXPECT_EQ(h.findClip(c.scene), nullptr);
        EXPECT_EQ(routes::soundPlaying(h, sound), !c.missStopsSounds);
    } else {
        // The pick scene stays, its options dead, and runs on into the debris and its fail screen.
        EXPECT_EQ(h.rootLabel(), c.label);
        ASSERT_NE(h.findClip(c.scene), nullptr);
        EXPECT_EQ(h.findClip(c.scene)->currentFrame(), c.e);
        ASSERT_EQ(input(h, c.wrong), "");
        EXPECT_EQ(h.rootLabel(), c.label);
        ASSERT_TRUE(h.untilClip(c.scene, PickTransScene::kStopFrame, 100));
        h.tick(5);
        EXPECT_EQ(h.findClip(c.scene)->currentFrame(), PickTransScene::kStopFrame);
        EXPECT_FALSE(h.findClip(c.scene)->isPlaying());
        EXPECT_NE(h.findClip("FAILDebrisTimeOut"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TimedChoiceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.scene); });

// The right options of the chain, in order: each stops the scene's sound except the rock, whose
// sound runs on into the climb out of the pit.
TEST(TimedChoices, RightOptionsStopSoundsExceptTheRock) {
    struct Right {
        const char* scene;
        const char* label;
        bool stops;
    };
    const Right rights[] = {{"bustinFirstScene", "timedram", true}, {"timed2scene", "shield", true},
                            {"timed3Scene", "towcable", true},      {"Timed4Scene", "rock", false},
                            {"timed5Scene", "bubble", true},        {"TFinalScene", "diamondkick", true}};
    GameHarness h;
    ASSERT_TRUE(routes::toFirstChoice(h));
    ASSERT_TRUE(routes::walk(h, {{"bustin"}}));
    for (size_t i = 0; i < std::size(rights); ++i) {
        SCOPED_TRACE(rights[i].scene);
        const Step& step = routes::kBustRoute[i + 1];
        ASSERT_TRUE(routes::waitLive(h, step.button));
        ASSERT_TRUE(routes::soundPlaying(h, sceneSound(rights[i].scene)));
        ASSERT_EQ(input(h, step), "");
        EXPECT_EQ(h.rootLabel(), rights[i].label);
        EXPECT_EQ(routes::soundPlaying(h, sceneSound(rights[i].scene)), !rights[i].stops);
    }
}

// A press option is taken the moment the finger touches it: the harness lifts the pointer away
// from every button, and the choice stands.
TEST(TimedChoices, PressOptionsFireOnTouch) {
    GameHarness h;
    ASSERT_TRUE(routes::toFirstChoice(h));
    ASSERT_TRUE(routes::walkRoute(h, routes::kBustRoute, 4));
    ASSERT_TRUE(routes::waitLive(h, "rock"));
    Button* rock = h.findButton("rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_FALSE(rock->hasEventListener(EventType::Click));
    EXPECT_EQ(rock->listenerNames(EventType::MouseDown), std::vector<std::string>{"rockbuttonClicked"});
    ASSERT_EQ(h.press("rock"), "");
    EXPECT_EQ(h.rootLabel(), "rock");
    EXPECT_NE(h.findClip("RockScene"), nullptr);
}

// The scene after the ram plays the second timed choice on its frame 404.
TEST(TimedChoices, Timed1CorrectLeadsToTheSecondChoice) {
    GameHarness h;
    ASSERT_TRUE(routes::toFirstChoice(h));
    ASSERT_TRUE(routes::walkRoute(h, routes::kBustRoute, 2));
    ASSERT_TRUE(h.untilClip("Timed1Correct", 403, 500));
    EXPECT_EQ(h.rootLabel(), "timedram");
    h.tick();
    EXPECT_EQ(h.rootLabel(), "timed2");
    EXPECT_NE(h.findClip("timed2scene"), nullptr);
}

} // namespace
} // namespace mg
