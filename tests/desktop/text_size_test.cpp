// Every text the game draws can be read on a small phone held landscape (the rule:
// scenes/tap_targets.h): each screen of the story, the title and its sub-screens, sampled as they
// play, each text laid out in its box as the desktop lays it out at the phone's scale (a text too
// long for its box shrinks, and counts at the size it comes out at).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "hosts/desktop/text_renderer.h"
#include "hosts/headless/harness.h"
#include "scenes/tap_targets.h"
#include "shell/languages.h"
#include "shell/root_timeline.h"
#include "shell/story_graph.h"

namespace mg::desktop {
namespace {

struct Sampler {
    explicit Sampler(GameHarness& game) : h(game) {}
    GameHarness& h;
    TextRenderer text;
    std::map<std::string, std::string> small; // one report per text
    std::map<std::string, int> m_laidOut;     // a text in its box: the size it comes out at

    // The frame's texts at the phone's scale.
    void look(const std::string& where) {
        const TapTargetRule& r = kTapTargets;
        const float sy = r.phoneHeight / r.stageHeight;
        h.player().draw();
        for (const DrawItem& d : h.player().drawList().items) {
            if (d.op != DrawOp::Text || d.text.empty() || d.style.color.a == 0) continue;
            float size = d.style.size * sy;
            int px = static_cast<int>(std::lround(size));
            int boxW = static_cast<int>(std::fabs(d.w) * sy), boxH = static_cast<int>(std::fabs(d.h) * sy);
            std::string laid = std::string(d.text) + "|" + d.style.lang + "|" + std::to_string(px) + "|" +
                               std::to_string(boxW) + "x" + std::to_string(boxH) + (d.style.bold ? "b" : "");
            auto seen = m_laidOut.find(laid);
            if (seen == m_laidOut.end())
                seen = m_laidOut
                           .emplace(laid, text.layout(d.text, px, d.style.bold, boxW, boxH, d.style.lang).px)
                           .first;
            int got = seen->second;
            float css = got < px ? static_cast<float>(got) : size;
            if (css >= r.text - 0.001f) continue;
            std::string key = std::string(d.text) + "|" + d.style.lang;
            if (!small.count(key))
                small[key] = where + ": \"" + std::string(d.text) + "\" (" + d.style.lang +
                             ") comes out at " + std::to_string(css).substr(0, 4) + " CSS px" +
                             (got < px ? ", shrunk to fit its box" : "");
        }
    }
    // Plays `label` from the title for up to `frames` frames, looking at every `step`-th.
    void play(const std::string& label, int frames, int step) {
        h.root()->playRoot("menu");
        h.tick();
        h.root()->playRoot(label);
        for (int f = 0; f <= frames; f += step) {
            look(label);
            h.tick(step);
        }
    }
    std::string report() const {
        std::string all;
        for (auto& [k, where] : small)
            all += "  " + where + "\n";
        return all;
    }
};

} // namespace

TEST(TextSizes, EveryScreenOfTheStoryCanBeReadOnAPhone) {
    GameHarness h;
    ASSERT_TRUE(h.untilFrame(kTitleFrame));
    Sampler s(h);
    for (auto& t : kTitleLabels)
        s.play(std::string(t.label), 1200, 8);
    for (auto& c : kChoicePoints)
        s.play(std::string(c.label), 0, 1);
    for (auto& l : kStoryLabels)
        s.play(std::string(l.label), 1200, 8);
    EXPECT_TRUE(s.small.empty()) << s.small.size() << " texts too small:\n" << s.report();
}

// The title, its settings, the medals screen and the story map, the fail screens and a credits
// roll's totals, in every language.
TEST(TextSizes, TheMenusCanBeReadOnAPhoneInEveryLanguage) {
    GameHarness h;
    ASSERT_TRUE(h.untilFrame(kTitleFrame));
    Sampler s(h);
    for (size_t i = 0; i < kLanguageCodes.size(); ++i) {
        if (h.rootFrame() != kTitleFrame) h.root()->playRoot("menu");
        ASSERT_EQ(h.tap("langBtn" + std::to_string(i + 1)), "");
        ASSERT_TRUE(h.untilFrame(kTitleFrame, 200));
        h.tick(6); // the captions settle on their language
        s.look("title");
        ASSERT_EQ(h.tap("settingsbutton"), "");
        s.look("settings");
        s.play("medals", 2, 1);
        ASSERT_EQ(h.tap("mapbutton"), "");
        s.look("story map");
        for (auto& l : kStoryLabels)
            if (l.clip.rfind("FAIL", 0) == 0) s.play(std::string(l.label), 40, 40); // at the punchline
        s.play("bustcredits", 726, 726);                                            // the totals
    }
    EXPECT_TRUE(s.small.empty()) << s.small.size() << " texts too small:\n" << s.report();
}

} // namespace mg::desktop
