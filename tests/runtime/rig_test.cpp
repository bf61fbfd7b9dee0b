// The stick-figure rig: joints tween the shorter way round, props follow the hand that holds
// them, squash keeps the feet on the floor, and a figure with only a pose still walks.
#include <gtest/gtest.h>

#include <cmath>

#include "content/loader.h"
#include "runtime/art.h"
#include "runtime/keys.h"
#include "runtime/rig.h"

using namespace mg;

namespace {

struct Lib {
    ContentLibrary lib;
    explicit Lib(const std::string& a) {
        auto r = content::loadTexts(
            {{"index.json", R"({"stage": {"root": "Root"}, "files": ["a.json"]})"}, {"a.json", a}}, lib);
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    }
    const Shape& art(size_t i) const { return lib.clip("Root")->art.at(i); }
};

DrawList drawn(const Shape& s, int frame) {
    DrawList list;
    Painter p;
    p.begin(list);
    drawShape(p, s, frame, Transform{}, 1);
    return list;
}

// The bounds of every Path item of a colour.
Rect boundsOf(const DrawList& list, Color c) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const DrawItem& d : list.items)
        if (d.op == DrawOp::Path && d.fill == c) {
            x0 = std::min(x0, d.x);
            y0 = std::min(y0, d.y);
            x1 = std::max(x1, d.x + d.w);
            y1 = std::max(y1, d.y + d.h);
        }
    return x1 < x0 ? Rect{} : Rect{x0, y0, x1 - x0, y1 - y0};
}

constexpr Color kInk{27, 27, 31, 255};
constexpr Color kProp{255, 0, 255, 255};

float wrapDeg(float d) {
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360 : d;
}

} // namespace

TEST(Rig, JointsTweenTheShorterWayRound) {
    Lib l(R"({"clips": {"Root": {"frames": 20, "art": [{"type": "figure", "w": 60, "h": 140, "keys": [
        {"f": 1, "torso": 170, "upperArmFront": -10}, {"f": 11, "torso": -170, "upperArmFront": 100}]}]}}})");
    Skeleton sk;
    poseFigure(l.art(0), 6, sk);
    // Half way from 170 to -170 is 180, not 0: the torso points down, not up.
    EXPECT_NEAR(wrapDeg(sk.world[size_t(Bone::Torso)]), 90, 0.01f);
    // A turn of 110 is shorter as it is: 45 on the way.
    EXPECT_NEAR(wrapDeg(sk.world[size_t(Bone::UpperArmFront)] - sk.world[size_t(Bone::Torso)]),
                wrapDeg(180 - 45), 0.01f);
    poseFigure(l.art(0), 11, sk);
    EXPECT_NEAR(wrapDeg(sk.world[size_t(Bone::Torso)]), wrapDeg(-90 - 170), 0.01f);
}

// A prop in the hand is drawn where the hand is, on every frame of a walk, through a turn and
// after the figure turns round; the hand's end is where the arm's stroke ends.
TEST(Rig, APropFollowsTheHandThatHoldsIt) {
    Lib l(R"({
        "symbols": {"Dot": {"art": [{"type": "rect", "x": -2, "y": -2, "w": 4, "h": 4, "fill": "#ff00ff"}]}},
        "clips": {"Root": {"frames": 40, "art": [{"type": "figure", "w": 60, "h": 140, "hold": [{"symbol": "Dot"}],
            "keys": [{"f": 1, "x": 100, "y": 200, "pose": "walk"}, {"f": 12, "rot": 40}, {"f": 24, "x": 400, "flip": true, "rot": 0}]}]}}})");
    const Shape& fig = l.art(0);
    for (int frame : {1, 4, 9, 16, 24, 30}) {
        ShapeKey k = interpolate(fig, frame);
        Skeleton sk;
        poseFigure(fig, frame, sk);
        Point hand = keyTransform(k)
                         .then(figureTransform(k, sk))
                         .map(sk.end[size_t(Bone::HandFront)].x, sk.end[size_t(Bone::HandFront)].y);
        DrawList list = drawn(fig, frame);
        Rect prop = boundsOf(list, kProp);
        ASSERT_GT(prop.w, 0) << "frame " << frame;
        EXPECT_NEAR(prop.x + prop.w / 2, hand.x, 0.05f) << "frame " << frame;
        EXPECT_NEAR(prop.y + prop.h / 2, hand.y, 0.05f) << "frame " << frame;
        // The prop in the near hand is drawn over the arm that holds it.
        EXPECT_EQ(list.items.back().fill, kProp) << "frame " << frame;
    }
    Skeleton a, b;
    poseFigure(fig, 1, a);
    poseFigure(fig, 7, b);
    EXPECT_GT(std::fabs(a.end[size_t(Bone::HandFront)].x - b.end[size_t(Bone::HandFront)].x), 0.05f)
        << "the hand swings as the figure walks";
}

