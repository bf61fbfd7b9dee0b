// The synthesizer on SDL's audio device (the dummy driver pulls samples as a real device does),
// and a game that stays silent without a device.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hosts/desktop/audio.h"

namespace mg::desktop {
namespace {

SoundDef tone(const char* name, float freq, int ms) {
    SoundDef s;
    s.name = name;
    s.freq = freq;
    s.durationMs = ms;
    return s;
}

TEST(Audio, TheDevicePullsTheMixAndTheGameSteersIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio a;
    ASSERT_TRUE(a.open());
    EXPECT_EQ(a.bufferSamples(), 512);
    SoundDef chime = tone("paintingpress", 880, 600), hum = tone("hum", 110, 2000);
    a.play(1, chime);
    a.play(2, hum);
    a.play(3, chime); // the same sound again opens another channel
    EXPECT_EQ(a.playingCount(), 3);
    a.setVolume(0.5);
    EXPECT_EQ(a.volume(), 0.5);
    a.stopAll();
    EXPECT_EQ(a.volume(), 0.5) << "stopping leaves the volume alone";
    // The device keeps asking for samples; the stopped voices fade out and are gone.
    uint64_t before = a.callbacks();
    for (int i = 0; i < 200 && (a.callbacks() < before + 3 || a.playingCount() > 0); ++i)
        SDL_Delay(5);
    EXPECT_GE(a.callbacks(), before + 3);
    EXPECT_EQ(a.playingCount(), 0);
    a.close();
}

TEST(Audio, WithoutADeviceEverythingIsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio a;
    EXPECT_FALSE(a.open());
    EXPECT_FALSE(a.enabled());
    SoundDef chime = tone("c", 880, 100);
    a.play(1, chime);
    a.setVolume(1);
    a.stopAll();
    EXPECT_EQ(a.playingCount(), 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace
} // namespace mg::desktop
