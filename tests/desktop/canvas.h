// An offscreen picture for the desktop tests: the desktop renderer drawing into a plain surface
// through SDL's software renderer, pixels read back, and PNG output.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "hosts/desktop/renderer.h"
#include "runtime/draw.h"

namespace mg::desktop::testing {

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void draw(const DrawList& list, float stageW = 960, float stageH = 540);
    Color at(int x, int y) const;
    // Pixels that differ from `c` inside the rectangle.
    int countNot(Color c, int x, int y, int w, int h) const;
    bool savePng(const std::string& path) const;
    Renderer& renderer() { return *m_renderer; }
    int width() const { return m_surface->w; }
    int height() const { return m_surface->h; }

  private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<Renderer> m_renderer;
};

// Where screenshots go: MG_SCREENSHOT_DIR, or <build>/screenshots.
std::string screenshotDir();

} // namespace mg::desktop::testing
