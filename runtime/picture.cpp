/*
 * Draws a clip and the clips placed in it into a temporary draw list, then copies the wanted items
 * to the end of the caller's list. drawPicture runs both passes: draw recurses through the
 * placements, combining transform and alpha on the way down, and keep filters the result.
 * Filtering after drawing lets the box test work on stage coordinates.
 */
#include "runtime/picture.h"

#include <algorithm>

#include "runtime/art.h"
#include "runtime/painter.h"

namespace mg {

namespace {

constexpr int kMaxNesting = 8;

void draw(Painter& painter, const ContentLibrary& lib, const ClipDef& def, int frame, const Transform& t,
          float alpha, int depth) {
    drawArt(painter, def.art, frame, t, alpha);
    // Also ends the recursion when a clip contains itself. A clip at the limit still shows its own
    // art.
    if (depth >= kMaxNesting) return;
    for (const Placement& p : def.placements) {
        if (p.kind != PlacementKind::Clip || !p.spans(frame)) continue;
        const ClipDef* child = lib.clip(p.clipClass);
        // The frame count is a divisor below, so it must be at least 1.
        if (!child || child->frames < 1) continue;
        float a = 1;
        Transform ct = t.then(p.transformAt(frame, &a));
        // Written this way round, the test also skips a NaN alpha, along with everything nested
        // inside.
        if (!((a *= alpha) > 0)) continue;
        // A child of 10 frames placed from frame 5 shows frame 3 at parent frame 17: 12 % 10 + 1.
        draw(painter, lib, *child, (frame - p.first) % child->frames + 1, ct, a, depth + 1);
    }
}

// The item's box on the stage.
Rect boxOf(const DrawList& list, const DrawItem& d) {
    int n = 0;
    if (d.op == DrawOp::Polygon) n = d.pointCount;
    if (d.op == DrawOp::Path)
        for (int i = 0; i < d.contourCount; ++i)
            n += list.contours[size_t(d.contourOffset + i)];
    // Negative sizes are turned round: x 10 with w -4 gives x 6, width 4.
    if (n <= 0) return {std::min(d.x, d.x + d.w), std::min(d.y, d.y + d.h), std::abs(d.w), std::abs(d.h)};
    const float* p = list.points.data() + d.pointOffset;
    float x0 = p[0], x1 = p[0], y0 = p[1], y1 = p[1];
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, p[2 * i]);
        x1 = std::max(x1, p[2 * i]);
        y0 = std::min(y0, p[2 * i + 1]);
        y1 = std::max(y1, p[2 * i + 1]);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool fits(const Rect& box, const Rect& within) {
    // A stroke's outline reaches half its width past the shape: allow for a few pixels.
    const float slack = 4;
    bool touches = box.x <= within.x + within.w && box.x + box.w >= within.x &&
                   box.y <= within.y + within.h && box.y + box.h >= within.y;
    // Only the size is limited, not the overlap: against a width of 100, an item 103 wide passes
    // even if it sticks out, and one 105 wide does not.
    return touches && box.w <= within.w + slack && box.h <= within.h + slack;
}

// Copies the items of `from` that pass the options to the end of `out`.
void keep(const DrawList& from, const PictureOptions& o, const Rect* within, DrawList& out) {
    for (const DrawItem& d : from.items) {
        if (!o.texts && d.op == DrawOp::Text) continue;
        if (within && !fits(boxOf(from, d), *within)) continue;
        DrawItem item = d;
        if (d.op == DrawOp::Polygon || d.op == DrawOp::Path) {
            int n = d.pointCount;
            if (d.op == DrawOp::Path) {
                n = 0;
                item.contourOffset = static_cast<int>(out.contours.size());
                for (int i = 0; i < d.contourCount; ++i) {
                    int c = from.contours[size_t(d.contourOffset + i)];
                    out.contours.push_back(c);
                    n += c;
                }
            }
            // Offsets index the list that owns them, so they are rebased to the end of out before
            // copying. This one counts floats, two for each point.
            item.pointOffset = static_cast<int>(out.points.size());
            out.points.insert(out.points.end(), from.points.begin() + d.pointOffset,
                              from.points.begin() + d.pointOffset + 2 * n);
        }
        out.items.push_back(item);
    }
}

} // namespace

void drawPicture(const ContentLibrary& lib, const ClipDef& def, int frame, const Transform& t, DrawList& out,
                 const PictureOptions& options) {
    // The inner max keeps the upper limit from falling below 1, which clamp requires.
    frame = std::clamp(frame, 1, std::max(1, def.frames));
    DrawList drawn;
    Painter painter;
    painter.begin(drawn);
    draw(painter, lib, def, frame, t, 1, 0);
    Rect within;
    if (options.within) {
        Point a = t.map(options.within->x, options.within->y);
        Point b = t.map(options.within->x + options.within->w, options.within->y + options.within->h);
        // A mirroring transform swaps the corners; min and abs put them back in order.
        within = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    keep(drawn, options, options.within ? &within : nullptr, out);
}

} // namespace mg
