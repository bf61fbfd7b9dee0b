// The bare program of the benchmark: plain SDL2 and SDL_ttf drawing the title's shapes and texts
// (read from the file the game wrote), the least a window showing that picture has to do. No
// content, no runtime, no layout: one font per text picked by its first non-Latin letter, each
// text rendered once into a texture, shapes straight to the renderer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "bench_common.h"

namespace mg::bench {

namespace {

// One entry of the file's item list. The texture is a raw pointer with no destructor behind it:
// copies share it, and runBare destroys it once at the end.
struct Item {
    int op = 0; // 0 rect, 1 ellipse, 2 line, 3 polygon, 4 text
    // For a line, w and h are the offset from its start to its end and may be negative.
    float x = 0, y = 0, w = 0, h = 0, strokeWidth = 0, size = 0;
    SDL_Color fill{}, stroke{};
    // Flat x, y pairs, so point i sits at 2 * i and 2 * i + 1.
    std::vector<float> points;
    std::string text;
    int align = 1;
    bool bold = false;
    SDL_Texture* texture = nullptr;
    int tw = 0, th = 0;
};

SDL_Color color(const nlohmann::json& j) {
    return SDL_Color{j[0].get<Uint8>(), j[1].get<Uint8>(), j[2].get<Uint8>(), j[3].get<Uint8>()};
}

// Scans the UTF-8 bytes until a lead byte settles the script. Continuation bytes (0x80 to 0xBF)
// match none of the tests, and accented Latin letters are passed over.
const char* fontFor(const std::string& text, long& index) {
    index = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) continue;
        // Lead bytes D8 to DB cover U+0600 to U+06FF.
        if (c == 0xD8 || c == 0xD9 || c == 0xDA || c == 0xDB)
            return "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
        if (c == 0xE0 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB8)
            return "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
        // Lead bytes E3 to ED start at U+3000 and take in kana, Han and Hangul. The font file is a
        // collection, so a face index goes with the path.
        if (c >= 0xE3 && c <= 0xED) {
            index = 2;
            return "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
        }
    }
    return "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
}

// Triangles gather here and go to the renderer in one call before anything else is drawn.
std::vector<SDL_Vertex> g_batch;

// Has to run before any direct draw and before the present, or batched triangles would land above
// later items. It sets blending itself because fillRect may have left it off.
void flush(SDL_Renderer* r) {
    if (g_batch.empty()) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, nullptr, g_batch.data(), static_cast<int>(g_batch.size()), nullptr, 0);
    g_batch.clear();
}

void tri(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color col) {
    g_batch.push_back({a, col, {0, 0}});
    g_batch.push_back({b, col, {0, 0}});
    g_batch.push_back({c, col, {0, 0}});
}

// Builds a quad from two triangles, offset half the width along the normal. From (0,0) to (10,0)
// with w = 4, ny is 2, so the corners lie at y = 2 and y = -2.
void thickLine(float x1, float y1, float x2, float y2, float w, SDL_Color c) {
    float dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    // A line of no length has no direction, and the normal would divide by zero.
    if (len <= 0) return;
    float nx = -dy / len * w / 2, ny = dx / len * w / 2;
    tri({x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, c);
    tri({x1 + nx, y1 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}, c);
}

void fillRect(SDL_Renderer* r, float x, float y, float w, float h, SDL_Color c) {
    flush(r);
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(r, &rect);
}

void draw(SDL_Renderer* r, std::vector<Item>& items) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderClear(r);
    for (Item& it : items) {
        switch (it.op) {
        case 0:
            if (it.fill.a) fillRect(r, it.x, it.y, it.w, it.h, it.fill);
            if (it.strokeWidth > 0 && it.stroke.a) {
                float s = it.strokeWidth;
                // The outline straddles the edge. With x = 10, w = 100 and s = 4, the top bar runs
                // from 8 to 112. The side bars are shortened to h - s so that the corners are not
                // painted twice, which would show in a translucent stroke.
                fillRect(r, it.x - s / 2, it.y - s / 2, it.w + s, s, it.stroke);
                fillRect(r, it.x - s / 2, it.y + it.h - s / 2, it.w + s, s, it.stroke);
                fillRect(r, it.x - s / 2, it.y + s / 2, s, it.h - s, it.stroke);
                fillRect(r, it.x + it.w - s / 2, it.y + s / 2, s, it.h - s, it.stroke);
            }
            break;
        case 1: {
            const int n = 48;
            float cx = it.x + it.w / 2, cy = it.y + it.h / 2, rx = it.w / 2, ry = it.h / 2,
                  hw = it.strokeWidth / 2;
            for (int i = 0; i < n; ++i) {
                float a0 = 2 * 3.14159265f * i / n, a1 = 2 * 3.14159265f * (i + 1) / n;
                float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
                if (it.fill.a)
                    tri({cx, cy}, {cx + rx * c0, cy + ry * s0}, {cx + rx * c1, cy + ry * s1}, it.fill);
                // The stroke is a ring from hw inside the edge to hw outside it, two triangles for
                // each of the 48 slices.
                if (it.stroke.a && hw > 0) {
                    SDL_FPoint i0{cx + (rx - hw) * c0, cy + (ry - hw) * s0},
                        o0{cx + (rx + hw) * c0, cy + (ry + hw) * s0};
                    SDL_FPoint i1{cx + (rx - hw) * c1, cy + (ry - hw) * s1},
                        o1{cx + (rx + hw) * c1, cy + (ry + hw) * s1};
                    tri(i0, o0, o1, it.stroke);
                    tri(i0, o1, i1, it.stroke);
                }
            }
            break;
        }
        case 2:
            thickLine(it.x, it.y, it.x + it.w, it.y + it.h, std::max(1.0f, it.strokeWidth), it.stroke);
            break;
        case 3: {
            size_t n = it.points.size() / 2;
            // A fan from the first point, which suits convex outlines: five points give the
            // triangles 0-1-2, 0-2-3 and 0-3-4.
            if (n >= 3 && it.fill.a)
                for (size_t i = 1; i + 1 < n; ++i)
                    tri({it.points[0], it.points[1]}, {it.points[2 * i], it.points[2 * i + 1]},
                        {it.points[2 * i + 2], it.points[2 * i + 3]}, it.fill);
            break;
        }
        case 4: {
            // Null when the font did not open or the text could not be rendered.
            if (!it.texture) break;
            flush(r);
            // In a box 200 wide, a text 120 wide starts at offset 0, 40 or 80 for left, centre or
            // right.
            float x = it.align == 0 ? it.x : it.align == 2 ? it.x + it.w - it.tw : it.x + (it.w - it.tw) / 2;
            SDL_FRect dst{x, it.y + (it.h - it.th) / 2, float(it.tw), float(it.th)};
            SDL_RenderCopyF(r, it.texture, nullptr, &dst);
            break;
        }
        }
    }
    flush(r);
    SDL_RenderPresent(r);
}

} // namespace

