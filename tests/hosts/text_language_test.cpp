// Every text of the draw list says its language, so a host picks faces from the item alone: the
// content's own where it names one, else the game's (the device's until a language button is
// tapped, then the chosen one). The driver's state reports the choice.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "hosts/headless/harness.h"
#include "runtime/player.h"

using namespace mg;

namespace {

// Text to the language it was drawn in, for the frame as it stands.
std::map<std::string, std::string> drawnLanguages(GameHarness& h) {
    h.player().draw();
    std::map<std::string, std::string> out;
    for (const DrawItem& d : h.player().drawList().items)
        if (d.op == DrawOp::Text) out[std::string(d.text)] = d.style.lang;
    return out;
}

std::string stateLang(GameHarness& h) { return nlohmann::json::parse(h.stateJson())["lang"].dump(); }

} // namespace

TEST(TextLanguage, TextsCarryTheContentsLanguageOrTheGames) {
    HostOptions o;
    o.deviceLang = "de";
    GameHarness h(o);
    ASSERT_TRUE(h.ok()) << h.errors().front();
    ASSERT_TRUE(h.untilButton("playbutton", 2000));
    h.tick(6); // the captions settle

    auto before = drawnLanguages(h);
    EXPECT_EQ(h.player().drawList().language, "de");
    EXPECT_EQ(before["English"], "en") << "a language button keeps its own language";
    EXPECT_EQ(before["日本語"], "ja");
    int inGameLanguage = 0;
    for (auto& [text, lang] : before) {
        EXPECT_FALSE(lang.empty()) << "\"" << text << "\" says no language";
        inGameLanguage += lang == "de";
    }
    EXPECT_GT(inGameLanguage, 0) << "texts without their own language are in the device's";
    EXPECT_EQ(stateLang(h), "null") << "no language chosen yet";

    ASSERT_EQ(h.tap("langBtn14"), "");
    ASSERT_TRUE(h.untilButton("playbutton", 2000));
    h.tick(6);
    auto after = drawnLanguages(h);
    EXPECT_EQ(h.player().drawList().language, "ja");
    EXPECT_EQ(after["English"], "en");
    int inJapanese = 0;
    for (auto& [text, lang] : after) {
        inJapanese += lang == "ja";
        if (text != "Deutsch") {
            EXPECT_NE(lang, "de") << "\"" << text << "\" is left in the device's language";
        }
    }
    EXPECT_GT(inJapanese, 1) << "the chosen language, beyond its own button";
    EXPECT_EQ(stateLang(h), "\"ja\"");
}
