// Splitting a line of text into the runs a shaper can take: one font face and one direction
// each, in visual order, and the places a line may wrap. SDL_ttf shapes a run with HarfBuzz but
// neither reorders mixed directions nor falls back to another font, so this does both. No SDL.
//
// Directions are the Unicode bidirectional algorithm's (FriBidi): the first strong letter sets
// the line's direction, and runs are reordered level by level. Line breaks are Unicode's line
// breaking rules (libunibreak).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mg::desktop {

enum class Face { Latin, Arabic, Thai, CjkJP, CjkKR, CjkSC, CjkTC };
inline constexpr int kFaceCount = 7;

struct TextRun {
    std::string utf8; // in logical order; the shaper lays out a right-to-left run itself
    Face face = Face::Latin;
    bool rtl = false;
    const char* script = "Latn"; // ISO 15924 tag for the shaper
};

// Whether a face has a glyph for a character. Without it every face is taken to have all.
using Coverage = std::function<bool(Face, char32_t)>;

std::u32string decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);

// The CJK face for Han characters in a text shown in `language` (a game language code): its
// own face for Japanese, Korean and the two Chinese; otherwise none (kana then pick Japanese,
// hangul Korean, and plain Han simplified Chinese).
Face hanFaceForLanguage(std::string_view language, std::u32string_view text);

// Whether the line reads right to left (its first strong letter is Arabic or Hebrew).
bool isRtlLine(std::u32string_view line);

// The runs of one line (no line breaks inside), left to right as they appear on screen.
std::vector<TextRun> layoutLine(std::u32string_view line, std::string_view language,
                                const Coverage& coverage = nullptr);

// Places where a line in `language` may wrap (after spaces, between CJK characters but not
// before closing punctuation; Korean only at spaces). Indexes into `line`: a break at i puts
// line[i] first on the next line.
std::vector<size_t> breakOpportunities(std::u32string_view line, std::string_view language = "");

} // namespace mg::desktop
