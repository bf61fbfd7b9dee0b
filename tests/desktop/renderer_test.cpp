// The desktop renderer drawing into its picture in memory: shapes land where the stage puts them once the
// stage is stretched to the output, concave polygons keep their notches, and text takes the face
// its language asks for.
#include <gtest/gtest.h>

#include "canvas.h"
#include "hosts/desktop/renderer.h"

namespace mg::desktop {
namespace {

using testing::Canvas;

const Color kWhite{255, 255, 255, 255};
const Color kRed{200, 30, 30, 255};
const Color kBlue{30, 30, 200, 255};
const Color kGreen{30, 160, 30, 255};

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

DrawItem shape(DrawOp op, float x, float y, float w, float h, Color fill) {
    DrawItem d;
    d.op = op;
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    d.fill = fill;
    return d;
}

DrawItem text(const char* s, float x, float y, float w, float h, float size) {
    DrawItem d = shape(DrawOp::Text, x, y, w, h, Color{0, 0, 0, 255});
    d.text = s;
    d.style.size = size;
    d.style.color = Color{0, 0, 0, 255};
    return d;
}

// A 960x540 stage on a 480x540 output: half as wide, as tall. Exact fit stretches it.
TEST(Renderer, StageFillsTheOutputInBothDirections) {
    DrawList list;
    list.items.push_back(shape(DrawOp::Rect, 100, 100, 200, 100, kRed));     // -> x 50..150, y 100..200
    list.items.push_back(shape(DrawOp::Ellipse, 600, 300, 200, 200, kBlue)); // centre (350, 400)
    DrawItem line = shape(DrawOp::Line, 0, 520, 960, 0, Color{});
    line.stroke = kGreen;
    line.strokeWidth = 8;
    list.items.push_back(line);
    Canvas c(480, 540);
    c.draw(list);
    EXPECT_TRUE(same(c.at(100, 150), kRed));
    EXPECT_TRUE(same(c.at(55, 105), kRed));
    EXPECT_TRUE(same(c.at(160, 150), kWhite)); // past the rectangle's right edge at half width
    EXPECT_TRUE(same(c.at(100, 205), kWhite));
    EXPECT_TRUE(same(c.at(350, 400), kBlue));
    EXPECT_TRUE(same(c.at(350 + 45, 400), kBlue));  // inside: half radius is 50 across
    EXPECT_TRUE(same(c.at(350 + 60, 400), kWhite)); // outside across...
    EXPECT_TRUE(same(c.at(350, 400 + 90), kBlue));  // ...but still inside downwards
    EXPECT_TRUE(same(c.at(240, 520), kGreen));
    EXPECT_TRUE(same(c.at(240, 510), kWhite));
}

TEST(Renderer, ConcavePolygonKeepsItsNotch) {
    // A "U": filled arms, empty middle.
    DrawList list;
    float pts[] = {100, 100, 160, 100, 160, 300, 300, 300, 300, 100, 360, 100, 360, 360, 100, 360};
    list.points.assign(std::begin(pts), std::end(pts));
    DrawItem d = shape(DrawOp::Polygon, 0, 0, 0, 0, kRed);
    d.pointOffset = 0;
    d.pointCount = 8;
    list.items.push_back(d);
    Canvas c(960, 540);
    c.draw(list);
    EXPECT_TRUE(same(c.at(130, 200), kRed));   // left arm
    EXPECT_TRUE(same(c.at(330, 200), kRed));   // right arm
    EXPECT_TRUE(same(c.at(230, 330), kRed));   // bottom
    EXPECT_TRUE(same(c.at(230, 200), kWhite)); // the notch
    EXPECT_TRUE(same(c.at(50, 50), kWhite));
}

// The same Han characters come out differently in the Japanese, simplified and traditional
// faces: the language decides which one a caption uses.
TEST(Renderer, HanTextTakesTheFaceOfItsLanguage) {
    auto render = [](const char* lang) {
        DrawList list;
        list.items.push_back(text("骨直", 0, 0, 200, 100, 80));
        setTextLanguage(list.items.back().style, lang);
        auto c = std::make_unique<Canvas>(200, 100);
        c->draw(list, 200, 100);
        return c;
    };
    auto ja = render("ja"), sc = render("zh-CN"), tc = render("zh-TW"), ja2 = render("ja");
    auto differ = [](Canvas& a, Canvas& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += !same(a.at(x, y), b.at(x, y));
        return n;
    };
    EXPECT_EQ(differ(*ja, *ja2), 0);
    EXPECT_GT(differ(*ja, *sc), 50);
    EXPECT_GT(differ(*sc, *tc), 50);
    EXPECT_GT(differ(*ja, *tc), 50);
}

// Text sits in its box by its alignment, and text wider than its box wraps or shrinks to fit.
TEST(Renderer, TextStaysInsideItsBox) {
    DrawList list;
    DrawItem left = text("Retry", 100, 100, 400, 60, 30);
    left.style.align = Align::Left;
    list.items.push_back(left);
    DrawItem right = text("Retry", 100, 200, 400, 60, 30);
    right.style.align = Align::Right;
    list.items.push_back(right);
    list.items.push_back(
        text("Schleich dich rein und stiehl den Diamanten aus dem Museum", 100, 300, 300, 80, 30));
    Canvas c(960, 540);
    c.draw(list);
    EXPECT_GT(c.countNot(kWhite, 100, 100, 100, 60), 50); // left-aligned ink at the left...
    EXPECT_EQ(c.countNot(kWhite, 400, 100, 100, 60), 0);  // ...none at the right
    EXPECT_EQ(c.countNot(kWhite, 100, 200, 100, 60), 0);
    EXPECT_GT(c.countNot(kWhite, 400, 200, 100, 60), 50);
    // The long line stays within its 300-wide box (a pixel or two of antialiasing aside).
    EXPECT_GT(c.countNot(kWhite, 100, 290, 300, 100), 200);
    EXPECT_EQ(c.countNot(kWhite, 0, 290, 98, 100), 0);
    EXPECT_EQ(c.countNot(kWhite, 402, 290, 300, 100), 0);
    auto block = c.renderer().text().layout("Schleich dich rein und stiehl den Diamanten aus dem Museum", 30,
                                            false, 300, 80, "de");
    EXPECT_GT(block.lines.size(), 1u);
    EXPECT_LE(block.width, 300);
}

// Shaping: Arabic letters join (the word is narrower than its letters set apart) and Thai marks
// take no room of their own.
TEST(Renderer, ShapingJoinsArabicAndStacksThaiMarks) {
    Canvas c(10, 10);
    TextRenderer& t = c.renderer().text();
    auto width = [&](const char* s, const char* lang) { return t.layout(s, 40, false, 0, 0, lang).width; };
    int joined = width("سلام", "ar");
    int apart = width("س", "ar") + width("ل", "ar") + width("ا", "ar") + width("م", "ar");
    EXPECT_LT(joined, apart);
    EXPECT_EQ(width("กี่", "th"), width("ก", "th")); // ก with a vowel and a tone mark above it
}

// A frame is the same only when every shape, text and point is; texts compare by content, since
// the list's texts point into instances that change.
TEST(FrameMemory, TellsAFrameThatLooksTheSame) {
    std::string one = "1", otherOne = "1", two = "2";
    DrawList list;
    list.items.push_back(shape(DrawOp::Rect, 10, 10, 100, 50, kRed));
    list.items.push_back(text(one.c_str(), 0, 0, 100, 40, 20));
    list.points = {1, 2, 3, 4};
    list.contours = {2};
    FrameMemory m;
    EXPECT_FALSE(m.same(list)); // nothing shown yet
    m.remember(list);
    EXPECT_TRUE(m.same(list));
    DrawList copy = list;
    copy.items[1].text = otherOne;
    EXPECT_TRUE(m.same(copy));
    copy = list;
    setTextLanguage(copy.items[1].style, "ja");
    EXPECT_FALSE(m.same(copy)); // Han text would take another face
    copy.items[1].text = two;
    EXPECT_FALSE(m.same(copy));
    copy = list;
    copy.items[0].x += 1;
    EXPECT_FALSE(m.same(copy));
    copy = list;
    copy.items[1].style.color.a = 128;
    EXPECT_FALSE(m.same(copy));
    copy = list;
    copy.points[3] = 5;
    EXPECT_FALSE(m.same(copy));
    copy = list;
    copy.contours = {1, 1}; // the same points, split into other contours
    EXPECT_FALSE(m.same(copy));
    copy = list;
    copy.items.pop_back();
    EXPECT_FALSE(m.same(copy));
    m.forget();
    EXPECT_FALSE(m.same(list));
}

// Descenders survive: the picture of a small "g" has as many rows of ink as SDL_ttf draws for it.
TEST(Renderer, SmallTextKeepsItsDescenders) {
    for (int px : {10, 12, 17}) {
        DrawList list;
        list.items.push_back(text("gjpqy", 0, 0, 200, 60, float(px)));
        Canvas c(200, 60);
        c.draw(list, 200, 60);
        int rows = 0;
        for (int y = 0; y < 60; ++y)
            rows += c.countNot(kWhite, 0, y, 200, 1) > 0;
        TTF_Font* f = c.renderer().text().fonts().get(Face::Latin, false, px);
        ASSERT_NE(f, nullptr);
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, "gjpqy", SDL_Color{0, 0, 0, 255});
        int direct = 0;
        for (int y = 0; y < s->h; ++y) {
            bool ink = false;
            for (int x = 0; x < s->w; ++x)
                ink |= (static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x] >> 24) != 0;
            direct += ink;
        }
        SDL_FreeSurface(s);
        EXPECT_EQ(rows, direct) << px << " px";
    }
}

} // namespace
} // namespace mg::desktop
