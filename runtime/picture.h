// Still pictures of clip definitions: a clip's art at one frame, drawn without making an instance,
// so no script runs and nothing in the game notices (a thumbnail of a scene, an icon).
//
// Nested clip placements are drawn too, on the frame they would show had they played from their
// first frame without a stop (wrapping at their end). Buttons and text fields are not drawn: a
// picture has no controls and no counters.
#pragma once
#include "runtime/clipdef.h"
#include "runtime/draw.h"

namespace mg {

struct PictureOptions {
    // Only art that lies inside this rectangle of the clip's own coordinates (each drawn item's
    // box must touch it and be no larger than it), so a thumbnail can show one panel of a screen.
    const Rect* within = nullptr;
    bool texts = true; // text shapes; a small thumbnail reads better without them
};

void drawPicture(const ContentLibrary& lib, const ClipDef& def, int frame, const Transform& t, DrawList& out,
                 const PictureOptions& options = {});

} // namespace mg
