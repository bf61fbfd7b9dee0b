// The content's own words follow the player's language as they are drawn: a shape's text and a
// button's label are looked up in the content's translations, a text field shows what the scripts
// wrote, and a text that names its own language stays as it is. Broken translation tables are
// refused with the file and the language named.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/loader.h"
#include "runtime/player.h"

namespace mg {
namespace {

const char* kClips = R"({"clips": {"Root": {"frames": 1,
  "art": [{"type": "text", "text": "Get ready...", "x": 0, "y": 0, "w": 100, "h": 20},
          {"type": "text", "text": "English", "lang": "en", "x": 0, "y": 20, "w": 100, "h": 20}],
  "children": [{"depth": 1, "name": "go", "button": [0, 40, 100, 30], "text": "Retry"},
               {"depth": 2, "name": "count", "textfield": [0, 80, 100, 20], "text": "Retry"}]}}})";

const char* kTranslations = R"({"translations": {
  "sources": ["Get ready...", "Retry", "English"],
  "fr": ["Prépare-toi...", "Réessayer", "Anglais"],
  "de": ["Mach dich bereit...", "", "Englisch"]}})";

struct Drawn {
    std::map<std::string, std::string> lang; // text as drawn -> its language
    std::vector<std::string> texts;
};

class Translated : public ::testing::Test {
  protected:
    void SetUp() override {
        auto r = content::loadTexts(
            {{"index.json", R"({"stage": {"root": "Root"}, "files": ["c.json", "t.json"]})"},
             {"c.json", kClips},
             {"t.json", kTranslations}},
            lib);
        ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
        reg.add<Clip>("Root");
        player = std::make_unique<Player>(platform, lib, reg);
        player->setTextLanguageSource([this] { return language; });
        player->start();
    }
    Drawn draw() {
        player->draw();
        Drawn d;
        for (const DrawItem& item : player->drawList().items)
            if (item.op == DrawOp::Text) {
                d.texts.emplace_back(item.text);
                d.lang[std::string(item.text)] = item.style.lang;
            }
        return d;
    }

    ContentLibrary lib;
    ClassRegistry reg;
    NullPlatform platform;
    std::unique_ptr<Player> player;
    std::string language = "en";
};

TEST_F(Translated, ShapesAndButtonLabelsFollowTheLanguageAsTheyAreDrawn) {
    struct Case {
        const char* language;
        std::vector<std::string> texts; // shape, own-language shape, button label, text field
    };
    const Case cases[] = {
        {"en", {"Get ready...", "English", "Retry", "Retry"}},
        {"fr", {"Prépare-toi...", "English", "Réessayer", "Retry"}},
        // No translation of the label: the source stands, in the game's language.
        {"de", {"Mach dich bereit...", "English", "Retry", "Retry"}},
        // A language the content does not translate into shows the source.
        {"nl", {"Get ready...", "English", "Retry", "Retry"}},
    };
    for (const Case& c : cases) {
        language = c.language;
        Drawn d = draw();
        EXPECT_EQ(d.texts, c.texts) << c.language;
        EXPECT_EQ(d.lang["English"], "en") << c.language << ": a text in its own language keeps it";
        EXPECT_EQ(d.lang[c.texts[0]], c.language);
    }
}

TEST(TranslationsLoader, RefusesTablesThatDoNotLineUp) {
    struct Case {
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {R"({"translations": {"pt": ["Jogar"]}})",
         "t.json: translations: must be an object with \"sources\""},
        {R"({"translations": {"sources": ["Play", "Back"], "pt": ["Jogar"]}})",
         "t.json: translations: pt: must list one text per source (2)"},
        {R"({"translations": {"sources": ["Play"], "pt": [3]}})",
         "t.json: translations: pt: entry 0 is not a text"},
        {R"({"translations": {"sources": [""], "pt": ["Jogar"]}})",
         "t.json: translations: sources: each must be a text that is not empty"},
        {R"({"translations": {"sources": ["Play"], "a-very-long-code": ["x"]}})",
         "t.json: translations: a-very-long-code: not a language code"},
    };
    for (const Case& c : cases) {
        ContentLibrary lib;
        auto r = content::loadTexts(
            {{"index.json", R"({"stage": {"root": "Root"}, "files": ["t.json"]})"}, {"t.json", c.table}},
            lib);
        EXPECT_FALSE(r.ok) << c.table;
        bool named = false;
        for (auto& e : r.errors)
            named = named || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(named) << "expected \"" << c.message << "\" for " << c.table << "; got "
                           << (r.errors.empty() ? "no error" : r.errors.front());
    }
}

} // namespace
} // namespace mg
