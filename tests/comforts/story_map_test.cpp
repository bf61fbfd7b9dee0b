// The story map built from the story's tables: every fail screen once, under the choice its retry
// returns to; the three endings at the ends of their paths; nothing overlaps.
#include <gtest/gtest.h>

#include <map>

#include "content/loader.h"
#include "scenes/fail_screens.h"
#include "scenes/story_map.h"
#include "shell/story_graph.h"

using namespace mg;

namespace {

const ContentLibrary& gameContent() {
    static ContentLibrary lib = [] {
        ContentLibrary l;
        auto r = content::loadFolder(std::string(MG_SOURCE_DIR) + "/content/data", l);
        EXPECT_TRUE(r.ok);
        return l;
    }();
    return lib;
}

// The root frame a label plays into (two labels may share a stop frame).
int stopFrameOf(const std::string& label) {
    for (auto& s : kStoryLabels)
        if (s.label == label) return s.stopFrame;
    for (auto& c : kChoicePoints)
        if (c.label == label) return c.frame;
    return 0;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

TEST(StoryMap, HangsEveryFailUnderTheChoiceItsRetryReturnsTo) {
    StoryMap map = buildStoryMap(gameContent());
    std::map<std::string, const StoryMapNode*> byId;
    for (auto& n : map.nodes)
        byId[n.id] = &n;
    int fails = 0;
    for (const fail::FailRow& f : failCatalogue()) {
        ASSERT_TRUE(byId.count(f.cls)) << f.cls << " is not on the map";
        const StoryMapNode& n = *byId[f.cls];
        EXPECT_EQ(n.kind, StoryMapNode::Kind::Fail);
        EXPECT_EQ(n.flag, f.flag);
        EXPECT_EQ(n.pictureFrame, f.frames.hold);
        ASSERT_GE(n.parent, 0);
        const StoryMapNode& choice = map.nodes[size_t(n.parent)];
        EXPECT_EQ(stopFrameOf(choice.id), stopFrameOf(f.retry)) << f.cls << " hangs under " << choice.id;
        ++fails;
    }
    int endings = 0;
    for (auto& n : map.nodes) {
        if (n.kind == StoryMapNode::Kind::Fail) --fails;
        if (n.kind == StoryMapNode::Kind::Ending) ++endings;
    }
    EXPECT_EQ(fails, 0) << "a fail screen appears more than once";
    EXPECT_EQ(endings, 3);
    EXPECT_EQ(map.nodes.front().id, "firstchoice");
}

// The map's thumbnails show the picture panel of the fail screens' layout.
TEST(StoryMap, KnowsWhereTheFailScreensPictureStands) {
    const ClipDef* base = gameContent().clip("FailBase");
    ASSERT_TRUE(base);
    bool found = false;
    for (const Shape& s : base->art) {
        if (s.type != ShapeType::Rect || s.keys.empty()) continue;
        const ShapeKey& k = s.keys.front();
        found = found || (k.x == kFailPicturePanel.x && k.y == kFailPicturePanel.y &&
                          k.w == kFailPicturePanel.w && k.h == kFailPicturePanel.h);
    }
    EXPECT_TRUE(found) << "no picture panel at kFailPicturePanel in the fail screens' layout";
}

TEST(StoryMap, LaysPathsOutInRowsWithoutOverlaps) {
    StoryMap map = buildStoryMap(gameContent());
    for (size_t i = 0; i < map.nodes.size(); ++i) {
        const Rect& a = map.nodes[i].box;
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w, map.width);
        EXPECT_LE(a.y + a.h, map.height);
        for (size_t j = i + 1; j < map.nodes.size(); ++j)
            EXPECT_FALSE(overlap(a, map.nodes[j].box)) << map.nodes[i].id << " and " << map.nodes[j].id;
    }
    // The bust-in chain is one row: its six timed choices side by side, then its ending.
    std::vector<const StoryMapNode*> chain;
    for (auto& n : map.nodes)
        if (n.kind == StoryMapNode::Kind::TimedChoice && n.id != "picktrans") chain.push_back(&n);
    ASSERT_EQ(chain.size(), 6u);
    for (size_t i = 1; i < chain.size(); ++i) {
        EXPECT_EQ(chain[i]->box.y, chain[0]->box.y);
        EXPECT_GT(chain[i]->box.x, chain[i - 1]->box.x);
    }
}
