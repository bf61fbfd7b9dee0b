/*
 * Turns shapes into filled polygons in stage coordinates and appends them to a draw list; strokes
 * become filled outlines as well. Shape methods map their points and push them to a scratch
 * buffer, contourFromScratch() moves that buffer into the list as one contour, and beginItem() and
 * endItem() bracket the contours that are painted together. One item is open at a time, since its
 * index is a single member and its contours must lie together in the list, so a begin/add/end
 * batch must be closed before anything else is drawn.
 */
#include "runtime/painter.h"

#include <algorithm>
#include <cmath>

namespace mg {

namespace {

constexpr float kPi = 3.14159265358979f;
// How far a flattened arc may stray from the true circle, in stage pixels.
constexpr float kArcTolerance = 0.2f;

// The longer of the two mapped unit axes, so a shape stretched in one direction gets enough
// segments for it.
float maxScale(const Transform& t) { return std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d)); }

} // namespace

void Painter::beginItem(Color fill) {
    DrawItem d;
    d.op = DrawOp::Path;
    d.fill = fill;
    // Offsets into `points` count floats, while an item's pointCount counts x, y pairs.
    d.pointOffset = static_cast<int>(m_out->points.size());
    d.contourOffset = static_cast<int>(m_out->contours.size());
    m_itemIndex = m_out->items.size();
    m_out->items.push_back(d);
}

void Painter::endItem() {
    DrawItem& d = m_out->items[m_itemIndex];
    // An item that got no contour is dropped. It has left no points behind either, because points
    // are written only along with a contour, and the box below can rely on having a first point.
    if (d.contourCount == 0) {
        m_out->items.pop_back();
        return;
    }
    const float* p = m_out->points.data() + d.pointOffset;
    float x0 = p[0], y0 = p[1], x1 = p[0], y1 = p[1];
    for (int i = 1; i < d.pointCount; ++i) {
        x0 = std::min(x0, p[2 * i]);
        x1 = std::max(x1, p[2 * i]);
        y0 = std::min(y0, p[2 * i + 1]);
        y1 = std::max(y1, p[2 * i + 1]);
    }
    d.x = x0;
    d.y = y0;
    d.w = x1 - x0;
    d.h = y1 - y0;
}

// Moves the scratch points into the open item and empties the scratch; fewer than three points are
// discarded. With `normalise`, contours are all turned the same way round, so that overlapping
// pieces add up under a non-zero fill instead of cancelling out.
void Painter::contourFromScratch(bool normalise) {
    int n = static_cast<int>(m_pts.size() / 2);
    if (n < 3) {
        m_pts.clear();
        return;
    }
    bool reverse = false;
    if (normalise) {
        // Twice the signed area. The square (0,0), (1,0), (1,1), (0,1) gives +2, which is
        // clockwise on screen as y points down, so it is reversed.
        double area = 0;
        for (int i = 0, j = n - 1; i < n; j = i++)
            area += double(m_pts[2 * j]) * m_pts[2 * i + 1] - double(m_pts[2 * i]) * m_pts[2 * j + 1];
        reverse = area > 0;
    }
    if (reverse) {
        for (int i = n - 1; i >= 0; --i) {
            m_out->points.push_back(m_pts[2 * i]);
            m_out->points.push_back(m_pts[2 * i + 1]);
        }
    } else {
        m_out->points.insert(m_out->points.end(), m_pts.begin(), m_pts.end());
    }
    m_out->contours.push_back(n);
    DrawItem& d = m_out->items[m_itemIndex];
    d.pointCount += n;
    ++d.contourCount;
    m_pts.clear();
}

int Painter::arcSegments(float r, float sweep) const {
    // Below the tolerance one segment will do, and the guard also keeps the acos argument in
    // range.
    if (!(r > kArcTolerance)) return 1;
    // A chord spanning this angle strays from the circle by exactly the tolerance. For r = 10 the
    // step is about 0.40 radians, so a full circle takes 16 segments.
    float step = 2 * std::acos(1 - kArcTolerance / r);
    return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 1, 128);
}

void Painter::arc(float cx, float cy, float r, float from, float sweep) {
    int n = arcSegments(r, sweep);
    // Both ends are included, so n segments push n + 1 points.
    for (int i = 0; i <= n; ++i) {
        float a = from + sweep * float(i) / float(n);
        push(cx + r * std::cos(a), cy + r * std::sin(a));
    }
}

