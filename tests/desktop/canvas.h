// An offscreen picture for the desktop tests: the desktop renderer drawing into its picture in
// memory, pixels read back, and PNG output.
#pragma once
#include <string>

#include "hosts/desktop/renderer.h"
#include "runtime/draw.h"

namespace mg::desktop::testing {

class Canvas {
  public:
    Canvas(int width, int height);

    void draw(const DrawList& list, float stageW = 960, float stageH = 540);
    Color at(int x, int y) const { return m_renderer.image().colorAt(x, y); }
    // Pixels that differ from `c` inside the rectangle.
    int countNot(Color c, int x, int y, int w, int h) const;
    bool savePng(const std::string& path) const;
    Renderer& renderer() { return m_renderer; }
    int width() const { return m_width; }
    int height() const { return m_height; }

  private:
    int m_width, m_height;
    Renderer m_renderer;
};

// Where screenshots go: MG_SCREENSHOT_DIR, or <build>/screenshots.
std::string screenshotDir();

} // namespace mg::desktop::testing
