#include "hosts/desktop/renderer.h"

#include <algorithm>
#include <cmath>

namespace mg::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
// How far a flattened curve may stray from the true one, in output pixels.
constexpr float kFlatness = 0.1f;

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.color == b.color && a.align == b.align && a.bold == b.bold &&
           std::string_view(a.lang) == std::string_view(b.lang);
}

bool sameItem(const DrawItem& a, const DrawItem& b) {
    return a.op == b.op && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.fill == b.fill &&
           a.stroke == b.stroke && a.strokeWidth == b.strokeWidth && sameStyle(a.style, b.style) &&
           a.pointOffset == b.pointOffset && a.pointCount == b.pointCount &&
           a.contourOffset == b.contourOffset && a.contourCount == b.contourCount;
}

bool visible(Color c) { return c.a != 0; }

} // namespace

bool FrameMemory::same(const DrawList& list) const {
    if (!m_valid || list.items.size() != m_items.size() || list.points != m_points ||
        list.contours != m_contours)
        return false;
    size_t text = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const DrawItem& d = list.items[i];
        if (!sameItem(d, m_items[i])) return false;
        if (d.op == DrawOp::Text && d.text != m_texts[text++]) return false;
    }
    return true;
}

void FrameMemory::remember(const DrawList& list) {
    m_items = list.items;
    m_texts.clear();
    for (DrawItem& d : m_items) {
        if (d.op != DrawOp::Text) continue;
        m_texts.emplace_back(d.text);
        d.text = {};
    }
    m_points = list.points;
    m_contours = list.contours;
    m_valid = true;
}

const Image& Renderer::draw(const DrawList& list, int width, int height, float stageW, float stageH) {
    if (m_image.width != width || m_image.height != height) m_image.resize(width, height);
    m_image.clear(Color{255, 255, 255, 255});
    m_sx = stageW > 0 ? width / stageW : 1;
    m_sy = stageH > 0 ? height / stageH : 1;
    for (const DrawItem& d : list.items) {
        switch (d.op) {
        case DrawOp::Path:
            fillPath(list, d);
            break;
        case DrawOp::Text:
            m_text.draw(d, m_sx, m_sy, m_image);
            break;
        case DrawOp::Rect:
            rect(d);
            break;
        case DrawOp::Ellipse:
            ellipse(d);
            break;
        case DrawOp::Line:
            line(d);
            break;
        case DrawOp::Polygon:
            polygon(list, d);
            break;
        }
    }
    m_text.endFrame();
    ++m_frames;
    return m_image;
}

void Renderer::fillPath(const DrawList& list, const DrawItem& d) {
    if (!visible(d.fill) || d.contourCount <= 0 || d.pointOffset < 0 || d.contourOffset < 0) return;
    // An item whose contours or points run past the list's is a broken item: it draws nothing.
    if (static_cast<size_t>(d.contourOffset) + d.contourCount > list.contours.size()) return;
    size_t points = 0;
    for (int i = 0; i < d.contourCount; ++i) {
        int n = list.contours[d.contourOffset + i];
        if (n < 0) return;
        points += static_cast<size_t>(n);
    }
    if (static_cast<size_t>(d.pointOffset) + 2 * points > list.points.size()) return;
    m_raster.fill(m_image, list.points.data() + d.pointOffset, list.contours.data() + d.contourOffset,
                  d.contourCount, m_sx, m_sy, d.fill);
}

void Renderer::fillOutline(Color c) {
    if (!m_sizes.empty() && visible(c))
        m_raster.fill(m_image, m_points.data(), m_sizes.data(), static_cast<int>(m_sizes.size()), m_sx, m_sy,
                      c);
    m_points.clear();
    m_sizes.clear();
}

// Points for a full turn of a curve of this radius (stage units), fine enough that no chord
// strays more than kFlatness output pixels from it.
int Renderer::segmentsFor(float radius) const {
    float r = std::fabs(radius) * std::max(m_sx, m_sy);
    if (r <= kFlatness * 2) return 8;
    int n = static_cast<int>(std::ceil(kPi / std::acos(1 - kFlatness / r)));
    return std::clamp(n, 8, 512);
}

// A segment with round ends, as one contour turning the same way whatever its direction, so
// several of them fill as their union.
void Renderer::addStadium(float x1, float y1, float x2, float y2, float hw) {
    float dx = x2 - x1, dy = y2 - y1;
    float len = std::sqrt(dx * dx + dy * dy);
    float a = len > 0 ? std::atan2(dy, dx) : 0;
    int half = std::max(4, segmentsFor(hw) / 2);
    size_t start = m_points.size();
    for (int i = 0; i <= half; ++i) {
        float t = a + kPi / 2 + kPi * i / half;
        m_points.push_back(x1 + hw * std::cos(t));
        m_points.push_back(y1 + hw * std::sin(t));
    }
    for (int i = 0; i <= half; ++i) {
        float t = a - kPi / 2 + kPi * i / half;
        m_points.push_back(x2 + hw * std::cos(t));
        m_points.push_back(y2 + hw * std::sin(t));
    }
    m_sizes.push_back(static_cast<int>((m_points.size() - start) / 2));
}

