// The PNG encoder: what libpng reads back is the picture, pixel for pixel, whether it is flat,
// noisy, striped or as wide as the row-above matches can no longer reach; and shot files
// appear whole or not at all.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "hosts/desktop/png.h"
#include "hosts/desktop/shot.h"

namespace mg::desktop {
namespace {

// Decodes with libpng into 0xffRRGGBB pixels; an empty picture when it cannot.
Image decode(const std::string& bytes) {
    Image out;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return out;
    img.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    std::vector<uint32_t> px(PNG_IMAGE_SIZE(img) / 4);
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return out;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.pixels = std::move(px);
    return out;
}

Image picture(int w, int h, uint32_t (*pixel)(int x, int y, std::mt19937& rng)) {
    std::mt19937 rng(7);
    Image img;
    img.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels[static_cast<size_t>(y) * w + x] = 0xff000000u | (pixel(x, y, rng) & 0xffffff);
    return img;
}

TEST(Png, ReadsBackAsThePicture) {
    struct Case {
        const char* what;
        Image img;
    };
    const Case cases[] = {
        {"flat", picture(960, 540, [](int, int, std::mt19937&) -> uint32_t { return 0xf3ead2; })},
        {"noise", picture(123, 77, [](int, int, std::mt19937& r) -> uint32_t { return r(); })},
        {"stripes across and down", picture(301, 97,
                                            [](int x, int y, std::mt19937&) -> uint32_t {
                                                return (x / 7 + y / 5) % 2 ? 0x102030 : 0xffee00;
                                            })},
        {"runs of every length", picture(500, 40,
                                         [](int x, int y, std::mt19937&) -> uint32_t {
                                             return static_cast<uint32_t>((x * x) / (y + 3));
                                         })},
        {"rows equal to the one above, then not",
         picture(200, 60,
                 [](int x, int y, std::mt19937& r) -> uint32_t { return y % 3 ? x * 0x10101u : r(); })},
        {"one pixel", picture(1, 1, [](int, int, std::mt19937&) -> uint32_t { return 0x123456; })},
        {"wider than the window reaches back",
         picture(11000, 3, [](int x, int y, std::mt19937&) -> uint32_t { return x % 300 < 150 ? 0xff : y; })},
    };
    for (const Case& c : cases) {
        std::string bytes = encodePng(c.img);
        Image back = decode(bytes);
        ASSERT_EQ(back.width, c.img.width) << c.what;
        ASSERT_EQ(back.height, c.img.height) << c.what;
        EXPECT_TRUE(back.pixels == c.img.pixels) << c.what;
    }
    // Flat art compresses: a plain frame is a few kilobytes, not the 1.5 MB of its pixels.
    EXPECT_LT(encodePng(cases[0].img).size(), 20000u);
}

TEST(Png, FilesAppearWholeOrNotAtAll) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("mg-png-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Image img = picture(40, 30, [](int x, int y, std::mt19937&) -> uint32_t { return x * 5 + y * 0x500; });
    std::string good = (dir / "frame.png").string();
    EXPECT_EQ(writePng(img, good), "");
    std::ifstream in(good, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_TRUE(decode(ss.str()).pixels == img.pixels);
    // A folder that is not there: an error that names the file, and nothing left behind.
    std::string missing = (dir / "no" / "such" / "frame.png").string();
    std::string err = writePng(img, missing);
    EXPECT_NE(err.find(missing), std::string::npos) << err;
    EXPECT_NE(writePng(img, ""), "");
    Image empty;
    EXPECT_NE(writePng(empty, (dir / "empty.png").string()), "");
    EXPECT_FALSE(fs::exists(dir / "empty.png"));
    // A name that is not a plain file is never replaced: a folder, a device; a link to a plain
    // file is written through.
    EXPECT_NE(writePng(img, dir.string()).find("folder"), std::string::npos);
    EXPECT_NE(writePng(img, "/dev/null").find("not a plain file"), std::string::npos);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    fs::create_symlink(dir / "frame.png", dir / "link.png");
    Image other = picture(8, 8, [](int, int, std::mt19937&) -> uint32_t { return 0xff00ff; });
    EXPECT_EQ(writePng(other, (dir / "link.png").string()), "");
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    std::ifstream again(good, std::ios::binary);
    std::stringstream ss2;
    ss2 << again.rdbuf();
    EXPECT_EQ(decode(ss2.str()).width, 8);
    int files = 0;
    for (auto& e : fs::directory_iterator(dir))
        files += e.is_regular_file() && !e.is_symlink();
    EXPECT_EQ(files, 1); // frame.png alone: no temporary file stayed
    fs::remove_all(dir);
}

} // namespace
} // namespace mg::desktop
