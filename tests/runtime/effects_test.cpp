// Effects stay a pure function of the frame: a clip's frame N draws the same picture whatever
// came before, each instance has particles of its own, and content that would flash more than
// three times a second does not load.
#include <gtest/gtest.h>

#include <cmath>

#include "content/loader.h"
#include "runtime/player.h"

using namespace mg;

namespace {

// Two instances of one clip with every kind of thing that depends on the frame: a shake on frames
// 12 to 17, a flash from 20, several particle effects, one of them on a keyed path, and a walking
// figure. A new effect is covered by the history test below once it is added here.
const char* kScene = R"({"clips": {
    "Root": {"frames": 1, "children": [{"depth": 1, "name": "a", "clip": "Scene"}, {"depth": 2, "name": "b", "clip": "Scene"}]},
    "Scene": {"frames": 40,
      "shake": [{"f": 12, "frames": 6, "amp": 8}],
      "flash": [{"f": 20, "frames": 2}],
      "art": [
        {"type": "particles", "effect": "dust", "x": 200, "y": 400, "first": 2},
        {"type": "particles", "effect": "smoke", "first": 1, "keys": [{"f": 1, "x": 100, "y": 300}, {"f": 40, "x": 700}]},
        {"type": "particles", "effect": "debris", "x": 480, "y": 380, "first": 10, "count": 14},
        {"type": "particles", "effect": "circlingStars", "x": 600, "y": 200},
        {"type": "particles", "effect": "sweat", "x": 300, "y": 150},
        {"type": "figure", "pose": "walk", "x": 100, "y": 200, "w": 60, "h": 140}]}}})";

struct Game {
    ContentLibrary lib;
    ClassRegistry reg;
    NullPlatform platform;
    // The player comes after the objects it is made from, so it goes before them when the game is
    // destroyed.
    std::unique_ptr<Player> player;
    explicit Game(const std::string& clips) {
        auto r = content::loadTexts(
            {{"index.json", R"({"stage": {"root": "Root"}, "files": ["a.json"]})"}, {"a.json", clips}}, lib);
        EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        player = std::make_unique<Player>(platform, lib, reg);
        player->start();
    }
    // The name must be that of a clip directly under the root, as the result is dereferenced
    // straight away.
    Clip& clip(const char* name) { return *player->root()->childClip(name); }
};

// Everything a host would draw, as comparable numbers.
std::vector<float> picture(Player& p) {
    p.draw();
    const DrawList& d = p.drawList();
    // The points go in first, then eight numbers for each item, then the contour lengths. The
    // order is fixed, so two pictures can be compared as plain vectors, and a difference in the
    // number of items shows as well.
    std::vector<float> out(d.points.begin(), d.points.end());
    for (const DrawItem& i : d.items) {
        out.insert(out.end(),
                   {float(i.op), i.x, i.y, i.w, i.h, float(i.fill.r), float(i.fill.a), float(i.pointCount)});
    }
    for (int c : d.contours)
        out.push_back(float(c));
    return out;
}

// The points of the items a clip instance drew, in the order drawn.
std::vector<float> pointsOfItemsBetween(const DrawList& d, size_t from, size_t to) {
    std::vector<float> out;
    // pointOffset counts floats while pointCount counts points, hence the factor of 2 on the count
    // alone. Items that are not paths are passed over, as their points are not what is compared.
    for (size_t i = from; i < to; ++i)
        if (d.items[i].op == DrawOp::Path)
            out.insert(out.end(), d.points.begin() + d.items[i].pointOffset,
                       d.points.begin() + d.items[i].pointOffset + 2 * d.items[i].pointCount);
    return out;
}

} // namespace

TEST(Effects, FrameNDrawsTheSameWhateverCameBefore) {
    // Frame 13 falls inside the shake, 20 is where the flash starts, and 33 comes after both, when
    // only the particles and the figure still change.
    for (int target : {13, 20, 33}) {
        Game straight(kScene), jumpy(kScene);
        // The plain history: one jump to the target from the start, with no frame played in
        // between.
        straight.clip("a").gotoAndStop(target);
        straight.clip("b").gotoAndStop(target);
        // Another history: played on, jumped past the frame, back to the start, on again.
        jumpy.player->tick();
        jumpy.player->tick();
        // Clip "a" plays on from 38 through the two ticks below while "b" is held on 5, so the two
        // instances also have histories that differ from each other.
        jumpy.clip("a").gotoAndPlay(38);
        jumpy.clip("b").gotoAndStop(5);
        jumpy.player->tick();
        jumpy.player->tick();
        // Both start three frames early and are played up to the target, so 10 becomes 13. This
        // sets arriving by playing against arriving by a jump.
        jumpy.clip("a").gotoAndPlay(target - 3);
        jumpy.clip("b").gotoAndPlay(target - 3);
        for (int i = 0; i < 3; ++i)
            jumpy.player->tick();
        // The pictures can only be compared if both clips really stand on the target, so a wrong
        // frame count stops the test here.
        ASSERT_EQ(jumpy.clip("a").currentFrame(), target);
        ASSERT_EQ(jumpy.clip("b").currentFrame(), target);
        // The floats are compared exactly. A tolerance would hide particles that carry a little
        // state over from one frame to the next.
        EXPECT_EQ(picture(*straight.player), picture(*jumpy.player)) << "frame " << target;
    }
}

