// The software rasterizer on hand-made shapes: each pixel takes the area of it inside the shape,
// the non-zero rule decides what overlapping and opposite contours fill, thin slivers keep their
// ink, and what crosses the picture's edge is clipped exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas.h"
#include "hosts/desktop/raster.h"
#include "hosts/desktop/renderer.h"

namespace mg::desktop {
namespace {

const Color kBlack{0, 0, 0, 255};
const Color kWhite{255, 255, 255, 255};

struct Shape {
    std::vector<float> xy;
    std::vector<int> sizes;
};

Shape contours(std::initializer_list<std::vector<float>> list) {
    Shape s;
    for (const auto& c : list) {
        s.xy.insert(s.xy.end(), c.begin(), c.end());
        s.sizes.push_back(static_cast<int>(c.size() / 2));
    }
    return s;
}

std::vector<float> rect(float x, float y, float w, float h) {
    return {x, y, x + w, y, x + w, y + h, x, y + h};
}
std::vector<float> rectOtherWay(float x, float y, float w, float h) {
    return {x, y, x, y + h, x + w, y + h, x + w, y};
}

std::vector<float> circle(float cx, float cy, float r, int n) {
    std::vector<float> p;
    for (int i = 0; i < n; ++i) {
        p.push_back(cx + r * std::cos(2 * 3.14159265f * i / n));
        p.push_back(cy + r * std::sin(2 * 3.14159265f * i / n));
    }
    return p;
}

double area(const Shape& s) {
    double a = 0;
    size_t first = 0;
    for (int n : s.sizes) {
        for (int i = 0; i < n; ++i) {
            size_t j = first + (i + 1) % n, k = first + i;
            a += s.xy[2 * k] * s.xy[2 * j + 1] - s.xy[2 * j] * s.xy[2 * k + 1];
        }
        first += n;
    }
    return std::fabs(a) / 2;
}

Image draw(const Shape& s, int w, int h, Color c = kBlack, Color background = kWhite) {
    Image img;
    img.resize(w, h);
    img.clear(background);
    Raster r;
    r.fill(img, s.xy.data(), s.sizes.data(), static_cast<int>(s.sizes.size()), 1, 1, c);
    return img;
}

// Black on white: how much of the pixel is covered, 0 to 1.
double coverage(const Image& img, int x, int y) { return (255 - img.colorAt(x, y).r) / 255.0; }

double ink(const Image& img) {
    double sum = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            sum += coverage(img, x, y);
    return sum;
}

constexpr double kLevel = 1.0 / 255; // one step of a colour channel

TEST(Raster, EdgePixelsTakeTheAreaInside) {
    struct Case {
        const char* what;
        Shape shape;
        int x, y;
        double expected;
    };
    const Case cases[] = {
        {"left edge a quarter in", contours({rect(10.25f, 5, 10.5f, 10)}), 10, 8, 0.75},
        {"right edge three quarters in", contours({rect(10.25f, 5, 10.5f, 10)}), 20, 8, 0.75},
        {"inside", contours({rect(10.25f, 5, 10.5f, 10)}), 15, 8, 1},
        {"left of it", contours({rect(10.25f, 5, 10.5f, 10)}), 9, 8, 0},
        {"right of it", contours({rect(10.25f, 5, 10.5f, 10)}), 21, 8, 0},
        {"top edge on a half", contours({rect(2, 3.5f, 8, 8)}), 5, 3, 0.5},
        {"a pixel's square set half a pixel off, each of four", contours({rect(30.5f, 30.5f, 1, 1)}), 31, 31,
         0.25},
        {"a diagonal through the pixel's corners", contours({{0, 0, 10, 0, 0, 10}}), 4, 5, 0.5},
        {"a corner a quarter by a quarter", contours({rect(40.75f, 20.75f, 5, 5)}), 40, 20, 0.0625},
    };
    for (const Case& c : cases) {
        Image img = draw(c.shape, 64, 48);
        EXPECT_NEAR(coverage(img, c.x, c.y), c.expected, kLevel) << c.what;
    }
    // The sub-pixel square's ink is spread evenly over the four pixels it straddles.
    Image img = draw(contours({rect(30.5f, 30.5f, 1, 1)}), 64, 48);
    for (auto [x, y] : {std::pair{30, 30}, {31, 30}, {30, 31}, {31, 31}})
        EXPECT_NEAR(coverage(img, x, y), 0.25, kLevel) << x << "," << y;
    EXPECT_NEAR(ink(img), 1, 4 * kLevel);
}

// Whatever the shape, the ink laid down is its area: no pixel counted twice, none lost, thin
// slivers included.
TEST(Raster, InkEqualsArea) {
    struct Case {
        const char* what;
        Shape shape;
    };
    const Case cases[] = {
        {"triangle", contours({{3.3f, 4.1f, 57.9f, 12.4f, 20.2f, 44.6f}})},
        {"circle off the grid", contours({circle(31.37f, 24.81f, 17.3f, 96)})},
        {"square turned by 30 degrees", contours({{32, 4, 49.3f, 14, 39.3f, 31.3f, 22, 21.3f}})},
        {"sliver a quarter pixel wide", contours({{5, 5, 55, 40, 55.25f, 40, 5.25f, 5}})},
        {"near-horizontal sliver", contours({{2, 20, 60, 21, 60, 21.2f, 2, 20.2f}})},
        {"triangle inside one pixel", contours({{10.1f, 10.1f, 10.9f, 10.2f, 10.4f, 10.8f}})},
        {"ring: a contour and one inside it the other way",
         contours({circle(32, 24, 20, 80), circle(32, 24, 19, 80)})},
    };
    for (const Case& c : cases) {
        // The hole of the ring turns the other way: reverse its points.
        Shape s = c.shape;
        if (s.sizes.size() == 2) {
            std::vector<float> inner(s.xy.begin() + 2 * s.sizes[0], s.xy.end());
            for (size_t i = 0; i < inner.size() / 2; ++i)
                s.xy[2 * s.sizes[0] + 2 * i] = inner[inner.size() - 2 - 2 * i],
                                          s.xy[2 * s.sizes[0] + 2 * i + 1] = inner[inner.size() - 1 - 2 * i];
        }
        Image img = draw(s, 64, 48);
        double expected = s.sizes.size() == 2 ? area(contours({circle(32, 24, 20, 80)})) -
                                                    area(contours({circle(32, 24, 19, 80)}))
                                              : area(s);
        int touched = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                touched += coverage(img, x, y) > 0;
        // Each touched pixel rounds to the nearest of 255 levels.
        EXPECT_NEAR(ink(img), expected, touched * kLevel / 2 + 1e-3) << c.what;
    }
    // The quarter-pixel sliver still shows along its whole length, faintly.
    Image img = draw(contours({{5, 5, 55, 40, 55.25f, 40, 5.25f, 5}}), 64, 48);
    for (int y = 8; y < 38; y += 5) {
        double most = 0;
        for (int x = 0; x < 64; ++x)
            most = std::max(most, coverage(img, x, y));
        EXPECT_GT(most, 0.1) << "row " << y;
        EXPECT_LT(most, 0.4) << "row " << y;
    }
}

TEST(Raster, NonZeroRule) {
    // A hole wound the other way stays empty; the same way round it fills.
    Image hole = draw(contours({rect(4, 4, 40, 40), rectOtherWay(14, 14, 20, 20)}), 48, 48);
    EXPECT_EQ(coverage(hole, 24, 24), 0);
    EXPECT_EQ(coverage(hole, 8, 24), 1);
    Image filled = draw(contours({rect(4, 4, 40, 40), rect(14, 14, 20, 20)}), 48, 48);
    EXPECT_EQ(coverage(filled, 24, 24), 1);
    EXPECT_EQ(coverage(filled, 14, 24), 1); // no seam where the inner edge runs
    // A star drawn in one stroke crosses itself: its middle winds twice and is filled.
    std::vector<float> star;
    for (int i = 0; i < 5; ++i) {
        float a = -3.14159265f / 2 + i * 4 * 3.14159265f / 5;
        star.push_back(24 + 20 * std::cos(a));
        star.push_back(24 + 20 * std::sin(a));
    }
    Image s = draw(contours({star}), 48, 48);
    EXPECT_EQ(coverage(s, 24, 24), 1);
    EXPECT_EQ(coverage(s, 24, 12), 1); // a point of the star
    // Overlapping parts of one translucent item are painted once, not twice.
    Image two = draw(contours({rect(4, 4, 24, 24), rect(16, 16, 24, 24)}), 48, 48, Color{0, 0, 0, 128});
    EXPECT_EQ(two.colorAt(20, 20), two.colorAt(8, 8));
    EXPECT_EQ(two.colorAt(8, 8).r, 127);
}

TEST(Raster, TranslucentFillsBlendOverWhatIsThere) {
    Image img = draw(contours({rect(0, 0, 8, 8)}), 8, 8, Color{200, 0, 0, 64}, Color{0, 0, 200, 255});
    Color c = img.colorAt(4, 4);
    EXPECT_EQ(c.r, 50); // 200 * 64/255
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 150); // 200 * 191/255
    EXPECT_EQ(c.a, 255);
    // An edge pixel half covered by a half-transparent fill gets a quarter of its colour.
    Image edge = draw(contours({rect(0, 0, 4.5f, 8)}), 8, 8, Color{0, 0, 0, 128});
    EXPECT_NEAR(coverage(edge, 4, 4), 0.25, kLevel);
}

// A shape that runs over every side of a small picture draws there exactly what the same shape
// draws in that window of a larger one.
TEST(Raster, ClipsExactlyAtThePictureEdges) {
    Shape big = contours({{-37.3f, 12.2f, 71.6f, -45.1f, 140.4f, 95.7f, 20.5f, 130.3f},
                          circle(50, 40, 30.5f, 64)}); // the circle overlaps the quadrilateral's edges
    Shape shifted = big;
    for (size_t i = 0; i < shifted.xy.size(); i += 2) {
        shifted.xy[i] += 100;
        shifted.xy[i + 1] += 100;
    }
    Image small = draw(big, 100, 80), large = draw(shifted, 300, 280);
    int worst = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            worst = std::max(worst, std::abs(small.colorAt(x, y).r - large.colorAt(x + 100, y + 100).r));
    EXPECT_LE(worst, 1);
    EXPECT_GT(ink(small), 3000); // and it did draw
}

TEST(Raster, BrokenShapesDrawNothingAndNeverCrash) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Shape shape;
        bool drawsNothing;
    };
    Shape negative = contours({rect(1, 1, 10, 10)});
    negative.sizes = {-4};
    const Case cases[] = {
        {"a point that is not a number", contours({{1, 1, nan, 5, 10, 10}}), true},
        {"a contour of a negative size", negative, true},
        {"fewer than three points", contours({{1, 1, 30, 30}}), true},
        {"entirely off the picture", contours({rect(-50, -50, 20, 20)}), true},
        {"a point very far away", contours({{1, 1, 1e30f, 5, 10, 10}}), false},
        {"huge coordinates both ways", contours({{-1e30f, -1e30f, 1e30f, -1e30f, 0, 1e30f}}), false},
    };
    for (const Case& c : cases) {
        Image img = draw(c.shape, 32, 32);
        if (c.drawsNothing) {
            EXPECT_EQ(ink(img), 0) << c.what;
        }
    }
    Image img;
    img.resize(8, 8);
    Raster r;
    r.fill(img, nullptr, nullptr, 0, 1, 1, kBlack); // no contours at all
}

