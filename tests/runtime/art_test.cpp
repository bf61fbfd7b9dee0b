// The art model: easings against CSS's curves, strokes turned into outlines that cover exactly
// the stroke, transforms about a pivot, symbols in step with their parent, and taps on buttons
// under a turned parent.
#include <gtest/gtest.h>

#include <cmath>

#include "content/loader.h"
#include "runtime/art.h"
#include "runtime/keys.h"
#include "runtime/painter.h"
#include "runtime/player.h"

using namespace mg;

namespace {

// The non-zero winding number of a Path item around a point: how a host decides what it fills.
int winding(const DrawList& list, const DrawItem& d, float x, float y) {
    // The offset counts floats, not points: "at" starts at the item's pointOffset and moves on by
    // 2 * n after each contour, so the contours of one item must lie back to back in list.points.
    int w = 0, at = d.pointOffset;
    for (int c = 0; c < d.contourCount; ++c) {
        int n = list.contours[size_t(d.contourOffset + c)];
        const float* p = list.points.data() + at;
        // j trails i and starts at the last point, so the first edge tested is the one that closes
        // the contour. An empty contour runs no edges.
        for (int i = 0, j = n - 1; i < n; j = i++) {
            float x0 = p[2 * j], y0 = p[2 * j + 1], x1 = p[2 * i], y1 = p[2 * i + 1];
            // The sign tells on which side of the edge the point lies. For the edge (10,0) to
            // (10,10) and the point (5,5) it is 0 * 5 - (5 - 10) * 10 = 50, and as the edge spans
            // y = 5 going down the screen, w goes up by one.
            float side = (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0);
            // One end is compared with <= and the other with >, so a corner exactly at height y is
            // not counted twice where two edges meet, and a level edge counts for nothing.
            if (y0 <= y && y1 > y && side > 0) ++w;
            if (y1 <= y && y0 > y && side < 0) --w;
        }
        at += 2 * n;
    }
    return w;
}

float distToSegment(float px, float py, float x0, float y0, float x1, float y1) {
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    // Clamping keeps the nearest point on the segment: for (0,0) to (100,0) and the point (120,0),
    // u is 1.2 and becomes 1, which gives 20. A segment of no length takes u = 0 and measures to
    // its single point instead of dividing by zero.
    float u = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(px - (x0 + u * dx), py - (y0 + u * dy));
}

constexpr Color kInk{27, 27, 31, 255};

} // namespace

