/*
 * Turns a note into samples. start() converts an instrument's milliseconds, cents and hertz into
 * per-sample steps, and render() then runs them: the oscillator gives a raw value, the low-pass
 * and high-pass shape it, and the envelope and level scale it before it is added to the buffer.
 * After each sample stepEnvelope() moves the stage on, and the stage Off ends the note. The filter
 * memory, phases and envelope live in the voice, so a note can be rendered in blocks of any size.
 */
#include "runtime/audio/voice.h"

#include <algorithm>
#include <cmath>

namespace mg::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The correction that takes the step out of a square or saw edge, so high notes do not alias.
double polyBlep(double t, double dt) {
    // The correction rises from -1 to 0 in the step after the edge and from 0 to 1 in the step
    // before it. With dt 0.1, t = 0.05 gives -0.25 and t = 0.95 gives 0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// At least 1, because start() divides by the result: 10 ms at 48000 Hz is 480 samples, 0 ms is 1.
int64_t samplesOf(float ms, int rate) { return std::max<int64_t>(1, std::llround(double(ms) * rate / 1000)); }

} // namespace

const char* waveName(Wave w) {
    switch (w) {
    case Wave::Sine:
        return "sine";
    case Wave::Square:
        return "square";
    case Wave::Triangle:
        return "triangle";
    case Wave::Saw:
        return "saw";
    case Wave::Noise:
        return "noise";
    }
    return "sine";
}

bool waveByName(const std::string& name, Wave& out) {
    for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise})
        if (name == waveName(w)) {
            out = w;
            return true;
        }
    return false;
}

float midiToHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }

float fastSine(double cycles) {
    // The parabola y peaks at 1 a quarter cycle in, and the last line bends it towards a sine:
    // 0.125 cycles gives y = 0.75, then 0.708, where the sine is 0.707.
    double x = cycles - std::floor(cycles + 0.5); // -0.5 .. 0.5
    double y = 8 * x - 16 * x * std::fabs(x);
    return static_cast<float>(0.225 * (y * std::fabs(y) - y) + y);
}

void ToneVoice::start(const Instrument& inst, float hz, float level, int64_t gate, int rate) {
    // The instrument is kept by pointer and read while the note plays, so it must outlive the
    // note.
    m_inst = &inst;
    m_rate = rate;
    m_stage = Stage::Attack;
    m_phase = m_phase2 = 0;
    m_dt = double(hz) / rate;
    // A factor of exactly 1 switches the second oscillator off in render().
    m_detune = inst.detuneCents != 0 ? std::pow(2.0, inst.detuneCents / 1200.0) : 1;
    // Glide is in semitones per second: 12 doubles the pitch in one second.
    m_glidePerSample = inst.glide != 0 ? std::pow(2.0, inst.glide / 12.0 / rate) : 1;
    m_env = 0;
    m_attackStep = 1.0f / samplesOf(inst.attackMs, rate);
    m_decayStep = (1 - inst.sustain) / samplesOf(inst.decayMs, rate);
    // Measured from full level, so a release from 0.5 lasts half of releaseMs.
    m_releaseStep = 1.0f / samplesOf(inst.releaseMs, rate);
    m_level = inst.gain * level;
    m_gate = std::max<int64_t>(1, gate);
    m_time = 0;
    m_vibDepth = static_cast<float>(inst.vibratoCents * std::log(2.0) / 1200);
    m_vibStep = inst.vibratoHz / rate;
    m_vibPhase = 0;
    m_vibDelay = inst.vibratoDelayMs > 0 ? samplesOf(inst.vibratoDelayMs, rate) : 0;
    // A coefficient of 1 bypasses the low-pass and 0 bypasses the high-pass.
    m_lpA = inst.cutoffHz > 0 ? static_cast<float>(1 - std::exp(-kTwoPi * inst.cutoffHz / rate)) : 1;
    m_hpA = inst.highpassHz > 0 ? static_cast<float>(1 / (1 + kTwoPi * inst.highpassHz / rate)) : 0;
    m_lp1 = m_lp2 = m_hpIn = m_hpOut = 0;
    static uint64_t started = 0;
    m_age = ++started;
}

