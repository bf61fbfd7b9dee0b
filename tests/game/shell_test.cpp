// The game shell through the real content: launch, the title, Play and the hold gate, every
// choice point's row, and the save record's start-up rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "hosts/headless/harness.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"
#include "shell/story_graph.h"

using namespace mg;
using json = nlohmann::json;

namespace {

// Counts entries equal to the whole string, so a trace line that merely begins with the same text
// is not counted.
int count(const std::vector<std::string>& lines, const std::string& what) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), what));
}

// Callers compare the whole returned list with a one-name list, so a missing, extra or doubly
// attached click handler fails them.
std::vector<std::string> handlersOf(Button* b) {
    auto names = b->listenerNames(EventType::Click);
    return names;
}

// Queues a full tap on a button without delivering it.
void queueTap(GameHarness& h, const std::string& name) {
    // A missing button ends only this helper, before any pointer event is posted; the calling test
    // carries on with the failure recorded.
    Button* b = h.findButton(name);
    ASSERT_NE(b, nullptr) << name;
    // The centre is worked out in the button's own coordinates and then mapped to the stage. The
    // point is fixed here, so a tap queued second still lands on the old spot after the first one
    // has moved the root.
    Transform t = b->globalTransform();
    float x = t.mapX(b->rect().x + b->rect().w / 2), y = t.mapY(b->rect().y + b->rect().h / 2);
    h.player().postPointerDown(x, y);
    h.player().postPointerUp(x, y);
}

// Owns a fresh directory for one test and deletes it, with whatever was written inside, when it
// leaves scope.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array and not
        // a string literal.
        char tmpl[] = "/tmp/mg-shell-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

} // namespace

