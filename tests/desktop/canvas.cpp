#include "canvas.h"

#include <SDL_ttf.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace mg::desktop::testing {

Canvas::Canvas(int width, int height) {
    if (!TTF_WasInit()) TTF_Init();
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    m_sdl = SDL_CreateSoftwareRenderer(m_surface);
    m_renderer = std::make_unique<Renderer>(m_sdl);
}

Canvas::~Canvas() {
    m_renderer.reset();
    if (m_sdl) SDL_DestroyRenderer(m_sdl);
    if (m_surface) SDL_FreeSurface(m_surface);
}

void Canvas::draw(const DrawList& list, float stageW, float stageH) {
    m_renderer->draw(list, stageW, stageH);
    SDL_RenderFlush(m_sdl);
}

Color Canvas::at(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, m_surface->format, &r, &g, &b, &a);
    return Color{r, g, b, a};
}

int Canvas::countNot(Color c, int x, int y, int w, int h) const {
    int n = 0;
    for (int j = std::max(0, y); j < std::min(m_surface->h, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(m_surface->w, x + w); ++i) {
            Color p = at(i, j);
            if (p.r != c.r || p.g != c.g || p.b != c.b) ++n;
        }
    return n;
}

bool Canvas::savePng(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, m_surface->w, m_surface->h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(m_surface->w * 3);
    for (int y = 0; y < m_surface->h; ++y) {
        for (int x = 0; x < m_surface->w; ++x) {
            Color c = at(x, y);
            row[x * 3] = c.r;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

std::string screenshotDir() {
    std::string dir;
    if (const char* env = std::getenv("MG_SCREENSHOT_DIR"); env && *env)
        dir = env;
    else
        dir = std::string(MG_BINARY_DIR) + "/screenshots";
    mkdir(dir.c_str(), 0755);
    return dir;
}

} // namespace mg::desktop::testing