TEST(Easing, MatchesCssTimingFunctions) {
    // Reference values of CSS's curves, solved to high precision elsewhere.
    struct Case {
        const char* name;
        // u is the share of the time gone by and expect the share of the change reached, which may
        // pass 1. For the steps at u = 0.3, steps(4) has finished one step of four and gives 0.25,
        // while "start" jumps at once and gives 2/4. With jump-none three steps share two jumps,
        // so 0.5 gives 1/2; with jump-both they share four, so 0.1 gives 1/4.
        float u, expect;
    } cases[] = {
        {"linear", 0.3f, 0.3f},
        {"ease", 0.25f, 0.4085f},
        {"ease", 0.5f, 0.8024f},
        {"ease", 0.9f, 0.9943f},
        {"ease-in", 0.25f, 0.0935f},
        {"ease-in", 0.5f, 0.3154f},
        {"ease-in", 0.9f, 0.8394f},
        {"ease-out", 0.1f, 0.1606f},
        {"ease-out", 0.5f, 0.6846f},
        {"ease-out", 0.75f, 0.9065f},
        {"ease-in-out", 0.25f, 0.1292f},
        {"ease-in-out", 0.5f, 0.5f},
        {"ease-in-out", 0.9f, 0.9803f},
        {"cubic-bezier(0.34, 1.56, 0.64, 1)", 0.5f, 1.0874f}, // overshoots
        {"cubic-bezier(0.34,1.56,0.64,1)", 0.25f, 0.8163f},
        {"step", 0.99f, 0},
        {"step", 1, 1},
        {"steps(4)", 0.3f, 0.25f},
        {"steps(4, start)", 0.3f, 0.5f},
        {"steps(3, jump-none)", 0.5f, 0.5f},
        {"steps(3, jump-both)", 0.1f, 0.25f},
        {"Ease-In-Out", 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        Ease e;
        std::string err;
        // The parse has to succeed before apply means anything, so a failure here ends the test
        // and prints the parser's own message.
        ASSERT_TRUE(parseEase(c.name, e, err)) << c.name << ": " << err;
        EXPECT_NEAR(e.apply(c.u), c.expect, 1e-3) << c.name << " at " << c.u;
        // The end is compared exactly, not within a tolerance: a movement has to land on its next
        // key's value, even after an overshoot or with a step.
        EXPECT_EQ(e.apply(1), 1.0f) << c.name;
    }
}

TEST(Easing, MistakesSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"bounce", "unknown easing \"bounce\""},     {"cubic-bezier(1.2, 0, 1, 1)", "between 0 and 1"},
        {"cubic-bezier(0.2, 0, 1)", "four numbers"}, {"steps(0)", "whole number of steps"},
        {"steps(2.5)", "whole number of steps"},     {"steps(3, middle)", "jump position"},
        {"steps(1, jump-none)", "at least 2"},
    };
    for (const Case& c : cases) {
        Ease e;
        std::string err;
        EXPECT_FALSE(parseEase(c.text, e, err)) << c.text;
        // Just a fragment of the message is looked for, so the wording around it can change, but
        // the words that point at the mistake must stay.
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << " -> " << err;
    }
}

TEST(Keys, EachKeyEasesTowardsTheNext) {
    std::vector<ShapeKey> keys(3);
    keys[0].frame = 1;
    keys[0].x = 0;
    std::string err;
    // The ease is set on the key that begins the span, so this one shapes frames 1 to 11 and says
    // nothing about 11 to 21.
    ASSERT_TRUE(parseEase("ease-in", keys[0].ease, err));
    keys[1].frame = 11;
    keys[1].x = 100;
    keys[2].frame = 21;
    keys[2].x = 200; // linear from 11 to 21
    // Frame 6 is (6 - 1) / 10 = 0.5 of the way, where ease-in has reached 0.3154, so x is 31.54 of
    // 100. The span of 100 also turns the easing table's tolerance of 1e-3 into 0.1.
    EXPECT_NEAR(interpolate(keys, 6).x, 31.54f, 0.1f) << "ease-in at half way";
    EXPECT_FLOAT_EQ(interpolate(keys, 16).x, 150);
    EXPECT_FLOAT_EQ(interpolate(keys, 0).x, 0) << "before the first key it holds";
    EXPECT_FLOAT_EQ(interpolate(keys, 99).x, 200) << "after the last key it holds";
}

TEST(Transform, TurnsAndScalesAboutThePivot) {
    ShapeKey k;
    k.x = 100;
    k.y = 50;
    k.w = 40;
    k.h = 20;
    k.rot = 90;
    Transform t = keyTransform(k); // about the middle of the box, (20, 10)
    // The pivot stays put, so the middle lands on (100 + 20, 50 + 10). The corner lies (-20, -10)
    // from it; a quarter turn with y pointing down makes that (10, -20), hence (130, 40).
    Point centre = t.map(20, 10), corner = t.map(0, 0);
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 60, 1e-4);
    EXPECT_NEAR(corner.x, 130, 1e-4) << "clockwise on screen: the top left comes to the top right";
    EXPECT_NEAR(corner.y, 40, 1e-4);
    k.rot = 0;
    k.sx = 2;
    k.px = 0;
    k.py = 0;
    // With the pivot at the top left and no turn, only x is doubled: 40 * 2 + 100 = 180 and 20 +
    // 50 = 70.
    Point far = keyTransform(k).map(40, 20);
    EXPECT_NEAR(far.x, 180, 1e-4);
    EXPECT_NEAR(far.y, 70, 1e-4);
    Transform inv;
    ASSERT_TRUE(t.invert(inv));
    // t was computed before k was changed, so it still holds the quarter turn, and its inverse
    // must bring the turned corner back to (0, 0).
    Point back = inv.map(corner.x, corner.y);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    EXPECT_FALSE(Transform::scale(0, 1).invert(inv)) << "a flat transform maps nothing back";
}