TEST(Shell, LaunchRunsToTheTitleAndWiresItsTwentyButtons) {
    GameHarness h;
    ASSERT_TRUE(h.ok()) << h.errors().front();
    std::vector<int> frames;
    // Each frame is sampled before its tick, so frames[i] is where the root stood after i ticks:
    // frames[0] is 1, and frames[9], after nine ticks, is already 19.
    for (int i = 0; i < 30; ++i) {
        frames.push_back(h.rootFrame());
        h.tick();
    }
    for (int f = 1; f <= 9; ++f)
        EXPECT_EQ(frames[f - 1], f) << "frames 1 to 9 play without a stop";
    EXPECT_EQ(frames[9], 19) << "entering frame 10 jumps to \"menu\", which runs into 19";
    EXPECT_EQ(h.rootFrame(), 19);
    EXPECT_FALSE(h.player().root()->isPlaying());
    EXPECT_EQ(h.rootLabel(), "menu");
    struct Want {
        const char* button;
        const char* handler;
    };
    std::vector<Want> title = {{"playbutton", "playbuttonClicked"},
                               {"medalsbutton", "medalsbuttonClicked"},
                               {"creditsbutton", "creditsbuttonClicked"},
                               {"tollbridge", "tollbridgebuttonClicked"}};
    for (auto& w : title) {
        Button* b = h.findButton(w.button);
        ASSERT_NE(b, nullptr) << w.button;
        EXPECT_EQ(handlersOf(b), std::vector<std::string>{w.handler});
    }
    // Sixteen language buttons share one handler; with the four above they make the twenty.
    for (int i = 1; i <= 16; ++i) {
        Button* b = h.findButton("langBtn" + std::to_string(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(handlersOf(b), std::vector<std::string>{"langBtnHandler"});
    }
    RootTimeline* root = h.root();
    // The fields read 0 from the record in memory, while the check below shows that storage still
    // has no entry.
    for (auto f : saveFieldNames())
        EXPECT_EQ(root->sd.get(f), 0) << f;
    EXPECT_FALSE(h.platform().storageRead(kSaveStoreName).has_value())
        << "nothing is stored before the first flush";
}

TEST(Shell, PlayAsksForOneAdThenTheHoldGateLeadsIntoTheStory) {
    GameHarness h;
    ASSERT_TRUE(h.untilFrame(19));
    // Drops what launch left in the trace, so the count below covers only the two taps.
    h.platform().takeTrace();
    // Two taps on Play in one frame: the first detaches the handlers and moves the root.
    queueTap(h, "playbutton");
    queueTap(h, "playbutton");
    // Delivers both taps without running a frame, so the checks that follow see only what the
    // handlers did.
    h.player().dispatchPending();
    auto trace = h.platform().takeTrace();
    EXPECT_EQ(count(trace, "showVideo function "), 1) << "one ad request";
    EXPECT_EQ(h.rootFrame(), kHoldGateFrame);
    EXPECT_EQ(h.rootLabel(), "holdgame");
    EXPECT_FALSE(h.player().root()->isPlaying());
    EXPECT_TRUE(h.player().sound().playing().empty()) << "Play stops all sounds";
    h.tick(50);
    EXPECT_EQ(h.rootFrame(), kHoldGateFrame) << "the gate waits for its button, ad or no ad";
    ASSERT_EQ(handlersOf(h.findButton("afterAdBtn")), std::vector<std::string>{"afterAdBtnClicked"});

    queueTap(h, "afterAdBtn");
    queueTap(h, "afterAdBtn");
    h.player().dispatchPending();
    EXPECT_EQ(h.rootLabel(), "playhit");
    // The result holds the number of ticks taken: 39 here, one for each step from frame 20 to 59,
    // with the jump to "start" falling within the last one.
    auto ticks = h.untilLabel("start", 100);
    ASSERT_TRUE(ticks);
    EXPECT_EQ(*ticks, 59 - 20) << "playhit runs on to 59, whose script plays start";
}

TEST(Shell, EveryChoiceRowLeadsToItsLabelAndOnlyTheFirstTapCounts) {
    GameHarness h;
    ASSERT_TRUE(h.ok()) << h.errors().front();
    ASSERT_TRUE(h.untilFrame(19));
    RootTimeline* root = h.root();
    // One harness serves all the rows; each pass jumps to its own choice point, so it does not
    // matter where the previous row led.
    for (const ChoiceRow& row : kChoiceRows) {
        std::string choiceLabel;
        for (auto& cp : kChoicePoints)
            if (cp.frame == row.frame) choiceLabel = std::string(cp.label);
        root->gotoAndPlay(choiceLabel);
        h.tick();
        ASSERT_EQ(h.rootFrame(), row.frame) << choiceLabel;
        Button* b = h.findButton(std::string(row.button));
        ASSERT_NE(b, nullptr) << row.button;
        EXPECT_EQ(handlersOf(b), std::vector<std::string>{std::string(row.handler)});
        // This option and then another one, both in the same frame.
        std::string other;
        // Without a break the last other option on the same frame wins; any sibling will do, as
        // long as its choice point has at least two.
        for (const ChoiceRow& r : kChoiceRows)
            if (r.frame == row.frame && r.button != row.button) other = std::string(r.button);
        queueTap(h, std::string(row.button));
        queueTap(h, other);
        h.player().dispatchPending();
        // If the second tap were still handled, the root would be on the other option's label.
        EXPECT_EQ(h.rootLabel(), std::string(row.label)) << row.button << " then " << other;
    }
}

TEST(Shell, MenuButtonReturnsToTheTitleWhichRunsItsScriptAgain) {
    GameHarness h;
    ASSERT_TRUE(h.untilFrame(19));
    RootTimeline* root = h.root();
    root->gotoAndPlay("sneakinstart");
    // Set by hand so that reading 0 afterwards proves the title's script ran again.
    root->pickskip = 1;
    ASSERT_EQ(h.tap("menubutton"), "");
    EXPECT_EQ(h.rootFrame(), 19);
    EXPECT_EQ(root->pickskip, 0);
    EXPECT_EQ(handlersOf(h.findButton("playbutton")), std::vector<std::string>{"playbuttonClicked"});
    // Return to start from anywhere reaches the first choice with its options live.
    root->gotoAndPlay("firstchoice");
    // No tick separates the jump from this check, so entering the frame must attach the handlers
    // itself, and exactly once.
    for (const char* b : {"bustin", "sneakin", "menubutton"})
        EXPECT_EQ(handlersOf(h.findButton(b)).size(), 1u) << b;
}

TEST(Shell, ActivationHandlersSetTheVolume) {
    GameHarness h;
    ASSERT_TRUE(h.untilFrame(19));
    h.deactivate();
    EXPECT_EQ(h.player().sound().volume(), 0);
    h.activate();
    EXPECT_EQ(h.player().sound().volume(), 1);
}

TEST(Shell, StoreButtonOpensOnlyHttpsAndLeavesTheTitleLive) {
    GameHarness h;
    ASSERT_TRUE(h.untilFrame(19));
    ASSERT_EQ(h.tap("tollbridge"), "");
    ASSERT_EQ(h.platform().opened.size(), 1u);
    // A reverse search limited to position 0 can match only there, which makes this a prefix test.
    EXPECT_EQ(h.platform().opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(h.rootFrame(), 19);
    ASSERT_EQ(h.tap("medalsbutton"), "");
    EXPECT_EQ(h.rootLabel(), "medals");
}

TEST(SaveRecord, StoredRecordsKeepTheirValuesAndGainOnlyWhatIsMissing) {
    // Declared before the harness so that it is destroyed after it, keeping the directory in place
    // for as long as the game runs.
    TempDir dir;
    {
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the harness starts.
        std::ofstream(dir.path + "/Marrowgate.json")
            << R"({"totalfails": 12, "basket": 0, "lance": "odd", "custom": 99, "uniqueach": null})";
    }
    HostOptions o;
    o.dataDir = dir.path;
    GameHarness h(o);
    ASSERT_TRUE(h.untilFrame(19));
    RootTimeline* root = h.root();
    EXPECT_EQ(root->sd.get("totalfails"), 12);
    EXPECT_EQ(root->sd.get("basket"), 0);
    // NaN is unequal even to itself, so an equality check could not express this.
    EXPECT_TRUE(std::isnan(root->sd.get("lance"))) << "a stored non-number reads as not-a-number";
    EXPECT_EQ(root->sd.get("uniqueach"), 0) << "the empty value counts as missing";
    EXPECT_EQ(root->sd.get("mace"), 0);
    // Without the flush, the parse below would read back the seeded text.
    root->sd.flush();
    json stored = json::parse(*h.platform().storageRead(kSaveStoreName));
    EXPECT_EQ(stored["custom"], 99) << "names the game does not know are kept";
    EXPECT_EQ(stored["lance"], "odd");
    EXPECT_EQ(stored["totalfails"], 12);
    EXPECT_EQ(stored.size(), 65u);
    // Every later open in the run is the same record; the title re-initialises without change.
    root->sd.set("totalfails", 13);
    // The 13 is not flushed while storage still holds 12, so rereading the file would show 12 and
    // resetting the field would show 0.
    root->gotoAndPlay("menu");
    EXPECT_EQ(root->sd.get("totalfails"), 13);
    // Compares addresses: both must be the same object, not two records with equal contents.
    EXPECT_EQ(&h.player().stores().getLocal(kSaveStoreName), root->sd.store());
}
