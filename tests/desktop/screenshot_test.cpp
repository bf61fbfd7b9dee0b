// Game screens drawn by the desktop renderer, saved as PNG (docs/screenshots holds a set). The
// game runs in the headless harness; its draw list goes through the same renderer as the
// window's. Each screen is also checked: it shows what it should, and no character on it lacks
// a glyph in the face chosen for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas.h"
#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/text_layout.h"
#include "hosts/headless/harness.h"
#include "runtime/player.h"
#include "scenes/progress_panel.h"
#include "scenes/share.h"
#include "shell/progress_code.h"
#include "shell/root_timeline.h"

namespace mg::desktop {
namespace {

using testing::Canvas;

struct Language {
    const char* code;
    const char* button;
};
const Language kEnglish{"en", nullptr}, kArabic{"ar", "langBtn6"}, kThai{"th", "langBtn11"},
    kJapanese{"ja", "langBtn14"}, kTraditional{"zh-TW", "langBtn16"};

::testing::AssertionResult take(GameHarness& h, const char* button) {
    if (!h.untilButton(button, 20000))
        return ::testing::AssertionFailure() << "button " << button << " never came alive (root on "
                                             << h.rootFrame() << " \"" << h.rootLabel() << "\")";
    std::string err = h.tap(button);
    if (!err.empty()) return ::testing::AssertionFailure() << err;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult chooseLanguage(GameHarness& h, const Language& lang) {
    if (!h.untilButton("playbutton", 2000)) return ::testing::AssertionFailure() << "no title";
    if (lang.button) {
        if (auto r = take(h, lang.button); !r) return r;
        if (!h.untilButton("playbutton", 2000))
            return ::testing::AssertionFailure() << "the title did not come back";
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::string> texts(const DrawList& list) {
    std::vector<std::string> out;
    for (const DrawItem& d : list.items)
        if (d.op == DrawOp::Text) out.emplace_back(d.text);
    return out;
}

bool anyTextHas(const DrawList& list, char32_t from, char32_t to) {
    for (const std::string& t : texts(list))
        for (char32_t c : decodeUtf8(t))
            if (c >= from && c <= to) return true;
    return false;
}

bool anyTextEquals(const DrawList& list, const std::string& s) {
    for (const std::string& t : texts(list))
        if (t == s) return true;
    return false;
}

// Characters of the screen's texts that the face chosen for them (by script and by each text's
// language) cannot draw.
std::string missingGlyphs(const DrawList& list, FontSet& fonts) {
    std::string missing;
    Coverage cov = [&](Face f, char32_t c) { return fonts.covers(f, c); };
    for (const DrawItem& d : list.items) {
        if (d.op != DrawOp::Text) continue;
        const std::string t(d.text), language(d.style.lang);
        std::u32string all = decodeUtf8(t);
        size_t from = 0;
        while (from <= all.size()) {
            size_t to = all.find(U'\n', from);
            if (to == std::u32string::npos) to = all.size();
            for (const TextRun& run :
                 layoutLine(std::u32string_view(all).substr(from, to - from), language, cov))
                for (char32_t c : decodeUtf8(run.utf8))
                    if (c > U' ' && !fonts.covers(run.face, c))
                        missing += "\"" + t + "\": U+" + std::to_string(c) + "\n";
            from = to + 1;
        }
    }
    return missing;
}

class Screens : public ::testing::Test {
  protected:
    // Draws the game's last frame at the stage's size, checks its glyphs, saves it.
    void shoot(GameHarness& h, const std::string& name) {
        // The stage as it stands: a tap delivered since the last frame may have changed it.
        h.player().draw();
        const DrawList& list = h.player().drawList();
        Canvas canvas(960, 540);
        canvas.draw(list, 960, 540);
        EXPECT_EQ(missingGlyphs(list, canvas.renderer().text().fonts()), "") << name;
        // Something was drawn: most of the picture is not the clear colour.
        EXPECT_GT(canvas.countNot(Color{255, 255, 255, 255}, 0, 0, 960, 540), 960 * 540 / 2) << name;
        std::string path = testing::screenshotDir() + "/" + name + ".png";
        EXPECT_TRUE(canvas.savePng(path)) << path;
    }
};

TEST_F(Screens, TitleInFiveLanguages) {
    struct Case {
        Language lang;
        char32_t from, to; // a script the title's captions must show
    } cases[] = {
        {kEnglish, U'A', U'z'},      {kArabic, 0x0600, 0x06FF},      {kThai, 0x0E00, 0x0E7F},
        {kJapanese, 0x3040, 0x30FF}, {kTraditional, 0x4E00, 0x9FFF},
    };
    for (const Case& c : cases) {
        GameHarness h;
        ASSERT_TRUE(h.ok());
        ASSERT_TRUE(chooseLanguage(h, c.lang)) << c.lang.code;
        h.tick(6); // the caption clips settle on their language
        EXPECT_TRUE(anyTextHas(h.player().drawList(), c.from, c.to)) << c.lang.code;
        shoot(h, std::string("title-") + c.lang.code);
    }
}

TEST_F(Screens, ChoicePoint) {
    GameHarness h;
    ASSERT_TRUE(take(h, "playbutton"));
    ASSERT_TRUE(take(h, "afterAdBtn"));
    ASSERT_TRUE(take(h, "skipbutton"));
    ASSERT_TRUE(h.untilButton("sneakin", 5000));
    EXPECT_EQ(h.rootLabel(), "firstchoice");
    shoot(h, "choice-first");
}

// A fail screen once its counters are written: in English, and in Arabic, where the counters
// must read left to right inside right-to-left captions.
TEST_F(Screens, FailScreenWithCounters) {
    for (const Language& lang : {kEnglish, kArabic}) {
        GameHarness h;
        ASSERT_TRUE(chooseLanguage(h, lang));
        ASSERT_TRUE(take(h, "playbutton"));
        ASSERT_TRUE(take(h, "afterAdBtn"));
        ASSERT_TRUE(take(h, "skipbutton"));
        ASSERT_TRUE(take(h, "sneakin"));
        ASSERT_TRUE(take(h, "antigravity"));
        ASSERT_TRUE(h.untilButton("retry", 5000));
        h.tick(20);
        EXPECT_TRUE(anyTextEquals(h.player().drawList(), "1")) << "the fail counters show 1";
        if (lang.code == std::string("ar")) {
            EXPECT_TRUE(anyTextHas(h.player().drawList(), 0x0600, 0x06FF));
        }
        shoot(h, std::string("fail-") + lang.code);
    }
}

// The medals screen; in Arabic its texts hold a number inside right-to-left words.
TEST_F(Screens, MedalsScreen) {
    for (const Language& lang : {kEnglish, kArabic}) {
        GameHarness h;
        ASSERT_TRUE(chooseLanguage(h, lang));
        ASSERT_TRUE(take(h, "medalsbutton"));
        h.tick(30);
        EXPECT_EQ(h.rootLabel(), "medals");
        if (lang.code == std::string("ar")) {
            const std::string failMany = "اخفق 55 مرة"; // "Fail 55 times"
            ASSERT_TRUE(anyTextEquals(h.player().drawList(), failMany));
            auto runs = layoutLine(decodeUtf8(failMany), "ar");
            ASSERT_EQ(runs.size(), 3u);
            EXPECT_EQ(runs[1].utf8, "55");
            EXPECT_FALSE(runs[1].rtl);
            EXPECT_TRUE(runs[0].rtl && runs[2].rtl);
            EXPECT_EQ(runs[2].utf8, "اخفق "); // the first word stands rightmost
        }
        shoot(h, std::string("medals-") + lang.code);
    }
}

// A credits roll, in English with the medal pop-up on top, and in Arabic, where Latin names sit
// inside right-to-left lines.
TEST_F(Screens, CreditsRoll) {
    for (const Language& lang : {kEnglish, kArabic}) {
        GameHarness h;
        ASSERT_TRUE(chooseLanguage(h, lang));
        h.root()->gotoAndPlay("bustcredits");
        bool arabic = lang.code == std::string("ar");
        // In English while the ending's medal pops up over the roll; in Arabic once the roll
        // has reached its names.
        ASSERT_TRUE(h.untilClip("BustCredits", arabic ? 200 : 120, 2000));
        if (arabic)
            EXPECT_TRUE(anyTextHas(h.player().drawList(), 0x0600, 0x06FF));
        else
            EXPECT_NE(h.findClip("AchPopup")->currentFrame(), 1) << "the medal pop-up shows";
        shoot(h, std::string("credits-") + lang.code);
    }
}

// The services' own layers over the game: a test-mode ad after Play, and the rating prompt on
// the third launch. They come in the draw list like everything else.
TEST_F(Screens, AdAndRatingPromptOverTheGame) {
    {
        HostOptions o;
        o.ads = "test";
        GameHarness h(o);
        ASSERT_TRUE(take(h, "playbutton"));
        // Shot at once: the ad sends the game to the background, where each harness tick is a
        // background period long and the video's five seconds pass in one.
        ASSERT_TRUE(h.until([&] { return !h.player().overlayIds().empty(); }, 200)) << "the test ad shows";
        shoot(h, "overlay-ad");
    }
    GameHarness h;
    ASSERT_TRUE(h.untilButton("playbutton", 2000));
    h.relaunch();
    h.relaunch();
    ASSERT_TRUE(h.untilButton("playbutton", 2000));
    h.tick(3);
    EXPECT_FALSE(h.player().overlayIds().empty()) << "the rating prompt shows on the third launch";

    shoot(h, "overlay-rating");
}

// The progress panel's pages over the title: the code to copy or save, the confirmation of an
// import with what the code holds, and the message of a refused one.
TEST_F(Screens, ProgressPanelPages) {
    GameHarness h;
    ASSERT_TRUE(take(h, "playbutton"));
    ASSERT_TRUE(take(h, "afterAdBtn"));
    ASSERT_TRUE(take(h, "skipbutton"));
    ASSERT_TRUE(take(h, "sneakin"));
    ASSERT_TRUE(take(h, "antigravity"));
    ASSERT_TRUE(take(h, "menubutton"));
    ASSERT_TRUE(h.untilButton("playbutton", 2000));
    ASSERT_TRUE(take(h, "settingsbutton"));
    shoot(h, "progress-settings");
    ASSERT_TRUE(take(h, "exportprogress"));
    ProgressPanel* panel = ProgressPanel::on(*h.player().root());
    ASSERT_NE(panel, nullptr);
    std::string code = panel->getText("progresscode");
    EXPECT_EQ(code.rfind("MG1-", 0), 0u) << code;
    shoot(h, "progress-export");
    ASSERT_TRUE(take(h, "progressback"));
    h.textIn(progress::encode(progress::takeSnapshot(h.player().stores())).code);
    EXPECT_EQ(*panel->currentLabel(), "confirm");
    shoot(h, "progress-confirm");
    ASSERT_TRUE(take(h, "keepprogress"));
    h.textIn("MG1-0000");
    EXPECT_EQ(*panel->currentLabel(), "message");
    shoot(h, "progress-refused");
}

// A fail's punchline as it is shared: the picture panel on its holding frame under the game's
// band, drawn by the same renderer at twice the stage's size; and the fail screen with its share
// control after sharing.
TEST_F(Screens, SharedPunchline) {
    GameHarness h;
    ASSERT_TRUE(take(h, "playbutton"));
    ASSERT_TRUE(take(h, "afterAdBtn"));
    ASSERT_TRUE(take(h, "skipbutton"));
    ASSERT_TRUE(take(h, "sneakin"));
    ASSERT_TRUE(take(h, "antigravity"));
    ASSERT_TRUE(take(h, "sharebutton"));
    shoot(h, "fail-shared");
    Clip* fail = h.findClip("FAILAntiGrav");
    ASSERT_NE(fail, nullptr);
    PunchlineCard card = punchlineCard(h.player(), fail->def(), fail->currentFrame());
    Canvas canvas(card.width, card.height);
    canvas.draw(card.list, float(card.width), float(card.height));
    EXPECT_EQ(missingGlyphs(card.list, canvas.renderer().text().fonts()), "");
    Color band = canvas.at(20, 20), sky = canvas.at(40, 200);
    EXPECT_GT(band.r, 180) << "the band is the fail screens' red";
    EXPECT_LT(band.g, 90);
    EXPECT_GT(sky.b, 150) << "under it, the picture's daylight";
    EXPECT_GT(canvas.countNot(sky, 0, 100, card.width, card.height - 100), 5000)
        << "with the punchline drawn on it";
    EXPECT_TRUE(canvas.savePng(testing::screenshotDir() + "/share-card.png"));
}

} // namespace
} // namespace mg::desktop