// The outline of a stroke covers every point within half the width of the line and nothing
// further, through the corners of each join.
TEST(Painter, StrokesBecomeOutlinesWithTheirJoinsAndCaps) {
    // Three segments with a right angle at (100, 0), a sharp corner at (100, 80) and free ends at
    // (0, 0) and (30, 30).
    const float pts[] = {0, 0, 100, 0, 100, 80, 30, 30};
    const int n = 4;
    struct Case {
        LineJoin join;
        LineCap cap;
    } cases[] = {{LineJoin::Round, LineCap::Round},
                 {LineJoin::Bevel, LineCap::Butt},
                 {LineJoin::Miter, LineCap::Square}};
    for (const Case& c : cases) {
        DrawList list;
        Painter painter;
        painter.begin(list);
        StrokeStyle st;
        st.width = 10;
        st.join = c.join;
        st.cap = c.cap;
        painter.strokePolyline(pts, n, false, Transform::translate(200, 100), kInk, st);
        // The whole stroke has to be one item, since the coverage below is asked of items[0]
        // alone.
        ASSERT_EQ(list.items.size(), 1u);
        const DrawItem& d = list.items[0];
        EXPECT_EQ(d.op, DrawOp::Path);
        EXPECT_EQ(d.fill, kInk);
        int miss = 0, spill = 0;
        // A grid of samples 1.5 apart, reaching 20 beyond most sides of the line, compares the
        // true distance to the line with what the outline fills.
        for (float y = -20; y <= 100; y += 1.5f)
            for (float x = -20; x <= 120; x += 1.5f) {
                float dist = 1e9f;
                for (int i = 0; i + 1 < n; ++i)
                    dist = std::min(dist, distToSegment(x, y, pts[2 * i], pts[2 * i + 1], pts[2 * i + 2],
                                                        pts[2 * i + 3]));
                // The stroke was moved by (200, 100), so the sample is moved by the same amount
                // before it is looked up in the outline.
                bool in = winding(list, d, x + 200, y + 100) != 0;
                // A square cap's corner lies 5 * sqrt(2), about 7.1, from the end of the line, so
                // a radius of 8 takes in the whole area where caps differ.
                bool nearEnd =
                    std::hypot(x - pts[0], y - pts[1]) < 8 || std::hypot(x - pts[6], y - pts[7]) < 8;
                // The radius must hold the longest miter. The corner at (100, 80) is about 54
                // degrees, so its tip lies 5 / sin(27), about 11, away.
                bool nearCorner = std::hypot(x - 100, y) < 12 || std::hypot(x - 100, y - 80) < 12;
                // The outline is the stroke to within flattening, except where a bevel cuts a
                // corner, a miter or square cap adds one, or a butt cap stops short.
                if (dist < 4.7f && !in && (c.cap != LineCap::Butt || !nearEnd) &&
                    (c.join != LineJoin::Bevel || !nearCorner))
                    ++miss;
                // Half the width is 5, and samples from 4.7 to 5.3 are judged neither way, which
                // leaves 0.3 on each side for curves made of straight pieces.
                if (dist > 5.3f && in && (c.join == LineJoin::Round || !nearCorner) &&
                    (c.cap == LineCap::Round || !nearEnd))
                    ++spill;
            }
        EXPECT_EQ(miss, 0) << "join " << int(c.join);
        EXPECT_EQ(spill, 0) << "join " << int(c.join);
        // The ends: a butt cap stops at the end, a square one goes half the width beyond.
        bool beyond = winding(list, d, 200 - 3, 100) != 0;
        // The point lies 3 before the start of the line, within the 5 that round and square caps
        // both add.
        EXPECT_EQ(beyond, c.cap != LineCap::Butt) << "cap " << int(c.cap);
        // The miter join fills the outer corner; a bevel cuts it.
        bool corner = winding(list, d, 200 + 104, 100 - 4) != 0;
        // (104, -4) is about 5.7 from the corner, so a round join leaves it out as well; only the
        // miter, whose tip is at (105, -5), reaches it.
        EXPECT_EQ(corner, c.join == LineJoin::Miter) << "join " << int(c.join);
    }
}

