// What a screen reader needs of a frame: the buttons a finger could tap now, each with a name in
// the words the player sees, and the lines of text that have just come up (narration, subtitles,
// a fail's caption) to be spoken. The phone build mirrors the buttons as real page buttons over
// its canvas and speaks the lines through a live region.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/draw.h"
#include "runtime/geometry.h"

namespace mg {

class Player;

struct AccessibleButton {
    uint64_t serial = 0; // the button instance; 0 for a service layer's control
    std::string name;    // its instance name (or the layer control's)
    std::string label;   // what a screen reader says
    Rect rect;           // on the stage
    bool operator==(const AccessibleButton& o) const {
        return serial == o.serial && name == o.name && label == o.label && rect.x == o.rect.x &&
               rect.y == o.rect.y && rect.w == o.rect.w && rect.h == o.rect.h;
    }
};

// The focus ring's targets, in its order. A button's label is its `alt` when the content gives
// one (in the player's language where the catalogue has it); else the words drawn on it this frame (a caption
// in the current language, its own label), in reading order; else its instance name.
std::vector<AccessibleButton> accessibleButtons(Player& player, const DrawList& frame);

// The lines to speak as frames come: each text drawn off every button that was not on the frame
// before, in reading order. Texts that stay on screen are spoken once.
class Narration {
  public:
    std::vector<std::string> next(const DrawList& frame, const std::vector<AccessibleButton>& buttons);

  private:
    std::vector<std::string> m_shown;
};

} // namespace mg
