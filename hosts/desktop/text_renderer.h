// Text for the desktop window: the Noto faces through SDL_ttf (HarfBuzz shaping), runs split by
// script and direction (text_layout.h), lines wrapped to their box and shrunk when they would
// overflow it, and every laid-out text kept as a coverage mask until it goes unused. Masks are
// composited into the renderer's picture in memory (raster.h).
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts/desktop/raster.h"
#include "hosts/desktop/text_layout.h"
#include "runtime/draw.h"

namespace mg::desktop {

// A font file as fontconfig found it for a face.
struct FontFile {
    std::string path; // "" when fontconfig knows no font at all
    int index = 0;    // the face inside a collection (.ttc)
    std::string family;
    bool bold = false; // the file's own weight is bold
};

// The fonts, found by fontconfig (the Noto family of each face, else whatever font the system
// has for the face's language), opened on first use: one TTF_Font per face and weight, whose
// size changes as needed. MG_FONT_DIR adds a folder of fonts to the system's.
class FontSet {
  public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The face at `px` pixels per em, or null when no font could be opened for it.
    TTF_Font* get(Face face, bool bold, int px);
    bool covers(Face face, char32_t c);
    // The font file fontconfig picks for a face.
    static FontFile find(Face face, bool bold);
    // The family each face asks fontconfig for first ("Noto Sans Arabic", ...).
    static const char* familyOf(Face face);
    int opened() const;

  private:
    struct Slot {
        TTF_Font* font = nullptr;
        int px = 0;
        bool tried = false;
        bool synthetic = false; // bold drawn from the regular file
    };
    Slot& slot(Face face, bool bold) { return m_slots[static_cast<int>(face) * 2 + (bold ? 1 : 0)]; }
    std::array<Slot, kFaceCount * 2> m_slots;
};

class TextRenderer {
  public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Draws a text item onto `out`, its box mapped to output pixels by (sx, sy). The item's
    // language picks the CJK face for Han characters.
    void draw(const DrawItem& item, float sx, float sy, Image& out);
    // Drops laid-out texts that went unused for a while.
    void endFrame();

    struct Line {
        std::vector<TextRun> runs;
        int width = 0, ascent = 0, descent = 0;
    };
    struct Block {
        std::vector<Line> lines;
        int px = 0; // the size the text came out at, after shrinking to its box
        int width = 0, height = 0;
    };
    // Lays text out at `px` within a box of boxW x boxH pixels (0: no limit).
    Block layout(std::string_view text, int px, bool bold, int boxW, int boxH, std::string_view language);

    FontSet& fonts() { return m_fonts; }
    size_t cached() const { return m_cache.size(); }

  private:
    struct Entry {
        std::vector<uint8_t> mask; // coverage, w x h
        int w = 0, h = 0;
        uint64_t lastUse = 0;
    };
    Line measureLine(std::u32string_view line, int px, bool bold, std::string_view language);
    void wrapParagraph(std::u32string_view para, int px, bool bold, int boxW, std::string_view language,
                       std::vector<Line>& out);
    Entry render(const Block& block, bool bold, Align align);
    static void composite(const Entry& e, float x, float y, float stretch, Color color, Image& out);
    TTF_Font* prepare(const TextRun& run, bool bold, int px);

    FontSet m_fonts;
    std::unordered_map<std::string, Entry> m_cache;
    uint64_t m_frame = 0;
};

} // namespace mg::desktop
