// The caption family's table, its one script and its registration.
#include "i18n/captions.h"

#include <algorithm>

#include "services/moxane.h"
#include "shell/languages.h"

namespace mg {

namespace {

// Frames count from 1, which leaves 0 free to mean "not baked" in bakedFrame. These four codes
// fill frames 1 to 4, so a row that also has a text frame puts it on 5.
std::vector<std::pair<std::string, int>> bakedFirstFour() {
    return {{"en", 1}, {"pt", 2}, {"zh-CN", 3}, {"es", 4}};
}

// Gives every listed language its own frame in list order: index 0 gets frame 1, index 6 gets
// frame 7. Reordering the language list therefore moves the frames this row asks for.
std::vector<std::pair<std::string, int>> bakedAll() {
    std::vector<std::pair<std::string, int>> out;
    for (size_t i = 0; i < kLanguageCodes.size(); ++i)
        out.emplace_back(std::string(kLanguageCodes[i]), static_cast<int>(i) + 1);
    return out;
}

} // namespace

// The table is built once and never changed. The pointers from captionMember, the factories in
// registerCaptions and the reference in each CaptionClip all point into it, so it must outlive
// them and its rows must not move.
const std::vector<CaptionMember>& captionMembers() {
    static const std::vector<CaptionMember> members = {
        {"LangChoice", bakedFirstFour(), 0, 0, {}, ""},
        {"LangChoice2", bakedFirstFour(), 5, 4, {{"txt", "txt"}}, ","},
        {"LangChoice3", {{"en", 1}}, 2, 1, {{"txt", "txt"}}, ","},
        {"LangChoice4", {{"en", 1}}, 2, 1, {{"txt", "txt"}, {"txt2", "txt2"}}, ","},
        {"LangChoice5", {{"en", 1}}, 2, 1, {{"txt", "txt"}, {"txt2", "txt2"}}, "|"},
        {"LangChoice6", {{"en", 1}}, 2, 1, {{"txt", "txt0"}}, "|"},
        {"LangChoice7",
         {{"en", 1}},
         2,
         1,
         {{"txt1", "txt11"}, {"txt2", "txt22"}, {"txt3", "txt33"}, {"txt4", "txt44"}},
         "|"},
        {"LangChoice8", bakedAll(), 0, 0, {}, ""},
    };
    return members;
}

// Null when no row has the name. expectCaptions dereferences the result directly, so each member
// named in the catalogue must have a row in the table.
const CaptionMember* captionMember(std::string_view name) {
    for (const CaptionMember& m : captionMembers())
        if (m.name == name) return &m;
    return nullptr;
}

int CaptionMember::bakedFrame(std::string_view code) const {
    for (auto& [c, f] : baked)
        if (c == code) return f;
    return 0;
}

// With no text frame and art up to frame 4 this gives 4; with text frame 2 and only frame 1 baked
// it gives 2.
int CaptionMember::lastFrame() const {
    int last = std::max(2, textFrame); // the script itself stands on frame 2
    for (auto& b : baked)
        last = std::max(last, b.second);
    return last;
}

std::vector<std::string> splitEntries(std::string_view text, std::string_view separator) {
    std::vector<std::string> out;
    // An empty separator would be found at every start without moving it on, and the loop below
    // would never end.
    if (separator.empty()) {
        out.emplace_back(text);
        return out;
    }
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The tail is added even when empty, so there is always at least one entry: "a,,b"
            // gives "a", "" and "b", and "a," gives "a" and "". Empty entries must stay, since an
            // entry's position selects its language.
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

CaptionClip::CaptionClip(const ClipInit& init, const CaptionMember& member) : Clip(init), m_member(member) {
    addFrameScript(2, [this] { chooseLanguage(); });
}

void CaptionClip::emptyEveryField() {
    for (const CaptionField& f : m_member.fields) {
        setText(f.caption, "");
        // When the list is the caption field itself, the line above has already emptied it.
        if (f.list != f.caption) setText(f.list, "");
    }
}

void CaptionClip::chooseLanguage() {
    stop();
    const std::string code = MoxAne::getIns().getSysLang();

    // Read every list before any field is touched: a caption field may hold its own list.
    std::vector<std::vector<std::string>> lists;
    for (const CaptionField& f : m_member.fields)
        lists.push_back(splitEntries(getText(f.list), m_member.separator));
    const int index = languageIndex(code);
    if (!m_member.fields.empty()) setText(m_member.fields.front().caption, "");

    // Art wins over text: a baked language never reaches the list lookup, whatever its index.
    if (int baked = m_member.bakedFrame(code)) {
        emptyEveryField();
        gotoAndStop(baked);
        return;
    }
    if (m_member.textFrame && index >= m_member.firstTextIndex) {
        // The lists leave out the languages before firstTextIndex. With firstTextIndex 4, language
        // index 6 reads entry 2, the third one. The test above keeps the difference from going
        // negative before the cast.
        const size_t entry = static_cast<size_t>(index - m_member.firstTextIndex);
        for (size_t i = 0; i < m_member.fields.size(); ++i) {
            const CaptionField& f = m_member.fields[i];
            // A list shorter than the language list leaves the caption empty.
            setText(f.caption, entry < lists[i].size() ? lists[i][entry] : std::string());
        }
        // The translations have been copied out by now, so separate list fields are emptied to
        // keep the raw text from showing beside the captions.
        for (const CaptionField& f : m_member.fields)
            if (f.list != f.caption) setText(f.list, "");
        gotoAndStop(m_member.textFrame);
        return;
    }
    // Reached by a language that is not baked when the member has no text frame, or when its index
    // lies below firstTextIndex.
    emptyEveryField();
    gotoAndStop(1);
}

const std::vector<CaptionClipEntry>& captionCatalogue() {
    static const std::vector<CaptionClipEntry> catalogue = {
        {"CapPlay", "LangChoice8"},        {"CapMenu", "LangChoice8"},
        {"CapMedals", "LangChoice2"},      {"CapCredits", "LangChoice2"},
        {"CapRetry", "LangChoice2"},       {"CapBack", "LangChoice2"},
        {"CapYes", "LangChoice2"},         {"CapNo", "LangChoice2"},
        {"CapMoreGames", "LangChoice3"},   {"CapFails", "LangChoice3"},
        {"CapUniqueFails", "LangChoice3"}, {"CapStepBack", "LangChoice3"},
        {"CapReturnStart", "LangChoice3"}, {"CapMedalsTitle", "LangChoice3"},
        {"CapTotalFails", "LangChoice3"},  {"CapClearData", "LangChoice3"},
        {"CapDeleted", "LangChoice3"},     {"CapHoldGate", "LangChoice6"},
        {"CapThanks", "LangChoice6"},      {"CapClearAsk", "LangChoice6"},
        {"CapFollow", "LangChoice"},       {"CapMedalAggressive", "LangChoice4"},
        {"CapMedalSneaky", "LangChoice4"}, {"CapMedalEpic", "LangChoice4"},
        {"CapMedalUnique", "LangChoice4"}, {"CapMedalFails", "LangChoice4"},
        {"CapMedalD6", "LangChoice4"},     {"CapMedalBunp", "LangChoice5"},
        {"CapMedalTldr", "LangChoice5"},   {"CapMedalObscure", "LangChoice5"},
        {"CapMedalJoke", "LangChoice5"},   {"CapMedalGlitch", "LangChoice5"},
        {"CapCreditsRoll", "LangChoice7"},
    };
    return catalogue;
}

void registerCaptions(ClassRegistry& reg) {
    // The lambda refers to the table's row, not to a copy; this holds after the loop because the
    // table is static.
    for (const CaptionMember& m : captionMembers())
        reg.add(m.name, [&m](const ClipInit& init) { return std::make_unique<CaptionClip>(init, m); });
}

// Derives the content checks from the same table that drives the script, so a changed row changes
// both. A row without fields asks only for its frames and the script on frame 2.
void expectCaptions(content::Expectations& e) {
    for (const CaptionClipEntry& c : captionCatalogue()) {
        const std::string clip(c.clip);
        const CaptionMember& m = *captionMember(c.member);
        e.minFrames(clip, m.lastFrame());
        e.scriptedFrame(clip, 2);
        // Every field is on stage when the script runs on frame 2; a caption field keeps the text
        // it is given there as one instance up to the text frame.
        for (const CaptionField& f : m.fields) {
            e.instanceSpan(clip, 2, m.textFrame, f.caption, PlacementKind::Text);
            if (f.list != f.caption) e.instance(clip, 2, f.list, PlacementKind::Text);
        }
    }
}

} // namespace mg
