// Sharing a fail's punchline from its screen: the card (the picture panel on the holding frame,
// under the game's band) with the subtitle in the player's language; the record untouched; the
// control says where the picture went or that it could not go.
#include <gtest/gtest.h>

#include "hosts/headless/harness.h"
#include "scenes/share.h"
#include "tests/game/scene_routes.h"

using namespace mg;

namespace {

using routes::Step;

::testing::AssertionResult toFail(GameHarness& h) {
    // Returns once the last choice is taken, while the fail may still be playing, so callers wait
    // for the share button themselves.
    return routes::walk(h, {Step{"playbutton"}, Step{"afterAdBtn"}, Step{"skipbutton"}, Step{"sneakin"},
                            Step{"antigravity"}});
}

// The label of the control's current frame tells how the last share went; without the control on
// the screen it is "".
std::string controlPage(GameHarness& h) {
    Clip* c = h.findClip("ShareFail");
    return c && c->currentLabel() ? *c->currentLabel() : "";
}

} // namespace

TEST(ShareFail, TheScreenSharesItsPunchlineAndTheRecordStaysAsItWas) {
    GameHarness h;
    ASSERT_TRUE(toFail(h));
    // The wait matters for the next checks too: by the time the button is there, the fail's clip
    // has reached its last frame.
    ASSERT_TRUE(h.untilButton("sharebutton", 400)) << "the control comes with the punchline";
    Clip* fail = h.findClip("FAILAntiGrav");
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(fail->currentFrame(), fail->totalFrames()) << "on the holding frame";
    // Both the stored text and the total in memory are kept from before the tap, since a change
    // could show in one and not yet in the other.
    auto stored = h.platform().storageRead("Marrowgate");
    double total = h.root()->sd.get("totalfails");
    ASSERT_EQ(h.tap("sharebutton"), "");
    ASSERT_EQ(h.platform().shared.size(), 1u);
    // A reference into the list of shared pictures, good only while no further picture is added;
    // this test shares once.
    const NullPlatform::SharedPicture& p = h.platform().shared[0];
    EXPECT_EQ(p.fileName, "marrowgate-fail-antigrav.png");
    EXPECT_EQ(p.width, 1120);
    EXPECT_EQ(p.height, 792);
    // Compared as a whole, so an added title or link would fail here.
    EXPECT_EQ(p.text, "The anti-gravity works. You float away for good.") << "the subtitle, and only it";
    EXPECT_GT(p.items, 5u);
    EXPECT_EQ(controlPage(h), "saved");
    EXPECT_EQ(h.platform().storageRead("Marrowgate"), stored) << "sharing writes nothing";
    EXPECT_EQ(h.root()->sd.get("totalfails"), total);
    // tap answers with an empty text when it worked, so this also shows that sharing left nothing
    // over the retry button.
    ASSERT_EQ(h.tap("retry"), "") << "the screen's own buttons are as they were";
}

TEST(ShareFail, TheSubtitleGoesInThePlayersLanguage) {
    GameHarness h;
    // The language is chosen before the fail is played, so the punchline is shown in it from the
    // start.
    ASSERT_TRUE(routes::walk(h, {Step{"langBtn7"}})); // Deutsch
    ASSERT_TRUE(toFail(h));
    ASSERT_TRUE(routes::take(h, {"sharebutton"}, 400));
    ASSERT_EQ(h.platform().shared.size(), 1u);
    std::string text = h.platform().shared[0].text;
    EXPECT_FALSE(text.empty());
    // Only a difference from the English line is asked for, so the translation can be reworded
    // without touching this test.
    EXPECT_NE(text, "The anti-gravity works. You float away for good.") << text;
    // The card is built here directly so that the texts in its draw list can be looked at one by
    // one.
    PunchlineCard card = punchlineCard(h.player(), h.findClip("FAILAntiGrav")->def(), 35);
    for (const DrawItem& d : card.list.items)
        if (d.op == DrawOp::Text) {
            // The language is a C string, so the characters are compared and not the pointers.
            EXPECT_STRNE(d.style.lang, "") << "every text says its language";
        }
}

TEST(ShareFail, APictureThatCouldNotGoSaysSo) {
    HostOptions o;
    o.filesDir = "/nonexistent";
    GameHarness h(o);
    // This writer ignores the picture and returns an error text, so the failure does not depend on
    // the disk of the machine running the test.
    h.platform().setPictureWriter(
        [](const DrawList&, float, float, const std::string&) { return std::string("disk full"); });
    ASSERT_TRUE(toFail(h));
    ASSERT_TRUE(routes::take(h, {"sharebutton"}, 400));
    EXPECT_EQ(controlPage(h), "failed");
    // The writer is still the failing one, so only the tap is checked here, not a second outcome.
    ASSERT_TRUE(routes::take(h, {"sharebutton"})) << "and the button still shares";
}