TEST(Painter, ShapesComeAsFilledPathsInStageCoordinates) {
    DrawList list;
    Painter painter;
    painter.begin(list);
    // The square is turned about its own middle, which comes to (120, 120), so its corners lie 20
    // * sqrt(2), about 28.3, straight above, below and beside that point.
    Transform turned = Transform::place(100, 100, 45, 1, 1, 20, 20);
    const Color none{0, 0, 0, 0};
    painter.rect(0, 0, 40, 40, turned, Color{255, 0, 0, 255}, none, StrokeStyle{});
    painter.ellipse(300, 100, 100, 100, Transform{}, none, kInk, 10); // a ring, hollow inside
    // Each shape has one paint with zero alpha, and two items in all means that such a paint adds
    // no item of its own.
    ASSERT_EQ(list.items.size(), 2u);
    const DrawItem& diamond = list.items[0];
    EXPECT_EQ(diamond.pointCount, 4);
    EXPECT_NEAR(diamond.x, 120 - 20 * std::sqrt(2.0f), 1e-3) << "the box is the turned square's bounds";
    EXPECT_NEAR(diamond.w, 40 * std::sqrt(2.0f), 1e-3);
    EXPECT_NE(winding(list, diamond, 120, 120 - 27), 0) << "the top corner after a turn of 45 degrees";
    // A point is inside the diamond when its distances across and down from the middle add up to
    // at most 28.3; here they are 18 + 18 = 36.
    EXPECT_EQ(winding(list, diamond, 102, 102), 0) << "the old corner is empty";
    const DrawItem& ring = list.items[1];
    EXPECT_EQ(ring.contourCount, 2);
    // The stroke of 10 runs from radius 45 to 55 about (350, 150). The two contours must cancel in
    // the winding sum for the middle to stay empty; the next two points, at distances 49 and 57,
    // lie in the ring and beyond it.
    EXPECT_EQ(winding(list, ring, 350, 150), 0) << "the middle of a stroked ellipse stays empty";
    EXPECT_NE(winding(list, ring, 350, 101), 0);
    EXPECT_EQ(winding(list, ring, 350, 93), 0);
}

// Nothing is allocated once the buffers are warm: the same picture drawn again reuses them.
TEST(Painter, ReusesItsBuffers) {
    DrawList list;
    Painter painter;
    const float pts[] = {0, 0, 50, 10, 90, 60, 20, 80};
    auto frame = [&] {
        list.clear();
        painter.begin(list);
        StrokeStyle st;
        st.width = 6;
        painter.strokePolyline(pts, 4, true, Transform::rotate(30), kInk, st);
        painter.ellipse(0, 0, 60, 30, Transform::rotate(10), Color{1, 2, 3, 255}, kInk, 3);
    };
    frame();
    // The address is kept along with the capacity, because a new buffer of the same size would
    // pass a check on capacity alone. The first frame may allocate; the second may not.
    const float* points = list.points.data();
    size_t capacity = list.points.capacity();
    frame();
    EXPECT_EQ(list.points.data(), points);
    EXPECT_EQ(list.points.capacity(), capacity);
}

