#include "hosts/desktop/renderer.h"

#include <algorithm>
#include <cmath>

namespace mg::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

SDL_Color sdlColor(Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

float cross(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Segments for a curve of radius r pixels: smooth enough, and few for small ones.
int segmentsFor(float r) { return std::clamp(static_cast<int>(r * 0.8f), 12, 96); }

} // namespace

std::vector<int> triangulate(const std::vector<float>& xy) {
    const int n = static_cast<int>(xy.size() / 2);
    std::vector<int> out;
    if (n < 3) return out;
    auto X = [&](int i) { return xy[2 * i]; };
    auto Y = [&](int i) { return xy[2 * i + 1]; };
    float area = 0;
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        area += X(i) * Y(j) - X(j) * Y(i);
    }
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = area >= 0 ? i : n - 1 - i; // counter-clockwise in y-down maths

    auto inside = [&](int p, int a, int b, int c) {
        float d1 = cross(X(a), Y(a), X(b), Y(b), X(p), Y(p));
        float d2 = cross(X(b), Y(b), X(c), Y(c), X(p), Y(p));
        float d3 = cross(X(c), Y(c), X(a), Y(a), X(p), Y(p));
        return d1 >= 0 && d2 >= 0 && d3 >= 0;
    };
    while (v.size() > 3) {
        bool clipped = false;
        const size_t m = v.size();
        for (size_t k = 0; k < m; ++k) {
            int a = v[(k + m - 1) % m], b = v[k], c = v[(k + 1) % m];
            if (cross(X(a), Y(a), X(b), Y(b), X(c), Y(c)) <= 0) continue; // reflex or flat corner
            bool empty = true;
            for (int p : v) {
                if (p == a || p == b || p == c) continue;
                if (inside(p, a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            v.erase(v.begin() + static_cast<long>(k));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Crosses itself: a fan over what is left draws something close to it.
            for (size_t k = 1; k + 1 < v.size(); ++k)
                out.insert(out.end(), {v[0], v[k], v[k + 1]});
            return out;
        }
    }
    out.insert(out.end(), {v[0], v[1], v[2]});
    return out;
}

namespace {

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.color == b.color && a.align == b.align && a.bold == b.bold &&
           std::string_view(a.lang) == std::string_view(b.lang);
}

bool sameItem(const DrawItem& a, const DrawItem& b) {
    return a.op == b.op && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.fill == b.fill &&
           a.stroke == b.stroke && a.strokeWidth == b.strokeWidth && sameStyle(a.style, b.style) &&
           a.pointOffset == b.pointOffset && a.pointCount == b.pointCount;
}

} // namespace

bool FrameMemory::same(const DrawList& list) const {
    if (!m_valid || list.items.size() != m_items.size() || list.points != m_points) return false;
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
    m_valid = true;
}

Renderer::Renderer(SDL_Renderer* renderer) : m_renderer(renderer), m_text(renderer) {}

void Renderer::triangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c) {
    SDL_Color col = sdlColor(c);
    m_vertices.push_back(SDL_Vertex{{x1, y1}, col, {0, 0}});
    m_vertices.push_back(SDL_Vertex{{x2, y2}, col, {0, 0}});
    m_vertices.push_back(SDL_Vertex{{x3, y3}, col, {0, 0}});
}

void Renderer::flush() {
    if (m_vertices.empty()) return;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(m_renderer, nullptr, m_vertices.data(), static_cast<int>(m_vertices.size()), nullptr,
                       0);
    m_vertices.clear();
}

void Renderer::fillRect(float x, float y, float w, float h, Color c) {
    if (c.a == 0 || w <= 0 || h <= 0) return;
    flush();
    SDL_SetRenderDrawBlendMode(m_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_FRect r{x, y, w, h};
    SDL_RenderFillRectF(m_renderer, &r);
}

void Renderer::strokeRect(float x, float y, float w, float h, float width, Color c) {
    if (c.a == 0 || width <= 0) return;
    float hw = width / 2;
    fillRect(x - hw, y - hw, w + width, width, c);     // top
    fillRect(x - hw, y + h - hw, w + width, width, c); // bottom
    fillRect(x - hw, y + hw, width, h - width, c);     // left
    fillRect(x + w - hw, y + hw, width, h - width, c); // right
}

void Renderer::disc(float cx, float cy, float r, Color c) {
    int n = segmentsFor(r) / 2 + 4;
    float px = cx + r, py = cy;
    for (int i = 1; i <= n; ++i) {
        float a = 2 * kPi * i / n;
        float qx = cx + r * std::cos(a), qy = cy + r * std::sin(a);
        triangle(cx, cy, px, py, qx, qy, c);
        px = qx;
        py = qy;
    }
}

void Renderer::line(float x1, float y1, float x2, float y2, float width, Color c, bool caps) {
    if (c.a == 0) return;
    float dx = x2 - x1, dy = y2 - y1;
    float len = std::sqrt(dx * dx + dy * dy);
    if (width <= 1.5f) {
        flush();
        SDL_SetRenderDrawBlendMode(m_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderDrawLineF(m_renderer, x1, y1, x2, y2);
        return;
    }
    float hw = width / 2;
    if (len > 0) {
        float nx = -dy / len * hw, ny = dx / len * hw;
        triangle(x1 + nx, y1 + ny, x2 + nx, y2 + ny, x2 - nx, y2 - ny, c);
        triangle(x1 + nx, y1 + ny, x2 - nx, y2 - ny, x1 - nx, y1 - ny, c);
    }
    // Round ends, so the joints of stick figures and outlines close up.
    if (caps && width >= 3) {
        disc(x1, y1, hw, c);
        disc(x2, y2, hw, c);
    }
}

void Renderer::ellipse(const DrawItem& d) {
    float cx = (d.x + d.w / 2) * m_sx, cy = (d.y + d.h / 2) * m_sy;
    float rx = std::fabs(d.w) / 2 * m_sx, ry = std::fabs(d.h) / 2 * m_sy;
    if (rx <= 0 || ry <= 0) return;
    int n = segmentsFor(std::max(rx, ry));
    if (d.fill.a) {
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            triangle(cx, cy, cx + rx * std::cos(a0), cy + ry * std::sin(a0), cx + rx * std::cos(a1),
                     cy + ry * std::sin(a1), d.fill);
        }
    }
    float width = d.strokeWidth * (m_sx + m_sy) / 2;
    if (d.stroke.a && d.strokeWidth > 0) {
        float hw = std::max(width, 1.0f) / 2;
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
            float ox0 = cx + (rx + hw) * c0, oy0 = cy + (ry + hw) * s0, ox1 = cx + (rx + hw) * c1,
                  oy1 = cy + (ry + hw) * s1;
            float ix0 = cx + std::max(rx - hw, 0.0f) * c0, iy0 = cy + std::max(ry - hw, 0.0f) * s0;
            float ix1 = cx + std::max(rx - hw, 0.0f) * c1, iy1 = cy + std::max(ry - hw, 0.0f) * s1;
            triangle(ix0, iy0, ox0, oy0, ox1, oy1, d.stroke);
            triangle(ix0, iy0, ox1, oy1, ix1, iy1, d.stroke);
        }
    }
}

void Renderer::polygon(const DrawList& list, const DrawItem& d) {
    if (d.pointCount < 2 || d.pointOffset < 0 ||
        static_cast<size_t>(d.pointOffset) + 2 * static_cast<size_t>(d.pointCount) > list.points.size())
        return;
    m_scratch.assign(list.points.begin() + d.pointOffset,
                     list.points.begin() + d.pointOffset + 2 * d.pointCount);
    for (size_t i = 0; i < m_scratch.size(); i += 2) {
        m_scratch[i] *= m_sx;
        m_scratch[i + 1] *= m_sy;
    }
    if (d.fill.a && d.pointCount >= 3) {
        std::vector<int> tri = triangulate(m_scratch);
        for (size_t k = 0; k + 2 < tri.size(); k += 3) {
            int a = tri[k], b = tri[k + 1], c = tri[k + 2];
            triangle(m_scratch[2 * a], m_scratch[2 * a + 1], m_scratch[2 * b], m_scratch[2 * b + 1],
                     m_scratch[2 * c], m_scratch[2 * c + 1], d.fill);
        }
    }
    if (d.stroke.a && d.strokeWidth > 0) {
        float width = std::max(1.0f, d.strokeWidth * (m_sx + m_sy) / 2);
        int n = d.pointCount;
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            if (n == 2 && i == 1) break;
            line(m_scratch[2 * i], m_scratch[2 * i + 1], m_scratch[2 * j], m_scratch[2 * j + 1], width,
                 d.stroke, true);
        }
    }
}

