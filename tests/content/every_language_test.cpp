// The game speaks each language everywhere a player looks: in each of the fifteen languages other
// than English, the walk goes through the title, the clear-data question, the settings, the
// medals screen and its story map, the credits menu, the hold gate and the opening, a choice, a
// timed choice, a fail screen, and the bust-in path to its credits roll, reading every text the
// frames draw. A text still in its English source fails, unless it is one of the few names and
// shared words the language writes the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/harness.h"
#include "runtime/player.h"
#include "shell/languages.h"
#include "tests/game/scene_routes.h"

namespace mg {
namespace {

using routes::How;
using routes::Step;

// Texts a language writes as English does: names, and words it shares.
const std::map<std::string, std::set<std::string>>& sameAsEnglish() {
    static const std::set<std::string> all(kLanguageCodes.begin(), kLanguageCodes.end());
    static const std::map<std::string, std::set<std::string>> list = {
        {"MARROWGATE", all},
        {"Marrowgate", all},
        {"Quill News", all},
        {"Twitter", all},
        {"Cobble Bay", all},
        {"ERR0R 0x?? ?? ??", all},
        {"Grell", {"pt", "es", "tr", "de", "fr", "it", "id", "vi"}},
        {"Luigi", {"pt", "es", "tr", "de", "fr", "it", "id", "vi"}},
        {"Zeus", {"pt", "es", "tr", "de", "fr", "it", "id", "vi"}},
        {"Bunp", {"pt", "es", "tr", "de", "fr", "it", "id", "vi"}},
        {"Missingno", {"pt", "es", "tr", "de", "fr", "it", "id", "vi"}},
        {"SPARTA", {"tr", "de", "it", "id", "vi"}},
        {"lol wut", {"pt", "es", "de", "fr", "it"}},
        {"TL;DR", {"pt", "es", "tr", "de", "it", "id"}},
        {"tl;dr", {"pt", "es", "tr", "de", "it", "id"}},
        {"OK", {"pt", "es", "de", "fr", "it", "id", "vi", "ja"}},
        {"Zzz", {"pt", "es", "tr", "de", "fr", "it", "id", "ja"}},
        {"Menu", {"pt", "fr", "it", "id", "vi"}},
        {"Auto", {"pt", "es", "de", "fr", "it"}},
        {"No", {"es", "it"}},
        {"Error", {"es"}},
        {"Robot", {"es", "tr", "fr", "it", "id"}},
        {"robot", {"es", "tr", "fr", "it", "id"}},
        {"ROBOT", {"es", "tr", "fr", "it", "id"}},
        {"laser", {"pt", "fr", "it", "id", "vi"}},
        {"lasers", {"pt", "fr"}},
        {"portal", {"pt", "es", "tr", "id"}},
        {"alarm", {"tr", "id"}},
        {"MUSEUM", {"de", "id"}},
        {"Teleporter", {"de", "id"}},
        {"Alien", {"de", "id"}},
        {"alien", {"id"}},
        {"Satellite", {"fr", "it"}},
        {"Hammer", {"de"}},
        {"Lance", {"fr"}},
        {"lance", {"fr"}},
        {"pigeon", {"fr"}},
    };
    return list;
}

// Every text the content writes in its own words (its English): shapes' texts and button labels
// that name no language of their own. A text with no letter ("1/4", "?") reads the same anywhere.
std::set<std::string> englishSources(const ContentLibrary& lib) {
    std::set<std::string> out;
    auto words = [](const std::string& t) {
        return std::any_of(t.begin(), t.end(),
                           [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    };
    std::vector<const std::vector<Shape>*> arts;
    for (auto& [name, def] : lib.clips()) {
        arts.push_back(&def->art);
        for (const Placement& p : def->placements)
            if (p.kind == PlacementKind::Button && words(p.text) && !p.style.lang[0]) out.insert(p.text);
    }
    for (auto& [name, sym] : lib.symbols())
        arts.push_back(&sym->art);
    while (!arts.empty()) {
        const std::vector<Shape>* art = arts.back();
        arts.pop_back();
        for (const Shape& s : *art) {
            if (s.type == ShapeType::Text && !s.style.lang[0] && words(s.text)) out.insert(s.text);
            if (s.type == ShapeType::Group) arts.push_back(&s.children);
        }
    }
    return out;
}

class Walk {
  public:
    Walk(GameHarness& h, const std::string& lang, const std::set<std::string>& english)
        : m_h(h), m_lang(lang), m_english(english) {}

    // Reads the frame's texts; `where` names the screen in the report.
    void look(const std::string& where) {
        m_h.player().draw();
        for (const DrawItem& d : m_h.player().drawList().items) {
            if (d.op != DrawOp::Text || std::string_view(d.style.lang) != m_lang) continue;
            const std::string text(d.text);
            if (!m_english.count(text)) continue;
            auto same = sameAsEnglish().find(text);
            if (same != sameAsEnglish().end() && same->second.count(m_lang)) continue;
            if (m_seen.insert(text).second)
                m_left << "  " << m_lang << " " << where << ": \"" << text << "\"\n";
        }
    }
    // Plays on until `button` is live, looking every half second on the way.
    ::testing::AssertionResult until(const char* button, const std::string& where, int max = 20000) {
        for (int t = 0; t < max; t += 12) {
            if (m_h.untilButton(button, 0)) {
                m_h.tick(2);
                look(where);
                return ::testing::AssertionSuccess();
            }
            m_h.tick(12);
            look(where);
        }
        return ::testing::AssertionFailure()
               << m_lang << ": " << button << " never came alive on the way to " << where;
    }
    // Plays on for `frames`, looking every half second.
    void watch(int frames, const std::string& where) {
        for (int t = 0; t < frames; t += 12) {
            m_h.tick(12);
            look(where);
        }
    }
    ::testing::AssertionResult take(const char* button, const std::string& where, How how = How::Tap) {
        if (auto r = until(button, where); !r) return r;
        return routes::take(m_h, Step{button, how});
    }
    std::string left() const { return m_left.str(); }

  private:
    GameHarness& m_h;
    std::string m_lang;
    const std::set<std::string>& m_english;
    std::set<std::string> m_seen;
    std::ostringstream m_left;
};

::testing::AssertionResult walkTheGame(Walk& w) {
    const std::pair<const char*, const char*> title[] = {
        {"cleardata", "the title"},      {"clearno", "the clear-data question"},
        {"settingsbutton", "the title"}, {"settingsback", "the settings"},
        {"medalsbutton", "the title"},   {"mapbutton", "the medals screen"},
        {"mapback", "the story map"},    {"medalback", "the medals screen"},
        {"creditsbutton", "the title"},  {"creditsback", "the credits menu"},
        {"playbutton", "the title"},     {"afterAdBtn", "the hold gate"},
        {"skipbutton", "the opening"},
    };
    for (auto& [button, where] : title)
        if (auto r = w.take(button, where); !r) return r;
    // A timed choice left to run out, and the fail screen it leads to.
    if (auto r = w.take("bustin", "the first choice"); !r) return r;
    if (auto r = w.until("kick", "a timed choice"); !r) return r;
    if (auto r = w.take("retry", "a fail screen"); !r) return r;
    // The bust-in path, right all the way, to its ending and the credits roll.
    const std::pair<const char*, How> path[] = {{"ram", How::Tap},      {"shield", How::Tap},
                                                {"towcable", How::Tap}, {"rock", How::Press},
                                                {"bubble", How::Press}, {"diamondkick", How::Tap}};
    for (auto& [button, how] : path)
        if (auto r = w.take(button, "the bust-in path", how); !r) return r;
    if (auto r = w.until("menubutton", "the credits roll"); !r) return r;
    w.watch(640, "the credits roll"); // the roll's lines, then the totals on its last frame
    return ::testing::AssertionSuccess();
}

TEST(EveryLanguage, NoScreenShowsEnglishLeftUntranslated) {
    std::ostringstream report;
    for (size_t i = 1; i < kLanguageCodes.size(); ++i) {
        const std::string lang(kLanguageCodes[i]);
        HostOptions o;
        o.deviceLang = lang;
        GameHarness h(o);
        ASSERT_TRUE(h.ok()) << h.errors().front();
        static const std::set<std::string> english = englishSources(h.player().content());
        Walk w(h, lang, english);
        ASSERT_TRUE(walkTheGame(w));
        report << w.left();
    }
    EXPECT_EQ(report.str(), "") << "English left on screen (language, where, text):\n" << report.str();
}

} // namespace
} // namespace mg