void Painter::fillPolygon(const float* xy, int count, const Transform& t, Color fill) {
    if (fill.a == 0 || count < 3) return;
    beginItem(fill);
    for (int i = 0; i < count; ++i) {
        Point p = t.map(xy[2 * i], xy[2 * i + 1]);
        push(p.x, p.y);
    }
    contourFromScratch(false);
    endItem();
}

// Starts a batch: polygons added until endFill() form one item, and their overlaps merge. A clear
// colour opens no item, and `m_filling` then turns the other two calls into no-ops.
void Painter::beginFill(Color color) {
    m_fillColor = color;
    m_filling = color.a != 0;
    if (m_filling) beginItem(color);
}

void Painter::addFill(const float* xy, int count, const Transform& t) {
    if (!m_filling || count < 3) return;
    for (int i = 0; i < count; ++i) {
        Point p = t.map(xy[2 * i], xy[2 * i + 1]);
        push(p.x, p.y);
    }
    contourFromScratch(true);
}

void Painter::endFill() {
    if (m_filling) endItem();
    m_filling = false;
}

void Painter::fillPath(const PathGeometry& g, const Transform& t, Color fill) {
    if (fill.a == 0) return;
    beginItem(fill);
    for (const PathGeometry::Contour& c : g.contours) {
        for (int i = 0; i < c.count; ++i) {
            Point p = t.map(g.points[2 * (c.offset + i)], g.points[2 * (c.offset + i) + 1]);
            push(p.x, p.y);
        }
        // The contour keeps its own direction, since under a non-zero fill that decides whether an
        // inner contour cuts a hole.
        contourFromScratch(false);
    }
    endItem();
}

void Painter::strokePolyline(const float* xy, int count, bool closed, const Transform& t, Color color,
                             const StrokeStyle& style) {
    if (color.a == 0 || !(style.width > 0) || count < 1) return;
    beginStrokes(color);
    addStroke(xy, count, closed, t, style);
    endStrokes();
}

void Painter::beginStrokes(Color color) {
    m_strokeColor = color;
    m_stroking = color.a != 0;
    if (m_stroking) beginItem(color);
}

void Painter::addStroke(const float* xy, int count, bool closed, const Transform& t,
                        const StrokeStyle& style) {
    if (!m_stroking || !(style.width > 0) || count < 1) return;
    // Mapped to the stage first, so joins and caps are round on screen whatever the transform.
    m_stage.clear();
    for (int i = 0; i < count; ++i) {
        Point p = t.map(xy[2 * i], xy[2 * i + 1]);
        size_t n = m_stage.size();
        // Points that land on the last kept one are skipped: a segment of no length has no
        // direction, and strokeStage() divides by the length.
        if (n >= 2 && std::fabs(m_stage[n - 2] - p.x) < 1e-3f && std::fabs(m_stage[n - 1] - p.y) < 1e-3f)
            continue;
        m_stage.push_back(p.x);
        m_stage.push_back(p.y);
    }
    int n = static_cast<int>(m_stage.size() / 2);
    // A closed outline that repeats its first point at the end would have a closing segment of no
    // length, so the repeat goes.
    if (closed && n > 1 && std::fabs(m_stage[0] - m_stage[2 * n - 2]) < 1e-3f &&
        std::fabs(m_stage[1] - m_stage[2 * n - 1]) < 1e-3f)
        --n;
    strokeStage(m_stage.data(), n, closed, style.width * t.scaleFactor() / 2, style);
}

void Painter::endStrokes() {
    if (m_stroking) endItem();
    m_stroking = false;
}

void Painter::strokePath(const PathGeometry& g, const Transform& t, Color color, const StrokeStyle& style) {
    if (color.a == 0 || !(style.width > 0)) return;
    beginItem(color);
    // Half the width in stage pixels. Under uneven scaling this uses the average scale, so the
    // line is equally thick in all directions.
    float half = style.width * t.scaleFactor() / 2;
    for (const PathGeometry::Contour& c : g.contours) {
        m_stage.clear();
        for (int i = 0; i < c.count; ++i) {
            Point p = t.map(g.points[2 * (c.offset + i)], g.points[2 * (c.offset + i) + 1]);
            size_t n = m_stage.size();
            if (n >= 2 && std::fabs(m_stage[n - 2] - p.x) < 1e-3f && std::fabs(m_stage[n - 1] - p.y) < 1e-3f)
                continue;
            m_stage.push_back(p.x);
            m_stage.push_back(p.y);
        }
        strokeStage(m_stage.data(), static_cast<int>(m_stage.size() / 2), c.closed, half, style);
    }
    endItem();
}

