// The desktop's software rasterizer: filled polygons, anti-aliased by the exact area each pixel
// has inside them, composited onto a 32-bit picture in memory. Plain C++, no SDL: the window,
// the driver's `shot` and the tests all draw through it.
//
// Coverage comes from accumulating, per row, the signed area that each edge leaves to its right
// (a running sum along the row then gives each pixel's winding-weighted coverage); the non-zero
// rule takes min(1, |sum|). Inside and outside are exact; a pixel that two edges of different
// contours cross at once is approximated (the overlap of two coincident contour edges reads as
// more ink than one), which antialiasing on a frame of flat art never shows.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/clipdef.h"

namespace mg::desktop {

// A picture: width x height pixels, 0xAARRGGBB each (SDL_PIXELFORMAT_ARGB8888), rows packed.
// Every pixel is opaque: the frame starts from an opaque background and everything blends onto it.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    void resize(int w, int h);
    void clear(Color c);
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    Color colorAt(int x, int y) const {
        uint32_t p = at(x, y);
        return Color{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
    }
};

inline uint32_t packArgb(Color c) {
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

// Blends `c` over the pixel with weight alpha/255 (0..255).
inline void blendPixel(uint32_t& p, Color c, uint32_t alpha) {
    const uint32_t inv = 255 - alpha;
    uint32_t r = (c.r * alpha + ((p >> 16) & 255) * inv + 127) / 255;
    uint32_t g = (c.g * alpha + ((p >> 8) & 255) * inv + 127) / 255;
    uint32_t b = (c.b * alpha + (p & 255) * inv + 127) / 255;
    p = 0xff000000u | (r << 16) | (g << 8) | b;
}

class Raster {
  public:
    // Fills the area inside `contours` closed polygons (the i-th has sizes[i] points, taken in
    // order from xy as x y pairs) under the non-zero rule with `c`, its alpha included. Points
    // are mapped to pixels as (x * sx, y * sy); what falls outside the image is clipped.
    void fill(Image& img, const float* xy, const int* sizes, int contours, float sx, float sy, Color c);

  private:
    void edge(float x0, float y0, float x1, float y1);
    void edgeInside(float x0, float y0, float x1, float y1);

    // Coverage deltas for the pixels of the current item's box, (m_w + 2) per row; all zero
    // between items (compositing clears what it reads).
    std::vector<float> m_acc;
    void touch(int row, int from, int to);
    std::vector<int> m_rowMin, m_rowMax; // per row of the box: the columns edges touched
    // Per row, a bit for each column an edge touched: between two touched columns the coverage
    // does not change, so compositing fills that stretch in one go.
    std::vector<uint64_t> m_touched;
    int m_x0 = 0, m_y0 = 0, m_w = 0, m_h = 0, m_words = 0;
};

} // namespace mg::desktop
