// The comforts through the headless driver, as a keyboard player and a tester use them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"

using namespace mg;
using json = nlohmann::json;

namespace {

// Sends one command line and parses the reply as JSON. A refused command fails the test with its
// own text and the driver's error, but the test goes on because the check is an EXPECT. A command
// that is meant to be refused therefore has to call runDriverCommand directly.
json run(GameHarness& h, const std::string& line) {
    json r = json::parse(runDriverCommand(h, line));
    EXPECT_TRUE(r["ok"].get<bool>()) << line << ": " << r.value("error", "");
    return r;
}

json state(GameHarness& h) { return run(h, "state"); }
// A null focus in the state becomes an empty string, so a test can compare "no ring" like a button
// name.
std::string focus(GameHarness& h) {
    json f = state(h)["comforts"]["focus"];
    return f.is_null() ? "" : f.get<std::string>();
}

} // namespace

TEST(DriverComforts, KeyboardAlonePlaysFromTheTitleToAChoice) {
    GameHarness h;
    run(h, "until button=playbutton");
    EXPECT_EQ(focus(h), "") << "no ring until a key is used";
    run(h, "key tab");
    EXPECT_EQ(focus(h), "playbutton") << "the ring lands on the title's main action";
    run(h, "key enter");
    EXPECT_EQ(state(h)["label"], "holdgame");
    EXPECT_EQ(focus(h), "afterAdBtn");
    run(h, "key space");
    run(h, "until button=skipbutton");
    run(h, "key enter");
    EXPECT_EQ(state(h)["label"], "firstchoice");
    EXPECT_EQ(focus(h), "bustin");
    run(h, "key right");
    EXPECT_EQ(focus(h), "sneakin");
    run(h, "key up");
    EXPECT_EQ(focus(h), "menubutton");
    // Where the ring lands after Down is not checked. The label reached by Enter shows that Down
    // and Right together end on sneakin.
    run(h, "key down");
    run(h, "key right");
    run(h, "key enter");
    EXPECT_EQ(state(h)["label"], "sneakin");
}

TEST(DriverComforts, TheMapScrollsWithArrowsAndWheelAndClosesOnBack) {
    GameHarness h;
    run(h, "until button=medalsbutton");
    run(h, "tap medalsbutton");
    run(h, "tick");
    run(h, "tap mapbutton");
    // Sent without run(), since run() would fail the test on the refusal expected here.
    json covered = json::parse(runDriverCommand(h, "tap medalback"));
    EXPECT_FALSE(covered["ok"].get<bool>());
    EXPECT_NE(covered.value("error", "").find("mapshield"), std::string::npos)
        << "the medals screen's back is out of reach while the map is open";

    // Reads the state afresh on each call. With no StoryMapMain clip it gives a JSON null, and
    // reading "frame" from that gives null too, so the comparisons below fail instead of throwing.
    auto mapClip = [&](GameHarness& g) -> json {
        json st = state(g);
        for (auto& c : st["clips"])
            if (c["class"] == "StoryMapMain") return c;
        return nullptr;
    };
    ASSERT_EQ(mapClip(h)["frame"], 2);
    run(h, "key tab");
    EXPECT_EQ(focus(h), "mapback");
    run(h, "key down");
    run(h, "key right");
    EXPECT_EQ(focus(h), "mapback") << "the arrows scroll; the ring stays on the map's back button";
    // The item count is taken from a list drawn just before, both here and after the wheel, so the
    // two counts differ by the scroll alone.
    h.player().draw();
    size_t items = h.player().drawList().items.size();
    run(h, "wheel 400");
    h.player().draw();
    EXPECT_NE(h.player().drawList().items.size(), items) << "another part of the map is in view";
    run(h, "key back");
    EXPECT_EQ(mapClip(h)["frame"], 1) << "Back closes the map";
    EXPECT_EQ(state(h)["label"], "medals") << "and only the map";
    run(h, "tap medalback");
    EXPECT_EQ(state(h)["label"], "medalstrans");
}

TEST(DriverComforts, SettingsChosenOnScreenSlowTheTimedWindow) {
    GameHarness h;
    run(h, "until button=settingsbutton");
    run(h, "tap settingsbutton");
    run(h, "tap assist2");
    EXPECT_EQ(state(h)["comforts"]["timerAssist"], "quarter");
    run(h, "tap settingsback");
    run(h, "tap playbutton");
    run(h, "tap afterAdBtn");
    run(h, "until button=skipbutton");
    run(h, "tap skipbutton");
    run(h, "until button=bustin");
    run(h, "tap bustin");
    run(h, "until button=kick");
    // The assist is a quarter, so 24 / 4 = 6.
    EXPECT_EQ(state(h)["frameRate"], 6) << "inside the first timed window";
    run(h, "tap ram");
    // The rate is read one tick after the choice, once the scene has moved on.
    run(h, "tick");
    EXPECT_EQ(state(h)["frameRate"], 24) << "outside it";
}

TEST(DriverComforts, HoldFastForwardsASceneSeenBefore) {
    GameHarness h;
    run(h, "until button=playbutton");
    run(h, "tap playbutton");
    run(h, "tap afterAdBtn");
    run(h, "until label=museumintro"); // the whole opening, seen once
    run(h, "until label=firstchoice");
    run(h, "tap menubutton");
    run(h, "tap playbutton");
    run(h, "tap afterAdBtn");
    run(h, "hold");
    // The key stays held through the whole command, and the reply's ticks give the periods it
    // took.
    json t = run(h, "until label=firstchoice");
    EXPECT_TRUE(t["ticks"].get<int>() > 0);
    run(h, "release");
    // Played at four frames a period: about a quarter of the periods the first time took.
    GameHarness fresh;
    run(fresh, "until button=playbutton");
    run(fresh, "tap playbutton");
    run(fresh, "tap afterAdBtn");
    json first = run(fresh, "until label=firstchoice");
    // At full fast-forward 400 periods would shrink to 100, and 100 * 3 is well below 400. Asking
    // for a factor of three rather than four leaves room for stretches played at normal speed.
    EXPECT_LT(t["ticks"].get<int>() * 3, first["ticks"].get<int>());
}
