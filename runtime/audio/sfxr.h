// Sound effects from the sfxr parameter set: one wave through an envelope, a frequency slide,
// vibrato, an arpeggio step, duty sweep, repeat, a phaser and low- and high-pass filters. The
// parameters and their meaning are those of the sfxr family of tools, so an effect designed in
// one of them (sfxr-qt saves them as .sfxj JSON) sounds here as it did there.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/audio/pcm.h"

namespace mg::audio {

// The rate sfxr's time constants are counted in.
constexpr int kSfxrRate = 44100;

enum class SfxrWave { Square, Sawtooth, Sine, Noise, Triangle };

// Every value is on the tools' slider scale: 0 to 1, or -1 to 1 for the signed ones.
struct SfxrParams {
    SfxrWave waveForm = SfxrWave::Square;
    float attackTime = 0, sustainTime = 0.3f, sustainPunch = 0, decayTime = 0.4f;
    float baseFrequency = 0.3f, minFrequency = 0, slide = 0, deltaSlide = 0;
    float vibratoDepth = 0, vibratoSpeed = 0;
    float changeAmount = 0, changeSpeed = 0;
    float squareDuty = 0, dutySweep = 0;
    float repeatSpeed = 0;
    float phaserOffset = 0, phaserSweep = 0;
    float lpFilterCutoff = 1, lpFilterCutoffSweep = 0, lpFilterResonance = 0;
    float hpFilterCutoff = 0, hpFilterCutoffSweep = 0;
    float volume = 0.5f;
};

struct SfxrField {
    const char* key; // as sfxr-qt writes it
    float SfxrParams::*member;
};
// Every number of the set, in the order sfxr-qt lists them.
const std::vector<SfxrField>& sfxrFields();
const char* sfxrWaveName(SfxrWave w);

// Reads a parameter set: either sfxr-qt's file ({"version": 1, "properties": {...}}) or the
// properties object alone. Keys left out keep their defaults. Returns an error naming the key,
// or empty. Values beyond -1..1 are refused; sfxr-qt's own randomiser writes small excursions
// below 0 on one-sided sliders, which are read as they are.
std::string readSfxr(const nlohmann::json& j, SfxrParams& out);
// sfxr-qt's file form, which it loads as it is.
nlohmann::json writeSfxr(const SfxrParams& p);

// Renders the effect at kSfxrRate, its level as the tools play it (a full-scale sine at the
// default volume peaks at 0.4). `seed` picks the noise.
Pcm renderSfxr(const SfxrParams& p, uint32_t seed = 1);
// How many samples renderSfxr makes, without making them.
int64_t sfxrLength(const SfxrParams& p);

} // namespace mg::audio
