#include "hosts/desktop/raster.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace mg::desktop {

namespace {

// Coordinates beyond this (in pixels) are pulled in: nothing out there is on the picture, and
// the arithmetic below stays in range.
constexpr float kFar = 1 << 22;

// The area, over x in [xl, xr], of the part of a pixel column ending at t that lies right of x:
// the integral of clamp(t - x, 0, 1).
inline float areaLeftOf(float xl, float xr, float t) {
    float full = std::max(0.0f, std::min(xr, t - 1) - xl);
    float lo = std::max(xl, t - 1), hi = std::min(xr, t);
    float ramp = hi > lo ? ((t - lo) * (t - lo) - (t - hi) * (t - hi)) / 2 : 0.0f;
    return full + ramp;
}

} // namespace

void Image::resize(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    pixels.assign(static_cast<size_t>(width) * height, 0xffffffffu);
}

void Image::clear(Color c) {
    c.a = 255;
    std::fill(pixels.begin(), pixels.end(), packArgb(c));
}

// An edge inside the box's columns ([0, m_w] in box coordinates): its signed area goes into the
// rows it crosses, downward edges positive.
void Raster::edgeInside(float x0, float y0, float x1, float y1) {
    if (y0 == y1) return;
    float dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    const float dxdy = (x1 - x0) / (y1 - y0);
    const float maxX = static_cast<float>(m_w);
    const int rowFrom = std::max(0, static_cast<int>(std::floor(y0)));
    const int rowTo = std::min(m_h, static_cast<int>(std::ceil(y1)));
    const size_t stride = static_cast<size_t>(m_w) + 2;
    for (int r = rowFrom; r < rowTo; ++r) {
        const float ya = std::max(static_cast<float>(r), y0), yb = std::min(static_cast<float>(r + 1), y1);
        const float dy = yb - ya;
        if (dy <= 0) continue;
        float xa = std::clamp(x0 + (ya - y0) * dxdy, 0.0f, maxX);
        float xb = std::clamp(x0 + (yb - y0) * dxdy, 0.0f, maxX);
        const float xl = std::min(xa, xb), xr = std::max(xa, xb);
        const float d = dir * dy;
        float* row = &m_acc[static_cast<size_t>(r) * stride];
        const int c0 = static_cast<int>(xl);
        const int c1 = static_cast<int>(std::ceil(xr));
        if (xr - xl < 1e-6f || c1 <= c0 + 1) {
            // Within one column: the pixel gets the part of the row strip right of the
            // segment's middle; everything further right the whole strip.
            const float right = 1 - ((xl + xr) / 2 - c0);
            row[c0] += d * right;
            row[c0 + 1] += d * (1 - right);
            touch(r, c0, c0 + 1);
            continue;
        }
        // Across several columns: each gets the share of the strip that lies right of the edge
        // within it, as the running difference of the area to its right edge.
        const float perX = 1 / (xr - xl);
        float before = 0;
        for (int c = c0; c < c1; ++c) {
            float upto = areaLeftOf(xl, xr, static_cast<float>(c + 1)) * perX;
            row[c] += d * (upto - before);
            before = upto;
        }
        row[c1] += d * (1 - before);
        touch(r, c0, c1);
    }
}

void Raster::touch(int r, int from, int to) {
    m_rowMin[r] = std::min(m_rowMin[r], from);
    m_rowMax[r] = std::max(m_rowMax[r], to);
    uint64_t* bits = &m_touched[static_cast<size_t>(r) * m_words];
    for (int w = from >> 6; w <= to >> 6; ++w) {
        int lo = std::max(from, w << 6) & 63, hi = std::min(to, (w << 6) + 63) & 63;
        uint64_t upto = hi == 63 ? ~0ull : (1ull << (hi + 1)) - 1;
        bits[w] |= upto & ~((1ull << lo) - 1);
    }
}

// An edge in box coordinates: the parts left or right of the box become vertical edges on its
// side, which leave the pixels inside exactly the coverage the edge would.
void Raster::edge(float x0, float y0, float x1, float y1) {
    const float maxX = static_cast<float>(m_w);
    if ((x0 < 0 && x1 > 0) || (x0 > 0 && x1 < 0)) {
        float y = y0 + (0 - x0) * (y1 - y0) / (x1 - x0);
        edge(x0, y0, 0, y);
        edge(0, y, x1, y1);
        return;
    }
    if ((x0 < maxX && x1 > maxX) || (x0 > maxX && x1 < maxX)) {
        float y = y0 + (maxX - x0) * (y1 - y0) / (x1 - x0);
        edge(x0, y0, maxX, y);
        edge(maxX, y, x1, y1);
        return;
    }
    edgeInside(std::clamp(x0, 0.0f, maxX), y0, std::clamp(x1, 0.0f, maxX), y1);
}