DrawItem path(int pointOffset, int contourOffset, int contourCount, Color fill) {
    DrawItem d;
    d.op = DrawOp::Path;
    d.fill = fill;
    d.pointOffset = pointOffset;
    d.contourOffset = contourOffset;
    d.contourCount = contourCount;
    return d;
}

// Path items find their contours and points through their offsets, scale with the stage, and
// an item whose offsets run past the list draws nothing.
TEST(Renderer, PathItemsAreFilledWhereTheStagePutsThem) {
    DrawList list;
    auto add = [&](const std::vector<float>& pts) {
        list.points.insert(list.points.end(), pts.begin(), pts.end());
        list.contours.push_back(static_cast<int>(pts.size() / 2));
    };
    add(rect(100, 100, 200, 100));         // item 1: contour 0
    add(rect(600, 300, 200, 200));         // item 2: an outer contour...
    add(rectOtherWay(650, 350, 100, 100)); // ...and its hole
    list.items.push_back(path(0, 0, 1, Color{200, 30, 30, 255}));
    list.items.push_back(path(8, 1, 2, Color{30, 30, 200, 255}));
    list.items.push_back(path(16, 2, 5, Color{0, 0, 0, 255}));   // contours past the end
    list.items.push_back(path(1000, 0, 1, Color{0, 0, 0, 255})); // points past the end
    testing::Canvas c(480, 270);                                 // half the stage each way
    c.draw(list);
    EXPECT_EQ(c.at(100, 75), (Color{200, 30, 30, 255}));
    EXPECT_EQ(c.at(160, 75), kWhite);
    EXPECT_EQ(c.at(310, 160), (Color{30, 30, 200, 255}));
    EXPECT_EQ(c.at(350, 200), kWhite); // the hole
    EXPECT_EQ(c.countNot(kWhite, 0, 0, 480, 270), 100 * 50 + 100 * 100 - 50 * 50);
}

