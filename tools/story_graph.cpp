// Prints the story graph, found by playing the game, in Graphviz's dot language.
//   build/story_graph > docs/story-graph.dot && dot -Tsvg docs/story-graph.dot -o docs/story-graph.svg
// With --forward, the fail screens' ways back (retry, step back, return to start, menu) are left out.
#include <algorithm>
#include <cstring>
#include <iostream>

#include "hosts/headless/harness.h"
#include "tools/story_crawl.h"

int main(int argc, char** argv) {
    bool forward = argc > 1 && std::strcmp(argv[1], "--forward") == 0;
    mg::GameHarness h;
    if (!h.ok()) {
        for (auto& e : h.errors())
            std::cerr << e << "\n";
        return 1;
    }
    h.untilFrame(19);
    auto edges = mg::crawlStory(h);
    if (forward)
        std::erase_if(edges, [](const mg::StoryEdge& e) {
            return e.via == "retry" || e.via == "stepback" || e.via == "returnstart" || e.via == "menubutton";
        });
    std::cerr << edges.size() << " edges\n";
    std::cout << mg::storyDot(edges);
    return 0;
}
