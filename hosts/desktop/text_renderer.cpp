/*
 * Turns a text item into blended pixels. draw() maps the item's box to output pixels and looks for
 * a finished coverage mask in the cache; on a miss layout() splits the text into paragraphs, wraps
 * them and shrinks the size until they fit, and render() rasterises the result. composite() then
 * blends the mask in the item's colour. FontSet finds fonts through fontconfig and keeps one open
 * font per face and weight, whose size, script and direction change from run to run, so prepare()
 * has to come right before a run is measured or rendered. endFrame() advances the frame count by
 * which unused masks are dropped.
 */
#include "hosts/desktop/text_renderer.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mg::desktop {

namespace {

// What each face asks fontconfig for: the Noto family first, then any font for the language.
struct FaceWant {
    const char* family;
    const char* lang;
};
// Indexed by the numeric value of Face, so the rows must stay in the order of that enum.
const FaceWant kFaceWants[kFaceCount] = {
    {"Noto Sans", "en"},           {"Noto Sans Arabic", "ar"}, {"Noto Sans Thai", "th"},
    {"Noto Sans CJK JP", "ja"},    {"Noto Sans CJK KR", "ko"}, {"Noto Sans CJK SC", "zh-cn"},
    {"Noto Sans CJK TC", "zh-tw"},
};

// Shrinking stops at the larger of this and half the requested size: 40 px text goes no lower than
// 20, 10 px text no lower than 6.
constexpr int kMinPx = 6;
// Up to this many masks nothing is dropped, however old. It is soft because above it only stale
// masks go, so the cache can stay larger.
constexpr size_t kCacheSoftLimit = 256;
// A mask last used in frame 10 is still kept in frame 130 and may go in frame 131.
constexpr uint64_t kUnusedFrames = 120;

// Trailing spaces, the ideographic one included, must not count towards a line's width or shift
// its alignment. Leading spaces stay.
std::u32string_view trimSpaces(std::u32string_view s) {
    while (!s.empty() && (s.back() == U' ' || s.back() == U'\u3000'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// The folder joins fontconfig's current configuration, the same one the static find() searches. It
// has to happen before the first get(), whose result is remembered per slot.
FontSet::FontSet() {
    if (const char* env = std::getenv("MG_FONT_DIR"); env && *env)
        FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(env));
}

FontSet::~FontSet() {
    for (Slot& s : m_slots)
        if (s.font) TTF_CloseFont(s.font);
}

const char* FontSet::familyOf(Face face) { return kFaceWants[static_cast<int>(face)].family; }

// fontconfig returns its nearest match, not necessarily the family asked for, so the result
// records the family and weight actually found.
FontFile FontSet::find(Face face, bool bold) {
    const FaceWant& want = kFaceWants[static_cast<int>(face)];
    FontFile out;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(want.family));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(want.lang));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern holds its own copy of the language set, so this one can go at once.
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, which expects a pattern already completed
    // with the configured rules and defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The strings read below belong to the match, so they are copied into `out` before it is
    // destroyed.
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            out.path = reinterpret_cast<char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            out.family = reinterpret_cast<char*>(family);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
            out.bold = weight >= FC_WEIGHT_BOLD;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return out;
}

// The returned font is shared: a later call for the same face and weight at another size resizes
// that very font, so callers must not hold on to it across calls.
TTF_Font* FontSet::get(Face face, bool bold, int px) {
    Slot& s = slot(face, bold);
    if (!s.tried) {
        // Set before the search, so a face without a font is looked up and logged once, not for
        // every run.
        s.tried = true;
        FontFile file = find(face, bold);
        if (!file.path.empty()) {
            s.font = TTF_OpenFontIndex(file.path.c_str(), px, file.index);
            s.px = px;
            // A family without a bold file is drawn bold from its regular one.
            s.synthetic = bold && !file.bold;
            if (s.font && s.synthetic) TTF_SetFontStyle(s.font, TTF_STYLE_BOLD);
        }
        if (!s.font)
            SDL_Log("marrowgate: no font for face %d%s", static_cast<int>(face), bold ? " (bold)" : "");
    }
    if (s.font && s.px != px) {
        TTF_SetFontSize(s.font, px);
        s.px = px;
    }
    return s.font;
}

// Asks the regular weight only, at whatever size it is open. The 16 matters just for a first
// opening; an open font is never resized here, since having a glyph does not depend on size.
bool FontSet::covers(Face face, char32_t c) {
    Slot& s = slot(face, false);
    TTF_Font* f = s.tried ? s.font : get(face, false, 16);
    return f && TTF_GlyphIsProvided32(f, c) != 0;
}

int FontSet::opened() const {
    return static_cast<int>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.font != nullptr; }));
}

