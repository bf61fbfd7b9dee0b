// The story graph as data: the root's scripted frames, its labels and what stands under them,
// and the nine choice points with their buttons.
#pragma once
#include <array>
#include <string_view>
#include <vector>

namespace mg {

struct ChoiceRow {
    int frame;                // the choice point's frame
    std::string_view button;  // option button instance (or menubutton)
    std::string_view handler; // handler name
    std::string_view label;   // where it leads
};

// The 41 handlers of the nine choice points, in the order each script attaches them.
extern const std::array<ChoiceRow, 41> kChoiceRows;
// The nine choice frames and their labels.
struct ChoicePoint {
    int frame;
    std::string_view label;
};
extern const std::array<ChoicePoint, 9> kChoicePoints;

// The frames on which the root stops while a clip placed there plays out.
extern const std::array<int, 79> kStoryStopFrames;
// The six stop frames of the title's sub-screens and the two opening scenes.
extern const std::array<int, 6> kMenuStopFrames;

// A story label, the stop frame it plays into, and the clip class placed on that frame.
struct StoryLabel {
    std::string_view label;
    int stopFrame;
    std::string_view clip;
};
// The 80 story labels (every label but the title's and the nine choice points').
extern const std::array<StoryLabel, 80> kStoryLabels;
// The title and opening labels: label, the frame it must reach, the clip there ("" for none).
extern const std::array<StoryLabel, 11> kTitleLabels;

// All 98 scripted frames of the root.
std::vector<int> rootScriptedFrames();

inline constexpr int kTitleFrame = 19;
inline constexpr int kHoldGateFrame = 83;

} // namespace mg
