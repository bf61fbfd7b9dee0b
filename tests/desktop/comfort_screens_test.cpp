// The comforts' screens as the desktop draws them, saved as PNG beside the game's own screenshots:
// the settings over the title, the medals screen's counts, the story map, the focus ring on a
// choice and a fail screen's count out of forty.
#include <gtest/gtest.h>

#include <string>

#include "canvas.h"
#include "hosts/headless/harness.h"
#include "runtime/player.h"
#include "shell/root_timeline.h"

namespace mg::desktop {
namespace {

using testing::Canvas;

std::string shoot(GameHarness& h, const std::string& name) {
    h.player().draw();
    Canvas canvas(960, 540);
    canvas.draw(h.player().drawList());
    std::string path = testing::screenshotDir() + "/" + name + ".png";
    EXPECT_TRUE(canvas.savePng(path)) << path;
    return path;
}

bool drawsText(GameHarness& h, const std::string& s) {
    h.player().draw();
    for (const DrawItem& d : h.player().drawList().items)
        if (d.op == DrawOp::Text && d.text == s) return true;
    return false;
}

// A player some way in: a few fails of each path, one ending, two paintings.
const char* kSomeProgress = R"({"totalfails":9,"uniquefails":8,"basket":1,"lance":1,"timed1miss":1,
  "gravity":1,"jumble":1,"tranq":1,"gun":1,"cheese":1,"aggressiveach":1,"uniqueach":0,
  "zeuspainting":1,"luigipainting":1,"paintings":2})";

} // namespace

TEST(ComfortScreens, SettingsOverTheTitle) {
    GameHarness h;
    ASSERT_TRUE(h.untilButton("settingsbutton", 2000));
    h.tick(6);
    shoot(h, "title-settings-button");
    ASSERT_EQ(h.tap("settingsbutton"), "");
    ASSERT_EQ(h.tap("assist1"), "");
    h.tick();
    EXPECT_TRUE(drawsText(h, "Timed choices"));
    EXPECT_NE(h.tap("playbutton"), "") << "the title under the settings is out of reach";
    shoot(h, "settings");
    ASSERT_EQ(h.tap("settingsback"), "");
    EXPECT_EQ(h.tap("playbutton"), "");
}

TEST(ComfortScreens, MedalsCountsAndTheStoryMap) {
    GameHarness h;
    h.platform().storageWrite("Marrowgate", kSomeProgress);
    ASSERT_TRUE(h.untilButton("medalsbutton", 2000));
    ASSERT_EQ(h.tap("medalsbutton"), "");
    h.tick(3);
    EXPECT_TRUE(drawsText(h, "8/40"));
    EXPECT_TRUE(drawsText(h, "1/11"));
    EXPECT_TRUE(drawsText(h, "2/7"));
    shoot(h, "medals-counts");
    ASSERT_EQ(h.tap("mapbutton"), "");
    h.tick();
    shoot(h, "story-map");
    // Scrolled down and along to the sneak-in paths.
    for (int i = 0; i < 3; ++i)
        h.player().postNavigate(NavKey::Down);
    h.player().postNavigate(NavKey::Right);
    h.player().dispatchPending();
    h.tick();
    shoot(h, "story-map-scrolled");
}

TEST(ComfortScreens, FocusRingOnAChoiceAndTheFailCountOutOfForty) {
    GameHarness h;
    ASSERT_TRUE(h.untilFrame(19));
    h.root()->playRoot("firstchoice");
    h.tick(3);
    h.player().postNavigate(NavKey::Next); // shows the ring on the screen's main action
    h.player().dispatchPending();
    h.tick();
    ASSERT_TRUE(h.player().focus().current());
    EXPECT_EQ(h.player().focus().current()->name, "bustin");
    shoot(h, "focus-ring");

    h.root()->playRoot("antigrav");
    ASSERT_TRUE(h.untilButton("retry", 200));
    h.tick(20);
    EXPECT_TRUE(drawsText(h, "/40"));
    shoot(h, "fail-out-of-forty");
}

} // namespace mg::desktop