// The outline of a stroke as overlapping pieces: a quadrilateral per segment, a join on the
// outer side of each corner and a cap on each open end. Filled non-zero, they make the stroke.
void Painter::strokeStage(const float* p, int n, bool closed, float r, const StrokeStyle& style) {
    if (n < 1 || !(r > 0)) return;
    // A single point has no direction: it becomes a disc or an upright square by its cap, and
    // nothing with butt caps.
    if (n == 1) {
        float x = p[0], y = p[1];
        if (style.cap == LineCap::Round) {
            int segs = std::max(8, arcSegments(r, 2 * kPi));
            for (int i = 0; i < segs; ++i) {
                float a = 2 * kPi * float(i) / float(segs);
                push(x + r * std::cos(a), y + r * std::sin(a));
            }
            contourFromScratch(true);
        } else if (style.cap == LineCap::Square) {
            push(x - r, y - r);
            push(x + r, y - r);
            push(x + r, y + r);
            push(x - r, y + r);
            contourFromScratch(true);
        }
        return;
    }
    // Closing two points would only run back over the same segment; treated as open, the line gets
    // its caps.
    if (n == 2) closed = false;
    auto dir = [&](int i, float& dx, float& dy) {
        int j = (i + 1) % n;
        dx = p[2 * j] - p[2 * i];
        dy = p[2 * j + 1] - p[2 * i + 1];
        float len = std::hypot(dx, dy);
        dx /= len;
        dy /= len;
    };
    int segs = closed ? n : n - 1;
    // A single segment with round caps is one capsule.
    if (segs == 1 && style.cap == LineCap::Round) {
        float dx, dy;
        dir(0, dx, dy);
        float a = std::atan2(dy, dx);
        // A half circle ahead of the end, then one behind the start; the straight sides come from
        // joining the arcs.
        arc(p[2], p[3], r, a - kPi / 2, kPi);
        arc(p[0], p[1], r, a + kPi / 2, kPi);
        contourFromScratch(true);
        return;
    }
    for (int i = 0; i < segs; ++i) {
        int j = (i + 1) % n;
        float dx, dy;
        dir(i, dx, dy);
        // The segment's normal at half the stroke's width; the quadrilateral lies to both sides of
        // the line.
        float nx = -dy * r, ny = dx * r;
        push(p[2 * i] + nx, p[2 * i + 1] + ny);
        push(p[2 * j] + nx, p[2 * j + 1] + ny);
        push(p[2 * j] - nx, p[2 * j + 1] - ny);
        push(p[2 * i] - nx, p[2 * i + 1] - ny);
        contourFromScratch(true);
    }
    // An open line has corners at its inner points only; its two ends get caps below.
    for (int v = closed ? 0 : 1; v < (closed ? n : n - 1); ++v) {
        float ix, iy, ox, oy;
        dir((v + n - 1) % n, ix, iy);
        dir(v, ox, oy);
        float cross = ix * oy - iy * ox, dot = ix * ox + iy * oy;
        // The signed angle between the two directions, positive for a clockwise turn on screen.
        // Nearly straight corners leave no visible gap and need no join.
        float turn = std::atan2(cross, dot);
        if (std::fabs(turn) < 1e-3f) continue;
        float s = cross > 0 ? -1.0f : 1.0f; // the outer side of the corner
        float x = p[2 * v], y = p[2 * v + 1];
        // Unit normals of the incoming and outgoing segments on the outer side. Going right and
        // then down, they point up and right.
        float n1x = -iy * s, n1y = ix * s, n2x = -oy * s, n2y = ox * s;
        push(x, y);
        if (style.join == LineJoin::Round) {
            arc(x, y, r, std::atan2(n1y, n1x), turn);
        } else {
            push(x + n1x * r, y + n1y * r);
            float half = std::cos(turn / 2);
            // The mitre's tip lies r / cos(turn / 2) from the corner. A right-angle turn gives a
            // ratio of about 1.41 and puts the tip at (r, -r) in that example. Past the limit the
            // tip is left out and the corner is bevelled.
            if (style.join == LineJoin::Miter && half > 0 && 1 / half <= style.miterLimit) {
                float mx = n1x + n2x, my = n1y + n2y, ml = std::hypot(mx, my);
                push(x + mx / ml * r / half, y + my / ml * r / half);
            }
            push(x + n2x * r, y + n2y * r);
        }
        contourFromScratch(true);
    }
    if (closed || style.cap == LineCap::Butt) return;
    for (int end = 0; end < 2; ++end) {
        float dx, dy;
        // The start takes the first segment's direction, the end the last one's.
        dir(end == 0 ? 0 : n - 2, dx, dy);
        float x = end == 0 ? p[0] : p[2 * n - 2], y = end == 0 ? p[1] : p[2 * n - 1];
        float a = std::atan2(dy, dx);
        if (style.cap == LineCap::Round) {
            // From one side round the end to the other: behind the start, ahead of the end.
            arc(x, y, r, end == 0 ? a + kPi / 2 : a - kPi / 2, kPi);
        } else {
            // A square cap runs on past the end by half the stroke's width; `out` points away from
            // the line.
            float out = end == 0 ? -1.0f : 1.0f, nx = -dy * r, ny = dx * r;
            push(x + nx, y + ny);
            push(x + nx + out * dx * r, y + ny + out * dy * r);
            push(x - nx + out * dx * r, y - ny + out * dy * r);
            push(x - nx, y - ny);
        }
        contourFromScratch(true);
    }
}

