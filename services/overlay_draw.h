// Small drawing helpers for the services' overlays (the test video, the rating prompt). Texts are
// referenced, not copied, by the draw list: pass strings that outlive the overlay.
#pragma once
#include <string>

#include "runtime/draw.h"
#include "runtime/geometry.h"

namespace mg::services {

void drawRect(DrawList& out, const Rect& r, Color fill, Color stroke = {0, 0, 0, 0}, float strokeWidth = 0);
void drawText(DrawList& out, const Rect& r, const std::string& text, float size, Color color,
              bool bold = false);
// A labelled button face, drawn as the game's own buttons are.
void drawButton(DrawList& out, const Rect& r, const std::string& label, Color fill);

} // namespace mg::services
