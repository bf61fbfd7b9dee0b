// Every text the game draws is big enough to read on a small phone held landscape (the rule:
// scenes/tap_targets.h): each screen of the story, the title and its sub-screens, sampled as they
// play.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hosts/headless/harness.h"
#include "scenes/tap_targets.h"
#include "shell/root_timeline.h"
#include "shell/story_graph.h"

using namespace mg;

namespace {

// Plays `label` from the title for up to `frames` frames, looking at every `step`-th.
void sample(GameHarness& h, const std::string& label, int frames, int step,
            std::map<std::string, std::string>& small) {
    h.root()->playRoot("menu");
    h.tick();
    h.root()->playRoot(label);
    for (int f = 0; f <= frames; f += step) {
        h.player().draw();
        for (const DrawItem& d : h.player().drawList().items) {
            if (d.op != DrawOp::Text || d.text.empty()) continue;
            float css = kTapTargets.cssY(d.style.size);
            if (css + 0.01f >= kTapTargets.text) continue;
            std::string key(d.text);
            if (!small.count(key))
                small[key] = label + ": \"" + key + "\" at " + std::to_string(css).substr(0, 4) + " CSS px";
        }
        h.tick(step);
    }
}

} // namespace

TEST(TextSizes, EveryTextTheScreensDrawCanBeReadOnAPhone) {
    GameHarness h;
    ASSERT_TRUE(h.untilFrame(kTitleFrame));
    std::map<std::string, std::string> small;
    std::vector<std::string> labels;
    for (auto& t : kTitleLabels)
        labels.emplace_back(t.label);
    for (auto& c : kChoicePoints)
        labels.emplace_back(c.label);
    for (auto& s : kStoryLabels)
        labels.emplace_back(s.label);
    for (const std::string& l : labels)
        sample(h, l, 1200, 8, small);
    // The comforts' screens open over the title and the medals screen.
    h.root()->playRoot("menu");
    h.tick();
    ASSERT_EQ(h.tap("settingsbutton"), "");
    sample(h, "menu", 0, 1, small);
    std::string all;
    for (auto& [t, where] : small)
        all += "  " + where + "\n";
    EXPECT_TRUE(small.empty()) << small.size() << " texts too small:\n" << all;
}