// m_fonts is constructed before this body runs, which works because FontSet opens no font until it
// is first asked for one.
TextRenderer::TextRenderer() {
    if (!TTF_WasInit()) TTF_Init();
}

TextRenderer::~TextRenderer() = default;

// Falls back to the Latin face when the run's own cannot be opened. Script and direction are set
// every time because the last run to use this font may have left others. Null means Latin failed
// too, and callers skip the run.
TTF_Font* TextRenderer::prepare(const TextRun& run, bool bold, int px) {
    TTF_Font* f = m_fonts.get(run.face, bold, px);
    if (!f) f = m_fonts.get(Face::Latin, bold, px);
    if (!f) return nullptr;
    TTF_SetFontScriptName(f, run.script);
    TTF_SetFontDirection(f, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    return f;
}

// Widths add up, while ascent and descent are each the largest of any run, so that mixed faces
// share one baseline: runs of 20+5 and 18+9 make a line of 20+9, 29 pixels high.
TextRenderer::Line TextRenderer::measureLine(std::u32string_view line, int px, bool bold,
                                             std::string_view language) {
    Line out;
    out.runs = layoutLine(line, language, [this](Face f, char32_t c) { return m_fonts.covers(f, c); });
    for (const TextRun& run : out.runs) {
        TTF_Font* f = prepare(run, bold, px);
        if (!f) continue;
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, run.utf8.c_str(), &w, &h) == 0) out.width += w;
        // Below the baseline a rendered run is its font's height less its ascent, a row more
        // than the font's descent says.
        out.ascent = std::max(out.ascent, TTF_FontAscent(f));
        out.descent = std::max(out.descent, TTF_FontHeight(f) - TTF_FontAscent(f));
    }
    // An empty line still takes the Latin face's height, so blank lines keep their room in the
    // block.
    if (out.runs.empty()) {
        if (TTF_Font* f = m_fonts.get(Face::Latin, bold, px)) {
            out.ascent = TTF_FontAscent(f);
            out.descent = TTF_FontHeight(f) - TTF_FontAscent(f);
        }
    }
    return out;
}

// Greedy wrapping: each pass puts the longest stretch that fits on a line and goes on after it.
// Whole stretches are measured anew, since a line's runs depend on everything in it.
void TextRenderer::wrapParagraph(std::u32string_view para, int px, bool bold, int boxW,
                                 std::string_view language, std::vector<Line>& out) {
    const std::vector<size_t> breaks = breakOpportunities(para, language);
    size_t start = 0;
    while (true) {
        Line whole = measureLine(trimSpaces(para.substr(start)), px, bold, language);
        if (boxW <= 0 || whole.width <= boxW) {
            out.push_back(std::move(whole));
            return;
        }
        // The longest stretch from `start` that ends at a break and fits.
        size_t best = 0, first = 0;
        Line bestLine;
        for (size_t b : breaks) {
            // `breaks` must ascend: the first one past `start` is remembered as the shortest
            // possible stretch, and the search ends at the first stretch that is too wide. Every
            // candidate is above 0, so 0 can stand for none.
            if (b <= start) continue;
            if (!first) first = b;
            Line m = measureLine(trimSpaces(para.substr(start, b - start)), px, bold, language);
            if (m.width > boxW) break;
            best = b;
            bestLine = std::move(m);
        }
        if (!best) {
            // One word wider than the box: it stands on a line of its own.
            if (!first) {
                out.push_back(std::move(whole));
                return;
            }
            best = first;
            bestLine = measureLine(trimSpaces(para.substr(start, best - start)), px, bold, language);
        }
        out.push_back(std::move(bestLine));
        // `best` lies beyond `start`, so each pass advances and the loop ends. Spaces at the wrap
        // are dropped, and if nothing else is left no empty line is added.
        start = best;
        while (start < para.size() && para[start] == U' ')
            ++start;
        if (start >= para.size()) return;
    }
}

