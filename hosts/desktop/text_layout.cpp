#include "hosts/desktop/text_layout.h"

#include <algorithm>

namespace mg::desktop {

namespace {

// Bidirectional classes, as far as captions need them.
enum class Bidi : uint8_t {
    L,   // left-to-right letter
    R,   // right-to-left letter (Arabic, Hebrew)
    Num, // digit, European or Arabic-Indic
    Cs,  // separator inside a number: , . / :
    Es,  // sign inside a number: + -
    Et,  // terminator next to a number: % # $ ° and currency signs
    Ws,  // white space
    On,  // other neutral
    Nsm, // combining mark: takes the class of the character before it
};

struct Range {
    char32_t first, last;
    Bidi cls;
};

// Non-ASCII ranges, most specific first; anything not listed is a left-to-right letter.
// clang-format off
const Range kBidiRanges[] = {
    {0x00A0, 0x00A0, Bidi::Ws},   {0x00B0, 0x00B1, Bidi::Et},   {0x00A1, 0x00BF, Bidi::On},
    {0x00D7, 0x00D7, Bidi::On},   {0x00F7, 0x00F7, Bidi::On},   {0x0300, 0x036F, Bidi::Nsm},
    {0x0591, 0x05C7, Bidi::Nsm},  {0x0590, 0x05FF, Bidi::R},    {0x0660, 0x0669, Bidi::Num},
    {0x066A, 0x066A, Bidi::Et},   {0x066B, 0x066C, Bidi::Cs},   {0x06F0, 0x06F9, Bidi::Num},
    {0x060C, 0x060C, Bidi::Cs},   {0x064B, 0x065F, Bidi::Nsm},  {0x0670, 0x0670, Bidi::Nsm},
    {0x06D6, 0x06DC, Bidi::Nsm},  {0x06DF, 0x06E4, Bidi::Nsm},  {0x06E7, 0x06E8, Bidi::Nsm},
    {0x06EA, 0x06ED, Bidi::Nsm},  {0x0600, 0x08FF, Bidi::R},    {0x0E31, 0x0E31, Bidi::Nsm},
    {0x0E34, 0x0E3A, Bidi::Nsm},  {0x0E3F, 0x0E3F, Bidi::Et},   {0x0E47, 0x0E4E, Bidi::Nsm},
    {0x1AB0, 0x1AFF, Bidi::Nsm},  {0x1DC0, 0x1DFF, Bidi::Nsm},  {0x2000, 0x200A, Bidi::Ws},
    {0x200B, 0x200D, Bidi::Nsm},  {0x200E, 0x200E, Bidi::L},    {0x200F, 0x200F, Bidi::R},
    {0x2028, 0x2029, Bidi::Ws},   {0x2030, 0x2034, Bidi::Et},   {0x2010, 0x206F, Bidi::On},
    {0x20A0, 0x20CF, Bidi::Et},   {0x20D0, 0x20FF, Bidi::Nsm},  {0x2100, 0x2BFF, Bidi::On},
    {0x3000, 0x3000, Bidi::Ws},   {0x3001, 0x3004, Bidi::On},   {0x3008, 0x3020, Bidi::On},
    {0xFB1D, 0xFDFF, Bidi::R},    {0xFE00, 0xFE0F, Bidi::Nsm},  {0xFE20, 0xFE2F, Bidi::Nsm},
    {0xFE30, 0xFE6F, Bidi::On},   {0xFE70, 0xFEFF, Bidi::R},    {0xFF10, 0xFF19, Bidi::Num},
    {0xFF01, 0xFF20, Bidi::On},   {0xFF3B, 0xFF40, Bidi::On},   {0xFF5B, 0xFF65, Bidi::On},
};
// clang-format on

Bidi bidiClass(char32_t c) {
    if (c < 0x80) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Bidi::L;
        if (c >= '0' && c <= '9') return Bidi::Num;
        struct Ascii {
            std::string_view chars;
            Bidi cls;
        };
        static const Ascii kAscii[] = {
            {",./:", Bidi::Cs}, {"+-", Bidi::Es}, {"#$%", Bidi::Et}, {" \t", Bidi::Ws}};
        for (const Ascii& a : kAscii)
            if (a.chars.find(static_cast<char>(c)) != std::string_view::npos) return a.cls;
        return Bidi::On;
    }
    for (const Range& r : kBidiRanges)
        if (c >= r.first && c <= r.last) return r.cls;
    return Bidi::L;
}

// Which face a character asks for. Inherit: neutral, it takes a neighbour's face.
enum class Want : uint8_t { Latin, Arabic, Thai, Han, Kana, Hangul, Inherit };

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
    if (c < 0x80) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return letter ? Want::Latin : Want::Inherit;
    }
    for (const FaceRange& r : kFaceRanges)
        if (c >= r.first && c <= r.last) return r.want;
    return Want::Latin;
}

