/*
 * Draws the flat parts of an overlay, boxes, text and button faces, by filling in a fresh painter,
 * style or placement on each call and emitting it into the caller's draw list, so no setting
 * carries over from one call to the next.
 */
#include "services/overlay_draw.h"

#include "runtime/art.h"
#include "runtime/clipdef.h"
#include "runtime/painter.h"

namespace mg::services {

void drawRect(DrawList& out, const Rect& r, Color fill, Color stroke, float strokeWidth) {
    Painter painter;
    painter.begin(out);
    StrokeStyle st;
    st.width = strokeWidth;
    // Mitred joins keep the outline's corners square.
    st.join = LineJoin::Miter;
    painter.rect(r.x, r.y, r.w, r.h, Transform{}, fill, stroke, st);
}

void drawText(DrawList& out, const Rect& r, const std::string& text, float size, Color color, bool bold) {
    TextStyle style;
    style.size = size;
    style.color = color;
    style.bold = bold;
    emitText(r, text, style, Transform{}, out);
}

void drawButton(DrawList& out, const Rect& r, const std::string& label, Color fill) {
    Placement p;
    p.kind = PlacementKind::Button;
    p.rect = r;
    p.fill = fill;
    p.style.size = 22;
    p.style.bold = true;
    emitButton(p, r, label, Transform{}, out);
}

} // namespace mg::services
