// Art in content files: SVG path data flattened at load, keys with easings, groups, symbols and
// placement motion, and the messages for mistakes in them.
#include <gtest/gtest.h>

#include <cmath>

#include "content/loader.h"
#include "runtime/pathdata.h"
#include "runtime/rig.h"

using namespace mg;

namespace {

// Gathers one contour out of the shared flat array of x y pairs. A contour's offset and count are
// in points, not floats, hence the factor of two: with offset 3, point 1 is read from floats 8 and
// 9. The contour index is not checked, so callers compare the number of contours first.
std::vector<Point> pointsOf(const PathGeometry& g, int contour) {
    std::vector<Point> out;
    const auto& c = g.contours[size_t(contour)];
    for (int i = 0; i < c.count; ++i)
        out.push_back({g.points[size_t(2 * (c.offset + i))], g.points[size_t(2 * (c.offset + i) + 1)]});
    return out;
}

// Loads one content file from memory, beside an index that names Root as the stage's root, and
// returns the error messages. Pass a library to look at what was loaded; without one the content
// goes into a local library that ends with the call, which is enough for tests that read the
// messages alone.
std::vector<std::string> loadErrors(const std::string& a, ContentLibrary* keep = nullptr) {
    ContentLibrary lib;
    auto r = content::loadTexts(
        {{"index.json", R"({"stage": {"root": "Root"}, "files": ["a.json"]})"}, {"a.json", a}},
        keep ? *keep : lib);
    return r.errors;
}

// True when a single message holds every part, in whatever order. Parts spread over two messages
// do not match, so a test proves that the place and the mistake are named together.
bool anyContains(const std::vector<std::string>& errs, const std::vector<std::string>& parts) {
    for (auto& e : errs) {
        bool all = true;
        for (auto& p : parts)
            all = all && e.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Puts one message on each line, for the output of a failed check.
std::string joined(const std::vector<std::string>& errs) {
    std::string s;
    for (auto& e : errs)
        s += e + "\n";
    return s;
}

} // namespace

// Straight commands, absolute and relative, land exactly where SVG puts them.
TEST(PathData, StraightCommandsAbsoluteAndRelative) {
    struct Case {
        const char* d;
        // Relative commands add up from the current point: "m1 1 l2 0 h3 v4" goes 1,1 then 3,1
        // then 6,1 then 6,5. Extra pairs after a small m are relative lines as well. A sign can
        // start the next number without a separator, so "+3-2" is 3 and -2.
        std::vector<std::vector<float>> contours; // x y pairs per contour
        // Z sets this flag and adds no point, so a closed triangle lists three points and not
        // four.
        std::vector<bool> closed;
    } cases[] = {
        {"M0 0 L10 0 L10 10 Z", {{0, 0, 10, 0, 10, 10}}, {true}},
        {"m1 1 l2 0 h3 v4", {{1, 1, 3, 1, 6, 1, 6, 5}}, {false}},
        {"M0,0 H5 V5 H0 z", {{0, 0, 5, 0, 5, 5, 0, 5}}, {true}},
        {"M0 0 10 0 10 10", {{0, 0, 10, 0, 10, 10}}, {false}}, // pairs after M are lines
        {"m5 5 1 0 0 1", {{5, 5, 6, 5, 6, 6}}, {false}},
        {"M0 0L1 0L1 1ZM5 5L6 5L6 6Z", {{0, 0, 1, 0, 1, 1}, {5, 5, 6, 5, 6, 6}}, {true, true}},
        {"M2 2 L4 2 Z l0 3", {{2, 2, 4, 2}, {2, 2, 2, 5}}, {true, false}}, // after Z from the start
        {"M-1.5e1 .5 L+3-2", {{-15, 0.5f, 3, -2}}, {false}},
    };
    for (const Case& c : cases) {
        PathGeometry g;
        std::string err;
        ASSERT_TRUE(parsePathData(c.d, g, err)) << c.d << ": " << err;
        // The counts must match before the loops below index into both sides, so these checks are
        // fatal.
        ASSERT_EQ(g.contours.size(), c.contours.size()) << c.d;
        for (size_t i = 0; i < c.contours.size(); ++i) {
            auto pts = pointsOf(g, int(i));
            ASSERT_EQ(pts.size() * 2, c.contours[i].size()) << c.d << " contour " << i;
            for (size_t k = 0; k < pts.size(); ++k) {
                EXPECT_FLOAT_EQ(pts[k].x, c.contours[i][2 * k]) << c.d;
                EXPECT_FLOAT_EQ(pts[k].y, c.contours[i][2 * k + 1]) << c.d;
            }
            EXPECT_EQ(g.contours[i].closed, c.closed[i]) << c.d;
        }
    }
}

// Curves flatten to points on the curve, ending exactly at their end point.
TEST(PathData, CurvesFlattenOntoTheCurve) {
    struct Case {
        const char* d;
        // In the third row the radius 1 cannot span a chord of 10, so by SVG's rule it is scaled
        // up to 5, the value given here. Its "1010 0" reads as the flags 1 and 0, then x 10 and y
        // 0.
        float cx, cy, r; // every point lies on this circle (0 radius: no check)
        Point end;
        // The Q row's control point at y 10 gives a peak of 5, halfway along, and T mirrors it to
        // -5. In the last row two control points at y 10 give a peak of 0.75 * 10 = 7.5, and S
        // mirrors it too. The limits sit just outside these values.
        float minY, maxY; // the points stay within these
    } cases[] = {
        // A half circle from (0, 0) to (10, 0), sweeping clockwise on screen: over the top.
        {"M0 0 A5 5 0 0 1 10 0", 5, 0, 5, {10, 0}, -5.01f, 0.01f},
        {"M0 0 a5 5 0 0 0 10 0", 5, 0, 5, {10, 0}, -0.01f, 5.01f},
        // Flags written without separators; the radius grows to reach the end point.
        {"M0 0 a1 1 0 1010 0", 5, 0, 5, {10, 0}, -0.01f, 5.01f},
        // A cubic approximating a quarter circle of radius 10 about the origin.
        {"M10 0 C10 5.5228 5.5228 10 0 10", 0, 0, 10, {0, 10}, -0.01f, 10.01f},
        // T reflects Q's control point: the second hump goes the other way.
        {"M0 0 Q5 10 10 0 T20 0", 0, 0, 0, {20, 0}, -5.01f, 5.01f},
        {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", 0, 0, 0, {20, 0}, -7.6f, 7.6f},
    };
    for (const Case& c : cases) {
        PathGeometry g;
        std::string err;
        ASSERT_TRUE(parsePathData(c.d, g, err)) << c.d << ": " << err;
        ASSERT_EQ(g.contours.size(), 1u) << c.d;
        auto pts = pointsOf(g, 0);
        EXPECT_GE(pts.size(), 5u) << c.d << ": a curve is more than a few lines";
        EXPECT_FLOAT_EQ(pts.back().x, c.end.x) << c.d;
        EXPECT_FLOAT_EQ(pts.back().y, c.end.y) << c.d;
        // Both start beyond any value in the table, so the first point replaces them.
        float lo = 1e9f, hi = -1e9f;
        for (const Point& p : pts) {
            if (c.r > 0) {
                // The margin also covers the cubic row, which comes very close to a circle without
                // being one.
                EXPECT_NEAR(std::hypot(p.x - c.cx, p.y - c.cy), c.r, 0.02f) << c.d;
            }
            // The first point has no point before it, so the chord check starts from the second.
            if (c.r > 0 && &p != &pts.front()) {
                // Between two points the chord stays within the flattening tolerance.
                const Point& q = (&p)[-1];
                // The middle of a chord is where it lies farthest inside the circle, so testing
                // that one point bounds the error of the whole segment. Stepping back from the
                // address of p works because the loop takes p by reference from a vector; a copy
                // would have no neighbour.
                float mid = std::hypot((p.x + q.x) / 2 - c.cx, (p.y + q.y) / 2 - c.cy);
                EXPECT_GT(mid, c.r - kFlattenTolerance) << c.d;
            }
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        EXPECT_GE(lo, c.minY) << c.d;
        EXPECT_LE(hi, c.maxY) << c.d;
        // The limits above would also pass a curve that is too flat. This asks it to come within
        // 0.3 of them: the first half circle must reach between -5.01 and -4.71, which an arc
        // swept the wrong way would not.
        EXPECT_LT(lo, c.minY + 0.3f) << c.d << ": reaches its lowest";
        EXPECT_GT(hi, c.maxY - 0.3f) << c.d << ": reaches its highest";
    }
}

TEST(PathData, MistakesNameThePlaceAndWhatWasExpected) {
    struct Case {
        const char* d;
        // Matched as a part of the message, so a row may leave out the place. Characters are
        // counted from 1: in "M0 0 X 1" the X is the sixth. When the text ends too soon the place
        // is one past its end, so "M 0", three characters long, reports 4.
        const char* says;
    } cases[] = {
        {"", "the path data is empty"},
        {"L 1 2", "at character 1: path data must start with M or m"},
        {"10 10", "at character 1: path data must start with M or m"},
        {"M 0", "at character 4: expected a number for 'M'"},
        {"M0 0 X 1", "at character 6: unknown command 'X'"},
        {"M0 0 C 1 1 2", "expected a number for 'C'"},
        {"M0 0 A 5 5 0 2 0 10 0", "expected a flag 0 or 1 for 'A'"},
        {"M0 0 Z 5", "a number cannot follow Z"},
        {"M0 0 L 1e999 0", "too large"},
    };
    for (const Case& c : cases) {
        PathGeometry g;
        std::string err;
        EXPECT_FALSE(parsePathData(c.d, g, err)) << c.d;
        EXPECT_NE(err.find(c.says), std::string::npos) << "\"" << c.d << "\" -> " << err;
        // Several rows start with a valid M and go wrong later, so points already read must be
        // dropped as well.
        EXPECT_TRUE(g.points.empty()) << "a path with a mistake keeps nothing";
    }
}

TEST(ArtLoader, ShapesGroupsAndSymbolsLoad) {
    ContentLibrary lib;
    auto errs = loadErrors(R"({
        "symbols": {
            "Spark": {"frames": 4, "art": [{"type": "path", "d": "M0 -5 L5 0 L0 5 L-5 0 Z", "fill": "#f4cf45"}]},
            "Lamp": {"frames": 2, "art": [{"type": "symbol", "symbol": "Spark", "play": "once", "start": 2}]}
        },
        "clips": {"Root": {"frames": 10, "art": [
            {"type": "group", "x": 100, "y": 50, "rot": 15, "art": [
                {"type": "rect", "w": 10, "h": 10, "fill": "#ff0000", "stroke": "#000000", "width": 3, "join": "miter", "cap": "butt"},
                {"type": "symbol", "symbol": "Lamp", "keys": [{"f": 1, "x": 0, "ease": "ease-out"}, {"f": 10, "x": 50, "ease": [0.1, 0.2, 0.3, 1.5]}]}
            ]}]}}})",
                           &lib);
    // Fatal, because the lines below follow pointers that a failed load would leave null.
    ASSERT_TRUE(errs.empty()) << joined(errs);
    const ClipDef* root = lib.clip("Root");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->art.size(), 1u);
    const Shape& group = root->art[0];
    EXPECT_EQ(group.type, ShapeType::Group);
    // The group is written without keys. Its own x, y and rot become its first key, so code that
    // reads a shape can go through the keys in both cases.
    EXPECT_EQ(group.keys[0].rot, 15);
    ASSERT_EQ(group.children.size(), 2u);
    EXPECT_EQ(group.children[0].join, LineJoin::Miter);
    EXPECT_EQ(group.children[0].cap, LineCap::Butt);
    const Shape& lamp = group.children[1];
    ASSERT_NE(lamp.symbol, nullptr);
    // This compares addresses: the shape points at the library's own definition and holds no copy,
    // so the library must stay alive as long as its shapes are used.
    EXPECT_EQ(lamp.symbol, lib.symbol("Lamp"));
    // A named easing is stored as a bezier too, the same kind as the four numbers on the second
    // key.
    EXPECT_EQ(lamp.keys[0].ease.kind, Ease::Kind::Bezier);
    // A y value may go past 1, which lets a movement overshoot its target. The x values may not,
    // as the out-of-range row in the next test shows.
    EXPECT_EQ(lamp.keys[1].ease.y2, 1.5f);
    const Shape& spark = lib.symbol("Lamp")->art[0];
    EXPECT_EQ(spark.symbol, lib.symbol("Spark"));
    EXPECT_EQ(spark.play, SymbolPlay::Once);
    ASSERT_TRUE(lib.symbol("Spark")->art[0].path);
    // Four corners and a Z: closing the path adds no fifth point.
    EXPECT_EQ(lib.symbol("Spark")->art[0].path->contours[0].count, 4);
}

TEST(ArtLoader, MistakesAreNamedWithFileShapeFrameAndKey) {
    struct Case {
        const char* what;
        std::string json;
        // One message must contain all of these together, which ties the mistake to its file,
        // shape and frame.
        std::vector<std::string> parts;
    };
    // Wraps the text of one shape in a Root clip of ten frames, so that shape is art[0] in the
    // messages. Rows that need symbols, poses or placed children write out the whole file instead.
    auto clip = [](const std::string& art) {
        return R"({"clips": {"Root": {"frames": 10, "art": [)" + art + "]}}}";
    };
    // Places in nested art are written as a path, so the second shape inside the first group is
    // art[0].art[1]. Mistakes in path data add the character: "M0 0 L5" has seven, and the missing
    // y is reported at 8. The symbol row that places itself goes round through two symbols, A to B
    // and back to A, so a check of direct self-placement would not be enough.
    std::vector<Case> cases = {
        {"bad path data",
         clip(R"({"type": "path", "d": "M0 0 L5"})"),
         {"a.json", "clip Root", "art[0]", "\"d\"", "at character 8", "expected a number for 'L'"}},
        {"path without d", clip(R"({"type": "path"})"), {"art[0]", "needs \"d\""}},
        {"bad easing",
         clip(R"({"type": "rect", "keys": [{"f": 1}, {"f": 5, "x": 3, "ease": "bouncy"}]})"),
         {"clip Root", "art[0]", "key at frame 5", "\"ease\"", "unknown easing \"bouncy\""}},
        {"bezier out of range",
         clip(R"({"type": "rect", "keys": [{"f": 2, "ease": [1.5, 0, 1, 1]}]})"),
         {"key at frame 2", "\"ease\"", "between 0 and 1"}},
        {"unknown key name",
         clip(R"({"type": "rect", "keys": [{"f": 3, "spin": 4}]})"),
         {"key at frame 3", "unknown \"spin\""}},
        {"alpha out of range",
         clip(R"({"type": "rect", "keys": [{"f": 4, "alpha": 2}]})"),
         {"key at frame 4", "\"alpha\"", "between 0 and 1"}},
        {"nested shape",
         clip(R"({"type": "group", "art": [{"type": "rect"}, {"type": "blob"}]})"),
         {"clip Root", "art[0].art[1]", "\"type\""}},
        {"undefined symbol",
         clip(R"({"type": "symbol", "symbol": "Ghost"})"),
         {"art[0]", "symbol Ghost", "not defined"}},
        {"symbol start past its end",
         R"({"symbols": {"S": {"frames": 3, "art": []}}, "clips": {"Root": {"frames": 2, "art": [{"type": "symbol", "symbol": "S", "start": 4}]}}})",
         {"art[0]", "start 4", "symbol S (3)"}},
        {"symbol placing itself",
         R"({"symbols": {"A": {"art": [{"type": "symbol", "symbol": "B"}]}, "B": {"art": [{"type": "symbol", "symbol": "A"}]}}, "clips": {"Root": {"frames": 1}}})",
         {"symbol", "places itself"}},
        {"mistake inside a symbol",
         R"({"symbols": {"S": {"frames": 2, "art": [{"type": "rect", "rot": "a lot"}]}}, "clips": {"Root": {"frames": 1}}})",
         {"a.json", "symbol S", "art[0]", "\"rot\"", "must be a number"}},
        {"symbol keys on another shape",
         clip(R"({"type": "rect", "play": "loop"})"),
         {"art[0]", "belong to symbol shapes"}},
        {"unknown pose",
         clip(R"({"type": "figure", "keys": [{"f": 1}, {"f": 6, "pose": "dance"}]})"),
         {"art[0]", "key at frame 6", "pose \"dance\"", "not defined", "stand, walk"}},
        {"unknown face",
         clip(R"({"type": "figure", "face": "grumpy"})"),
         {"art[0]", "\"face\"", "neutral, happy"}},
        {"not a bone",
         clip(R"({"type": "figure", "keys": [{"f": 2, "elbow": 30}]})"),
         {"key at frame 2", "unknown \"elbow\""}},
        {"squash out of range",
         clip(R"({"type": "figure", "keys": [{"f": 3, "squash": 0}]})"),
         {"key at frame 3", "\"squash\"", "between 0.1 and 10"}},
        {"undefined character",
         clip(R"({"type": "figure", "character": "pirate"})"),
         {"art[0]", "character pirate", "not defined"}},
        {"part on no bone",
         R"({"symbols": {"S": {}}, "clips": {"Root": {"frames": 1, "art": [{"type": "figure", "wear": [{"bone": "tail", "symbol": "S"}]}]}}})",
         {"art[0]: wear[0]", "\"tail\" is not a bone"}},
        {"pose with a stray bone",
         R"({"poses": {"kick": {"base": "stand", "knee": 40}}, "clips": {"Root": {"frames": 1}}})",
         {"a.json", "pose kick", "\"knee\" is not a bone"}},
        {"cycle keys out of order",
         R"({"poses": {"hop": {"cycle": 6, "keys": [{"f": 1}, {"f": 8, "torso": 3}]}}, "clips": {"Root": {"frames": 1}}})",
         {"pose hop", "key at frame 8", "from 1 to the cycle's 6"}},
        {"figure keys on a rect",
         clip(R"({"type": "rect", "face": "happy"})"),
         {"art[0]", "unknown key \"face\""}},
        {"placement key mistake",
         R"({"clips": {"Root": {"frames": 5, "children": [{"depth": 1, "name": "b", "button": [0,0,5,5], "keys": [{"f": 2, "rot": "x"}]}]}}})",
         {"instance \"b\"", "key at frame 2", "\"rot\""}},
    };
    for (const Case& c : cases) {
        auto errs = loadErrors(c.json);
        // Other messages may stand beside the expected one. The joined list in the output shows
        // what was reported when none matches.
        EXPECT_TRUE(anyContains(errs, c.parts)) << c.what << ":\n" << joined(errs);
    }
}

TEST(ArtLoader, PosesAndCharactersOfTheContent) {
    ContentLibrary lib;
    auto errs = loadErrors(R"({
        "poses": {"kick": {"base": "stand", "upperLegFront": 80},
                  "hop": {"cycle": 6, "keys": [{"f": 1, "torso": 5}, {"f": 4, "torso": -5}]}},
        "characters": {"ghost": {"stroke": "#aaaaaa", "face": "scared", "blink": true}},
        "clips": {"Root": {"frames": 5, "art": [{"type": "figure", "character": "ghost", "pose": "kick", "keys": [{"f": 1}, {"f": 3, "pose": "hop", "face": "pain"}]}]}}})",
                           &lib);
    ASSERT_TRUE(errs.empty()) << joined(errs);
    const RigPose* kick = lib.pose("kick");
    ASSERT_NE(kick, nullptr);
    // The pose sets this one bone. The arm checked next is not mentioned in it, so its angle must
    // be the one from stand.
    EXPECT_EQ(kick->at(1)[size_t(Bone::UpperLegFront)], 80);
    EXPECT_EQ(kick->at(1)[size_t(Bone::UpperArmFront)],
              builtinPose("stand")->at(1)[size_t(Bone::UpperArmFront)])
        << "a pose starts from its base";
    // The cycle is 6 frames long, so frame 7 is frame 1 of the next round and has its torso angle
    // of 5. The small margin allows for rounding in the computed angle.
    EXPECT_NEAR(lib.pose("hop")->at(7)[size_t(Bone::Torso)], 5, 1e-4) << "a cycle comes round";
    const Shape& fig = lib.clip("Root")->art[0];
    ASSERT_TRUE(fig.figure);
    // The first key names no pose and takes the one written on the shape. The second key names its
    // own.
    EXPECT_EQ(fig.figure->keys[0].pose, kick);
    // Neither the shape nor its first key names a face, so the character's is used. The second
    // key's own face goes before it.
    EXPECT_EQ(fig.figure->keys[0].face, Face::Scared) << "the character's face";
    EXPECT_EQ(fig.figure->keys[1].face, Face::Pain);
    EXPECT_TRUE(fig.figure->blink);
    // The colour comes from the character as well, with full alpha since the text gives none.
    EXPECT_EQ(fig.stroke, (Color{0xaa, 0xaa, 0xaa, 255}));
}

