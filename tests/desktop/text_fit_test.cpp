// Every text of the game fits its box and reads on a phone, in every language: each shape's text,
// button label and caption entry, in each of the sixteen languages it can show in, laid out by the
// desktop's own shaper at the size it has on the stage (its clip's scale wherever the clip is
// placed). A text fails when it needs more room than its box, or would have to shrink under the
// smallest size that stays legible on a phone held landscape.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/loader.h"
#include "hosts/desktop/text_renderer.h"
#include "i18n/captions.h"
#include "shell/languages.h"

namespace mg::desktop {
namespace {

constexpr int kMinTextPx = 17; // the smallest stage text, in stage pixels

// One place a text is drawn: its box and size at stage scale, and the languages it shows in.
struct Occurrence {
    std::string where;  // clip and item, for the report
    std::string source; // the content's text (its English, or the text as baked)
    float w, h, size;
    bool bold;
    std::vector<std::pair<std::string, std::string>> shown; // language, text
};

// The scales (vertical, as text is laid out at the stage's vertical scale) at which each clip
// is drawn, found by walking the placements from the root.
std::map<std::string, std::set<float>> clipScales(const ContentLibrary& lib) {
    std::map<std::string, std::set<float>> out;
    std::vector<std::pair<std::string, float>> todo{{lib.rootClass, 1.0f}};
    while (!todo.empty()) {
        auto [name, scale] = todo.back();
        todo.pop_back();
        const float rounded = std::round(scale * 1000) / 1000;
        if (!out[name].insert(rounded).second) continue;
        const ClipDef* def = lib.clip(name);
        if (!def) continue;
        for (const Placement& p : def->placements)
            if (p.kind == PlacementKind::Clip) {
                const Transform t = p.transformAt(p.first);
                todo.push_back({p.clipClass, scale * std::fabs(t.d)});
            }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> inEveryLanguage(const ContentLibrary& lib,
                                                                 const std::string& s) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::string_view code : kLanguageCodes) {
        std::string_view t = lib.translations.find(code, s);
        out.emplace_back(std::string(code), t.empty() ? s : std::string(t));
    }
    return out;
}

void addShapes(const ContentLibrary& lib, const std::string& clip, const std::vector<Shape>& art, float scale,
               std::vector<Occurrence>& out) {
    for (const Shape& s : art) {
        if (s.keys.empty()) continue;
        const ShapeKey& k = s.keys.front();
        const float sc = scale * std::fabs(k.sy);
        if (s.type == ShapeType::Group) addShapes(lib, clip, s.children, sc, out);
        if (s.type == ShapeType::Symbol && s.symbol) addShapes(lib, clip, s.symbol->art, sc, out);
        if (s.type != ShapeType::Text || s.text.empty()) continue;
        Occurrence o{clip + ": text", s.text, k.w * scale * std::fabs(k.sx), k.h * sc, s.style.size * sc,
                     s.style.bold,    {}};
        if (s.style.lang[0])
            o.shown.emplace_back(s.style.lang, s.text);
        else
            o.shown = inEveryLanguage(lib, s.text);
        out.push_back(o);
    }
}

// Each caption field shows one entry of its list per language of the member's text frame.
void addCaptionFields(const ClipDef& def, float scale, std::vector<Occurrence>& out) {
    const CaptionMember* m = captionMember(def.behaviour);
    if (!m || !m->textFrame) return;
    for (const CaptionField& f : m->fields) {
        const Placement* field = nullptr;
        const Placement* list = nullptr;
        for (const Placement& p : def.placements) {
            if (p.name == f.caption) field = &p;
            if (p.name == f.list) list = &p;
        }
        if (!field || !list) continue;
        Occurrence o{def.name + ": field " + f.caption,
                     "",
                     field->rect.w * scale,
                     field->rect.h * scale,
                     field->style.size * scale,
                     field->style.bold,
                     {}};
        const auto entries = splitEntries(list->text, m->separator);
        for (size_t i = 0; i < entries.size(); ++i) {
            const size_t lang = static_cast<size_t>(m->firstTextIndex) + i;
            if (lang < kLanguageCodes.size())
                o.shown.emplace_back(std::string(kLanguageCodes[lang]), entries[i]);
        }
        o.source = entries.empty() ? "" : entries.front();
        out.push_back(o);
    }
}

std::vector<Occurrence> everyText(const ContentLibrary& lib) {
    std::vector<Occurrence> out;
    for (auto& [name, scales] : clipScales(lib)) {
        const ClipDef* def = lib.clip(name);
        if (!def) continue;
        for (float scale : scales) {
            addShapes(lib, name, def->art, scale, out);
            for (const Placement& p : def->placements)
                if (p.kind == PlacementKind::Button && !p.text.empty()) {
                    Occurrence o{name + ": button " + p.name,
                                 p.text,
                                 p.rect.w * scale,
                                 p.rect.h * scale,
                                 p.style.size * scale,
                                 p.style.bold,
                                 {}};
                    if (p.style.lang[0])
                        o.shown.emplace_back(p.style.lang, p.text);
                    else
                        o.shown = inEveryLanguage(lib, p.text);
                    out.push_back(o);
                }
            addCaptionFields(*def, scale, out);
        }
    }
    return out;
}

TEST(TextFit, EveryTextFitsItsBoxInEveryLanguageAtALegibleSize) {
    ContentLibrary lib;
    auto r = content::loadFolder(std::string(MG_SOURCE_DIR) + "/content/data", lib);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    TextRenderer shaper;
    std::set<std::string> reported;
    int checked = 0;
    std::ostringstream failures;
    int failed = 0;
    for (const Occurrence& o : everyText(lib)) {
        for (auto& [lang, text] : o.shown) {
            // The same text at the same size in the same box is one check.
            std::ostringstream key;
            key << lang << '|' << text << '|' << std::lround(o.w) << 'x' << std::lround(o.h) << '@'
                << std::lround(o.size) << o.bold;
            if (!reported.insert(key.str()).second) continue;
            ++checked;
            const int px = static_cast<int>(std::lround(o.size));
            const int boxW = static_cast<int>(std::floor(o.w)), boxH = static_cast<int>(std::floor(o.h));
            TextRenderer::Block b = shaper.layout(text, px, o.bold, boxW, boxH, lang);
            std::vector<std::string> why;
            if (px < kMinTextPx)
                why.push_back("set at " + std::to_string(px) + " px");
            else if (b.px < kMinTextPx)
                why.push_back("shrinks to " + std::to_string(b.px) + " px");
            if (boxW > 0 && b.width > boxW) why.push_back(std::to_string(b.width - boxW) + " px too wide");
            if (boxH > 0 && b.lines.size() > 1 && b.height > boxH)
                why.push_back(std::to_string(b.height - boxH) + " px too tall on " +
                              std::to_string(b.lines.size()) + " lines");
            if (why.empty()) continue;
            ++failed;
            failures << "  " << lang << " \"" << o.source << "\" (" << o.where << ", " << boxW << " x "
                     << boxH << " at " << px << " px): ";
            for (size_t i = 0; i < why.size(); ++i)
                failures << (i ? ", " : "") << why[i];
            if (text != o.source) failures << "  [" << text << "]";
            failures << "\n";
        }
    }
    EXPECT_GT(checked, 1000) << "the walk found too few texts to be the game's";
    EXPECT_EQ(failed, 0) << failed << " of " << checked << " texts do not fit or read:\n" << failures.str();
}

} // namespace
} // namespace mg::desktop