void Painter::rect(float x, float y, float w, float h, const Transform& t, Color fill, Color stroke,
                   const StrokeStyle& style) {
    float pts[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    // The fill goes first, as the stroke covers half its width inside the edge.
    fillPolygon(pts, 4, t, fill);
    strokePolyline(pts, 4, true, t, stroke, style);
}

void Painter::ellipse(float x, float y, float w, float h, const Transform& t, Color fill, Color stroke,
                      float strokeWidth) {
    // Absolute radii let a negative width or height draw the same ellipse, since the centre still
    // comes out right.
    float rx = std::fabs(w) / 2, ry = std::fabs(h) / 2, cx = x + w / 2, cy = y + h / 2;
    bool stroked = stroke.a != 0 && strokeWidth > 0;
    float half = stroked ? strokeWidth / 2 : 0;
    float reach = (std::max(rx, ry) + half) * maxScale(t);
    if (!(reach > 0)) return;
    // A multiple of four puts points on the ellipse's extremes, so its box is exact.
    int segs = (std::clamp(arcSegments(reach, 2 * kPi), 8, 256) + 3) / 4 * 4;
    auto ring = [&](float ax, float ay, bool backwards) {
        // Points are mapped after the outline is widened, so unlike a polyline's stroke this one
        // stretches with the transform.
        for (int i = 0; i < segs; ++i) {
            float a = 2 * kPi * float(backwards ? segs - i : i) / float(segs);
            Point p = t.map(cx + ax * std::cos(a), cy + ay * std::sin(a));
            push(p.x, p.y);
        }
    };
    if (fill.a != 0 && rx > 0 && ry > 0) {
        beginItem(fill);
        ring(rx, ry, false);
        contourFromScratch(false);
        endItem();
    }
    if (stroked) {
        // A ring: the outer edge one way round, the inner edge the other, so the middle stays empty.
        beginItem(stroke);
        ring(rx + half, ry + half, false);
        contourFromScratch(false);
        // When the stroke is as thick as the ellipse's smaller radius allows, no hole is left and
        // the outer edge alone is filled.
        if (rx > half && ry > half) {
            ring(rx - half, ry - half, true);
            contourFromScratch(false);
        }
        endItem();
    }
}

void Painter::line(float x1, float y1, float x2, float y2, const Transform& t, Color color,
                   const StrokeStyle& style) {
    // As an open line of two points, it takes its ends from the style's cap.
    float pts[4] = {x1, y1, x2, y2};
    strokePolyline(pts, 2, false, t, color, style);
}

} // namespace mg
