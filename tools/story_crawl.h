// Finds the story graph by playing: from every root label, run the frames, note where the root
// goes by itself, and tap or press every button that comes alive to see where it leads.
#pragma once
#include <string>
#include <vector>

namespace mg {

class GameHarness;

struct StoryEdge {
    std::string from; // root label
    std::string to;   // root label reached
    std::string via;  // "end" (the scene moved the root by itself) or the button's name
    bool press = false;
};

// A medal or painting the crawl earned, and where: the first time its flag in the save record
// turned to 1.
struct StoryFind {
    std::string field; // "uniqueach", "zeuspainting", ...
    std::string label; // the root label being played
    std::string via;   // "end" (while its frames ran) or the button's name
};

// ticksPerLabel bounds how long each label is watched. A button that leaves the root where it
// was is tried again (three times in all): some secrets count repeats. With `finds`, notes each
// medal and painting as it is earned; the crawl plays on one save record throughout, so counts
// add up across labels as a player's would.
std::vector<StoryEdge> crawlStory(GameHarness& h, int ticksPerLabel = 1400,
                                  std::vector<StoryFind>* finds = nullptr);
// The graph in Graphviz's dot language.
std::string storyDot(const std::vector<StoryEdge>& edges);

} // namespace mg
