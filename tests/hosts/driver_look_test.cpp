// Looking from the driver: `draw` answers the frame's draw list (kind, box, colours, texts and
// their language), and `shot` hands the stage as it stands to the desktop's picture writer, or
// says plainly that a build without the desktop cannot draw.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"
#include "runtime/player.h"

using namespace mg;
using json = nlohmann::json;

namespace {

HostOptions fixtureOptions() {
    HostOptions o;
    o.headless = true;
    o.contentDir = std::string(MG_SOURCE_DIR) + "/content/fixtures/basic";
    return o;
}

json run(GameHarness& h, const std::string& line, const ShotWriter& shot = {}) {
    return json::parse(runDriverCommand(h, line, shot));
}

const json* findItem(const json& items, const std::string& kind, const std::string& text = "") {
    for (const json& i : items)
        if (i["kind"] == kind && (text.empty() || i.value("text", "") == text)) return &i;
    return nullptr;
}

// The first filled area of a colour: the runtime sends every shape as a path.
const json* findPath(const json& items, const std::string& fill) {
    for (const json& i : items)
        if (i["kind"] == "path" && i.value("fill", "") == fill) return &i;
    return nullptr;
}

bool boxNear(const json& box, std::vector<float> want) {
    for (size_t i = 0; i < 4; ++i)
        if (std::fabs(box[i].get<float>() - want[i]) > 0.01f) return false;
    return true;
}

} // namespace

TEST(DriverDraw, AnswersEveryItemWithItsBoxColoursAndText) {
    GameHarness h(fixtureOptions());
    ASSERT_TRUE(h.ok());
    run(h, "tick"); // frame 2: the background, two spinners, two buttons, the score
    json r = run(h, "draw");
    ASSERT_TRUE(r["ok"].get<bool>()) << r;
    EXPECT_EQ(r["stage"], json::array({960, 540}));
    const json& items = r["items"];
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0]["kind"], "path"); // list order is drawing order: the background first
    EXPECT_EQ(items[0]["box"], json::array({0, 0, 960, 540}));
    EXPECT_EQ(items[0]["fill"], "#ffffffff");
    const json* go = findItem(items, "text", "Go");
    ASSERT_NE(go, nullptr) << items;
    EXPECT_EQ((*go)["box"], json::array({100, 100, 100, 50}));
    EXPECT_EQ((*go)["lang"], "en");
    for (const char* key : {"color", "size", "align", "bold"})
        EXPECT_TRUE(go->contains(key)) << key;
    const json* score = findItem(items, "text", "0");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ((*score)["box"], json::array({10, 500, 200, 30}));
    // The spinner placed at (10, 10) draws its red ellipse there.
    const json* spinner = findPath(items, "#ff0000ff");
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(boxNear((*spinner)["box"], {10, 10, 10, 10})) << (*spinner)["box"];
}

TEST(DriverDraw, TextsSayTheirLanguageAndPathsGiveTheirPoints) {
    HostOptions o = fixtureOptions();
    o.deviceLang = "ja";
    GameHarness h(o);
    run(h, "tick");
    auto langOfGo = [&] {
        json items = run(h, "draw")["items"];
        const json* go = findItem(items, "text", "Go");
        return go ? (*go)["lang"].get<std::string>() : "(none)";
    };
    EXPECT_EQ(langOfGo(), "ja");

    // A path of two contours (a square and a triangle) over the game: its box spans both.
    Overlay layer;
    layer.list.points = {100, 100, 200, 100, 200, 200, 100, 200, 300, 50, 350, 150, 250, 150};
    layer.list.contours = {4, 3};
    DrawItem p;
    p.op = DrawOp::Path;
    p.fill = Color{1, 2, 3, 200};
    p.contourCount = 2;
    layer.list.items.push_back(p);
    h.player().setOverlay("test", layer);
    json drawn = run(h, "draw")["items"];
    const json* plain = findPath(drawn, "#010203c8");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ((*plain)["box"], json::array({100, 50, 250, 150}));
    EXPECT_EQ((*plain)["fill"], "#010203c8");
    EXPECT_EQ((*plain)["contours"], json::array({4, 3}));
    EXPECT_FALSE(plain->contains("points"));
    json full = run(h, "draw points")["items"];
    const json* withPoints = findPath(full, "#010203c8");
    ASSERT_NE(withPoints, nullptr);
    EXPECT_EQ((*withPoints)["points"].size(), 14u);
    EXPECT_EQ((*withPoints)["points"][8], 300);
    EXPECT_FALSE(run(h, "draw everything")["ok"].get<bool>());
}

TEST(DriverShot, HandsTheCurrentStageToThePictureWriter) {
    GameHarness h(fixtureOptions());
    run(h, "tick");
    struct Seen {
        size_t items = 0;
        float w = 0, h = 0;
        std::string file;
        bool sawGo = false;
    } seen;
    ShotWriter writer = [&](const DrawList& list, float w, float hgt, const std::string& file) {
        seen = {list.items.size(), w, hgt, file, false};
        for (const DrawItem& d : list.items)
            seen.sawGo |= d.op == DrawOp::Text && d.text == "Go";
        return std::string();
    };
    json r = run(h, "shot /tmp/a picture with spaces.png ", writer);
    EXPECT_TRUE(r["ok"].get<bool>()) << r;
    EXPECT_EQ(r["file"], "/tmp/a picture with spaces.png");
    EXPECT_EQ(seen.file, "/tmp/a picture with spaces.png");
    EXPECT_EQ(seen.w, 960);
    EXPECT_EQ(seen.h, 540);
    EXPECT_TRUE(seen.sawGo);
    EXPECT_EQ(seen.items, h.player().drawList().items.size());

    // The writer's trouble is the reply's error; nothing else changes.
    int frame = h.rootFrame();
    ShotWriter failing = [](const DrawList&, float, float, const std::string& f) {
        return "cannot write \"" + f + "\": Permission denied";
    };
    json bad = run(h, "shot /root/x.png", failing);
    EXPECT_FALSE(bad["ok"].get<bool>());
    EXPECT_EQ(bad["error"], "shot: cannot write \"/root/x.png\": Permission denied");
    EXPECT_EQ(h.rootFrame(), frame);

    struct Case {
        const char* line;
        const char* error;
    };
    for (Case c : {Case{"shot", "takes a file name"}, Case{"shot   ", "takes a file name"},
                   Case{"shot " MG_SOURCE_DIR, "is a folder"}}) {
        json e = run(h, c.line, writer);
        EXPECT_FALSE(e["ok"].get<bool>()) << c.line;
        EXPECT_NE(e["error"].get<std::string>().find(c.error), std::string::npos) << e["error"];
    }
    // Built without the desktop there is nothing to draw with, and it says so.
    json none = run(h, "shot /tmp/x.png");
    EXPECT_FALSE(none["ok"].get<bool>());
    EXPECT_NE(none["error"].get<std::string>().find("MG_BUILD_DESKTOP"), std::string::npos) << none;
}
