// The focus ring: what can take the focus, its order, moving it, activating through it exactly as
// a finger would, and the looks of a button under the hand.
#include <gtest/gtest.h>

#include "runtime/player.h"

using namespace mg;

namespace {

// By default a button stands on frames 1 and 2 and is gone on 3, which lets a test empty the
// screen by moving the root there. The fill is opaque, and the drawing test relies on that to find
// a button's face.
Placement button(int depth, const std::string& name, Rect r, int first = 1, int last = 2) {
    Placement p;
    p.depth = depth;
    p.name = name;
    p.kind = PlacementKind::Button;
    p.rect = r;
    p.first = first;
    p.last = last;
    p.fill = Color{245, 210, 80, 255};
    return p;
}

// A screen of buttons: a row of three (given out of order), one below, one behind another, one
// that takes no input, one without a handler, and on frame 2 only a cover over the middle one.
struct FocusFixture {
    ContentLibrary lib;
    ClassRegistry reg;
    NullPlatform platform;
    std::unique_ptr<Player> player;
    // What the handlers did, in order. They write to it through "this", so the fixture must stay
    // where it was built.
    std::vector<std::string> log;

    FocusFixture() {
        ClipDef root;
        root.name = "Root";
        root.frames = 3;
        root.placements = {
            button(1, "right", {700, 100, 100, 60}),       button(2, "left", {100, 110, 100, 50}),
            button(3, "middle", {400, 95, 100, 70}),       button(4, "below", {400, 300, 100, 60}),
            button(5, "under", {700, 300, 100, 60}),       button(6, "over", {690, 290, 120, 80}),
            button(7, "inert", {100, 300, 100, 60}),       button(8, "idle", {100, 420, 100, 60}),
            button(9, "cover", {380, 80, 140, 100}, 2, 2),
        };
        // Index 6 is "inert", the seventh button. It gets a tap handler below like the others, so
        // that only this flag can keep it out of the ring.
        root.placements[6].hitTest = false;
        lib.addClip(root);
        lib.rootClass = "Root";
        player = std::make_unique<Player>(platform, lib, reg);
        player->start();
        // The root has three frames with different buttons, so it is held on the first and changes
        // only when a test moves it.
        player->root()->stop();
        // "idle" and "cover" are left out on purpose: the first shows that a button without a
        // handler is no target, the second that such a button still blocks the one beneath it.
        for (const char* n : {"right", "left", "middle", "below", "under", "over", "inert"})
            player->root()->attachTap(n, "tapped", [this, n] { log.push_back(std::string("tap ") + n); });
        // "below" has a press handler besides its tap, so a test can tell the key going down from
        // the key coming up.
        player->root()->attachPress("below", "pressed", [this] { log.push_back("press below"); });
    }
    std::vector<std::string> order() {
        std::vector<std::string> out;
        for (auto& t : player->focus().targets())
            out.push_back(t.name);
        return out;
    }
    // An empty name stands for no focus, so a test can compare strings without looking at the
    // optional first.
    std::string focused() {
        auto t = player->focus().current();
        return t ? t->name : "";
    }
    // Posting only queues the key. Dispatching at once lets a test look at the result on its next
    // line.
    void nav(NavKey k) {
        player->postNavigate(k);
        player->dispatchPending();
    }
    void key(bool down) {
        player->postFocusPress(down);
        player->dispatchPending();
    }
};

} // namespace

TEST(FocusRing, HoldsWhatAFingerCouldTapInReadingOrder) {
    FocusFixture fx;
    using V = std::vector<std::string>;
    // The tops of the first row differ (110, 95 and 100), yet it reads from left to right, so the
    // order is by row and not by exact y. "under" is missing because "over" covers it completely.
    EXPECT_EQ(fx.order(), (V{"left", "middle", "right", "below", "over"}))
        << "no input, no handler or covered by another button: not in the ring";
    // On frame 2 the cover spans x 380 to 520 and y 80 to 180, which hides the whole of "middle"
    // at 400 to 500 and 95 to 165.
    fx.player->root()->gotoAndStop(2);
    fx.player->root()->attachTap("over", "tapped", [] {});
    EXPECT_EQ(fx.order(), (V{"left", "right", "below", "over"}))
        << "a button under another one is out of reach";

    Overlay layer;
    // "close" is added first but lies to the right of "rate", so the expected order shows that
    // position counts and not the order of adding.
    layer.hot.push_back({{300, 200, 100, 50}, [] {}, "close"});
    layer.hot.push_back({{100, 200, 100, 50}, [] {}, "rate"});
    fx.player->setOverlay("prompt", layer);
    EXPECT_EQ(fx.order(), (V{"rate", "close"})) << "a service's layer takes the ring for its own controls";
}

