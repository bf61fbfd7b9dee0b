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

// ticksPerLabel bounds how long each label is watched.
std::vector<StoryEdge> crawlStory(GameHarness& h, int ticksPerLabel = 1400);
// The graph in Graphviz's dot language.
std::string storyDot(const std::vector<StoryEdge>& edges);

} // namespace mg
