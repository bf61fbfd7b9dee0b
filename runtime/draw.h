// The draw list: what a frame looks like, in stage coordinates, for a host to render.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clipdef.h"

namespace mg {

enum class DrawOp { Rect, Ellipse, Line, Polygon, Text, Path };

struct DrawItem {
    DrawOp op = DrawOp::Rect;
    float x = 0, y = 0, w = 0, h = 0; // Line: from (x, y) to (x + w, y + h)
    Color fill{0, 0, 0, 0};
    Color stroke{0, 0, 0, 0};
    float strokeWidth = 0;
    // Text: points into the content (in the player's language, where the content has a
    // translation) or into a text field. Valid until the display tree changes (the next tick or
    // event delivery may remove the field): draw again before repainting.
    std::string_view text;
    TextStyle style;        // Text; size already scaled, and style.lang always says the text's language
    bool fromField = false; // Text: a text field's, shown as the scripts wrote it, never translated
    // Polygon: pointOffset indexes the first float (x0) in DrawList::points; pointCount counts (x, y) pairs.
    // Path: the same points, split into closed contours: contourOffset indexes DrawList::contours,
    // whose contourCount entries each give the number of points of one contour, in order.
    int pointOffset = 0, pointCount = 0;
    int contourOffset = 0, contourCount = 0;
};

// A Path is a filled area in stage coordinates: one or more closed contours filled with `fill`
// under the non-zero winding rule. The runtime has already flattened curves, turned strokes
// (with their joins and caps) into outlines and applied every transform, so a host only fills
// polygons, anti-aliased, and draws text; that is what keeps the hosts' pictures alike.

struct DrawList {
    std::vector<DrawItem> items;
    std::vector<float> points; // x y pairs, stage coordinates
    std::vector<int> contours; // Path: points per contour
    // The language the game speaks in this frame: texts whose content names none are in it.
    std::string language;
    void clear() {
        items.clear();
        points.clear();
        contours.clear();
        language.clear();
    }
};

} // namespace mg