TEST(FocusRing, TabWrapsAndArrowsGoToTheNearestOnThatSide) {
    FocusFixture fx;
    EXPECT_FALSE(fx.player->focus().visible());
    fx.nav(NavKey::Next);
    EXPECT_TRUE(fx.player->focus().visible());
    // "over" measures 120 by 80, the largest area on the screen. The key that brings up the ring
    // does not also move it.
    EXPECT_EQ(fx.focused(), "over") << "the first key only shows the ring, on the largest target";
    fx.nav(NavKey::Next);
    EXPECT_EQ(fx.focused(), "left") << "and Tab wraps round to the first in reading order";

    struct Step {
        NavKey key;
        const char* to;
    };
    const Step steps[] = {
        {NavKey::Right, "middle"}, {NavKey::Right, "right"},   {NavKey::Right, "right"}, // nothing further
        {NavKey::Down, "over"},    {NavKey::Left, "below"},    {NavKey::Up, "middle"},
        {NavKey::Next, "right"},   {NavKey::Next, "below"},    {NavKey::Next, "over"},
        {NavKey::Next, "left"},    {NavKey::Previous, "over"},
    };
    // The steps form one walk that begins on "left", each starting where the one before ended, so
    // a new step in the middle changes what the later ones expect.
    for (const Step& s : steps) {
        fx.nav(s.key);
        EXPECT_EQ(fx.focused(), s.to) << "after key " << static_cast<int>(s.key);
    }
}

TEST(FocusRing, ActivatesAsAFingerWouldOnTheFocusedButton) {
    FocusFixture fx;
    fx.nav(NavKey::Next);
    fx.nav(NavKey::Left); // over -> below (the nearest on its left)
    ASSERT_EQ(fx.focused(), "below");
    fx.key(true);
    EXPECT_EQ(fx.log, std::vector<std::string>{"press below"}) << "the press fires as the key goes down";
    // While the key is down the player reports the focused button as pressed, by the same serial
    // the focus holds.
    EXPECT_EQ(fx.player->pressedSerial(), fx.player->focus().current()->serial);
    fx.key(false);
    EXPECT_EQ(fx.log, (std::vector<std::string>{"press below", "tap below"}));

    // A button that goes between the key's down and up is not tapped.
    fx.nav(NavKey::Up);
    ASSERT_EQ(fx.focused(), "middle");
    fx.key(true);
    // The buttons end on frame 2, so "middle" is gone before the key comes up.
    fx.player->root()->gotoAndStop(3); // every button leaves the stage
    fx.key(false);
    // Still the two entries from "below": the release did not reach a button that had left.
    EXPECT_EQ(fx.log.size(), 2u);
    EXPECT_EQ(fx.focused(), "") << "nothing left to focus";
}

TEST(FocusRing, LayerControlIsTappedOnRelease) {
    FocusFixture fx;
    // The layer's control calls back into this counter by reference, so the count is visible right
    // after each dispatch.
    int closed = 0;
    Overlay layer;
    layer.hot.push_back({{300, 200, 100, 50}, [&] { ++closed; }, "close"});
    fx.player->setOverlay("ad", layer);
    // The layer's control is the only target now, so the first key puts the ring on it.
    fx.nav(NavKey::Next);
    fx.key(true);
    EXPECT_EQ(closed, 0);
    fx.key(false);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(fx.log.empty()) << "nothing under the layer was touched";
}