float ToneVoice::oscillator(double& phase, double dt) {
    double t = phase;
    float v = 0;
    switch (m_inst->wave) {
    case Wave::Sine:
        v = fastSine(t);
        break;
    case Wave::Triangle:
        v = static_cast<float>(t < 0.5 ? 4 * t - 1 : 3 - 4 * t);
        break;
    case Wave::Saw:
        v = static_cast<float>(2 * t - 1 - polyBlep(t, dt));
        break;
    case Wave::Square: {
        double duty = m_inst->duty;
        double s = t < duty ? 1 : -1;
        s += polyBlep(t, dt);
        // Shifts the phase so that the falling edge at `duty` lands on a wrap, where polyBlep
        // expects it.
        double u = t + 1 - duty;
        s -= polyBlep(u - std::floor(u), dt);
        v = static_cast<float>(s);
        break;
    }
    case Wave::Noise:
        m_noise = m_noise * 1664525u + 1013904223u;
        v = static_cast<float>((m_noise >> 8) * (2.0 / 16777216.0) - 1.0);
        break;
    }
    phase += dt;
    if (phase >= 1) phase -= std::floor(phase);
    return v;
}

void ToneVoice::stepEnvelope() {
    // The gate can run out during attack or decay too; the release then starts from the level
    // reached so far.
    if (m_gate > 0 && --m_gate == 0 && m_stage != Stage::Release) m_stage = Stage::Release;
    switch (m_stage) {
    case Stage::Attack:
        m_env += m_attackStep;
        if (m_env >= 1) {
            m_env = 1;
            m_stage = Stage::Decay;
        }
        break;
    case Stage::Decay:
        m_env -= m_decayStep;
        if (m_env <= m_inst->sustain) {
            m_env = m_inst->sustain;
            // With a sustain of 0 the note ends here instead of holding silence until its gate
            // closes.
            m_stage = m_env > 0 ? Stage::Sustain : Stage::Off;
        }
        break;
    case Stage::Sustain:
        break;
    case Stage::Release:
        m_env -= m_releaseStep;
        if (m_env <= 0) {
            m_env = 0;
            m_stage = Stage::Off;
        }
        break;
    case Stage::Off:
        break;
    }
}

void ToneVoice::render(float* out, int n, float gain) {
    const float level = m_level * gain;
    for (int i = 0; i < n && m_stage != Stage::Off; ++i) {
        double dt = m_dt;
        if (m_vibDepth > 0 && m_time >= uint64_t(m_vibDelay)) {
            dt *= 1 + m_vibDepth * fastSine(m_vibPhase);
            m_vibPhase += m_vibStep;
            if (m_vibPhase >= 1) m_vibPhase -= 1;
        }
        float v = oscillator(m_phase, dt);
        if (m_detune != 1) v = 0.5f * (v + oscillator(m_phase2, dt * m_detune));
        m_dt *= m_glidePerSample;
        if (m_dt > 0.45) m_dt = 0.45; // a glide never climbs past what the mix can play
        if (m_lpA < 1) {
            m_lp1 += m_lpA * (v - m_lp1);
            m_lp2 += m_lpA * (m_lp1 - m_lp2);
            v = m_lp2;
        }
        if (m_hpA > 0) {
            float hp = m_hpA * (m_hpOut + v - m_hpIn);
            m_hpIn = v;
            m_hpOut = hp;
            v = hp;
        }
        // The envelope is applied before it steps, so the first sample of a note is silent.
        out[i] += v * m_env * level;
        stepEnvelope();
        ++m_time;
    }
}

void ToneVoice::skip(int64_t n) {
    // A note skipped over is over: the music picks up with the next one.
    if (n > 0) m_stage = Stage::Off;
}

} // namespace mg::audio
