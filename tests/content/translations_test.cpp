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
          {"type": "text", "text": "English", "lang": "en", "x": 0, "y": 20, "w": 100, "h": 20},
          {"type": "text", "text": "The basket rips.", "align": "start", "x": 0, "y": 120, "w": 300, "h": 20}],
  "children": [{"depth": 1, "name": "go", "button": [0, 40, 100, 30], "text": "Retry"},
               {"depth": 2, "name": "count", "textfield": [0, 80, 100, 20], "text": "Retry"}]}}})";

const char* kTranslations = R"({"translations": {
  "sources": ["Get ready...", "Retry", "English", "The basket rips."],
  "fr": ["Prépare-toi...", "Réessayer", "Anglais", "Le panier se déchire."],
  "de": ["Mach dich bereit...", "", "Englisch", "Der Korb reißt."],
  "ar": ["استعد...", "أعد المحاولة", "", "السلة تتمزق."]}})";

struct Drawn {
    std::map<std::string, std::string> lang; // text as drawn -> its language
    std::map<std::string, Align> align;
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
                d.align[std::string(item.text)] = item.style.align;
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
        // shape, own-language shape, subtitle, button label, text field
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"en", {"Get ready...", "English", "The basket rips.", "Retry", "Retry"}},
        {"fr", {"Prépare-toi...", "English", "Le panier se déchire.", "Réessayer", "Retry"}},
        // No translation of the label: the source stands, in the game's language.
        {"de", {"Mach dich bereit...", "English", "Der Korb reißt.", "Retry", "Retry"}},
        {"ar", {"استعد...", "English", "السلة تتمزق.", "أعد المحاولة", "Retry"}},
        // A language the content does not translate into shows the source.
        {"nl", {"Get ready...", "English", "The basket rips.", "Retry", "Retry"}},
    };
    for (const Case& c : cases) {
        language = c.language;
        Drawn d = draw();
        EXPECT_EQ(d.texts, c.texts) << c.language;
        EXPECT_EQ(d.lang["English"], "en") << c.language << ": a text in its own language keeps it";
        EXPECT_EQ(d.lang[c.texts[0]], c.language);
        // A subtitle starts on the side its language begins a line.
        EXPECT_EQ(d.align[c.texts[2]], std::string(c.language) == "ar" ? Align::Right : Align::Left)
            << c.language;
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