TEST(FocusRing, FollowsTheScreenAndHidesForThePointer) {
    FocusFixture fx;
    fx.nav(NavKey::Next);
    // "right" is straight above "over", where the ring first appears.
    fx.nav(NavKey::Up);
    ASSERT_EQ(fx.focused(), "right");
    fx.nav(NavKey::Left);
    ASSERT_EQ(fx.focused(), "middle");
    // The focused button is covered without a key being pressed, so the ring has to find a new
    // target itself: the largest one left, as when it first appears.
    fx.player->root()->gotoAndStop(2); // the cover takes the middle button out of reach
    EXPECT_EQ(fx.focused(), "over") << "a keyboard player lands on the main action of what is left";

    // A screen that scrolls with the arrows keeps them from the ring.
    fx.player->stage().addEventListener(EventType::Navigate, &fx, "scroll", [](Event& e) {
        // Only the right arrow is claimed. Other keys pass through the listener unchanged and
        // still move the ring.
        if (e.keyCode == static_cast<int>(NavKey::Right)) e.preventDefault();
    });
    fx.nav(NavKey::Right);
    EXPECT_EQ(fx.focused(), "over");
    // On frame 2 the order is left, right, below, over, so one step back from "over" is "below".
    fx.nav(NavKey::Previous);
    EXPECT_EQ(fx.focused(), "below");

    // (5, 5) is off every button: touching the stage anywhere is enough to put the ring away.
    fx.player->postPointerDown(5, 5);
    fx.player->postPointerUp(5, 5);
    fx.player->dispatchPending();
    EXPECT_FALSE(fx.player->focus().visible());
    EXPECT_TRUE(fx.player->pointerHeldOffButtons() == false);
}

TEST(FocusRing, DrawsTheRingAndTheHandOnAButton) {
    FocusFixture fx;
    // Draws afresh and finds a face by its exact corner and full opacity, so half-transparent
    // items are passed over. It gives nothing when no item matches, so a caller that dereferences
    // it must name a corner where a button stands.
    auto faceOf = [&](float x, float y) -> std::optional<Color> {
        fx.player->draw();
        for (auto& d : fx.player->drawList().items)
            if (d.op == DrawOp::Path && d.x == x && d.y == y && d.fill.a == 255) return d.fill;
        return std::nullopt;
    };
    Color idle = *faceOf(100, 110);

    fx.player->postPointerMove(150, 130);
    fx.player->dispatchPending();
    Color hover = *faceOf(100, 110);
    // Summing the channels compares brightness without fixing the exact shade.
    EXPECT_GT(hover.r + hover.g + hover.b, idle.r + idle.g + idle.b) << "under the mouse: lighter";

    fx.player->postPointerDown(150, 130);
    fx.player->dispatchPending();
    EXPECT_TRUE(fx.player->pointerHeldOffButtons() == false);
    Color held = *faceOf(100, 110);
    EXPECT_LT(held.r + held.g + held.b, idle.r + idle.g + idle.b) << "held down: darker";
    fx.player->postPointerUp(150, 130);
    // The pointer also has to leave the button: after the release alone it would still be over it
    // and show the hover colour.
    fx.player->postPointerMove(20, 520);
    fx.player->dispatchPending();
    EXPECT_EQ(*faceOf(100, 110), idle);

    // The ring: nothing until a key, then around the focused button, outside its face.
    fx.player->draw();
    // The count without a ring. The items beyond it on the next draw are the ring, drawn last and
    // so on top.
    size_t before = fx.player->drawList().items.size();
    fx.nav(NavKey::Next);
    fx.player->draw();
    const auto& items = fx.player->drawList().items;
    // The ring is made of two items, and both are checked below.
    ASSERT_EQ(items.size(), before + 2);
    Rect on = fx.player->focus().current()->rect;
    for (size_t i = before; i < items.size(); ++i) {
        EXPECT_GT(items[i].contourCount, 1) << "a ring is an outline, not a filled box";
        // Each outline must stick out on all four sides, so the ring frames the button and does
        // not cover its edge.
        EXPECT_LT(items[i].x, on.x);
        EXPECT_LT(items[i].y, on.y);
        EXPECT_GT(items[i].x + items[i].w, on.x + on.w);
        EXPECT_GT(items[i].y + items[i].h, on.y + on.h);
    }

    // A finger held on the stage itself, off every button.
    fx.player->postPointerDown(20, 520);
    fx.player->dispatchPending();
    // This is the opposite of the press on "left" above, where a pointer held on a button did not
    // count.
    EXPECT_TRUE(fx.player->pointerHeldOffButtons());
}