void Raster::fill(Image& img, const float* xy, const int* sizes, int contours, float sx, float sy, Color c) {
    if (c.a == 0 || contours <= 0 || img.width <= 0 || img.height <= 0) return;
    int total = 0;
    for (int i = 0; i < contours; ++i) {
        if (sizes[i] < 0) return;
        total += sizes[i];
    }
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < total; ++i) {
        float x = xy[2 * i] * sx, y = xy[2 * i + 1] * sy;
        if (!std::isfinite(x) || !std::isfinite(y)) return; // a broken shape draws nothing
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const int bx0 = std::max(0, static_cast<int>(std::floor(std::max(minX, -kFar))));
    const int bx1 = std::min(img.width, static_cast<int>(std::ceil(std::min(maxX, kFar))));
    const int by0 = std::max(0, static_cast<int>(std::floor(std::max(minY, -kFar))));
    const int by1 = std::min(img.height, static_cast<int>(std::ceil(std::min(maxY, kFar))));
    if (bx0 >= bx1 || by0 >= by1) return;
    m_x0 = bx0;
    m_y0 = by0;
    m_w = bx1 - bx0;
    m_h = by1 - by0;
    const size_t stride = static_cast<size_t>(m_w) + 2;
    if (m_acc.size() < stride * m_h) m_acc.resize(stride * m_h, 0.0f);
    m_rowMin.assign(m_h, INT_MAX);
    m_rowMax.assign(m_h, -1);
    m_words = (m_w + 2 + 63) / 64;
    if (m_touched.size() < static_cast<size_t>(m_words) * m_h)
        m_touched.resize(static_cast<size_t>(m_words) * m_h, 0);

    auto local = [&](int i, float& x, float& y) {
        x = std::clamp(xy[2 * i] * sx, -kFar, kFar) - static_cast<float>(m_x0);
        y = std::clamp(xy[2 * i + 1] * sy, -kFar, kFar) - static_cast<float>(m_y0);
    };
    int first = 0;
    for (int k = 0; k < contours; ++k) {
        const int n = sizes[k];
        for (int i = 0; i < n; ++i) {
            float ax, ay, bx, by;
            local(first + i, ax, ay);
            local(first + (i + 1) % n, bx, by);
            edge(ax, ay, bx, by);
        }
        first += n;
    }

    // Each row's running sum is the pixel's coverage. It changes only at the columns edges
    // touched: the stretches between are filled whole. Left of the first touched column and
    // right of the last the sum is zero, since every closed contour crosses a row as often up
    // as down.
    const uint32_t solid = packArgb(Color{c.r, c.g, c.b, 255});
    const float alpha = c.a;
    auto weight = [alpha](float sum) {
        return static_cast<uint32_t>(std::min(1.0f, std::fabs(sum)) * alpha + 0.5f);
    };
    for (int r = 0; r < m_h; ++r) {
        const int from = m_rowMin[r], to = m_rowMax[r];
        if (from > to) continue;
        float* row = &m_acc[static_cast<size_t>(r) * stride];
        uint64_t* bits = &m_touched[static_cast<size_t>(r) * m_words];
        uint32_t* out = &img.pixels[static_cast<size_t>(m_y0 + r) * img.width + m_x0];
        float sum = 0;
        int x = from;
        for (int w = from >> 6; w <= to >> 6; ++w) {
            uint64_t b = bits[w];
            bits[w] = 0;
            while (b) {
                const int col = (w << 6) + __builtin_ctzll(b);
                b &= b - 1;
                // The stretch up to this column keeps the coverage so far.
                const int end = std::min(col, m_w);
                if (x < end) {
                    const uint32_t a = weight(sum);
                    if (a >= 255)
                        std::fill(out + x, out + end, solid);
                    else if (a > 0)
                        for (int i = x; i < end; ++i)
                            blendPixel(out[i], c, a);
                }
                sum += row[col];
                row[col] = 0;
                if (col < m_w) {
                    const uint32_t a = weight(sum);
                    if (a >= 255)
                        out[col] = solid;
                    else if (a > 0)
                        blendPixel(out[col], c, a);
                }
                x = col + 1;
            }
        }
    }
}

} // namespace mg::desktop
