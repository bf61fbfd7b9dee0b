// Generated tones and their playing through SDL_mixer (on SDL's dummy audio driver), and a game
// that stays silent without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "hosts/desktop/audio.h"

namespace mg::desktop {
namespace {

SoundDef tone(const char* name, float freq, float freq2, const char* wave, int ms, float gain) {
    SoundDef s;
    s.name = name;
    s.freq = freq;
    s.freq2 = freq2;
    s.wave = wave;
    s.durationMs = ms;
    s.gain = gain;
    return s;
}

// Upward zero crossings in [from, to): the frequency of that stretch, in cycles.
int crossings(const std::vector<int16_t>& v, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        n += v[i - 1] < 0 && v[i] >= 0;
    return n;
}

TEST(Synth, SteadyToneHasItsLengthPitchAndLevel) {
    auto v = synthesize(tone("a", 441, 0, "sine", 1000, 0.5f), 22050);
    ASSERT_EQ(v.size(), 22050u);
    EXPECT_NEAR(crossings(v, 0, v.size()), 441, 2);
    int16_t peak = 0;
    for (int16_t s : v)
        peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    EXPECT_NEAR(peak, 0.5 * 32767, 200);
    // Fades in and out: no click at either end.
    EXPECT_EQ(v.front(), 0);
    EXPECT_LT(std::abs(v.back()), 200);
}

TEST(Synth, GlideRisesFromFreqToFreq2) {
    auto v = synthesize(tone("g", 200, 800, "square", 1000, 0.3f), 20000);
    int first = crossings(v, 0, 2000), last = crossings(v, 18000, 20000); // a tenth of a second each
    EXPECT_NEAR(first, 23, 3);                                            // about 230 Hz over its first tenth
    EXPECT_NEAR(last, 77, 3);                                             // about 770 Hz over its last
}

TEST(Synth, EveryWaveStaysWithinItsGain) {
    for (const char* w : {"sine", "square", "triangle", "saw", "noise", "unknown"}) {
        auto v = synthesize(tone("w", 300, 0, w, 200, 0.25f), 22050);
        ASSERT_EQ(v.size(), 4410u) << w;
        int16_t peak = 0;
        long energy = 0;
        for (int16_t s : v) {
            peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
            energy += std::abs(s);
        }
        EXPECT_LE(peak, 0.25 * 32767 + 1) << w;
        EXPECT_GT(energy, 0) << w;
    }
    EXPECT_TRUE(synthesize(tone("z", 300, 0, "sine", 0, 0.3f), 22050).empty());
}

TEST(Audio, PlaysStopsAndSetsTheVolume) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio a;
    ASSERT_TRUE(a.open());
    SoundDef chime = tone("paintingpress", 880, 1320, "sine", 600, 0.3f);
    SoundDef hum = tone("hum", 110, 0, "saw", 2000, 0.2f);
    a.prepare({{chime.name, chime}, {hum.name, hum}});
    a.play(1, chime);
    a.play(2, hum);
    a.play(3, chime); // the same sound again opens another channel
    EXPECT_EQ(a.playingCount(), 3);
    a.stop(2);
    EXPECT_EQ(a.playingCount(), 2);
    a.stop(99); // not playing: nothing
    EXPECT_EQ(a.playingCount(), 2);
    a.setVolume(0.5);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    a.setVolume(0);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    a.stopAll();
    EXPECT_EQ(a.playingCount(), 0);
    EXPECT_EQ(Mix_MasterVolume(-1), 0); // stopping leaves the volume alone
}

TEST(Audio, WithoutADeviceEverythingIsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio a;
    EXPECT_FALSE(a.open());
    EXPECT_FALSE(a.enabled());
    SoundDef chime = tone("c", 880, 0, "sine", 100, 0.3f);
    a.prepare({{chime.name, chime}});
    a.play(1, chime);
    a.setVolume(1);
    a.stopAll();
    EXPECT_EQ(a.playingCount(), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
} // namespace mg::desktop
