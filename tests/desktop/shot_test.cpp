// The driver's `shot` with the desktop's renderer: the file is the stage at its size, drawn as
// the window draws it, and the game binary's headless mode has it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "canvas.h"
#include "hosts/desktop/shot.h"
#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"
#include "runtime/player.h"

namespace mg::desktop {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A picture that could not be read keeps w and h at 0, so the size checks in the tests fail on it.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint32_t> px; // 0xAARRGGBB
};

// Reads in libpng's two steps: the header fills in the size, then the caller picks the pixel
// format and supplies the buffer.
Decoded readPng(const std::string& path) {
    Decoded d;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return d;
    // BGRA bytes read as a little-endian uint32_t give 0xAARRGGBB: red 200, 30, 30, opaque, is
    // stored 1E 1E C8 FF and reads as 0xFFC81E1E.
    img.format = PNG_FORMAT_BGRA;
    // PNG_IMAGE_SIZE depends on the format, so that is set first. It counts bytes: 960 x 540 x 4 =
    // 2073600, or 518400 pixels.
    d.px.resize(PNG_IMAGE_SIZE(img) / 4);
    if (!png_image_finish_read(&img, nullptr, d.px.data(), 0, nullptr)) return {};
    d.w = static_cast<int>(img.width);
    d.h = static_cast<int>(img.height);
    return d;
}

// The process id keeps test processes running at the same time out of each other's files. The
// caller removes the directory.
fs::path scratch(const char* name) {
    fs::path dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(Shot, IsTheStageAsTheWindowDrawsIt) {
    fs::path dir = scratch("mg-shot");
    HostOptions o;
    o.headless = true;
    GameHarness h(o);
    ASSERT_TRUE(h.ok());
    ShotWriter shot = makeShotWriter();
    ASSERT_TRUE(h.untilLabel("menu", 2000));
    std::string file = (dir / "title.png").string();
    json r = json::parse(runDriverCommand(h, "shot " + file, shot));
    ASSERT_TRUE(r["ok"].get<bool>()) << r;
    Decoded png = readPng(file);
    ASSERT_EQ(png.w, 960);
    ASSERT_EQ(png.h, 540);
    testing::Canvas window(960, 540);
    // The harness has not ticked since the shot, so both pictures come from the same frame.
    window.draw(h.player().drawList(), 960, 540);
    EXPECT_TRUE(png.px == window.renderer().image().pixels);
    fs::remove_all(dir);
}

TEST(Shot, TheGameBinaryShootsWithoutADisplay) {
    fs::path dir = scratch("mg-shot-binary");
    std::string file = (dir / "menu.png").string();
    // The doubled backslashes leave \n for the shell's printf to turn into line ends, giving three
    // commands. The directory "none" is never created, so the second shot must fail.
    std::string cmd = "printf 'until label=menu\\nshot " + file + "\\nshot " +
                      (dir / "none" / "x.png").string() +
                      "\\n' | env -u DISPLAY SDL_VIDEODRIVER=no-such-driver " + MG_BINARY_DIR +
                      "/marrowgate --headless --data-dir " + dir.string();
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    // Reads to the end of the output before pclose waits for the process to exit.
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    // The failed shot is reported in its reply and leaves the exit status at 0.
    EXPECT_EQ(pclose(p), 0) << out;
    std::istringstream lines(out);
    std::string until, ok, missing;
    std::getline(lines, until);
    std::getline(lines, ok);
    std::getline(lines, missing);
    EXPECT_TRUE(json::parse(ok)["ok"].get<bool>()) << ok;
    EXPECT_EQ(readPng(file).w, 960);
    json bad = json::parse(missing);
    EXPECT_FALSE(bad["ok"].get<bool>());
    EXPECT_NE(bad["error"].get<std::string>().find("No such file or directory"), std::string::npos)
        << missing;
    fs::remove_all(dir);
}

} // namespace
} // namespace mg::desktop
