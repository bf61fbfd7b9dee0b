/*
 * Turns one line of text into runs ready to draw from left to right, and finds where a line may
 * wrap. For the runs, every character first gets a face, FriBidi then gives the embedding levels,
 * and stretches of equal face and level are cut out, reordered and encoded as UTF-8. Wrapping
 * merges the break points of libunibreak with the word ends libthai finds. Both paths sort
 * characters by the same range table, and all offsets count UTF-32 characters, not bytes.
 */
#include "hosts/desktop/text_layout.h"

#include <fribidi.h>
#include <linebreak.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace mg::desktop {

namespace {

// Which face a character asks for. Inherit: neutral, it takes a neighbour's face.
enum class Want : uint8_t { Latin, Arabic, Thai, Han, Kana, Hangul, Inherit };

// Both ends belong to the range.
struct FaceRange {
    char32_t first, last;
    Want want;
};

// clang-format off
const FaceRange kFaceRanges[] = {
    {0x0300, 0x036F, Want::Inherit}, {0x0600, 0x06FF, Want::Arabic}, {0x0750, 0x077F, Want::Arabic},
    {0x08A0, 0x08FF, Want::Arabic},  {0x0E00, 0x0E7F, Want::Thai},   {0x1100, 0x11FF, Want::Hangul},
    {0x2000, 0x206F, Want::Inherit}, {0x2E80, 0x2FFF, Want::Han},    {0x3000, 0x303F, Want::Han},
    {0x3040, 0x30FF, Want::Kana},    {0x3100, 0x312F, Want::Han},    {0x3130, 0x318F, Want::Hangul},
    {0x3190, 0x31EF, Want::Han},     {0x31F0, 0x31FF, Want::Kana},   {0x3200, 0x33FF, Want::Han},
    {0x3400, 0x4DBF, Want::Han},     {0x4E00, 0x9FFF, Want::Han},    {0xA960, 0xA97F, Want::Hangul},
    {0xAC00, 0xD7FF, Want::Hangul},  {0xF900, 0xFAFF, Want::Han},    {0xFB50, 0xFDFF, Want::Arabic},
    {0xFE00, 0xFE0F, Want::Inherit}, {0xFE30, 0xFE4F, Want::Han},    {0xFE70, 0xFEFF, Want::Arabic},
    {0xFF66, 0xFF9F, Want::Kana},    {0xFF00, 0xFFEF, Want::Han},    {0x20000, 0x3FFFF, Want::Han},
};
// clang-format on

Want wantOf(char32_t c) {
    // ASCII digits, spaces and punctuation are neutral, so "12" inside an Arabic line can take the
    // Arabic face.
    if (c < 0x80) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return letter ? Want::Latin : Want::Inherit;
    }
    // The first match wins, so a narrow range must stand before a wider one that contains it:
    // U+FF71 is Kana only because FF66-FF9F comes before FF00-FFEF.
    for (const FaceRange& r : kFaceRanges)
        if (c >= r.first && c <= r.last) return r.want;
    // Whatever the table lacks, Greek and Cyrillic included, goes to the Latin face; scriptOf
    // tells those two apart later.
    return Want::Latin;
}

// The script tag for a run that already has its face. One telling character decides for the whole
// run: "aД" is Cyrl, and Han mixed with kana is Kana.
const char* scriptOf(Face face, std::u32string_view run) {
    switch (face) {
    case Face::Arabic:
        return "Arab";
    case Face::Thai:
        return "Thai";
    case Face::Latin:
        for (char32_t c : run) {
            if (c >= 0x0400 && c <= 0x052F) return "Cyrl";
            if (c >= 0x0370 && c <= 0x03FF) return "Grek";
        }
        return "Latn";
    default:
        for (char32_t c : run) {
            if (wantOf(c) == Want::Hangul) return "Hang";
            if (wantOf(c) == Want::Kana) return "Kana";
        }
        return "Hani";
    }
}

// A stretch [begin, end) of the line with one level and one face. The offsets stay in reading
// order even after the pieces themselves are reordered.
struct Piece {
    size_t begin, end;
    int level;
    Face face;
};

// One type per character. FriBidi's characters are 32 bits wide like char32_t, so the line is
// passed without a copy.
std::vector<FriBidiCharType> bidiTypes(std::u32string_view line) {
    std::vector<FriBidiCharType> types(line.size());
    if (!line.empty())
        fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(line.data()),
                               static_cast<FriBidiStrIndex>(line.size()), types.data());
    return types;
}

bool isSpace(char32_t c) { return FRIBIDI_IS_SPACE(fribidi_get_bidi_type(c)); }

