// Draws a frame's draw list with an SDL_Renderer: the stage mapped onto the whole output in both
// directions (exact fit), shapes as filled rectangles and triangles, text through TextRenderer.
#pragma once
#include <SDL.h>

#include <string_view>
#include <vector>

#include "hosts/desktop/text_renderer.h"
#include "runtime/draw.h"

namespace mg::desktop {

// Triangles for a simple polygon (convex or not), as index triples into its points.
// Points that wind either way are accepted; a polygon that crosses itself falls back to a fan.
std::vector<int> triangulate(const std::vector<float>& xy);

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
};

class Renderer {
  public:
    explicit Renderer(SDL_Renderer* renderer);
    SDL_Renderer* sdl() const { return m_renderer; }
    TextRenderer& text() { return m_text; }

    // Clears the output and draws the list; the caller presents.
    void draw(const DrawList& list, float stageW, float stageH);
    uint64_t frames() const { return m_frames; }

  private:
    void flush();
    void fillRect(float x, float y, float w, float h, Color c);
    void strokeRect(float x, float y, float w, float h, float width, Color c);
    void ellipse(const DrawItem& d);
    void line(float x1, float y1, float x2, float y2, float width, Color c, bool caps);
    void polygon(const DrawList& list, const DrawItem& d);
    void disc(float cx, float cy, float r, Color c);
    void triangle(float x1, float y1, float x2, float y2, float x3, float y3, Color c);

    SDL_Renderer* m_renderer;
    TextRenderer m_text;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<float> m_scratch;
    float m_sx = 1, m_sy = 1;
    uint64_t m_frames = 0;
};

} // namespace mg::desktop
