#include "hosts/desktop/shot.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace mg::desktop {

namespace {

// Flat art compresses well with a cheap setting: the sub filter and a run-length pass write a
// 960x540 frame in a few milliseconds, a tenth of the time the default setting takes, for files
// a little larger.
void tuneForSpeed(png_structp png) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, 3); // Z_RLE
}

bool encode(const Image& img, FILE* f, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(img.width) * 3);
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "the PNG could not be written";
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    tuneForSpeed(png);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y) {
        const uint32_t* src = &img.pixels[static_cast<size_t>(y) * img.width];
        for (int x = 0; x < img.width; ++x) {
            row[3 * x] = static_cast<png_byte>(src[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string writePng(const Image& img, const std::string& path) {
    if (path.empty()) return "no file name";
    if (img.width <= 0 || img.height <= 0) return "the picture is empty";
    std::string temp = path + ".part-" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return "cannot write \"" + path + "\": " + std::strerror(errno);
    std::string error;
    bool ok = encode(img, f, error);
    if (std::fflush(f) != 0 && ok) {
        error = std::string("cannot write \"") + path + "\": " + std::strerror(errno);
        ok = false;
    }
    if (std::fclose(f) != 0 && ok) {
        error = std::string("cannot write \"") + path + "\": " + std::strerror(errno);
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot write \"") + path + "\": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) std::remove(temp.c_str());
    return error;
}

std::string Camera::shoot(const DrawList& list, float stageW, float stageH, std::string_view language,
                          const std::string& path) {
    int w = static_cast<int>(std::lround(stageW)), h = static_cast<int>(std::lround(stageH));
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return "the stage has no size to draw";
    return writePng(m_renderer.draw(list, w, h, stageW, stageH, language), path);
}

} // namespace mg::desktop
