// The draw list: what a frame looks like, in stage coordinates, for a host to render.
#pragma once
#include <string_view>
#include <vector>

#include "runtime/clipdef.h"

namespace mg {

enum class DrawOp { Rect, Ellipse, Line, Polygon, Text };

struct DrawItem {
    DrawOp op = DrawOp::Rect;
    float x = 0, y = 0, w = 0, h = 0; // Line: from (x, y) to (x + w, y + h)
    Color fill{0, 0, 0, 0};
    Color stroke{0, 0, 0, 0};
    float strokeWidth = 0;
    // Text: points into the content or into a text field. Valid until the display tree changes
    // (the next tick or event delivery may remove the field): draw again before repainting.
    std::string_view text;
    TextStyle style; // Text; size already scaled
    // Polygon: pointOffset indexes the first float (x0) in DrawList::points; pointCount counts (x, y) pairs.
    int pointOffset = 0, pointCount = 0;
};

struct DrawList {
    std::vector<DrawItem> items;
    std::vector<float> points; // x y pairs, stage coordinates
    void clear() {
        items.clear();
        points.clear();
    }
};

} // namespace mg
