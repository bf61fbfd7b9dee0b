/*
 * Draws a draw list at the stage's size and puts the result on disk as a PNG. The function from
 * makeShotWriter creates its Camera on the first call; the Camera renders, then writePng encodes
 * and stores the picture. Errors travel back as text, empty on success.
 */
#include "hosts/desktop/shot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "hosts/desktop/png.h"

namespace mg::desktop {

std::string writePng(const Image& img, const std::string& path) {
    if (path.empty()) return "no file name";
    if (img.width <= 0 || img.height <= 0) return "the picture is empty";
    // A null `what` reads errno, so call this right after the call that failed.
    auto failed = [&](const char* what) {
        return std::string("cannot write \"") + path + "\": " + (what ? what : std::strerror(errno));
    };
    // A file already there is replaced only if it is a plain file (through a link to one, the
    // file it points to): a device, a pipe or a folder under that name is never swapped out.
    std::string target = path;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return failed("it is a folder");
        if (!S_ISREG(st.st_mode)) return failed("it is not a plain file");
        // Renaming onto a link would replace the link itself, so the target becomes the file
        // behind it.
        if (char* real = realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const std::string bytes = encodePng(img);
    // In the target's own folder, so that the rename stays within one file system.
    std::string temp = target + ".part-" + std::to_string(getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return failed(nullptr);
    std::string error;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0)
        error = failed(nullptr);
    // Closing can fail too; the first error is the one kept.
    if (std::fclose(f) != 0 && error.empty()) error = failed(nullptr);
    if (error.empty() && std::rename(temp.c_str(), target.c_str()) != 0) error = failed(nullptr);
    if (!error.empty()) std::remove(temp.c_str());
    return error;
}

std::string Camera::shoot(const DrawList& list, float stageW, float stageH, const std::string& path) {
    int w = static_cast<int>(std::lround(stageW)), h = static_cast<int>(std::lround(stageH));
    // The limit keeps the pixels within 16384 * 16384 * 4 bytes, 1 GiB.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return "the stage has no size to draw";
    return writePng(m_renderer.draw(list, w, h, stageW, stageH), path);
}

ShotWriter makeShotWriter() {
    // Copies of the returned function share this slot, and so one camera.
    auto camera = std::make_shared<std::unique_ptr<Camera>>();
    return [camera](const DrawList& list, float w, float h, const std::string& path) {
        if (!*camera) *camera = std::make_unique<Camera>();
        return (*camera)->shoot(list, w, h, path);
    };
}

} // namespace mg::desktop
