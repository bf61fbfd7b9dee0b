// The synthesizer's cost: one second of the mix with the densest song (six tracks) and eight
// effects sounding over it, rendered 512 samples at a time as the desktop's device asks for them.
// Counters: `core_pct`, the share of one core a second of that mix takes (aim: at most 1 %), and
// `worst_block_ms` against `deadline_ms`, the longest any 512-sample block took beside the
// 10.7 ms the device gives it (a block later than that is an underrun).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

#include "content/loader.h"
#include "hosts/common/session.h"
#include "runtime/audio/engine.h"

namespace {

using namespace mg;

const ContentLibrary& library() {
    static ContentLibrary lib;
    static bool loaded = content::loadFolder(defaultContentDir(), lib).errors.empty();
    if (!loaded) std::abort();
    return lib;
}

// The busiest moment: a full song under a burst of effects, each started again as it ends.
void busy(audio::Engine& e, int& channel) {
    const ContentLibrary& lib = library();
    e.play(++channel, *lib.sound("musEndEpic"));
    for (const char* fx : {"sfxExplosion", "sfxCrash", "sfxWhooshBig", "sfxAlarm", "sfxFootstep", "sfxSplash",
                           "sfxLaserBeam", "sfxSiren"})
        e.play(++channel, *lib.sound(fx));
}

void BM_MixOneSecondOfTheBusiestScene(benchmark::State& state) {
    constexpr int kBlock = 512;
    audio::Engine e;
    int channel = 0;
    busy(e, channel);
    std::vector<float> out(kBlock);
    double worst = 0;
    int blocks = 0;
    for (auto _ : state) {
        for (int done = 0; done < audio::kMixRate; done += kBlock) {
            if (e.voices() < 9) busy(e, channel); // keep it busy: effects that ended start again
            auto t0 = std::chrono::steady_clock::now();
            e.render(out.data(), kBlock);
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, ms);
            ++blocks;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["core_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["worst_block_ms"] = worst;
    state.counters["deadline_ms"] = 1000.0 * kBlock / audio::kMixRate;
}
BENCHMARK(BM_MixOneSecondOfTheBusiestScene)->Unit(benchmark::kMillisecond);

// Making every effect of the library ready (what the desktop spreads over its first frames).
void BM_PrepareTheLibrary(benchmark::State& state) {
    for (auto _ : state) {
        audio::SoundBank bank(audio::kMixRate);
        for (auto& [name, def] : library().sounds())
            benchmark::DoNotOptimize(bank.get(def));
    }
}
BENCHMARK(BM_PrepareTheLibrary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