TEST(Effects, EachInstanceHasParticlesOfItsOwn) {
    Game g(R"({"clips": {
        "Root": {"frames": 1, "children": [{"depth": 1, "name": "a", "clip": "Puff"}, {"depth": 2, "name": "b", "clip": "Puff"}]},
        "Puff": {"frames": 30, "art": [{"type": "particles", "effect": "debris", "x": 200, "y": 300}]}}})");
    // Both are put on the same frame, so a difference between them cannot come from their age.
    g.clip("a").gotoAndStop(8);
    g.clip("b").gotoAndStop(8);
    g.player->draw();
    const DrawList& d = g.player->drawList();
    ASSERT_GE(d.items.size(), 2u);
    // The two instances stand in the same place: what tells them apart is their seed.
    size_t half = d.items.size() / 2;
    // "a" has the lower depth and is drawn first. Cutting the list in the middle relies on both
    // instances drawing the same number of items.
    std::vector<float> a = pointsOfItemsBetween(d, 0, half),
                       b = pointsOfItemsBetween(d, half, d.items.size());
    // Without points the mean further down would divide by zero, so an empty picture ends the
    // test.
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    // Debris flies up and falls back: on frame 20 it is lower than on frame 8.
    auto meanY = [](const std::vector<float>& p) {
        double s = 0;
        // Points are stored as x, y pairs, so the y values sit at the odd indices. y grows
        // downwards, and a larger mean is therefore lower on the screen.
        for (size_t i = 1; i < p.size(); i += 2)
            s += p[i];
        return s / double(p.size() / 2);
    };
    // Only "a" moves on; it is compared with its own earlier picture, never with the other
    // instance, whose particles differ.
    g.clip("a").gotoAndStop(20);
    g.player->draw();
    std::vector<float> later =
        pointsOfItemsBetween(g.player->drawList(), 0, g.player->drawList().items.size() / 2);
    EXPECT_GT(meanY(later), meanY(a));
}

TEST(Effects, ShakeMovesTheClipAndFallsToNothing) {
    Game g(R"({"clips": {"Root": {"frames": 1, "children": [{"depth": 1, "name": "a", "clip": "Box"}]},
        "Box": {"frames": 30, "shake": [{"f": 12, "frames": 6, "amp": 8}], "art": [{"type": "rect", "x": 100, "y": 100, "w": 50, "h": 50, "fill": "#ff0000"}]}}})");
    // Gives the corner of the box as drawn on a frame. The rectangle itself never moves, so a
    // difference from (100, 100) is the shake alone.
    auto at = [&](int frame) {
        g.clip("a").gotoAndStop(frame);
        g.player->draw();
        const DrawItem& box = g.player->drawList().items.at(0);
        return Point{box.x, box.y};
    };
    // The shake covers frames 12 to 17. 11 is the last frame before it, 18 the first after it,
    // where no offset may be left, and 25 is well past.
    for (int frame : {11, 18, 25}) {
        EXPECT_FLOAT_EQ(at(frame).x, 100) << frame;
        EXPECT_FLOAT_EQ(at(frame).y, 100) << frame;
    }
    float moved = 0;
    for (int frame = 12; frame < 18; ++frame) {
        Point p = at(frame);
        float d = std::max(std::fabs(p.x - 100), std::fabs(p.y - 100));
        // The limit falls in a straight line: 8 on frame 12, 4 on frame 15 and about 1.3 on frame
        // 17. It holds for each axis by itself, as d is the larger of the two offsets and not
        // their combined length.
        EXPECT_LE(d, 8 * (1 - float(frame - 12) / 6) + 1e-4f) << "falling to nothing, frame " << frame;
        moved = std::max(moved, d);
    }
    // The limits above would also pass for a clip that stands still, so the largest offset seen
    // has to be a visible one.
    EXPECT_GT(moved, 2) << "it shakes";
}

