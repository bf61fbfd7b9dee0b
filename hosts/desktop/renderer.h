// Draws a frame's draw list into a picture in memory, anti-aliased: Path items filled by the
// software rasterizer (raster.h), text laid out by TextRenderer and composited into the same
// picture, everything in list order. The stage is mapped onto the whole picture in both
// directions (exact fit). The window shows the picture as one texture; the driver's `shot`
// writes it as a PNG.
#pragma once
#include <string_view>
#include <vector>

#include "hosts/desktop/raster.h"
#include "hosts/desktop/text_renderer.h"
#include "runtime/draw.h"

namespace mg::desktop {

// The frame last put on screen, kept by value (a draw list's texts point into instances that
// may be gone by the next frame), to tell whether a new frame would look any different.
class FrameMemory {
  public:
    bool same(const DrawList& list) const;
    void remember(const DrawList& list);
    void forget() { m_valid = false; }

  private:
    bool m_valid = false;
    std::vector<DrawItem> m_items; // texts emptied; they live in m_texts
    std::vector<std::string> m_texts;
    std::vector<float> m_points;
    std::vector<int> m_contours;
};

class Renderer {
  public:
    Renderer() = default;
    TextRenderer& text() { return m_text; }

    // Draws the list onto a width x height picture, white where nothing is drawn. Each text's
    // own language picks its face.
    const Image& draw(const DrawList& list, int width, int height, float stageW, float stageH);
    const Image& image() const { return m_image; }
    uint64_t frames() const { return m_frames; }

  private:
    void fillPath(const DrawList& list, const DrawItem& d);
    void fillOutline(Color c);
    // The shape items that came before Path, turned into outlines in stage coordinates and
    // filled like paths, stroked the way a canvas strokes them (centred on the edge, round
    // joins and caps).
    void rect(const DrawItem& d);
    void ellipse(const DrawItem& d);
    void line(const DrawItem& d);
    void polygon(const DrawList& list, const DrawItem& d);
    int segmentsFor(float radius) const;
    void addStadium(float x1, float y1, float x2, float y2, float halfWidth);

    Raster m_raster;
    Image m_image;
    TextRenderer m_text;
    std::vector<float> m_points; // outline being built: x y pairs, stage coordinates
    std::vector<int> m_sizes;    // its contours' point counts
    float m_sx = 1, m_sy = 1;
    uint64_t m_frames = 0;
};

} // namespace mg::desktop
