// The headless driver's protocol, on the runtime's fixture content.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"

using namespace mg;
using json = nlohmann::json;

namespace {

HostOptions fixtureOptions() {
    HostOptions o;
    o.headless = true;
    o.contentDir = std::string(MG_SOURCE_DIR) + "/content/fixtures/basic";
    return o;
}

// parse throws on text that is not a single JSON value, so every call also checks that the reply
// is well formed.
json run(GameHarness& h, const std::string& line) { return json::parse(runDriverCommand(h, line)); }

} // namespace

TEST(Driver, BadCommandsAreErrorsThatChangeNothing) {
    GameHarness h(fixtureOptions());
    ASSERT_TRUE(h.ok()) << h.errors().front();
    struct Case {
        const char* line;
        const char* error;
    };
    // Each error is only a fragment that the reply must contain, so the rest of the wording may
    // change freely.
    for (Case c :
         {Case{"jump", "unknown command \"jump\""}, Case{"tap nothere", "no button \"nothere\""},
          Case{"tick -3", "not a count"}, Case{"tick 2 3", "at most one"}, Case{"tap", "one button name"},
          Case{"until frame=x", "not a frame"}, Case{"until colour=red", "unknown condition"},
          Case{"until frame=3 max", "max N"}, Case{"until clip=Spinner", "CLASS@FRAME"},
          Case{"key escape", "home or back"}, Case{"state now", "no arguments"}}) {
        // One harness serves all the cases, so the frame is read afresh before each command. A
        // refused "tick -3" or "until" that still advanced the game would show up as a difference.
        int frame = h.rootFrame();
        json r = run(h, c.line);
        EXPECT_FALSE(r["ok"].get<bool>()) << c.line;
        EXPECT_NE(r["error"].get<std::string>().find(c.error), std::string::npos)
            << c.line << ": " << r["error"];
        EXPECT_TRUE(r["trace"].is_array());
        EXPECT_EQ(h.rootFrame(), frame) << c.line;
    }
}

TEST(Driver, StateCarriesEveryField) {
    GameHarness h(fixtureOptions());
    // The root starts on frame 1, so one tick gives the frame 2 and label "two" expected below.
    json first = run(h, "tick");
    EXPECT_TRUE(first["ok"].get<bool>());
    json s = run(h, "state");
    for (const char* key :
         {"frame", "label", "playing", "clips", "buttons", "texts", "save", "stored", "pickskip",
          "mutedornot", "volume", "frameRate", "lang", "popup", "sounds", "opened"})
        EXPECT_TRUE(s.contains(key)) << key;
    EXPECT_EQ(s["frame"], 2);
    EXPECT_EQ(s["label"], "two");
    EXPECT_EQ(s["frameRate"], 24);
    bool sawGo = false;
    for (auto& b : s["buttons"])
        sawGo = sawGo || b["name"] == "go";
    EXPECT_TRUE(sawGo);
    EXPECT_EQ(s["texts"]["score"], "0");
    bool sawInner = false;
    // A nested clip is listed by its path from the root, instance names joined with a slash, next
    // to its class.
    for (auto& c : s["clips"])
        sawInner = sawInner || (c["path"] == "keeper/inner" && c["class"] == "Dot");
    EXPECT_TRUE(sawInner);
}

TEST(Driver, UntilCountsTicksAndFailsAtItsLimit) {
    GameHarness h(fixtureOptions());
    json r = run(h, "until frame=5");
    EXPECT_TRUE(r["ok"].get<bool>());
    // From frame 1 to frame 5 takes four ticks; the next wait goes on from there, and its ten
    // ticks end on frame 15.
    EXPECT_EQ(r["ticks"], 4);
    r = run(h, "until label=far");
    EXPECT_EQ(r["ticks"], 10);
    r = run(h, "until clip=Spinner@3 max 2");
    EXPECT_FALSE(r["ok"].get<bool>()) << "no spinner on frame 15";
    // The button is on show, as the state test sees it in its list, but this wait also wants a
    // handler on it, so it runs out its 20 ticks.
    r = run(h, "until button=go max 20");
    EXPECT_FALSE(r["ok"].get<bool>()) << "the fixture attaches no handler to go";
}

TEST(Driver, RunsLineByLineAndEndsCleanlyAtEndOfInput) {
    std::istringstream in("tick 3\n\n# a comment\nbogus\nstate\n");
    std::ostringstream out;
    // The exit code stays 0 although one command fails: a bad command spoils its own reply, not
    // the session.
    EXPECT_EQ(runHeadless(fixtureOptions(), in, out), 0);
    std::istringstream lines(out.str());
    std::string line;
    std::vector<json> replies;
    while (std::getline(lines, line))
        replies.push_back(json::parse(line));
    ASSERT_EQ(replies.size(), 3u) << "one reply per command; blank lines and comments are not commands";
    EXPECT_TRUE(replies[0]["ok"].get<bool>());
    EXPECT_FALSE(replies[1]["ok"].get<bool>());
    // Frame 1 plus three ticks. The bogus line in between neither moved the game nor stopped the
    // commands after it.
    EXPECT_EQ(replies[2]["frame"], 4);
}

TEST(Driver, ContentWithMistakesIsRefusedWithTheList) {
    HostOptions o = fixtureOptions();
    o.contentDir = "/nonexistent";
    std::istringstream in("state\n");
    std::ostringstream out;
    EXPECT_EQ(runHeadless(o, in, out), 1);
    // The whole output is parsed as one value, so a second reply after the error list would make
    // this throw. The waiting "state" command therefore must get no answer.
    json r = json::parse(out.str());
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_FALSE(r["errors"].empty());
}

TEST(Driver, ARatingPromptOverTheGameIsAnsweredByNameAndCoversTheRest) {
    // The third launch on a phone shows the rating prompt over the title.
    HostOptions o;
    o.headless = true;
    // A description containing "linux" is what marks the device as an Android phone.
    o.os = "Linux 6.1.0";
    GameHarness h(o);
    ASSERT_TRUE(h.ok()) << h.errors().front();
    // Building the harness is the first launch, so two relaunches make the third.
    run(h, "relaunch");
    run(h, "relaunch");
    ASSERT_TRUE(run(h, "until label=menu")["ok"].get<bool>());
    json s = run(h, "state");
    ASSERT_EQ(s["overlays"].size(), 1u) << s["overlays"];
    // The order of the names matters too, since JSON arrays compare item by item.
    EXPECT_EQ(s["overlays"][0]["controls"], json({"rate", "later", "never"}));
    // The play button is still there under the prompt, but the tap is refused and the label must
    // stay "menu". Once "later" has closed the prompt, the same tap goes through and starts the
    // game.
    json r = run(h, "tap playbutton");
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_NE(r["error"].get<std::string>().find("covered by"), std::string::npos) << r["error"];
    EXPECT_EQ(h.rootLabel(), "menu");
    r = run(h, "tap later");
    EXPECT_TRUE(r["ok"].get<bool>()) << r;
    EXPECT_TRUE(run(h, "state")["overlays"].empty());
    EXPECT_TRUE(run(h, "tap playbutton")["ok"].get<bool>());
    EXPECT_EQ(h.rootLabel(), "holdgame");
}