// A clip with a mistake in its art is not loaded at all.
TEST(ArtLoader, NothingLoadsHalf) {
    ContentLibrary lib;
    // The rect is valid and the path lacks its y. One bad shape is enough to keep the whole clip
    // out of the library, so a caller finds either a complete clip or none.
    auto errs = loadErrors(
        R"({"clips": {"Root": {"frames": 3, "art": [{"type": "rect"}, {"type": "path", "d": "M0"}]}}})",
        &lib);
    EXPECT_FALSE(errs.empty());
    EXPECT_EQ(lib.clip("Root"), nullptr);
}

// The engine's demo and the worked example of AUTHORING.md load on the game's own library, so
// what the guide shows keeps working.
TEST(ArtLoader, TheDemoAndTheWorkedExampleLoad) {
    for (const char* set : {"demo", "gag"}) {
        // A new library for each set, so that a hero or Diamond from the first cannot satisfy the
        // checks on the second.
        ContentLibrary lib;
        auto r = content::loadFolder(std::string(MG_SOURCE_DIR) + "/content/fixtures/" + set, lib);
        // Not fatal, so a mistake in one set still lets the other be loaded and reported in the
        // same run.
        EXPECT_TRUE(r.ok) << set << ":\n" << joined(r.errors);
        EXPECT_NE(lib.character("hero"), nullptr) << set;
        EXPECT_NE(lib.symbol("Diamond"), nullptr) << set;
    }
}