TEST(Effects, NoMoreThanThreeFlashesASecond) {
    // Loads a clip holding just these flashes and gives back the errors; an empty list means it
    // was accepted. At 24 frames a second, one second is a window of 24 frames.
    auto load = [](const std::string& flashes, int frames = 48) {
        ContentLibrary lib;
        return content::loadTexts(
                   {{"index.json", R"({"stage": {"root": "Root", "fps": 24}, "files": ["fx.json"]})"},
                    {"fx.json", R"({"clips": {"Root": {"frames": )" + std::to_string(frames) +
                                    R"(, "flash": [)" + flashes + "]}}}"}},
                   lib)
            .errors;
    };
    // The window from 1 to 24 holds 1, 8 and 16, and the one from 8 to 31 holds 8, 16 and 25:
    // three each, which is still allowed.
    EXPECT_TRUE(load(R"({"f": 1}, {"f": 8}, {"f": 16}, {"f": 25})").empty())
        << "four, but one a second after the first";
    // This clip lasts exactly one second, so when it loops a window of 24 frames still meets each
    // of the three flashes once.
    EXPECT_TRUE(load(R"({"f": 2}, {"f": 10}, {"f": 18})", 24).empty());
    struct Case {
        std::string flashes;
        int frames;
        std::vector<std::string> says;
    } refused[] = {
        {R"({"f": 1}, {"f": 8}, {"f": 16}, {"f": 24})",
         48,
         {"fx.json", "clip Root", "flash at frame 1", "frames 1 to 24"}},
        {R"({"f": 30}, {"f": 31}, {"f": 32}, {"f": 33, "color": "#ff0000"})",
         48,
         {"flash at frame 30", "more than 3"}},
        // Round the end of a clip that plays again: 10, 26, 28, then 2 of the next round.
        {R"({"f": 2}, {"f": 10}, {"f": 26}, {"f": 28})",
         30,
         {"flash at frame 10", "frames 10 to 2", "coming round"}},
    };
    // The looping case adds up like this: the window from frame 10 has 21 frames left in a clip of
    // 30, then takes frames 1 to 3 of the next round. It holds 10, 26, 28 and 2, one too many,
    // though no single pass through the clip has four within a second.
    for (const Case& c : refused) {
        auto errs = load(c.flashes, c.frames);
        // front() below needs at least one error, so a clip that loads by mistake must end the
        // test here.
        ASSERT_FALSE(errs.empty()) << c.flashes;
        for (const std::string& part : c.says)
            EXPECT_NE(errs.front().find(part), std::string::npos) << errs.front();
    }
}

TEST(Effects, MistakesInEffectsAreNamed) {
    // Takes the whole body of the root clip, so a case can put its mistake in the art, the shake
    // or the flash list.
    auto load = [](const std::string& clip) {
        ContentLibrary lib;
        return content::loadTexts({{"index.json", R"({"stage": {"root": "Root"}, "files": ["fx.json"]})"},
                                   {"fx.json", R"({"clips": {"Root": )" + clip + "}}"}},
                                  lib)
            .errors;
    };
    struct Case {
        std::string clip;
        std::vector<std::string> says;
    } cases[] = {
        {R"({"frames": 5, "art": [{"type": "particles", "effect": "glitter"}]})",
         {"art[0]", "\"effect\"", "dust, debris"}},
        {R"({"frames": 5, "art": [{"type": "particles", "effect": "dust", "drag": 3}]})",
         {"\"drag\"", "between 0 and 1"}},
        {R"({"frames": 5, "art": [{"type": "particles", "loop": true}]})", {"a loop needs \"emit\""}},
        {R"({"frames": 5, "shake": [{"f": 2, "amp": -1}]})", {"clip Root", "shake at frame 2", "\"amp\""}},
        {R"({"frames": 5, "flash": [{"f": 9}]})", {"flash at frame 9", "past the clip's last frame"}},
        {R"({"frames": 5, "flash": [{"f": 3, "glow": 1}]})", {"flash at frame 3", "unknown key \"glow\""}},
    };
    for (const Case& c : cases) {
        auto errs = load(c.clip);
        ASSERT_FALSE(errs.empty()) << c.clip;
        // All the fragments must be in the first error: together they name the place and the key
        // or rule at fault, so that an author can find the mistake from one message.
        for (const std::string& part : c.says)
            EXPECT_NE(errs.front().find(part), std::string::npos) << errs.front();
    }
}
