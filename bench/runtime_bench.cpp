// Runtime costs: one tick of a root with 100 playing clips that each run a frame script, and one
// flush of a 64-field record. Allocation counts come from a counting operator new.
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <unistd.h>

#include "hosts/common/file_storage.h"
#include "hosts/headless/harness.h"
#include "runtime/player.h"
#include "runtime/store.h"
#include "shell/save_record.h"
#include "tools/story_crawl.h"

namespace {
std::atomic<long> g_allocs{0};
}

// Not inlined: the compiler would otherwise see malloc's pointer from new meet delete (or free
// meet new's pointer) and take this matched pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
    ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace mg;

class Counter : public Clip {
  public:
    explicit Counter(const ClipInit& i) : Clip(i) {
        for (int f = 1; f <= totalFrames(); ++f)
            addFrameScript(f, [this] { ++m_calls; });
    }
    long m_calls = 0;
};

struct Fixture {
    ContentLibrary lib;
    ClassRegistry reg;
    NullPlatform platform;
    std::unique_ptr<Player> player;
    Fixture() {
        ClipDef child;
        child.name = "Spinner";
        child.frames = 48;
        child.art.push_back(Shape{});
        ShapeKey first, last;
        first.frame = 1;
        first.w = first.h = 10;
        last.frame = 48;
        last.x = 100;
        last.w = last.h = 10;
        child.art.back().keys = {first, last};
        lib.addClip(child);
        ClipDef root;
        root.name = "Root";
        root.frames = 1;
        for (int i = 0; i < 100; ++i) {
            Placement p;
            p.depth = i + 1;
            p.name = std::string(1, 'c').append(std::to_string(i));
            p.clipClass = "Spinner";
            p.first = 1;
            p.last = 1;
            root.placements.push_back(p);
        }
        lib.addClip(root);
        lib.rootClass = "Root";
        reg.add<Counter>("Spinner");
        player = std::make_unique<Player>(platform, lib, reg);
        player->start();
    }
};

void BM_Tick100Clips(benchmark::State& state) {
    Fixture fx;
    for (int i = 0; i < 60; ++i)
        fx.player->tick(); // warm the buffers
    long allocsBefore = g_allocs.load();
    long ticks = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            fx.player->tick();
        ticks += 1000;
    }
    state.counters["allocs_per_tick"] = double(g_allocs.load() - allocsBefore) / double(ticks);
    state.counters["us_per_tick"] =
        benchmark::Counter(double(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Tick100Clips)->Unit(benchmark::kMillisecond);

void BM_Flush64Fields(benchmark::State& state) {
    std::string dir = "/tmp/mg-bench-" + std::to_string(getpid());
    FileStorage files(dir);
    struct FilePlatform : NullPlatform {
        FileStorage* fs;
        std::optional<std::string> storageRead(const std::string& n) override { return fs->read(n); }
        bool storageWrite(const std::string& n, const std::string& t) override { return fs->write(n, t); }
    } platform;
    platform.fs = &files;
    StoreManager stores(platform);
    SaveRecord sd;
    sd.open(stores);
    sd.initialise();
    int n = 0;
    for (auto _ : state) {
        sd.set("totalfails", ++n);
        sd.flush();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Flush64Fields)->Unit(benchmark::kMicrosecond);

// Opening a record with many names the game does not know: the cost must grow with the size of
// the record, not with its square (the per-key time stays flat from 10k to 60k keys).
void BM_OpenRecordWithUnknownNames(benchmark::State& state) {
    std::string text = "{";
    for (int i = 0; i < state.range(0); ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"totalfails\":1}";
    NullPlatform platform;
    platform.storage["Marrowgate"] = text;
    for (auto _ : state) {
        LocalStore store(platform, "Marrowgate");
        benchmark::DoNotOptimize(store.number("totalfails"));
    }
    state.counters["per key"] = benchmark::Counter(double(state.range(0)) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenRecordWithUnknownNames)->Arg(10000)->Arg(30000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The whole reachability proof: one crawl of every label, button, medal and painting, from a
// fresh launch. Its goal is under a second.
void BM_StoryCrawlWithSecrets(benchmark::State& state) {
    for (auto _ : state) {
        GameHarness h;
        h.untilFrame(19);
        std::vector<StoryFind> finds;
        auto edges = crawlStory(h, 1400, &finds);
        benchmark::DoNotOptimize(edges.size() + finds.size());
    }
}
BENCHMARK(BM_StoryCrawlWithSecrets)->Unit(benchmark::kMillisecond);

// The frame of a content set with the most geometry: every root label (or, with none, the root
// from its start) played for a while, each frame's draw list measured. Found once per set; the
// benchmark then draws that frame again and again.
struct Busiest {
    std::string label; // empty: from the start
    int ticks = 0;
    size_t points = 0, items = 0;
};

HostOptions contentOptions(const std::string& contentDir) {
    HostOptions o;
    o.headless = true;
    o.contentDir = contentDir;
    return o;
}

const Busiest& busiestFrame(const std::string& contentDir) {
    static std::map<std::string, Busiest> found;
    auto it = found.find(contentDir);
    if (it != found.end()) return it->second;
    Busiest b;
    GameHarness h(contentOptions(contentDir));
    std::vector<std::string> labels;
    for (auto& [label, frame] : h.player().root()->def().labels)
        labels.push_back(label);
    if (labels.empty()) labels.push_back("");
    for (const std::string& label : labels) {
        if (!label.empty()) h.player().root()->gotoAndPlay(label);
        for (int t = 0; t < 150; ++t) {
            h.tick();
            h.player().draw();
            const DrawList& d = h.player().drawList();
            if (d.points.size() > b.points) b = Busiest{label, t + 1, d.points.size(), d.items.size()};
        }
    }
    return found[contentDir] = b;
}

void drawBusiest(benchmark::State& state, const std::string& contentDir) {
    const Busiest& b = busiestFrame(contentDir);
    GameHarness h(contentOptions(contentDir));
    if (!b.label.empty()) h.player().root()->gotoAndPlay(b.label);
    h.tick(b.ticks);
    for (int i = 0; i < 10; ++i)
        h.player().draw(); // warm the buffers
    long allocsBefore = g_allocs.load();
    long draws = 0;
    for (auto _ : state) {
        h.player().draw();
        ++draws;
    }
    state.SetLabel((b.label.empty() ? "frame" : b.label) + " +" + std::to_string(b.ticks));
    state.counters["allocs_per_draw"] = double(g_allocs.load() - allocsBefore) / double(draws);
    state.counters["items"] = double(h.player().drawList().items.size());
    state.counters["points"] = double(h.player().drawList().points.size() / 2);
}

// The game's own content.
void BM_DrawBusiestFrame(benchmark::State& state) { drawBusiest(state, ""); }
BENCHMARK(BM_DrawBusiestFrame)->Unit(benchmark::kMicrosecond);

// The engine's demo: a rigged figure with its parts, props, particles and a shake.
void BM_DrawBusiestDemoFrame(benchmark::State& state) {
    drawBusiest(state, std::string(MG_SOURCE_DIR) + "/content/fixtures/demo");
}
BENCHMARK(BM_DrawBusiestDemoFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