// Paragraphs are views into `all`, but the finished runs own their text, so the block outlives
// this call.
TextRenderer::Block TextRenderer::layout(std::string_view text, int px, bool bold, int boxW, int boxH,
                                         std::string_view language) {
    std::u32string all = decodeUtf8(text);
    std::erase(all, U'\r');
    std::vector<std::u32string_view> paras;
    // Runs one step past the end to close the last paragraph: "a\n" gives "a" and an empty one,
    // and empty text gives a single empty paragraph.
    for (size_t i = 0, from = 0; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == U'\n') {
            paras.push_back(std::u32string_view(all).substr(from, i - from));
            from = i + 1;
        }
    }
    const int minPx = std::max(kMinPx, px / 2);
    Block b;
    // If the last attempt still overflows, its block is returned as it is. b.px, not px, is the
    // size the lines were measured at.
    for (int attempt = 0; attempt < 8; ++attempt) {
        b = Block{};
        b.px = px;
        for (auto p : paras)
            wrapParagraph(p, px, bold, boxW, language, b.lines);
        for (const Line& l : b.lines) {
            b.width = std::max(b.width, l.width);
            b.height += l.ascent + l.descent;
        }
        // A single line never shrinks for height: fonts differ in how much room they keep
        // above and below, and boxes are drawn to the size of the text.
        bool wide = boxW > 0 && b.width > boxW;
        bool tall = boxH > 0 && b.lines.size() > 1 && b.height > boxH * 1.15;
        if ((!wide && !tall) || px <= minPx) break;
        double ratio = 1.0;
        if (wide) ratio = std::min(ratio, double(boxW) / b.width);
        // Width follows the size directly, but smaller text also wraps into fewer lines, so height
        // falls roughly with its square, hence the root. At 40 px, 230 high in a box of 100:
        // sqrt(115/230) is 0.707, giving 28 px. The px - 1 below makes every attempt smaller than
        // the last.
        if (tall) ratio = std::min(ratio, std::sqrt(double(boxH) * 1.15 / b.height));
        px = std::max(minPx, std::min(px - 1, static_cast<int>(std::floor(px * ratio))));
    }
    return b;
}

TextRenderer::Entry TextRenderer::render(const Block& block, bool bold, Align align) {
    Entry e;
    if (block.width <= 0 || block.height <= 0) return e;
    SDL_Surface* surf =
        SDL_CreateRGBSurfaceWithFormat(0, block.width, block.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surf) return e;
    // White glyphs blended onto clear white: the alpha left is each pixel's coverage, which
    // is all a text keeps; its colour comes when it is composited.
    SDL_FillRect(surf, nullptr, SDL_MapRGBA(surf->format, 255, 255, 255, 0));
    const SDL_Color ink{255, 255, 255, 255};
    int y = 0;
    for (const Line& line : block.lines) {
        // Lines are aligned within the block's own width; draw() places the block in its box by
        // the same alignment.
        int x = align == Align::Left    ? 0
                : align == Align::Right ? block.width - line.width
                                        : (block.width - line.width) / 2;
        int baseline = y + line.ascent;
        for (const TextRun& run : line.runs) {
            TTF_Font* f = prepare(run, bold, block.px);
            if (!f) continue;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, run.utf8.c_str(), ink);
            if (!glyphs) continue;
            // Blending keeps the clear parts of one run's surface from erasing what an overlapping
            // neighbour has drawn.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            SDL_Rect dst{x, baseline - TTF_FontAscent(f), glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, surf, &dst);
            x += glyphs->w;
            SDL_FreeSurface(glyphs);
        }
        y += line.ascent + line.descent;
    }
    e.w = surf->w;
    e.h = surf->h;
    e.mask.resize(static_cast<size_t>(e.w) * e.h);
    for (int j = 0; j < e.h; ++j) {
        // Rows are pitch bytes apart, which may be more than four times the width.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf->pixels) +
                                                            static_cast<size_t>(j) * surf->pitch);
        for (int i = 0; i < e.w; ++i)
            e.mask[static_cast<size_t>(j) * e.w + i] = static_cast<uint8_t>(row[i] >> 24);
    }
    SDL_FreeSurface(surf);
    return e;
}