int runBare(const std::string& titlePath, const Params& params) {
    std::ifstream in(titlePath);
    // With exceptions off, a missing or malformed file yields a discarded value, caught below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        std::fprintf(stderr, "bench: cannot read %s\n", titlePath.c_str());
        return 1;
    }
    // Hints must be set before the renderer exists. Environment variables of the same names take
    // precedence over them.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    SDL_Window* win =
        SDL_CreateWindow("bare title", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 540, 0);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
    if (!r) return 1;

    std::vector<Item> items;
    // Texts with the same path and rounded size share one font. The face index needs no place in
    // the key because it follows from the path.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    for (auto& e : j["items"]) {
        Item it;
        it.op = e["op"];
        it.x = e["x"];
        it.y = e["y"];
        it.w = e["w"];
        it.h = e["h"];
        it.fill = color(e["fill"]);
        it.stroke = color(e["stroke"]);
        it.strokeWidth = e["sw"];
        it.points = e["pts"].get<std::vector<float>>();
        if (it.op == 4) {
            it.text = e["text"];
            it.size = e["size"];
            it.align = e["align"];
            long index = 0;
            const char* path = fontFor(it.text, index);
            int px = static_cast<int>(std::lround(it.size));
            // A reference to the map's slot, so the font opened below is stored for later texts.
            TTF_Font*& f = fonts[{path, px}];
            if (!f) f = TTF_OpenFontIndex(path, px, index);
            if (f) {
                if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, it.text.c_str(), it.fill)) {
                    it.texture = SDL_CreateTextureFromSurface(r, s);
                    it.tw = s->w;
                    it.th = s->h;
                    SDL_FreeSurface(s);
                }
            }
        }
        items.push_back(std::move(it));
    }
    draw(r, items);
    // Taken after the present, so startup includes loading the fonts and rendering the texts.
    int64_t firstFrame = monotonicNs();
    Result res;
    if (int64_t t0 = launchedAtNs()) res.set("first_frame_ms", (firstFrame - t0) / 1e6);
    res.set("rss_title_kb", statusKb("VmRSS"));

    // Unmeasured frames to warm up before the clocks are read.
    for (int i = 0; i < 20; ++i)
        draw(r, items);
    int64_t w0 = monotonicNs(), c0 = cpuNs();
    for (int i = 0; i < params.frames; ++i)
        draw(r, items);
    // Nanoseconds to microseconds per frame: 300 frames in 600 ms give 2000. params.frames must
    // not be zero.
    res.set("frame_us", (monotonicNs() - w0) / 1e3 / params.frames);
    res.set("frame_cpu_us", (cpuNs() - c0) / 1e3 / params.frames);

    // Idle the way a plain loop does: draw every frame at 24 frames a second.
    int64_t idleEnd = monotonicNs() + int64_t(params.idleMs) * 1000000;
    int64_t ic0 = cpuNs();
    int redraws = 0;
    while (monotonicNs() < idleEnd) {
        SDL_Event e;
        // Events are drained and dropped; only the time limit ends the loop.
        while (SDL_PollEvent(&e)) {
        }
        draw(r, items);
        ++redraws;
        // Integer division gives 41 ms, and drawing time comes on top, so 2000 ms of idling allows
        // at most about 49 redraws.
        SDL_Delay(1000 / 24);
    }
    res.set("idle_presents", redraws);
    res.set("idle_cpu_ms", (cpuNs() - ic0) / 1e6);
    res.set("rss_end_kb", statusKb("VmRSS"));
    res.set("hwm_kb", statusKb("VmHWM"));
    std::printf("%s\n", res.line().c_str());

    // Textures go before their renderer, which would otherwise free them first, and fonts before
    // TTF_Quit.
    for (Item& it : items)
        if (it.texture) SDL_DestroyTexture(it.texture);
    for (auto& [k, f] : fonts)
        if (f) TTF_CloseFont(f);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    TTF_Quit();
    SDL_Quit();
    return 0;
}

} // namespace mg::bench