TEST(Rig, SquashKeepsTheFeetOnTheFloor) {
    Lib l(
        R"({"clips": {"Root": {"frames": 10, "art": [{"type": "figure", "x": 100, "y": 100, "w": 60, "h": 140,
        "keys": [{"f": 1}, {"f": 3, "squash": 0.8}, {"f": 5, "squash": 1.05}]}]}}})");
    Rect stand = boundsOf(drawn(l.art(0), 1), kInk);
    Rect squat = boundsOf(drawn(l.art(0), 3), kInk);
    Rect tall = boundsOf(drawn(l.art(0), 5), kInk);
    EXPECT_NEAR(squat.y + squat.h, stand.y + stand.h, 0.01f) << "the feet stay where they stand";
    EXPECT_NEAR(squat.h / stand.h, 0.8f, 0.03f);
    EXPECT_GT(squat.w, stand.w) << "what a squash takes from the height it gives to the width";
    EXPECT_GT(tall.h, stand.h);
    EXPECT_NEAR(stand.y + stand.h, 240 + 2.5f, 0.3f)
        << "feet on the box's bottom edge, with the round of the stroke";
}

// Figures written before the rig: a box and a pose. Walking ones walk, in a cycle; the others hold.
TEST(Rig, AFigureWithOnlyAPoseStillLoadsAndWalks) {
    Lib l(R"({"clips": {"Root": {"frames": 30, "art": [
        {"type": "figure", "pose": "walk", "stroke": "#0e1018", "width": 4, "x": 200, "y": 250, "w": 60, "h": 110},
        {"type": "figure", "pose": "sit", "x": 400, "y": 250, "w": 60, "h": 110}]}}})");
    auto points = [](const DrawList& d) { return d.points; };
    EXPECT_NE(points(drawn(l.art(0), 1)), points(drawn(l.art(0), 4)));
    EXPECT_EQ(points(drawn(l.art(0), 1)), points(drawn(l.art(0), 13))) << "a walk is a cycle of 12 frames";
    EXPECT_EQ(points(drawn(l.art(1), 1)), points(drawn(l.art(1), 4)));
    for (const RigPose& p : builtinPoses())
        EXPECT_NE(l.lib.pose(p.name), nullptr) << p.name;
    EXPECT_EQ(builtinPoses().size(), 10u);
}

TEST(Rig, PartsHangOnTheirBonesAndCharactersDressTheFigure) {
    Lib l(R"({
        "symbols": {"Cap": {"art": [{"type": "rect", "x": -18, "y": -22, "w": 36, "h": 8, "fill": "#2f5fb3"}]}},
        "characters": {"guard": {"stroke": "#1b1b1f", "width": 5, "wear": [{"bone": "head", "symbol": "Cap"}]}},
        "clips": {"Root": {"frames": 10, "art": [{"type": "figure", "character": "guard", "x": 100, "y": 100, "w": 60, "h": 140,
            "keys": [{"f": 1}, {"f": 5, "head": 40}]}]}}})");
    const Color blue{0x2f, 0x5f, 0xb3, 255};
    Rect upright = boundsOf(drawn(l.art(0), 1), blue);
    Rect tilted = boundsOf(drawn(l.art(0), 5), blue);
    ASSERT_GT(upright.w, 0);
    EXPECT_NEAR(upright.w, 36, 0.1f) << "parts are drawn for a figure 140 px tall";
    EXPECT_LT(upright.y + upright.h, 120) << "the cap sits on top of the head";
    EXPECT_GT(tilted.h, upright.h + 10) << "the cap turns with the head";
    EXPECT_EQ(l.art(0).stroke, (Color{0x1b, 0x1b, 0x1f, 255}));
}