// Blends the mask in `color` with its top left at (x, y) and `stretch` times as wide as it was
// laid out; a stretched mask is sampled between its columns.
void TextRenderer::composite(const Entry& e, float x, float y, float stretch, Color color, Image& out) {
    if (e.w <= 0 || e.h <= 0) return;
    const int top = static_cast<int>(std::lround(y));
    const bool plain = std::fabs(stretch - 1) < 1e-3f;
    const int left = static_cast<int>(std::lround(x));
    const int width = plain ? e.w : static_cast<int>(std::lround(e.w * stretch));
    // Clips to the picture: with left at -5 the first five columns are skipped, and a mask wholly
    // outside leaves an empty range.
    const int i0 = std::max(0, -left), i1 = std::min(width, out.width - left);
    const int j0 = std::max(0, -top), j1 = std::min(e.h, out.height - top);
    for (int j = j0; j < j1; ++j) {
        const uint8_t* src = &e.mask[static_cast<size_t>(j) * e.w];
        uint32_t* dst = &out.pixels[static_cast<size_t>(top + j) * out.width + left];
        for (int i = i0; i < i1; ++i) {
            uint32_t cover;
            if (plain) {
                cover = src[i];
            } else {
                // Maps the output pixel's centre back to mask columns. With stretch 2, pixel 3
                // falls at 3.5/2 - 0.5 = 1.25, a quarter of the way from column 1 to 2. Columns
                // outside the mask count as 0, so the edges fade out.
                float u = (i + 0.5f) / stretch - 0.5f;
                int k = static_cast<int>(std::floor(u));
                float f = u - k;
                float a = k >= 0 && k < e.w ? src[k] : 0, b = k + 1 >= 0 && k + 1 < e.w ? src[k + 1] : 0;
                cover = static_cast<uint32_t>(a + (b - a) * f + 0.5f);
            }
            if (!cover) continue;
            uint32_t alpha = (cover * color.a + 127) / 255;
            if (alpha >= 255)
                dst[i] = packArgb(Color{color.r, color.g, color.b, 255});
            else if (alpha)
                blendPixel(dst[i], color, alpha);
        }
    }
}

void TextRenderer::draw(const DrawItem& item, float sx, float sy, Image& out) {
    const std::string_view language(item.style.lang);
    if (item.text.empty() || item.style.color.a == 0 || sx <= 0 || sy <= 0) return;
    int px = static_cast<int>(std::lround(item.style.size * sy));
    if (px < 2) return;
    px = std::min(px, 600);
    // Boxes may have negative sizes: x 100 with w -40 becomes a left edge of 60 and a width of 40.
    float bx = std::min(item.x, item.x + item.w) * sx, bw = std::fabs(item.w) * sx;
    float by = std::min(item.y, item.y + item.h) * sy, bh = std::fabs(item.h) * sy;
    // Laid out at the vertical scale and stretched sideways, so text fills its box the way
    // the rest of the stage does when the window's shape differs from the stage's.
    const float stretch = sx / sy;
    // The width is divided by the stretch that composite() applies later. For sx 3, sy 2 and an
    // item 100 wide, the box is 300 output pixels, the layout gets 200, and stretching by 1.5
    // fills the 300.
    int boxW = static_cast<int>(bw / stretch), boxH = static_cast<int>(bh);

    // The key holds everything that layout() and render() depend on. Colour, position and stretch
    // are left out because composite() applies them, so a text that moves or changes colour reuses
    // its mask.
    std::string key;
    key.reserve(item.text.size() + language.size() + 32);
    key.append(item.text);
    key += '\x1f';
    const Color& c = item.style.color;
    key += std::to_string(px) + ',' + std::to_string(boxW) + ',' + std::to_string(boxH) + ',' +
           std::to_string(static_cast<int>(item.style.align)) + (item.style.bold ? 'b' : 'r') + ',';
    key.append(language);

    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        Block block = layout(item.text, px, item.style.bold, boxW, boxH, language);
        it = m_cache.emplace(std::move(key), render(block, item.style.bold, item.style.align)).first;
    }
    Entry& e = it->second;
    e.lastUse = m_frame;
    // Texts that gave no mask are cached as well, so they are not laid out again at each draw.
    if (e.mask.empty()) return;
    float w = e.w * stretch, h = static_cast<float>(e.h);
    float x = item.style.align == Align::Left    ? bx
              : item.style.align == Align::Right ? bx + bw - w
                                                 : bx + (bw - w) / 2;
    // Centred in the box's height, so an overflow spreads evenly above and below. A box without
    // height takes the text from its top.
    float y = bh > 0 ? by + (bh - h) / 2 : by;
    composite(e, x, y, stretch, c, out);
}

void TextRenderer::endFrame() {
    ++m_frame;
    if (m_cache.size() <= kCacheSoftLimit) return;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->second.lastUse + kUnusedFrames < m_frame) {
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace mg::desktop