// The older shape items keep a canvas's stroke: centred on the edge, round corners and caps.
TEST(Renderer, StrokesAreCentredWithRoundCornersAndCaps) {
    auto stroked = [](DrawOp op, float x, float y, float w, float h) {
        DrawItem d;
        d.op = op;
        d.x = x;
        d.y = y;
        d.w = w;
        d.h = h;
        d.stroke = kBlack;
        d.strokeWidth = 20;
        return d;
    };
    DrawList list;
    list.items.push_back(stroked(DrawOp::Rect, 100, 100, 200, 100));
    list.items.push_back(stroked(DrawOp::Line, 400, 300, 200, 0));
    testing::Canvas c(960, 540);
    c.draw(list);
    EXPECT_EQ(c.at(91, 150), kBlack);  // half the width outside the edge...
    EXPECT_EQ(c.at(108, 150), kBlack); // ...and half inside
    EXPECT_EQ(c.at(88, 150), kWhite);
    EXPECT_EQ(c.at(112, 150), kWhite);
    EXPECT_EQ(c.at(200, 150), kWhite); // the middle stays empty
    EXPECT_EQ(c.at(91, 91), kWhite);   // the outer corner is rounded off...
    EXPECT_EQ(c.at(95, 95), kBlack);   // ...at half the width from the corner
    EXPECT_EQ(c.at(392, 300), kBlack); // the line's round cap reaches past its end
    EXPECT_EQ(c.at(392, 291), kWhite); // but not into the square's corner
    EXPECT_EQ(c.at(608, 300), kBlack);
    EXPECT_EQ(c.at(612, 300), kWhite);
}

} // namespace
} // namespace mg::desktop
