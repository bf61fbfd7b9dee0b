// Pictures of the stage without a window: the renderer's picture written as a PNG, and the
// driver's `shot`, which draws the current draw list as the window would at the stage's size.
#pragma once
#include <string>
#include <string_view>

#include "hosts/desktop/renderer.h"
#include "hosts/headless/driver.h"

namespace mg::desktop {

// Writes the picture as an 8-bit RGB PNG. The file appears whole or not at all: it is written
// beside its place under a temporary name and renamed. Returns an error text, empty on success.
std::string writePng(const Image& img, const std::string& path);

class Camera {
  public:
    // Draws the list at the stage's size (white where nothing is drawn) and writes it to `path`.
    // Returns an error text, empty on success.
    std::string shoot(const DrawList& list, float stageW, float stageH, const std::string& path);
    Renderer& renderer() { return m_renderer; }

  private:
    Renderer m_renderer;
};

// The driver's `shot`: one camera for the run, made (and its fonts opened) at the first shot.
ShotWriter makeShotWriter();

} // namespace mg::desktop