bool isCjk(char32_t c) {
    Want w = wantOf(c);
    return w == Want::Han || w == Want::Kana || w == Want::Hangul;
}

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

struct Piece {
    size_t begin, end;
    int level;
    Face face;
};

} // namespace

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD); // a stray byte shows as the replacement character
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n >> 6) != 2) ok = false;
            c = (c << 6) | (n & 0x3F);
        }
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
    for (char32_t c : line) {
        Bidi b = bidiClass(c);
        if (b == Bidi::L) return false;
        if (b == Bidi::R) return true;
    }
    return false;
}

std::vector<TextRun> layoutLine(std::u32string_view line, std::string_view language,
                                const Coverage& coverage) {
    const size_t n = line.size();
    std::vector<TextRun> out;
    if (n == 0) return out;
    const bool rtl = isRtlLine(line);
    const Face han = hanFaceForLanguage(language, line);

    // Faces: each character's own, neutrals from a neighbour that has the glyph.
    auto covers = [&](Face f, char32_t c) { return !coverage || coverage(f, c); };
    std::vector<Face> face(n, Face::Latin);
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
            continue;
        }
        fixed[i] = true;
    }
    const Face fallback[] = {Face::Latin, han,         Face::Arabic, Face::Thai,
                             Face::CjkJP, Face::CjkKR, Face::CjkSC,  Face::CjkTC};
    for (size_t i = 0; i < n; ++i) {
        char32_t c = line[i];
        if (fixed[i]) {
            if (covers(face[i], c)) continue;
        } else {
            // A combining mark stays with its base; other neutrals prefer the face before them.
            if (i > 0 && (covers(face[i - 1], c) || bidiClass(c) == Bidi::Nsm)) {
                face[i] = face[i - 1];
                continue;
            }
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

    // Directions.
    std::vector<Bidi> cls(n);
    for (size_t i = 0; i < n; ++i) {
        cls[i] = bidiClass(line[i]);
        if (cls[i] == Bidi::Nsm) cls[i] = i > 0 ? cls[i - 1] : Bidi::On;
    }
    auto isNum = [&](size_t i) { return cls[i] == Bidi::Num; };
    // A single separator between two digits belongs to the number ("1,234", "3.5", "10:30").
    for (size_t i = 1; i + 1 < n; ++i)
        if ((cls[i] == Bidi::Cs || cls[i] == Bidi::Es) && isNum(i - 1) && isNum(i + 1)) cls[i] = Bidi::Num;
    // Terminators next to a number belong to it ("50%", "$3").
    for (size_t i = 0; i < n; ++i) {
        if (cls[i] != Bidi::Et) continue;
        size_t j = i;
        while (j < n && cls[j] == Bidi::Et)
            ++j;
        bool touches = (i > 0 && isNum(i - 1)) || (j < n && isNum(j));
        for (size_t k = i; k < j; ++k)
            cls[k] = touches ? Bidi::Num : Bidi::On;
        i = j - 1;
    }
    for (auto& c : cls)
        if (c == Bidi::Cs || c == Bidi::Es || c == Bidi::Et) c = Bidi::On;
    // A number after left-to-right text (or at the start of a left-to-right line) is part of it.
    {
        Bidi strong = rtl ? Bidi::R : Bidi::L;
        for (size_t i = 0; i < n; ++i) {
            if (cls[i] == Bidi::L || cls[i] == Bidi::R)
                strong = cls[i];
            else if (cls[i] == Bidi::Num && strong == Bidi::L)
                cls[i] = Bidi::L;
        }
    }
    // Neutrals between two stretches of one direction take it (numbers count as right to left);
    // otherwise the line's direction.
    auto strongOf = [&](Bidi b) { return b == Bidi::L ? Bidi::L : Bidi::R; };
    const Bidi base = rtl ? Bidi::R : Bidi::L;
    for (size_t i = 0; i < n; ++i) {
        if (cls[i] != Bidi::Ws && cls[i] != Bidi::On) continue;
        size_t j = i;
        while (j < n && (cls[j] == Bidi::Ws || cls[j] == Bidi::On))
            ++j;
        Bidi before = i > 0 ? strongOf(cls[i - 1]) : base;
        Bidi after = j < n ? strongOf(cls[j]) : base;
        Bidi d = before == after ? before : base;
        for (size_t k = i; k < j; ++k)
            cls[k] = d;
        i = j - 1;
    }
    std::vector<int> level(n);
    for (size_t i = 0; i < n; ++i) {
        if (!rtl)
            level[i] = cls[i] == Bidi::L ? 0 : cls[i] == Bidi::R ? 1 : 2;
        else
            level[i] = cls[i] == Bidi::R ? 1 : 2;
    }
    // Trailing white space sits at the line's own level.
    for (size_t i = n; i > 0 && bidiClass(line[i - 1]) == Bidi::Ws; --i)
        level[i - 1] = rtl ? 1 : 0;

    // Pieces of one level and one face, then reordered: from the highest level down to the
    // lowest odd one, every stretch at that level or above is reversed.
    std::vector<Piece> pieces;
    for (size_t i = 0; i < n; ++i) {
        if (!pieces.empty() && pieces.back().level == level[i] && pieces.back().face == face[i]) {
            pieces.back().end = i + 1;
        } else {
            pieces.push_back(Piece{i, i + 1, level[i], face[i]});
        }
    }
    int highest = 0, lowestOdd = 99;
    for (auto& p : pieces) {
        highest = std::max(highest, p.level);
        if (p.level % 2) lowestOdd = std::min(lowestOdd, p.level);
    }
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
        out.push_back(TextRun{encodeUtf8(text), p.face, p.level % 2 == 1, scriptOf(p.face, text)});
    }
    return out;
}

std::vector<size_t> breakOpportunities(std::u32string_view line) {
    static const std::u32string_view kNoBreakBefore = U"、。，．？！）」』】〉》〕：；!?.,);:%";
    static const std::u32string_view kNoBreakAfter = U"（「『【〈《〔($";
    std::vector<size_t> out;
    for (size_t i = 1; i < line.size(); ++i) {
        char32_t a = line[i - 1], b = line[i];
        bool spaceA = bidiClass(a) == Bidi::Ws, spaceB = bidiClass(b) == Bidi::Ws;
        bool cjk = (isCjk(a) || isCjk(b)) && !spaceB && wantOf(b) != Want::Hangul;
        if ((spaceA && !spaceB) || (cjk && kNoBreakBefore.find(b) == std::u32string_view::npos &&
                                    kNoBreakAfter.find(a) == std::u32string_view::npos &&
                                    !(wantOf(a) == Want::Hangul && wantOf(b) == Want::Hangul)))
            out.push_back(i);
    }
    return out;
}

} // namespace mg::desktop
