#include "hosts/desktop/shot.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "hosts/desktop/png.h"

namespace mg::desktop {

std::string writePng(const Image& img, const std::string& path) {
    if (path.empty()) return "no file name";
    if (img.width <= 0 || img.height <= 0) return "the picture is empty";
    const std::string bytes = encodePng(img);
    std::string temp = path + ".part-" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return "cannot write \"" + path + "\": " + std::strerror(errno);
    std::string error;
    bool ok = true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) {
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

std::string Camera::shoot(const DrawList& list, float stageW, float stageH, const std::string& path) {
    int w = static_cast<int>(std::lround(stageW)), h = static_cast<int>(std::lround(stageH));
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return "the stage has no size to draw";
    return writePng(m_renderer.draw(list, w, h, stageW, stageH), path);
}

ShotWriter makeShotWriter() {
    auto camera = std::make_shared<std::unique_ptr<Camera>>();
    return [camera](const DrawList& list, float w, float h, const std::string& path) {
        if (!*camera) *camera = std::make_unique<Camera>();
        return (*camera)->shoot(list, w, h, path);
    };
}

} // namespace mg::desktop
