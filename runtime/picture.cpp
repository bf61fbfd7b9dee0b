#include "runtime/picture.h"

#include <algorithm>

#include "runtime/art.h"

namespace mg {

namespace {

constexpr int kMaxNesting = 8;

Rect shapeBox(const Shape& s, const ShapeKey& k) {
    if (s.type == ShapeType::Polygon && s.points.size() >= 2) {
        float x0 = s.points[0], x1 = x0, y0 = s.points[1], y1 = y0;
        for (size_t i = 0; i + 1 < s.points.size(); i += 2) {
            x0 = std::min(x0, s.points[i]);
            x1 = std::max(x1, s.points[i]);
            y0 = std::min(y0, s.points[i + 1]);
            y1 = std::max(y1, s.points[i + 1]);
        }
        return {k.x + x0, k.y + y0, x1 - x0, y1 - y0};
    }
    float x = std::min(k.x, k.x + k.w), y = std::min(k.y, k.y + k.h);
    return {x, y, std::abs(k.w), std::abs(k.h)};
}

bool fits(const Rect& box, const Rect& within) {
    bool touches = box.x <= within.x + within.w && box.x + box.w >= within.x &&
                   box.y <= within.y + within.h && box.y + box.h >= within.y;
    return touches && box.w <= within.w && box.h <= within.h;
}

void draw(const ContentLibrary& lib, const ClipDef& def, int frame, const Transform& t, DrawList& out,
          const PictureOptions& o, int depth) {
    for (const Shape& s : def.art) {
        if (!s.visibleAt(frame) || (!o.texts && s.type == ShapeType::Text)) continue;
        if (o.within && !fits(shapeBox(s, interpolate(s, frame)), *o.within)) continue;
        emitShape(s, frame, t, out);
    }
    if (depth >= kMaxNesting) return;
    for (const Placement& p : def.placements) {
        if (p.kind != PlacementKind::Clip || !p.spans(frame)) continue;
        if (o.within && !o.within->contains(p.at.tx, p.at.ty)) continue;
        const ClipDef* child = lib.clip(p.clipClass);
        if (!child || child->frames < 1) continue;
        int childFrame = (frame - p.first) % child->frames + 1;
        // Inside the child the filter no longer applies: its placement already stands in the area.
        PictureOptions inner = o;
        inner.within = nullptr;
        draw(lib, *child, childFrame, t.then(p.at), out, inner, depth + 1);
    }
}

} // namespace

void drawPicture(const ContentLibrary& lib, const ClipDef& def, int frame, const Transform& t, DrawList& out,
                 const PictureOptions& options) {
    draw(lib, def, std::clamp(frame, 1, std::max(1, def.frames)), t, out, options, 0);
}

} // namespace mg
