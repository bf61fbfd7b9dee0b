// The story map: the story's choices laid out as a tree from the first choice point, with the
// forty fail screens hanging under the choice that leads to them and the three endings at the
// ends of their paths. It is built from the story's tables (choice points, the clips under the
// labels, the scenes' next labels, the timed choices' options and misses) and the content
// (which scenes hold a fail screen of their own), so it follows the story wherever it changes.
//
// Layout, in map coordinates (x right, y down, from 0): each path is a row; along it a column
// per choice, the next choice one column on, the first path out of a choice keeping the row and
// every further path starting a row of its own below everything laid out so far. A choice's fail
// screens stand in a column under it.
#pragma once
#include <string>
#include <vector>

#include "runtime/clipdef.h"
#include "runtime/geometry.h"

namespace mg {

struct StoryMapNode {
    enum class Kind { Choice, TimedChoice, Fail, Ending };
    Kind kind = Kind::Choice;
    std::string id;       // the root label of a choice, the class of a fail screen or a credits roll
    std::string flag;     // a fail: its save flag; an ending: its medal's flag
    std::string via;      // the option's button that leads here from the parent ("" for the miss)
    int parent = -1;      // index of the node this hangs from, -1 for the first choice
    int pictureFrame = 0; // a fail: the frame its punchline holds on
    Rect box;             // in map coordinates
};

struct StoryMap {
    std::vector<StoryMapNode> nodes;
    float width = 0, height = 0;
};

// Sizes of the map's pieces.
inline constexpr float kMapChoiceSize = 64;
inline constexpr float kMapThumbW = 140, kMapThumbH = 75; // a fail screen's picture panel, shrunk
inline constexpr float kMapColumn = 180, kMapGap = 12, kMapMargin = 30;
// Where the punchline picture stands in a fail screen's own art (the fail screens' shared layout;
// the story map's test checks that the layout still has it).
inline constexpr Rect kFailPicturePanel{30, 80, 560, 292};

StoryMap buildStoryMap(const ContentLibrary& content);

} // namespace mg