TEST(Symbols, PlayInStepWithTheirParent) {
    SymbolDef sym;
    sym.frames = 4;
    Shape use;
    use.first = 10;
    struct Case {
        SymbolPlay play;
        int start, parentFrame, expect;
    } cases[] = {
        {SymbolPlay::Loop, 1, 10, 1},   {SymbolPlay::Loop, 1, 13, 4}, {SymbolPlay::Loop, 1, 14, 1},
        {SymbolPlay::Loop, 3, 12, 1},   {SymbolPlay::Once, 1, 20, 4}, {SymbolPlay::Once, 2, 11, 3},
        {SymbolPlay::Single, 3, 25, 3},
    };
    // A loop counts on from its start frame and wraps at 4: start 3 on parent frame 12 is two
    // frames in, so 3, 4, then 1. Once stops at the last frame, so ten frames in still shows 4.
    // Single keeps its start frame whatever the parent does.
    for (const Case& c : cases) {
        use.play = c.play;
        use.start = c.start;
        EXPECT_EQ(sym.frameFor(use, c.parentFrame), c.expect)
            << "play " << int(c.play) << " start " << c.start << " on " << c.parentFrame;
    }
}

namespace {

struct Scene {
    ContentLibrary lib;
    ClassRegistry reg;
    NullPlatform platform;
    // Declared last, so the player is destroyed first, while the platform, library and registry it
    // was built with still exist.
    std::unique_ptr<Player> player;
    explicit Scene(const std::string& clips) {
        auto r = content::loadTexts(
            {{"index.json", R"({"stage": {"root": "Root"}, "files": ["a.json"]})"}, {"a.json", clips}}, lib);
        // A constructor cannot use ASSERT, which returns from the function it is in, so a failed
        // load is reported here and the set-up carries on.
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        player = std::make_unique<Player>(platform, lib, reg);
        player->start();
    }
};

} // namespace

// A button inside a clip turned a quarter round and scaled is found where it is drawn.
TEST(HitTest, FindsButtonsThroughTheirParentsTransforms) {
    Scene s(R"({"clips": {
        "Root": {"frames": 1, "children": [{"depth": 1, "name": "panel", "clip": "Panel", "x": 400, "y": 300, "rot": 90, "sx": 2, "sy": 2}]},
        "Panel": {"frames": 1, "children": [{"depth": 1, "name": "go", "button": [0, 0, 50, 10]}]}}})");
    Button* go = s.player->root()->childClip("panel")->childButton("go");
    ASSERT_NE(go, nullptr);
    // The button's local (25, 5) is drawn at (400 - 10, 300 + 50).
    EXPECT_EQ(s.player->hitTest(390, 350), go);
    // This is near the button's far corner: (-19, 98) from the panel's origin, undone by the turn
    // and the scale of 2, is local (49, 9.5) in a box of 50 by 10.
    EXPECT_EQ(s.player->hitTest(400 - 19, 300 + 98), go);
    EXPECT_EQ(s.player->hitTest(450, 305), nullptr) << "where it would be unturned";
    // One pixel right of the panel's origin is local y = -0.5, just off the button's edge.
    EXPECT_EQ(s.player->hitTest(401, 350), nullptr);
}

// A placement's keys move the instance over its parent's frames, and its taps go with it.
TEST(HitTest, FollowsAKeyedPlacement) {
    Scene s(R"({"clips": {
        "Root": {"frames": 20, "children": [{"depth": 1, "name": "b", "button": [0, 0, 20, 20],
                 "keys": [{"f": 1, "x": 0, "y": 0, "ease": "step"}, {"f": 10, "x": 500, "rot": 180, "px": 10, "py": 10}]}]}}})");
    EXPECT_NE(s.player->hitTest(5, 5), nullptr);
    // Ten ticks take the root from frame 1 to 11, one past the last key, whose values then hold.
    for (int i = 0; i < 10; ++i)
        s.player->tick();
    ASSERT_EQ(s.player->root()->currentFrame(), 11);
    EXPECT_EQ(s.player->hitTest(5, 5), nullptr);
    // A half turn about (10, 10) lays the square on itself, so it covers x from 500 to 520, and
    // this point is the button's local (5, 5).
    EXPECT_NE(s.player->hitTest(515, 15), nullptr);
}
