// Drawing with the desktop's software renderer at 960x540, the busiest frame of the game first:
// the frame is found by playing every root label for ten seconds of frames and keeping the
// frames with the longest draw lists, then timing those and keeping the slowest. Also the title,
// the PNG encoding of the busiest frame, and the driver's whole `shot` of it (draw, encode,
// write).
//
//   bench_draw [--benchmark_filter=...]
//
// Prints, before the timings, where the busiest frame is and how big its draw list is.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "hosts/desktop/png.h"
#include "hosts/desktop/renderer.h"
#include "hosts/desktop/shot.h"
#include "hosts/headless/harness.h"
#include "runtime/display.h"
#include "runtime/player.h"

namespace {

using namespace mg;

constexpr int kWidth = 960, kHeight = 540;

// A draw list that owns its texts (a live list points into the display tree).
struct Frame {
    DrawList list;
    std::deque<std::string> texts;
    std::string where;
    size_t points() const { return list.points.size() / 2; }
    size_t textCount() const { return texts.size(); }
};

std::unique_ptr<Frame> keep(const DrawList& live, std::string where) {
    auto f = std::make_unique<Frame>();
    f->list = live;
    f->where = std::move(where);
    for (DrawItem& d : f->list.items)
        if (d.op == DrawOp::Text) d.text = f->texts.emplace_back(d.text);
    return f;
}

// How much a frame asks of the renderer, roughly: items, their points, and texts (dearer each).
size_t weight(const DrawList& l) {
    size_t texts = 0;
    for (const DrawItem& d : l.items)
        texts += d.op == DrawOp::Text;
    return l.items.size() + l.points.size() / 2 + 8 * texts;
}

double drawMs(desktop::Renderer& r, const Frame& f, int times) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
        r.draw(f.list, kWidth, kHeight, kWidth, kHeight);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           times;
}

struct Frames {
    std::unique_ptr<Frame> busiest, title;
    Frames() {
        HostOptions o;
        o.headless = true;
        GameHarness h(o);
        if (!h.ok()) {
            std::fprintf(stderr, "bench_draw: the content does not load\n");
            std::exit(1);
        }
        h.untilButton("playbutton", 2000);
        h.tick(6);
        h.player().draw();
        title = keep(h.player().drawList(), "menu");
        // From every label, as a jump from the title would start it.
        std::vector<std::unique_ptr<Frame>> heavy;
        auto labels = h.player().root()->def().labels;
        for (auto& [label, frame] : labels) {
            Clip* root = h.player().root();
            root->gotoAndPlay("menu");
            h.tick();
            root->gotoAndPlay(label);
            for (int t = 0; t < 240; ++t) {
                h.tick();
                h.player().draw();
                const DrawList& l = h.player().drawList();
                if (heavy.size() < 12 || weight(l) > weight(heavy.back()->list)) {
                    heavy.push_back(keep(l, label + " +" + std::to_string(t + 1)));
                    std::sort(heavy.begin(), heavy.end(),
                              [](auto& a, auto& b) { return weight(a->list) > weight(b->list); });
                    if (heavy.size() > 12) heavy.pop_back();
                }
            }
        }
        desktop::Renderer r;
        double worst = -1;
        for (auto& f : heavy) {
            drawMs(r, *f, 3);
            double ms = drawMs(r, *f, 10);
            if (ms > worst) {
                worst = ms;
                busiest = std::move(f);
            }
        }
        std::printf("busiest frame: %s: %zu items, %zu points, %zu texts\n", busiest->where.c_str(),
                    busiest->list.items.size(), busiest->points(), busiest->textCount());
        std::printf("title: %zu items, %zu points, %zu texts\n", title->list.items.size(), title->points(),
                    title->textCount());
    }
};

Frames& frames() {
    static Frames f;
    return f;
}

void counters(benchmark::State& state, const Frame& f) {
    state.counters["items"] = static_cast<double>(f.list.items.size());
    state.counters["points"] = static_cast<double>(f.points());
    state.counters["texts"] = static_cast<double>(f.textCount());
}

void BM_DrawBusiestFrame(benchmark::State& state) {
    const Frame& f = *frames().busiest;
    desktop::Renderer r;
    r.draw(f.list, kWidth, kHeight, kWidth, kHeight); // fonts opened, texts laid out once
    for (auto _ : state)
        benchmark::DoNotOptimize(r.draw(f.list, kWidth, kHeight, kWidth, kHeight).pixels.data());
    counters(state, f);
}
BENCHMARK(BM_DrawBusiestFrame)->Unit(benchmark::kMillisecond);

void BM_DrawTitle(benchmark::State& state) {
    const Frame& f = *frames().title;
    desktop::Renderer r;
    r.draw(f.list, kWidth, kHeight, kWidth, kHeight);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.draw(f.list, kWidth, kHeight, kWidth, kHeight).pixels.data());
    counters(state, f);
}
BENCHMARK(BM_DrawTitle)->Unit(benchmark::kMillisecond);

void BM_EncodeBusiestFramePng(benchmark::State& state) {
    desktop::Renderer r;
    const desktop::Image& img = r.draw(frames().busiest->list, kWidth, kHeight, kWidth, kHeight);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = desktop::encodePng(img).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeBusiestFramePng)->Unit(benchmark::kMillisecond);

// What a test pays for each `shot`: the frame drawn, encoded and written to a file.
void BM_ShotBusiestFrame(benchmark::State& state) {
    std::string path =
        (std::filesystem::temp_directory_path() / ("mg-bench-shot-" + std::to_string(::getpid()) + ".png"))
            .string();
    desktop::Camera camera;
    const Frame& f = *frames().busiest;
    camera.shoot(f.list, kWidth, kHeight, path);
    for (auto _ : state)
        if (!camera.shoot(f.list, kWidth, kHeight, path).empty()) state.SkipWithError("the shot failed");
    std::filesystem::remove(path);
}
BENCHMARK(BM_ShotBusiestFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    frames();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
