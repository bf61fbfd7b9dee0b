// One note of an instrument: an oscillator (band-limited square and saw), an ADSR envelope,
// vibrato, a pitch glide, a two-pole low-pass and a one-pole high-pass. Cheap enough to run live
// for every note of the music.
#pragma once
#include <cstdint>

#include "runtime/audio/music.h"

namespace mg::audio {

class ToneVoice {
  public:
    // `gate` samples until the key is let go; then the release.
    void start(const Instrument& inst, float hz, float level, int64_t gate, int rate);
    void release() { m_gate = 0; }
    bool active() const { return m_stage != Stage::Off; }
    // Adds `n` samples of the note to `out`, times `gain`.
    void render(float* out, int n, float gain);
    // Moves on `n` samples without sound.
    void skip(int64_t n);
    uint64_t age() const { return m_age; }

  private:
    enum class Stage { Off, Attack, Decay, Sustain, Release };
    float oscillator(double& phase, double dt);
    void stepEnvelope();

    const Instrument* m_inst = nullptr;
    Stage m_stage = Stage::Off;
    double m_phase = 0, m_phase2 = 0, m_dt = 0, m_detune = 1;
    double m_glidePerSample = 1; // pitch factor per sample
    float m_env = 0, m_attackStep = 0, m_decayStep = 0, m_releaseStep = 0;
    float m_level = 1;
    int64_t m_gate = 0;
    uint64_t m_age = 0, m_time = 0;
    float m_vibDepth = 0, m_vibStep = 0, m_vibPhase = 0;
    int64_t m_vibDelay = 0;
    float m_lpA = 1, m_lp1 = 0, m_lp2 = 0, m_hpA = 0, m_hpIn = 0, m_hpOut = 0;
    uint32_t m_noise = 22222;
    int m_rate = 48000;
};

// sin(2 pi x) for any x, to about 0.1 %.
float fastSine(double cycles);

} // namespace mg::audio
