/*
 * Plays the game through one shared harness to collect story edges, then prints them as a graph.
 * For each root label crawlStory first watches the frames run, noting which buttons appear, at
 * which tick, and whether the root moves on by itself. It then replays the label once per noted
 * button, up to that tick, and fires it. Each probe begins with startAt, because the one before
 * may have left the root elsewhere. storyDot works from the edges alone and relies on their via
 * names for styling.
 */
#include "tools/story_crawl.h"

#include <map>
#include <set>
#include <sstream>

#include "hosts/headless/harness.h"
#include "runtime/display.h"

namespace mg {

namespace {

// tick counts from startAt to the first sighting; press marks a button that listens for MouseDown
// but not Click.
struct Live {
    std::string name;
    bool press;
    int tick;
};

// Leaves whatever screen is showing and starts `label` afresh, as a jump from the title would.
void startAt(GameHarness& h, const std::string& label) {
    Clip* root = h.player().root();
    // Going through the menu for one tick makes the root leave its scene even when label is the
    // one already showing.
    root->gotoAndPlay("menu");
    h.tick();
    root->gotoAndPlay(label);
}

// The label the root shows, or the nearest one before its frame (a stretch that runs on).
std::string where(GameHarness& h) {
    Clip* root = h.player().root();
    std::string best;
    int bestFrame = 0;
    // With labels at frames 1, 20 and 50, frame 30 yields the one at 20. If no label lies at or
    // before the current frame, the result is empty.
    for (auto& [l, f] : root->def().labels)
        if (f <= root->currentFrame() && f >= bestFrame) {
            best = l;
            bestFrame = f;
        }
    return best;
}

} // namespace

std::vector<StoryEdge> crawlStory(GameHarness& h, int ticksPerLabel) {
    std::vector<StoryEdge> edges;
    std::set<std::string> seen;
    // Drops self-loops and repeats. press is not part of the key, so the first edge with the same
    // from, to and via wins.
    auto add = [&](StoryEdge e) {
        std::string key = e.from + "|" + e.to + "|" + e.via;
        if (e.from != e.to && seen.insert(key).second) edges.push_back(std::move(e));
    };
    auto labels = h.player().root()->def().labels;
    for (auto& [label, frame] : labels) {
        startAt(h, label);
        std::vector<Live> live;
        std::set<std::string> known;
        for (int t = 0; t < ticksPerLabel; ++t) {
            // Checked before the buttons are read, so those of the scene the root ran on into are
            // not credited to this label.
            if (where(h) != label) {
                add({label, where(h), "end", false});
                break;
            }
            h.player().walk([&](DisplayObject& o) {
                if (o.kind() != Kind::Button) return;
                auto& b = static_cast<Button&>(o);
                // A button with both listeners is tapped, not pressed. Only the first sighting of
                // a name is kept.
                bool tap = b.hasEventListener(EventType::Click),
                     press = b.hasEventListener(EventType::MouseDown);
                if ((tap || press) && known.insert(b.name()).second)
                    live.push_back({b.name(), press && !tap, t});
            });
            h.tick();
        }
        for (const Live& l : live) {
            if (l.name.rfind("langBtn", 0) == 0) continue; // every language button restarts the title
            // A button first seen at t = 40 is reached again by ticking 40 times from a fresh
            // start.
            startAt(h, label);
            h.tick(l.tick);
            std::string err = l.press ? h.press(l.name) : h.tap(l.name);
            if (!err.empty()) continue;
            // Read straight after the input with no further ticks here, so a move that comes later
            // is not recorded.
            std::string to = where(h);
            if (to != label) add({label, to, l.name, l.press});
        }
    }
    return edges;
}

std::string storyDot(const std::vector<StoryEdge>& edges) {
    std::set<std::string> fails, endings = {"bustcredits", "sneakcredits", "epic"};
    // A fail screen is recognised by having an outgoing retry edge, and that colour takes
    // precedence over the ending and menu colours.
    for (auto& e : edges)
        if (e.via == "retry") fails.insert(e.from);
    std::ostringstream out;
    out << "digraph story {\n  rankdir=LR;\n  node [shape=box, style=\"rounded,filled\", "
           "fillcolor=\"#f3ead2\", "
           "fontname=\"Noto Sans\"];\n  edge [fontname=\"Noto Sans\", fontsize=9];\n";
    // Nodes come from the edges, so a label with no edge in or out is not drawn. The set keeps
    // their output order sorted.
    std::set<std::string> nodes;
    for (auto& e : edges)
        nodes.insert(e.from), nodes.insert(e.to);
    for (auto& n : nodes) {
        out << "  \"" << n << "\"";
        if (fails.count(n))
            out << " [fillcolor=\"#f4b6a6\"]";
        else if (endings.count(n))
            out << " [fillcolor=\"#a6e3a1\"]";
        else if (n == "menu")
            out << " [fillcolor=\"#f5d250\"]";
        out << ";\n";
    }
    for (auto& e : edges) {
        // The fail screens' ways back are many; draw them faintly so the story reads first.
        bool back =
            e.via == "retry" || e.via == "stepback" || e.via == "returnstart" || e.via == "menubutton";
        out << "  \"" << e.from << "\" -> \"" << e.to << "\" [label=\"" << (e.via == "end" ? "" : e.via)
            << (e.press ? " (press)" : "") << "\""
            << (back ? ", color=\"#bbbbbb\", fontcolor=\"#999999\"" : "") << "];\n";
    }
    out << "}\n";
    return out.str();
}

} // namespace mg