void Renderer::draw(const DrawList& list, float stageW, float stageH) {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
    m_sx = stageW > 0 ? outW / stageW : 1;
    m_sy = stageH > 0 ? outH / stageH : 1;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 255, 255, 255, 255);
    SDL_RenderClear(m_renderer);
    for (const DrawItem& d : list.items) {
        switch (d.op) {
        case DrawOp::Rect: {
            float x = std::min(d.x, d.x + d.w) * m_sx, y = std::min(d.y, d.y + d.h) * m_sy;
            float w = std::fabs(d.w) * m_sx, h = std::fabs(d.h) * m_sy;
            fillRect(x, y, w, h, d.fill);
            if (d.strokeWidth > 0)
                strokeRect(x, y, w, h, std::max(1.0f, d.strokeWidth * (m_sx + m_sy) / 2), d.stroke);
            break;
        }
        case DrawOp::Ellipse:
            ellipse(d);
            break;
        case DrawOp::Line:
            line(d.x * m_sx, d.y * m_sy, (d.x + d.w) * m_sx, (d.y + d.h) * m_sy,
                 std::max(1.0f, d.strokeWidth * (m_sx + m_sy) / 2), d.stroke, true);
            break;
        case DrawOp::Polygon:
            polygon(list, d);
            break;
        case DrawOp::Text:
            flush();
            m_text.draw(d, m_sx, m_sy);
            break;
        }
    }
    flush();
    m_text.endFrame();
    ++m_frames;
}

} // namespace mg::desktop
