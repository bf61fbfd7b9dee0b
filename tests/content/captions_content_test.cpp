// The caption clips of the game's content: every translation list holds one non-empty entry per
// language of its member's text frame, every baked frame holds its text as art, and the clips agree
// with the catalogue that the code checks them by.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/loader.h"
#include "content/validator.h"
#include "i18n/captions.h"
#include "shell/languages.h"

namespace mg {
namespace {

// What is wrong with the caption clips of a library, one line per fault.
std::vector<std::string> captionProblems(const ContentLibrary& lib) {
    // Each fault becomes a line of text instead of a test failure, so the same check can run over
    // the real content, where the list must be empty, and over a deliberately broken fixture,
    // where the exact lines are compared.
    std::vector<std::string> out;
    for (auto& [name, def] : lib.clips()) {
        const CaptionMember* m = captionMember(def->behaviour);
        if (!m) continue;
        const std::string at = name + " (" + m->name + ")";
        // The list leaves out the codes before firstTextIndex. With sixteen codes and a first
        // index of 1, a list needs 15 entries, the number the fixture below expects for
        // LangChoice3. The arithmetic is unsigned, so firstTextIndex must lie between 0 and the
        // number of codes.
        const size_t expected = kLanguageCodes.size() - static_cast<size_t>(m->firstTextIndex);
        for (const CaptionField& f : m->fields) {
            // The pointer refers into def->placements, so it is good only while the library lives.
            // A field counts only if it is a text placement that covers frame 2; if several match,
            // the last one wins.
            const Placement* list = nullptr;
            for (const Placement& p : def->placements)
                if (p.name == f.list && p.kind == PlacementKind::Text && p.spans(2)) list = &p;
            // Without a list there is nothing to split, so only this field is skipped; the
            // member's other fields and its baked frames are still checked.
            if (!list) {
                out.push_back(at + ": no list field " + f.list + " on frame 2");
                continue;
            }
            auto entries = splitEntries(list->text, m->separator);
            if (entries.size() != expected)
                out.push_back(at + ": " + f.list + " has " + std::to_string(entries.size()) +
                              " entries, needs " + std::to_string(expected));
            // This runs even when the count is wrong, so a short list with a gap reports both
            // faults. Indexes start at 0: the blank in "7||9" is entry 7, the eighth.
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].empty())
                    out.push_back(at + ": " + f.list + ": entry " + std::to_string(i) + " is empty");
        }
        for (auto& [code, frame] : m->baked) {
            bool art = false;
            // The text must start and end on the baked frame itself; one that stretches over
            // neighbouring frames does not count. The loop does not stop at the first match, so
            // the alignment check reaches each Arabic text on the frame.
            for (const Shape& s : def->art)
                if (s.type == ShapeType::Text && s.first == frame && s.last == frame && !s.text.empty()) {
                    art = true;
                    if (code == "ar" && s.style.align != Align::Right)
                        out.push_back(at + ": frame " + std::to_string(frame) +
                                      ": Arabic text is not aligned right");
                }
            if (!art)
                out.push_back(at + ": baked frame " + std::to_string(frame) + " (" + code + ") has no text");
        }
    }
    return out;
}

// A load failure is recorded with EXPECT because the ASSERT macros need a function that returns
// void. The library is handed back either way, and the calling test goes on with it.
ContentLibrary gameContent() {
    ContentLibrary lib;
    auto r = content::loadFolder(std::string(MG_SOURCE_DIR) + "/content/data", lib);
    EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    return lib;
}

TEST(CaptionContent, EveryListHoldsOneEntryPerLanguageAndNoneIsEmpty) {
    ContentLibrary lib = gameContent();
    auto problems = captionProblems(lib);
    for (auto& p : problems)
        ADD_FAILURE() << p;
}

TEST(CaptionContent, ClipsAgreeWithTheCatalogueAndUseEveryMember) {
    ContentLibrary lib = gameContent();
    // The two sets allow the comparison to run in both directions: clips against the catalogue,
    // and members against the clips that use them.
    std::set<std::string> catalogued, used;
    for (const CaptionClipEntry& c : captionCatalogue()) {
        catalogued.insert(std::string(c.clip));
        const ClipDef* d = lib.clip(std::string(c.clip));
        if (!d) {
            ADD_FAILURE() << c.clip << " is not defined";
            continue;
        }
        EXPECT_EQ(d->behaviour, c.member) << c.clip;
        // Taking the behaviour from the defined clip, not from the catalogue entry, means a member
        // counts as used only when a real clip carries it.
        used.insert(d->behaviour);
    }
    for (auto& [name, def] : lib.clips())
        if (captionMember(def->behaviour)) {
            EXPECT_TRUE(catalogued.count(name)) << name << " is not in the catalogue";
        }
    for (const CaptionMember& m : captionMembers())
        EXPECT_TRUE(used.count(m.name)) << m.name << " drives no caption";

    // The expectations that the caption code declares are run through the general validator, which
    // also reports faults that need no expectations.
    content::Expectations e;
    expectCaptions(e);
    for (auto& err : content::validate(lib, &e))
        ADD_FAILURE() << err;
}

// A broken caption set next to the check that must reject it.
TEST(CaptionContent, TheCheckRejectsShortListsEmptyEntriesAndMissingArt) {
    // ShortList has three comma-separated entries, EmptyEntry has the right count but a blank
    // eighth entry, and NoArt has text on frame 1 only.
    const std::string clips = R"({"clips": {
      "Root": {"frames": 1},
      "ShortList": {"class": "LangChoice3", "frames": 2, "art": [{"type": "text", "first": 1, "last": 1,
        "text": "Hi", "x": 0, "y": 0, "w": 10, "h": 10}],
        "children": [{"depth": 1, "name": "txt", "textfield": [0, 0, 10, 10], "first": 2, "last": 2,
                      "text": "a,b,c"}]},
      "EmptyEntry": {"class": "LangChoice6", "frames": 2, "art": [{"type": "text", "first": 1, "last": 1,
        "text": "Hi", "x": 0, "y": 0, "w": 10, "h": 10}],
        "children": [{"depth": 1, "name": "txt", "textfield": [0, 0, 10, 10], "first": 2, "last": 2},
                     {"depth": 2, "name": "txt0", "textfield": [0, 0, 10, 10], "first": 2, "last": 2, "hidden": true,
                      "text": "1|2|3|4|5|6|7||9|10|11|12|13|14|15"}]},
      "NoArt": {"class": "LangChoice", "frames": 4, "art": [{"type": "text", "first": 1, "last": 1,
        "text": "Hi", "x": 0, "y": 0, "w": 10, "h": 10}]}
    }})";
    ContentLibrary lib;
    auto r = content::loadTexts(
        {{"index.json", R"({"stage": {"root": "Root"}, "files": ["c.json"]})"}, {"c.json", clips}}, lib);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    auto problems = captionProblems(lib);
    auto has = [&](const std::string& part) {
        for (auto& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("ShortList (LangChoice3): txt has 3 entries, needs 15"));
    EXPECT_TRUE(has("EmptyEntry (LangChoice6): txt0: entry 7 is empty"));
    EXPECT_TRUE(has("NoArt (LangChoice): baked frame 2 (pt) has no text"));
    // The total shows that nothing else was reported: one fault from ShortList, one from
    // EmptyEntry and three from NoArt.
    EXPECT_EQ(problems.size(), 5u); // NoArt lacks frames 2, 3 and 4
}

} // namespace
} // namespace mg
