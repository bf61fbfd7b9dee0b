/*
 * Draws a list with the desktop renderer at a fixed pixel size, then counts pixels of the picture
 * or writes it as PNG.
 */
#include "canvas.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "hosts/desktop/shot.h"

namespace mg::desktop::testing {

// An empty list is drawn at once, so pixels read before the first real draw come from an empty
// stage.
Canvas::Canvas(int width, int height) : m_width(width), m_height(height) { draw(DrawList{}, width, height); }

void Canvas::draw(const DrawList& list, float stageW, float stageH) {
    m_renderer.draw(list, m_width, m_height, stageW, stageH);
}

// Clipped to the picture, so parts outside count nothing; alpha is not compared.
int Canvas::countNot(Color c, int x, int y, int w, int h) const {
    int n = 0;
    for (int j = std::max(0, y); j < std::min(m_height, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(m_width, x + w); ++i) {
            Color p = at(i, j);
            if (p.r != c.r || p.g != c.g || p.b != c.b) ++n;
        }
    return n;
}

bool Canvas::savePng(const std::string& path) const { return writePng(m_renderer.image(), path).empty(); }

std::string screenshotDir() {
    std::string dir;
    if (const char* env = std::getenv("MG_SCREENSHOT_DIR"); env && *env)
        dir = env;
    else
        dir = std::string(MG_BINARY_DIR) + "/screenshots";
    // Makes the last folder only; its parent must exist.
    mkdir(dir.c_str(), 0755);
    return dir;
}

} // namespace mg::desktop::testing