void Renderer::rect(const DrawItem& d) {
    float x = std::min(d.x, d.x + d.w), y = std::min(d.y, d.y + d.h);
    float w = std::fabs(d.w), h = std::fabs(d.h);
    if (visible(d.fill) && w > 0 && h > 0) {
        m_points.insert(m_points.end(), {x, y, x + w, y, x + w, y + h, x, y + h});
        m_sizes.push_back(4);
        fillOutline(d.fill);
    }
    if (!visible(d.stroke) || d.strokeWidth <= 0) return;
    // The edge's band: outside, a rectangle grown by half the width with round corners; inside,
    // the rectangle shrunk by as much, wound the other way so that it stays empty.
    const float hw = d.strokeWidth / 2;
    const int quarter = std::max(2, segmentsFor(hw) / 4);
    const float cx[4] = {x + w, x + w, x, x}, cy[4] = {y, y + h, y + h, y};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= quarter; ++i) {
            float t = -kPi / 2 + kPi / 2 * (corner + static_cast<float>(i) / quarter);
            m_points.push_back(cx[corner] + hw * std::cos(t));
            m_points.push_back(cy[corner] + hw * std::sin(t));
        }
    }
    m_sizes.push_back(4 * (quarter + 1));
    if (w > 2 * hw && h > 2 * hw) {
        float ix = x + hw, iy = y + hw, iw = w - 2 * hw, ih = h - 2 * hw;
        m_points.insert(m_points.end(), {ix, iy, ix, iy + ih, ix + iw, iy + ih, ix + iw, iy});
        m_sizes.push_back(4);
    }
    fillOutline(d.stroke);
}

void Renderer::ellipse(const DrawItem& d) {
    const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    const float rx = std::fabs(d.w) / 2, ry = std::fabs(d.h) / 2;
    const bool stroked = visible(d.stroke) && d.strokeWidth > 0;
    const float hw = d.strokeWidth / 2;
    if (rx <= 0 || ry <= 0) {
        // Flat: only its stroke shows, as a line across.
        if (stroked && (rx > 0 || ry > 0)) {
            addStadium(cx - rx, cy - ry, cx + rx, cy + ry, hw);
            fillOutline(d.stroke);
        }
        return;
    }
    const int n = segmentsFor(std::max(rx, ry) + (stroked ? hw : 0));
    if (visible(d.fill)) {
        for (int i = 0; i < n; ++i) {
            float t = 2 * kPi * i / n;
            m_points.push_back(cx + rx * std::cos(t));
            m_points.push_back(cy + ry * std::sin(t));
        }
        m_sizes.push_back(n);
        fillOutline(d.fill);
    }
    if (!stroked) return;
    // The band half the width either side of the curve, along its normals; the inner side
    // wound the other way. A stroke as wide as the shape leaves no inside.
    const bool hollow = hw < std::min(rx, ry);
    for (int pass = 0; pass < (hollow ? 2 : 1); ++pass) {
        const float side = pass == 0 ? hw : -hw;
        for (int k = 0; k < n; ++k) {
            int i = pass == 0 ? k : n - 1 - k;
            float t = 2 * kPi * i / n, c = std::cos(t), s = std::sin(t);
            float nx = ry * c, ny = rx * s, len = std::sqrt(nx * nx + ny * ny);
            m_points.push_back(cx + rx * c + side * nx / len);
            m_points.push_back(cy + ry * s + side * ny / len);
        }
        m_sizes.push_back(n);
    }
    fillOutline(d.stroke);
}

void Renderer::line(const DrawItem& d) {
    if (!visible(d.stroke)) return;
    // A line with no width still shows, a pixel wide.
    float width = d.strokeWidth > 0 ? d.strokeWidth : 1;
    addStadium(d.x, d.y, d.x + d.w, d.y + d.h, width / 2);
    fillOutline(d.stroke);
}

void Renderer::polygon(const DrawList& list, const DrawItem& d) {
    if (d.pointCount < 2 || d.pointOffset < 0 ||
        static_cast<size_t>(d.pointOffset) + 2 * static_cast<size_t>(d.pointCount) > list.points.size())
        return;
    const float* p = list.points.data() + d.pointOffset;
    if (visible(d.fill) && d.pointCount >= 3) {
        m_points.assign(p, p + 2 * d.pointCount);
        m_sizes.push_back(d.pointCount);
        fillOutline(d.fill);
    }
    if (!visible(d.stroke) || d.strokeWidth <= 0) return;
    // The closed outline's band: a round-ended segment per side, filled as their union, which
    // gives round joins.
    const int n = d.pointCount, sides = n == 2 ? 1 : n;
    for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % n;
        addStadium(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1], d.strokeWidth / 2);
    }
    fillOutline(d.stroke);
}

} // namespace mg::desktop
