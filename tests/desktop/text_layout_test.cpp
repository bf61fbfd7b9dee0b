// Runs, directions and faces of single lines, as the desktop's text shaper receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/text_layout.h"

namespace mg::desktop {
namespace {

struct Expected {
    std::string text;
    Face face;
    bool rtl;
};

std::string describe(const std::vector<TextRun>& runs) {
    std::string s;
    for (auto& r : runs)
        s += "[" + r.utf8 + "|" + std::to_string(int(r.face)) + (r.rtl ? "|rtl" : "") + "]";
    return s;
}

void expectRuns(const std::string& line, const std::string& lang, const std::vector<Expected>& want) {
    auto runs = layoutLine(decodeUtf8(line), lang);
    ASSERT_EQ(runs.size(), want.size()) << line << " -> " << describe(runs);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(runs[i].utf8, want[i].text) << line << " run " << i << ": " << describe(runs);
        EXPECT_EQ(runs[i].face, want[i].face) << line << " run " << i << ": " << describe(runs);
        EXPECT_EQ(runs[i].rtl, want[i].rtl) << line << " run " << i << ": " << describe(runs);
    }
}

TEST(TextLayout, LatinLineIsOneRun) {
    expectRuns("Play again?", "en", {{"Play again?", Face::Latin, false}});
    expectRuns("Tiếng Việt", "vi", {{"Tiếng Việt", Face::Latin, false}});
    expectRuns("Русский", "ru", {{"Русский", Face::Latin, false}});
}

// Runs come left to right as they appear on screen. Arabic reads right to left, so the first
// logical word ends up last; numbers inside it keep their own left-to-right order.
TEST(TextLayout, ArabicWithNumbersKeepsDigitsInOrder) {
    expectRuns("فشلت 12 مرة من 40", "ar",
               {{"40", Face::Arabic, false},
                {" مرة من ", Face::Arabic, true},
                {"12", Face::Arabic, false},
                {"فشلت ", Face::Arabic, true}});
    // Separators inside a number stay with it. Digits after Arabic letters are Arabic numbers,
    // which a percent sign does not join: it follows them in reading order, to their left, as
    // browsers show it too.
    expectRuns("المجموع 1,234 و 50%", "ar",
               {{"%", Face::Arabic, true},
                {"50", Face::Arabic, false},
                {" و ", Face::Arabic, true},
                {"1,234", Face::Arabic, false},
                {"المجموع ", Face::Arabic, true}});
    // After Latin text a percent sign is part of the number.
    expectRuns("Score 50%", "ar", {{"Score 50%", Face::Latin, false}});
    // Arabic-Indic digits are numbers too.
    expectRuns("مرة ١٢", "ar", {{"١٢", Face::Arabic, false}, {"مرة ", Face::Arabic, true}});
}

TEST(TextLayout, LatinInsideArabicReadsLeftToRight) {
    expectRuns("العب Marrowgate الآن", "ar",
               {{"الآن", Face::Arabic, true},
                {" ", Face::Latin, true},
                {"Marrowgate", Face::Latin, false},
                {"العب ", Face::Arabic, true}});
}

TEST(TextLayout, ArabicInsideLatinLine) {
    expectRuns("Language: العربية", "en",
               {{"Language: ", Face::Latin, false}, {"العربية", Face::Arabic, true}});
    // A number after Arabic goes with the Arabic: it stands to the left of the word it follows.
    expectRuns(
        "Language: العربية 2", "en",
        {{"Language: ", Face::Latin, false}, {"2", Face::Arabic, false}, {"العربية ", Face::Arabic, true}});
    // ...and after Latin text it is part of the Latin.
    expectRuns("Fails 12", "ar", {{"Fails 12", Face::Latin, false}});
    EXPECT_FALSE(isRtlLine(decodeUtf8("Language: العربية")));
    EXPECT_TRUE(isRtlLine(decodeUtf8("12 العربية")));
}

TEST(TextLayout, ThaiStaysOneRunWithItsMarks) {
    auto runs = layoutLine(decodeUtf8("ลองอีกครั้ง ไหม"), "th");
    ASSERT_EQ(runs.size(), 1u) << describe(runs);
    EXPECT_EQ(runs[0].face, Face::Thai);
    EXPECT_STREQ(runs[0].script, "Thai");
}

// Han alone cannot tell Japanese from Chinese: the language shown picks the face.
TEST(TextLayout, HanFaceFollowsTheLanguage) {
    struct Case {
        const char* lang;
        const char* text;
        Face face;
    } cases[] = {
        {"ja", "直骨", Face::CjkJP},       {"ko", "直骨", Face::CjkKR},    {"zh-CN", "直骨", Face::CjkSC},
        {"zh-TW", "直骨", Face::CjkTC},    {"zh-HK", "直骨", Face::CjkTC}, {"zh-SG", "直骨", Face::CjkSC},
        {"en", "日本語です", Face::CjkJP}, // kana say Japanese when the language does not
        {"en", "简体中文", Face::CjkSC},
    };
    for (auto& c : cases) {
        auto runs = layoutLine(decodeUtf8(c.text), c.lang);
        ASSERT_EQ(runs.size(), 1u) << c.lang << " " << c.text << " " << describe(runs);
        EXPECT_EQ(runs[0].face, c.face) << c.lang << " " << c.text;
    }
    // Hangul always takes the Korean face.
    auto ko = layoutLine(decodeUtf8("한국어"), "ja");
    ASSERT_EQ(ko.size(), 1u);
    EXPECT_EQ(ko[0].face, Face::CjkKR);
    EXPECT_STREQ(ko[0].script, "Hang");
}

TEST(TextLayout, MixedScriptsSplitAcrossFaces) {
    expectRuns("Level 3：關卡", "zh-TW", {{"Level 3", Face::Latin, false}, {"：關卡", Face::CjkTC, false}});
    expectRuns("แต้ม 40 pts", "th", {{"แต้ม 40 ", Face::Thai, false}, {"pts", Face::Latin, false}});
}

// A face that lacks a character hands it to one that has it.
TEST(TextLayout, MissingGlyphsFallBackToAFaceThatHasThem) {
    Coverage latinHasNoStar = [](Face f, char32_t c) { return !(f == Face::Latin && c == U'★'); };
    auto runs = layoutLine(decodeUtf8("Medal ★"), "en", latinHasNoStar);
    ASSERT_EQ(runs.size(), 2u) << describe(runs);
    EXPECT_EQ(runs[0].utf8, "Medal ");
    EXPECT_EQ(runs[1].utf8, "★");
    EXPECT_NE(runs[1].face, Face::Latin);
    // Digits in Thai text go to Latin when the Thai face has none.
    Coverage thaiHasNoDigits = [](Face f, char32_t c) { return !(f == Face::Thai && c >= '0' && c <= '9'); };
    auto th = layoutLine(decodeUtf8("แต้ม 40"), "th", thaiHasNoDigits);
    ASSERT_EQ(th.size(), 2u) << describe(th);
    EXPECT_EQ(th[1].utf8, "40");
    EXPECT_EQ(th[1].face, Face::Latin);
}

TEST(TextLayout, Utf8RoundTripAndBadBytes) {
    std::string s = "A é 中 😀 ب";
    EXPECT_EQ(encodeUtf8(decodeUtf8(s)), s);
    std::u32string bad = decodeUtf8(std::string("a\xff"
                                                "b\xe4\xb8",
                                                5));
    EXPECT_EQ(bad, (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD, 0xFFFD}));
}

TEST(TextLayout, BreakOpportunities) {
    auto at = [](const char* s) { return breakOpportunities(decodeUtf8(s)); };
    EXPECT_EQ(at("Play  the game"), (std::vector<size_t>{6, 10}));
    // Between CJK characters, but never before closing punctuation.
    EXPECT_EQ(at("再试一次。"), (std::vector<size_t>{1, 2, 3}));
    // Korean breaks at spaces, not between syllables.
    EXPECT_EQ(at("다시 하기"), (std::vector<size_t>{3}));
    // Thai, written without spaces, between the words its dictionary knows: ลอง|อีก|ครั้ง.
    EXPECT_EQ(at("ลองอีกครั้ง"), (std::vector<size_t>{3, 6}));
    EXPECT_EQ(at("ปลอดภัยในฟองสบู่"), (std::vector<size_t>{7, 9, 12}));
}

} // namespace
} // namespace mg::desktop