// Where a run of Thai letters may wrap: after each word its dictionary knows (offsets into the run).
std::vector<size_t> thaiWordBreaks(std::u32string_view run) {
    static std::mutex lock;
    // Made once, on the first call, and shared by later ones. It is null if libthai cannot set up
    // its dictionary; the run then gets no word breaks.
    static std::unique_ptr<ThBrk, void (*)(ThBrk*)> brk(th_brk_new(nullptr), th_brk_delete);
    std::vector<size_t> out;
    if (!brk || run.size() < 2) return out;
    std::vector<thwchar_t> text(run.begin(), run.end());
    // libthai reads up to a terminating zero, which a string_view does not carry.
    text.push_back(0);
    std::vector<int> pos(run.size());
    // The one breaker is shared between threads, so searches take turns.
    std::lock_guard<std::mutex> held(lock);
    int n = th_brk_wc_find_breaks(brk.get(), text.data(), pos.data(), pos.size());
    for (int k = 0; k < n; ++k)
        out.push_back(static_cast<size_t>(pos[static_cast<size_t>(k)]));
    return out;
}
bool isHangul(char32_t c) { return wantOf(c) == Want::Hangul; }

} // namespace

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the string is handled like a stray byte, which also
        // keeps the reads below in bounds.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD); // a stray byte shows as the replacement character
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. C3 A9
        // gives 3, then (3 << 6) | 0x29 = U+00E9.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n >> 6) != 2) ok = false;
            c = (c << 6) | (n & 0x3F);
        }
        // Only the lead byte is given up, so decoding resumes at the very next one: E2 41 42
        // becomes U+FFFD, 'A', 'B'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

// The shortest form for each value: U+0E01 becomes E0 B8 81.
std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The language decides if its code is in the table, compared whole. Otherwise the first kana or
// Hangul in the text does, and a line with neither gets the simplified Chinese face.
Face hanFaceForLanguage(std::string_view language, std::u32string_view text) {
    struct Entry {
        std::string_view code;
        Face face;
    };
    static const Entry kByLanguage[] = {
        {"ja", Face::CjkJP}, {"ko", Face::CjkKR},    {"zh-CN", Face::CjkSC}, {"zh-SG", Face::CjkSC},
        {"zh", Face::CjkSC}, {"zh-TW", Face::CjkTC}, {"zh-HK", Face::CjkTC}, {"zh-MO", Face::CjkTC},
    };
    for (const Entry& e : kByLanguage)
        if (e.code == language) return e.face;
    for (char32_t c : text) {
        if (wantOf(c) == Want::Kana) return Face::CjkJP;
        if (wantOf(c) == Want::Hangul) return Face::CjkKR;
    }
    return Face::CjkSC;
}

bool isRtlLine(std::u32string_view line) {
    std::vector<FriBidiCharType> types = bidiTypes(line);
    // A line without strong letters has no direction of its own and counts as left to right.
    return fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(types.size())) ==
           FRIBIDI_PAR_RTL;
}

