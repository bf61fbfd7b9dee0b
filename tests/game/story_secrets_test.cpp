// The whole reachability proof in one crawl: every label from the title, the three endings by
// choices alone, forty fail screens with their ways back, and every one of the eleven medals and
// seven paintings earned by playing, each with where it was found.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hosts/headless/harness.h"
#include "shell/root_timeline.h"
#include "shell/save_record.h"
#include "tools/story_crawl.h"

using namespace mg;

namespace {

// An edge counts as a way back when its via is one of these four names. reachable leaves such
// edges out when storyOnly is set, so a label that turns up then was reached by going forward.
bool back(const StoryEdge& e) {
    return e.via == "retry" || e.via == "stepback" || e.via == "returnstart" || e.via == "menubutton";
}

std::set<std::string> reachable(const std::vector<StoryEdge>& edges, bool storyOnly) {
    std::map<std::string, std::vector<std::string>> next;
    for (auto& e : edges)
        if (!storyOnly || !back(e)) next[e.from].push_back(e.to);
    std::set<std::string> seen = {"menu"};
    std::vector<std::string> todo = {"menu"};
    while (!todo.empty()) {
        std::string n = todo.back();
        todo.pop_back();
        for (auto& m : next[n])
            if (seen.insert(m).second) todo.push_back(m);
    }
    return seen;
}

} // namespace

TEST(StorySecrets, OneCrawlReachesEveryLabelEndingFailMedalAndPainting) {
    GameHarness h;
    ASSERT_TRUE(h.ok()) << h.errors().front();
    ASSERT_TRUE(h.untilFrame(19));
    std::vector<StoryFind> finds;
    auto edges = crawlStory(h, 1400, &finds);

    auto all = reachable(edges, false);
    for (auto& [label, frame] : h.player().root()->def().labels) {
        if (label != "adgo") {
            EXPECT_TRUE(all.count(label)) << label << " cannot be reached from the title";
        }
    }
    auto story = reachable(edges, true);
    for (const char* ending : {"bustcredits", "sneakcredits", "epic"})
        EXPECT_TRUE(story.count(ending)) << ending << " cannot be reached going forward";
    // A set of source labels, so a fail screen with several retry edges still counts once.
    std::set<std::string> fails;
    for (auto& e : edges)
        if (e.via == "retry") fails.insert(e.from);
    EXPECT_EQ(fails.size(), 40u);

    std::map<std::string, const StoryFind*> found;
    // The map points into finds, so finds must not grow or be reordered while found is in use. If
    // a field was found twice the later entry wins here, while the listing at the end still prints
    // both.
    for (auto& f : finds) {
        found[f.field] = &f;
        EXPECT_TRUE(all.count(f.label))
            << f.field << " was found on " << f.label << ", which the title cannot reach";
    }
    for (auto medal : kMedalFlagFields)
        EXPECT_TRUE(found.count(std::string(medal))) << medal << " was never earned";
    int paintings = 0;
    // count on a map gives 0 or 1, so the sum is the number of different painting fields found.
    for (auto p : kPaintingFlagFields)
        paintings += found.count(std::string(p));
    EXPECT_EQ(paintings, 7) << "seven paintings can be found (abspainting belongs to no clip)";
    EXPECT_FALSE(found.count("abspainting"));
    // The game's own tally must agree with the crawl's list of finds.
    EXPECT_EQ(h.root()->sd.get("paintings"), 7);
    for (auto& f : finds)
        std::cout << f.field << ": " << f.label << " (" << f.via << ")\n";
}
