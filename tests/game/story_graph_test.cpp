// The story graph found by playing: every label can be reached from the title, and each of the
// three endings can be reached by the player's own choices.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hosts/headless/harness.h"
#include "tools/story_crawl.h"

using namespace mg;

namespace {

std::set<std::string> reachable(const std::vector<StoryEdge>& edges, const std::string& from,
                                bool storyOnly) {
    std::map<std::string, std::vector<std::string>> next;
    for (auto& e : edges) {
        bool back =
            e.via == "retry" || e.via == "stepback" || e.via == "returnstart" || e.via == "menubutton";
        if (!storyOnly || !back) next[e.from].push_back(e.to);
    }
    std::set<std::string> seen = {from};
    std::vector<std::string> todo = {from};
    while (!todo.empty()) {
        std::string n = todo.back();
        todo.pop_back();
        for (auto& m : next[n])
            if (seen.insert(m).second) todo.push_back(m);
    }
    return seen;
}

} // namespace

TEST(StoryGraph, EveryLabelIsReachableAndEveryEndingByChoicesAlone) {
    GameHarness h;
    ASSERT_TRUE(h.ok()) << h.errors().front();
    ASSERT_TRUE(h.untilFrame(19));
    auto edges = crawlStory(h);
    auto all = reachable(edges, "menu", false);
    for (auto& [label, frame] : h.player().root()->def().labels) {
        if (label == "adgo") continue; // the stretch after "playhit" runs through it; nothing plays it
        EXPECT_TRUE(all.count(label)) << label << " cannot be reached from the title";
    }
    auto story = reachable(edges, "menu", true);
    for (const char* ending : {"bustcredits", "sneakcredits", "epic"})
        EXPECT_TRUE(story.count(ending)) << ending << " cannot be reached going forward";
    // Every fail screen offers retry, return to start and menu.
    std::map<std::string, std::set<std::string>> ways;
    for (auto& e : edges)
        ways[e.from].insert(e.via);
    int fails = 0;
    for (auto& [from, via] : ways)
        if (via.count("retry")) {
            ++fails;
            EXPECT_TRUE(via.count("returnstart") && via.count("menubutton")) << from;
        }
    EXPECT_EQ(fails, 40) << "forty labels show a fail screen (four of them inside a scene)";
}