std::vector<TextRun> layoutLine(std::u32string_view line, std::string_view language,
                                const Coverage& coverage) {
    const size_t n = line.size();
    std::vector<TextRun> out;
    if (n == 0) return out;
    const std::vector<FriBidiCharType> types = bidiTypes(line);
    const Face han = hanFaceForLanguage(language, line);

    // Faces: each character's own, neutrals from a neighbour that has the glyph.
    auto covers = [&](Face f, char32_t c) { return !coverage || coverage(f, c); };
    std::vector<Face> face(n, Face::Latin);
    // Marks characters that asked for a face themselves; the rest are neutrals, settled in the
    // second pass.
    std::vector<bool> fixed(n, false);
    for (size_t i = 0; i < n; ++i) {
        switch (wantOf(line[i])) {
        case Want::Latin:
            face[i] = Face::Latin;
            break;
        case Want::Arabic:
            face[i] = Face::Arabic;
            break;
        case Want::Thai:
            face[i] = Face::Thai;
            break;
        case Want::Han:
            face[i] = han;
            break;
        case Want::Kana:
            face[i] = Face::CjkJP;
            break;
        case Want::Hangul:
            face[i] = Face::CjkKR;
            break;
        case Want::Inherit:
            // Goes on to the next character, leaving this one unfixed.
            continue;
        }
        fixed[i] = true;
    }
    // Tried in this order when neither the wanted face nor a neighbour's has the glyph. If none of
    // them has it, the face set so far stays.
    const Face fallback[] = {Face::Latin, han,         Face::Arabic, Face::Thai,
                             Face::CjkJP, Face::CjkKR, Face::CjkSC,  Face::CjkTC};
    // Runs left to right, so face[i - 1] is already final and a row of neutrals passes the same
    // face along.
    for (size_t i = 0; i < n; ++i) {
        char32_t c = line[i];
        if (fixed[i]) {
            if (covers(face[i], c)) continue;
        } else {
            // A combining mark stays with its base; other neutrals prefer the face before them.
            if (i > 0 && (covers(face[i - 1], c) || types[i] == FRIBIDI_TYPE_NSM)) {
                face[i] = face[i - 1];
                continue;
            }
            // Nothing usable before it, as for an opening bracket at the start of the line: look
            // ahead to the next character with a face of its own.
            size_t j = i + 1;
            while (j < n && !fixed[j])
                ++j;
            if (j < n && covers(face[j], c)) {
                face[i] = face[j];
                continue;
            }
        }
        for (Face f : fallback)
            if (covers(f, c)) {
                face[i] = f;
                break;
            }
    }

    // Levels by the Unicode bidirectional algorithm; the first strong letter sets the line's
    // direction. Brackets pair up as the algorithm says.
    std::vector<FriBidiBracketType> brackets(n);
    fribidi_get_bracket_types(reinterpret_cast<const FriBidiChar*>(line.data()),
                              static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
    std::vector<FriBidiLevel> levels(n);
    // ON asks FriBidi to find the direction from the text; the call below writes the result back
    // here.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // Zero means failure: the line is then laid out with every level at 0.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n),
                                             &direction, levels.data()))
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
    const bool rtl = direction == FRIBIDI_PAR_RTL;
    std::vector<int> level(levels.begin(), levels.end());
    // Trailing white space sits at the line's own level.
    for (size_t i = n; i > 0 && isSpace(line[i - 1]); --i)
        level[i - 1] = rtl ? 1 : 0;

    // Pieces of one level and one face, then reordered: from the highest level down to the
    // lowest odd one, every stretch at that level or above is reversed.
    std::vector<Piece> pieces;
    // Each piece can be shaped with a single face in a single direction, so a change of either
    // starts a new one.
    for (size_t i = 0; i < n; ++i) {
        if (!pieces.empty() && pieces.back().level == level[i] && pieces.back().face == face[i]) {
            pieces.back().end = i + 1;
        } else {
            pieces.push_back(Piece{i, i + 1, level[i], face[i]});
        }
    }
    // With all levels at 0, lowestOdd stays 99 and the reordering loop does not run.
    int highest = 0, lowestOdd = 99;
    for (auto& p : pieces) {
        highest = std::max(highest, p.level);
        if (p.level % 2) lowestOdd = std::min(lowestOdd, p.level);
    }
    // Pieces A B C D E at levels 0 1 2 1 0: level 2 reverses C alone, level 1 turns B C D into D C
    // B, giving A D C B E.
    for (int lv = highest; lv >= lowestOdd && lv >= 1; --lv) {
        for (size_t i = 0; i < pieces.size();) {
            if (pieces[i].level < lv) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < pieces.size() && pieces[j].level >= lv)
                ++j;
            std::reverse(pieces.begin() + i, pieces.begin() + j);
            i = j;
        }
    }
    for (const Piece& p : pieces) {
        std::u32string_view text = line.substr(p.begin, p.end - p.begin);
        // Only the pieces were moved: the text inside each stays in reading order, and the odd
        // level marks it as right to left.
        out.push_back(TextRun{encodeUtf8(text), p.face, p.level % 2 == 1, scriptOf(p.face, text)});
    }
    return out;
}

// Returns the offsets a new line may start at, ascending and without duplicates; neither 0 nor the
// line's length is among them.
std::vector<size_t> breakOpportunities(std::u32string_view line, std::string_view language) {
    std::vector<size_t> out;
    if (line.size() < 2) return out;
    static std::once_flag ready;
    // libunibreak's tables must be set up before the first use, and once is enough.
    std::call_once(ready, init_linebreak);
    std::vector<char> brks(line.size());
    // The library wants a zero-terminated string, which the view does not promise.
    const std::string lang(language);
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(line.data()), line.size(),
                         lang.empty() ? nullptr : lang.c_str(), brks.data());
    // brks[i] tells whether the line may break after line[i]. Korean keeps its words whole and
    // breaks at spaces, as the browser's word segmenter does.
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (brks[i] == LINEBREAK_ALLOWBREAK && !(isHangul(line[i]) && isHangul(line[i + 1])))
            out.push_back(i + 1);
    // Thai writes no spaces between words: libthai's dictionary finds where its words end, so a
    // long Thai line wraps between words as the browser's segmenter does.
    bool thai = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (wantOf(line[i]) != Want::Thai) continue;
        size_t end = i;
        while (end < line.size() && wantOf(line[end]) == Want::Thai)
            ++end;
        // The offsets count from the start of the Thai run, so i is added; breaks at either end of
        // the line are dropped.
        for (size_t b : thaiWordBreaks(line.substr(i, end - i)))
            if (b > 0 && i + b < line.size()) out.push_back(i + b);
        thai = true;
        // The loop's own ++i then skips the character at `end`, which is known not to be Thai.
        i = end;
    }
    // The Thai offsets were appended after all the others and may repeat some; unique drops only
    // adjacent duplicates, so the sort has to come first.
    if (thai) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return out;
}

} // namespace mg::desktop
