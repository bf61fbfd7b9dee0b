// The caption family: which frame and which entry each member shows for a language, first on a
// board of one clip per member with lists whose entries name their position, then in the game.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/loader.h"
#include "hosts/headless/harness.h"
#include "i18n/captions.h"
#include "runtime/player.h"
#include "services/moxane.h"
#include "shell/root_timeline.h"

namespace mg {
namespace {

// "p0,p1,...": entry i names its own position, so a test sees which position was taken.
std::string positions(const std::string& prefix, int n, const std::string& sep) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += (i ? sep : "") + prefix + std::to_string(i);
    return out;
}

std::string field(const std::string& name, int first, int last, const std::string& text,
                  bool hidden = false) {
    static int depth = 0;
    return R"({"depth": )" + std::to_string(++depth) + R"(, "name": ")" + name +
           R"(", "textfield": [-110, -22, 220, 44], "first": )" + std::to_string(first) + R"(, "last": )" +
           std::to_string(last) + R"(, "text": ")" + text + R"(")" + (hidden ? R"(, "hidden": true)" : "") +
           "}";
}

// One clip of each member, laid out as the game's caption clips are: fields from frame 2 to the
// text frame, separate list fields hidden on frame 2.
std::vector<std::pair<std::string, std::string>> boardContent() {
    std::string clips =
        R"(
      "Lc1": {"class": "LangChoice", "frames": 4},
      "Lc8": {"class": "LangChoice8", "frames": 16},
      "Lc2": {"class": "LangChoice2", "frames": 5, "children": [)" +
        field("txt", 2, 5, positions("e", 12, ",")) + R"(]},
      "Lc3": {"class": "LangChoice3", "frames": 2, "children": [)" +
        field("txt", 2, 2, positions("e", 15, ",")) + R"(]},
      "Lc4": {"class": "LangChoice4", "frames": 2, "children": [)" +
        field("txt", 2, 2, positions("a", 15, ",")) + "," + field("txt2", 2, 2, positions("b", 15, ",")) +
        R"(]},
      "Lc5": {"class": "LangChoice5", "frames": 2, "children": [)" +
        field("txt", 2, 2, positions("a", 15, "|")) + "," + field("txt2", 2, 2, positions("b", 15, "|")) +
        R"(]},
      "Lc6": {"class": "LangChoice6", "frames": 2, "children": [)" +
        field("txt", 2, 2, "") + "," + field("txt0", 2, 2, positions("e", 15, "|"), true) + R"(]},
      "Lc7": {"class": "LangChoice7", "frames": 2, "children": [)" +
        field("txt1", 2, 2, "") + "," + field("txt11", 2, 2, positions("a", 15, "|"), true) + "," +
        field("txt2", 2, 2, "") + "," + field("txt22", 2, 2, positions("b", 15, "|"), true) + "," +
        field("txt3", 2, 2, "") + "," + field("txt33", 2, 2, positions("c", 15, "|"), true) + "," +
        field("txt4", 2, 2, "") + "," + field("txt44", 2, 2, positions("d", 15, "|"), true) + R"(]},
      "Short": {"class": "LangChoice3", "frames": 2, "children": [)" +
        field("txt", 2, 2, "s0,s1") + R"(]},
      "Board": {"frames": 1, "children": [
        {"depth": 1, "name": "lc1", "clip": "Lc1"}, {"depth": 2, "name": "lc2", "clip": "Lc2"},
        {"depth": 3, "name": "lc3", "clip": "Lc3"}, {"depth": 4, "name": "lc4", "clip": "Lc4"},
        {"depth": 5, "name": "lc5", "clip": "Lc5"}, {"depth": 6, "name": "lc6", "clip": "Lc6"},
        {"depth": 7, "name": "lc7", "clip": "Lc7"}, {"depth": 8, "name": "lc8", "clip": "Lc8"},
        {"depth": 9, "name": "short", "clip": "Short"}]})";
    return {{"index.json", R"({"stage": {"width": 960, "height": 540, "fps": 24, "root": "Board"},
                              "files": ["board.json"]})"},
            {"board.json", "{\"clips\": {" + clips + "}}"}};
}

// The texts of the text fields on stage inside a clip, by field name.
std::map<std::string, std::string> textsOf(const Clip& c) {
    std::map<std::string, std::string> out;
    for (auto& child : c.children())
        if (child->kind() == Kind::Text) out[child->name()] = static_cast<const TextField&>(*child).text();
    return out;
}

class CaptionBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        MoxAne::resetProcessState();
        auto r = content::loadTexts(boardContent(), m_lib);
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        registerCaptions(m_classes);
    }
    void TearDown() override {
        m_player.reset();
        MoxAne::resetProcessState();
    }
    // Picks a language, starts the board and lets every caption reach its second frame.
    Clip& start(const std::string& code) {
        MoxAne::getIns().SpecifiedLanguage = code;
        m_player = std::make_unique<Player>(m_platform, m_lib, m_classes);
        m_player->start();
        return *m_player->root();
    }
    Clip& board() { return *m_player->root(); }
    Clip& caption(const std::string& name) { return *board().childClip(name); }

    NullPlatform m_platform;
    ContentLibrary m_lib;
    ClassRegistry m_classes;
    std::unique_ptr<Player> m_player;
};

struct Shown {
    std::string instance;
    int frame;
    std::map<std::string, std::string> texts; // every field on stage and its text
};

struct LanguageCase {
    std::string code;
    std::vector<Shown> shown;
};

const std::map<std::string, std::string> kNoFields;

std::vector<LanguageCase> languageCases() {
    auto lc7 = [](const std::string& n) {
        return std::map<std::string, std::string>{{"txt1", "a" + n}, {"txt2", "b" + n}, {"txt3", "c" + n},
                                                  {"txt4", "d" + n}, {"txt11", ""},     {"txt22", ""},
                                                  {"txt33", ""},     {"txt44", ""}};
    };
    return {
        // Korean, index 14: a member's text frame takes the entry at index minus its baked count.
        {"ko",
         {{"lc1", 1, kNoFields},
          {"lc8", 15, kNoFields},
          {"lc2", 5, {{"txt", "e10"}}},
          {"lc3", 2, {{"txt", "e13"}}},
          {"lc4", 2, {{"txt", "a13"}, {"txt2", "b13"}}},
          {"lc5", 2, {{"txt", "a13"}, {"txt2", "b13"}}},
          {"lc6", 2, {{"txt", "e13"}, {"txt0", ""}}},
          {"lc7", 2, lc7("13")},
          {"short", 2, {{"txt", ""}}}}},
        // Portuguese: baked in the first two members, the first entry everywhere else.
        {"pt",
         {{"lc1", 2, kNoFields},
          {"lc8", 2, kNoFields},
          {"lc2", 2, {{"txt", ""}}},
          {"lc3", 2, {{"txt", "e0"}}},
          {"lc4", 2, {{"txt", "a0"}, {"txt2", "b0"}}},
          {"lc5", 2, {{"txt", "a0"}, {"txt2", "b0"}}},
          {"lc6", 2, {{"txt", "e0"}, {"txt0", ""}}},
          {"lc7", 2, lc7("0")},
          {"short", 2, {{"txt", "s0"}}}}},
        {"zh-CN",
         {{"lc1", 3, kNoFields},
          {"lc8", 3, kNoFields},
          {"lc2", 3, {{"txt", ""}}},
          {"lc3", 2, {{"txt", "e1"}}},
          {"short", 2, {{"txt", "s1"}}}}},
        {"es",
         {{"lc1", 4, kNoFields},
          {"lc8", 4, kNoFields},
          {"lc2", 4, {{"txt", ""}}},
          {"lc3", 2, {{"txt", "e2"}}},
          {"short", 2, {{"txt", ""}}}}},
        // Arabic, index 5: the first language of LangChoice2's text frame after Turkish.
        {"ar",
         {{"lc1", 1, kNoFields},
          {"lc8", 6, kNoFields},
          {"lc2", 5, {{"txt", "e1"}}},
          {"lc3", 2, {{"txt", "e4"}}},
          {"lc7", 2, lc7("4")}}},
        {"tr", {{"lc2", 5, {{"txt", "e0"}}}, {"lc8", 5, kNoFields}}},
        // The last language of the list takes the last entry of every list.
        {"zh-TW",
         {{"lc1", 1, kNoFields},
          {"lc8", 16, kNoFields},
          {"lc2", 5, {{"txt", "e11"}}},
          {"lc3", 2, {{"txt", "e14"}}},
          {"lc6", 2, {{"txt", "e14"}, {"txt0", ""}}},
          {"lc7", 2, lc7("14")}}},
    };
}

TEST_F(CaptionBoard, EachMemberShowsTheFrameAndEntryOfTheLanguage) {
    for (const LanguageCase& c : languageCases()) {
        SCOPED_TRACE(c.code);
        start(c.code);
        m_player->tick();
        for (const Shown& s : c.shown) {
            SCOPED_TRACE(s.instance);
            Clip& cap = caption(s.instance);
            EXPECT_EQ(cap.currentFrame(), s.frame);
            EXPECT_FALSE(cap.isPlaying());
            EXPECT_EQ(textsOf(cap), s.texts);
        }
        m_player.reset();
        MoxAne::resetProcessState();
    }
}

// English and any language outside the sixteen: frame 1, and not one field with text on stage.
TEST_F(CaptionBoard, EnglishAndUnknownLanguagesShowTheEnglishFrameWithNoText) {
    for (const char* code : {"en", "nl", "fr-CA", ""}) {
        SCOPED_TRACE(code);
        start(code);
        for (int i = 0; i < 3; ++i)
            m_player->tick();
        for (auto& child : board().children()) {
            auto& cap = static_cast<Clip&>(*child);
            SCOPED_TRACE(cap.name());
            EXPECT_EQ(cap.currentFrame(), 1);
            EXPECT_FALSE(cap.isPlaying());
            for (auto& [name, text] : textsOf(cap))
                EXPECT_EQ(text, "") << name;
        }
        m_player.reset();
        MoxAne::resetProcessState();
    }
}

TEST_F(CaptionBoard, ShowsEnglishForOneFrameThenSettlesOnceAndForAll) {
    start("ko");
    EXPECT_EQ(caption("lc8").currentFrame(), 1);
    EXPECT_EQ(caption("lc3").currentFrame(), 1);
    m_player->tick();
    EXPECT_EQ(caption("lc8").currentFrame(), 15);
    // A later change of language does not move a caption that has settled.
    MoxAne::getIns().SpecifiedLanguage = "pt";
    for (int i = 0; i < 5; ++i)
        m_player->tick();
    EXPECT_EQ(caption("lc8").currentFrame(), 15);
    EXPECT_EQ(caption("lc2").currentFrame(), 5);
    EXPECT_EQ(caption("lc2").getText("txt"), "e10");
}

TEST(CaptionEntries, SplitKeepsEntriesExactlyAsTheyStand) {
    EXPECT_EQ(splitEntries("a,b", ","), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitEntries(" a , b ", ","), (std::vector<std::string>{" a ", " b "}));
    EXPECT_EQ(splitEntries("a,,b,", ","), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(splitEntries("x, y|z", "|"), (std::vector<std::string>{"x, y", "z"}));
    EXPECT_EQ(splitEntries("", ","), (std::vector<std::string>{""}));
}

// ---- In the game -------------------------------------------------------------------------------

// The title's clear-data caption (LangChoice3) once it has settled.
Clip* titleCaption(GameHarness& h, const std::string& cls) {
    if (!h.untilFrame(19, 2000)) return nullptr;
    h.tick(2);
    return h.findClip(cls);
}

TEST(CaptionsInGame, DeviceLanguageDecidesUntilThePlayerPicks) {
    struct Case {
        std::string device;
        int frame;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"zh-HK", 2, "清除資料"},
        {"zh-MO", 2, "清除資料"},
        {"zh-TW", 2, "清除資料"},
        {"zh-SG", 2, "清除数据"},
        {"zh-CN", 2, "清除数据"},
        {"pt", 2, "Apagar dados"},
        {"nl", 1, ""},
        {"en", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        HostOptions o;
        o.deviceLang = c.device;
        GameHarness h(o);
        ASSERT_TRUE(h.ok()) << (h.errors().empty() ? "" : h.errors().front());
        Clip* cap = titleCaption(h, "CapClearData");
        ASSERT_NE(cap, nullptr);
        EXPECT_EQ(cap->currentFrame(), c.frame);
        auto texts = textsOf(*cap);
        if (c.frame == 2) {
            EXPECT_EQ(texts["txt"], c.text);
        } else {
            for (auto& [name, text] : texts)
                EXPECT_EQ(text, "") << name;
        }
    }
}

TEST(CaptionsInGame, PickingKoreanRestartsTheTitleInKoreanUntilTheNextLaunch) {
    GameHarness h;
    ASSERT_TRUE(h.ok()) << (h.errors().empty() ? "" : h.errors().front());
    ASSERT_NE(titleCaption(h, "CapClearData"), nullptr);
    h.player().sound().playByName("creditsmenuloop");
    ASSERT_FALSE(h.player().sound().playing().empty());

    ASSERT_EQ(h.tap("langBtn15"), "");
    EXPECT_EQ(MoxAne::getIns().SpecifiedLanguage, std::optional<std::string>("ko"));
    EXPECT_EQ(h.rootFrame(), 1);
    EXPECT_TRUE(h.player().sound().playing().empty());

    // The title's captions, created anew: LangChoice8 bakes Korean on frame 15, LangChoice2 and
    // LangChoice3 take their list's entries at positions 10 and 13.
    Clip* cap = titleCaption(h, "CapClearData");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->currentFrame(), 2);
    EXPECT_EQ(cap->getText("txt"), "데이터 삭제");
    Clip* play = h.findClip("CapPlay");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->currentFrame(), 15);
    Clip* medals = h.findClip("CapMedals");
    ASSERT_NE(medals, nullptr);
    EXPECT_EQ(medals->currentFrame(), 5);
    EXPECT_EQ(medals->getText("txt"), "메달");

    // The credits menu's captions: LangChoice2 on its text frame, LangChoice7's four lines, and
    // LangChoice, which holds Korean in no frame and shows English.
    ASSERT_EQ(h.tap("creditsbutton"), "");
    ASSERT_TRUE(h.untilClip("CreditsMenu", 1, 200));
    h.tick(2);
    Clip* credits = h.findClip("CapCredits");
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->currentFrame(), 5);
    EXPECT_EQ(credits->getText("txt"), "제작진");
    Clip* roll = h.findClip("CapCreditsRoll");
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->currentFrame(), 2);
    EXPECT_EQ(roll->getText("txt4"), "어떤 다이아몬드도 다치지 않았습니다");
    EXPECT_EQ(roll->getText("txt44"), "");
    Clip* follow = h.findClip("CapFollow");
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->currentFrame(), 1);

    h.relaunch();
    EXPECT_FALSE(MoxAne::getIns().SpecifiedLanguage.has_value());
    cap = titleCaption(h, "CapClearData");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->currentFrame(), 1);
}

} // namespace
} // namespace mg
