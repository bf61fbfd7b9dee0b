#include "runtime/audio/sfxr.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mg::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kOversample = 8;    // the wave is computed eight times a sample and averaged
constexpr int kPhaserSize = 1024; // the phaser's delay line, in oversampled steps
constexpr float kLevel = 0.4f;    // output level per unit of `volume`

const std::pair<const char*, SfxrWave> kWaves[] = {
    {"Square", SfxrWave::Square}, {"Sawtooth", SfxrWave::Sawtooth}, {"Sine", SfxrWave::Sine},
    {"Noise", SfxrWave::Noise},   {"Triangle", SfxrWave::Triangle},
};

// A small generator of its own, so the same seed gives the same noise on every host.
struct Noise {
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) * (2.0 / 16777216.0) - 1.0);
    }
};

// The state of one rendering. `restart` is what the repeat resets: the pitch, the duty and the
// arpeggio, not the envelope, the filters or the phaser.
class Synth {
  public:
    Synth(const SfxrParams& p, uint32_t seed) : m_p(p), m_noise{seed ? seed : 1} {
        restart();
        m_lpWidth = std::pow(p.lpFilterCutoff, 3.0f) * 0.1f;
        m_lpWidthChange = 1 + p.lpFilterCutoffSweep * 0.0001f;
        m_lpDamp = std::min(0.8f, 5 / (1 + std::pow(p.lpFilterResonance, 2.0f) * 20) * (0.01f + m_lpWidth));
        m_hp = std::pow(p.hpFilterCutoff, 2.0f) * 0.1f;
        m_hpChange = 1 + p.hpFilterCutoffSweep * 0.0003f;
        m_vibratoSpeed = std::pow(p.vibratoSpeed, 2.0f) * 0.01f;
        m_vibratoDepth = p.vibratoDepth * 0.5f;
        m_stageLength = {lengthOf(p.attackTime), lengthOf(p.sustainTime), lengthOf(p.decayTime)};
        m_phaserOffset = std::pow(p.phaserOffset, 2.0f) * 1020 * (p.phaserOffset < 0 ? -1 : 1);
        m_phaserChange = std::pow(p.phaserSweep, 2.0f) * (p.phaserSweep < 0 ? -1 : 1);
        m_phaserTap = std::min(kPhaserSize - 1, std::abs(static_cast<int>(m_phaserOffset)));
        m_repeatLimit =
            p.repeatSpeed == 0 ? 0 : static_cast<int>(std::pow(1 - p.repeatSpeed, 2.0f) * 20000 + 32);
        refillNoise();
    }

    // The samples; with `lengthOnly`, only how many there are (the wave is not computed).
    Pcm run(bool lengthOnly, int64_t* count) {
        Pcm out;
        out.rate = kSfxrRate;
        int64_t made = 0;
        const float gain = kLevel * m_p.volume / kOversample;
        while (true) {
            if (m_repeatLimit && ++m_repeatTime >= m_repeatLimit) {
                m_repeatTime = 0;
                restart();
            }
            if (m_arpLimit && ++m_arpTime >= m_arpLimit) {
                m_arpLimit = 0;
                m_period *= m_arpFactor;
            }
            m_slide += m_slideChange;
            m_period *= m_slide;
            bool last = false;
            if (m_period > m_maxPeriod) {
                m_period = m_maxPeriod;
                if (m_p.minFrequency > 0) last = true; // the pitch fell to its floor: the effect ends
            }
            double period = m_period;
            if (m_vibratoDepth > 0) {
                m_vibratoPhase += m_vibratoSpeed;
                period = m_period * (1 + std::sin(m_vibratoPhase) * m_vibratoDepth);
            }
            const int steps = std::max(8, static_cast<int>(period));
            m_duty = std::clamp(m_duty + m_dutyChange, 0.0f, 0.5f);
            if (++m_stageTime > m_stageLength[m_stage]) {
                m_stageTime = 0;
                if (++m_stage == 3) break;
            }
            if (lengthOnly) {
                ++made;
                if (last) break;
                continue;
            }
            float env = envelope();
            m_phaserOffset += m_phaserChange;
            m_phaserTap = std::min(kPhaserSize - 1, std::abs(static_cast<int>(m_phaserOffset)));
            if (m_hpChange != 0) m_hp = std::clamp(m_hp * m_hpChange, 0.00001f, 0.1f);

            float sum = 0;
            for (int k = 0; k < kOversample; ++k) {
                if (++m_phase >= steps) {
                    m_phase %= steps;
                    if (m_p.waveForm == SfxrWave::Noise) refillNoise();
                }
                float v = wave(static_cast<float>(m_phase) / steps, steps);
                // Low-pass: a resonant second-order follower; fully open passes the wave through.
                float before = m_lp;
                m_lpWidth = std::clamp(m_lpWidth * m_lpWidthChange, 0.0f, 0.1f);
                if (m_p.lpFilterCutoff != 1) {
                    m_lpVelocity += (v - m_lp) * m_lpWidth;
                    m_lpVelocity -= m_lpVelocity * m_lpDamp;
                } else {
                    m_lp = v;
                    m_lpVelocity = 0;
                }
                m_lp += m_lpVelocity;
                // High-pass: what the low-pass output changes by, leaking away.
                m_hpOut += m_lp - before;
                m_hpOut -= m_hpOut * m_hp;
                v = m_hpOut;
                // Phaser: the signal plus itself a little earlier.
                m_phaser[m_phaserAt & (kPhaserSize - 1)] = v;
                v += m_phaser[(m_phaserAt - m_phaserTap + kPhaserSize) & (kPhaserSize - 1)];
                m_phaserAt = (m_phaserAt + 1) & (kPhaserSize - 1);
                sum += v * env;
            }
            out.samples.push_back(std::clamp(sum * gain, -1.0f, 1.0f));
            ++made;
            if (last) break;
        }
        if (count) *count = made;
        return out;
    }

  private:
    static int lengthOf(float t) { return static_cast<int>(t * t * 100000); }

    void restart() {
        m_period = 100.0 / (double(m_p.baseFrequency) * m_p.baseFrequency + 0.001);
        m_maxPeriod = 100.0 / (double(m_p.minFrequency) * m_p.minFrequency + 0.001);
        m_slide = 1.0 - std::pow(double(m_p.slide), 3.0) * 0.01;
        m_slideChange = -std::pow(double(m_p.deltaSlide), 3.0) * 0.000001;
        m_duty = 0.5f - m_p.squareDuty * 0.5f;
        m_dutyChange = -m_p.dutySweep * 0.00005f;
        m_arpFactor = m_p.changeAmount >= 0 ? 1.0 - std::pow(double(m_p.changeAmount), 2.0) * 0.9
                                            : 1.0 + std::pow(double(m_p.changeAmount), 2.0) * 10;
        m_arpTime = 0;
        m_arpLimit =
            m_p.changeSpeed == 1 ? 0 : static_cast<int>(std::pow(1 - m_p.changeSpeed, 2.0f) * 20000 + 32);
    }

    float envelope() const {
        const float t = static_cast<float>(m_stageTime);
        const int len = m_stageLength[m_stage];
        switch (m_stage) {
        case 0:
            return len > 0 ? t / len : 1;
        case 1:
            return len > 0 ? 1 + (1 - t / len) * 2 * m_p.sustainPunch : 1 + 2 * m_p.sustainPunch;
        default:
            return len > 0 ? 1 - t / len : 0;
        }
    }

    float wave(float at, int steps) const {
        switch (m_p.waveForm) {
        case SfxrWave::Square:
            return at < m_duty ? 0.5f : -0.5f;
        case SfxrWave::Sawtooth:
            return 1 - at * 2;
        case SfxrWave::Sine:
            return static_cast<float>(std::sin(at * 2 * kPi));
        case SfxrWave::Triangle:
            return at < 0.5f ? at * 4 - 1 : 3 - at * 4;
        case SfxrWave::Noise:
            return m_noiseTable[static_cast<size_t>(m_phase * 32 / steps) & 31];
        }
        return 0;
    }

    void refillNoise() {
        for (float& n : m_noiseTable)
            n = m_noise.next();
    }

    const SfxrParams& m_p;
    Noise m_noise;
    std::array<float, 32> m_noiseTable{};
    double m_period = 0, m_maxPeriod = 0, m_slide = 1, m_slideChange = 0, m_arpFactor = 1;
    double m_vibratoPhase = 0;
    float m_vibratoSpeed = 0, m_vibratoDepth = 0;
    float m_duty = 0.5f, m_dutyChange = 0;
    int m_arpTime = 0, m_arpLimit = 0, m_repeatTime = 0, m_repeatLimit = 0;
    int m_phase = 0;
    std::array<int, 3> m_stageLength{};
    int m_stage = 0, m_stageTime = 0;
    float m_lp = 0, m_lpVelocity = 0, m_lpWidth = 0, m_lpWidthChange = 1, m_lpDamp = 0;
    float m_hp = 0, m_hpChange = 1, m_hpOut = 0;
    std::array<float, kPhaserSize> m_phaser{};
    int m_phaserAt = 0, m_phaserTap = 0;
    float m_phaserOffset = 0, m_phaserChange = 0;
};

} // namespace

const std::vector<SfxrField>& sfxrFields() {
    static const std::vector<SfxrField> kFields = {
        {"attackTime", &SfxrParams::attackTime},
        {"sustainTime", &SfxrParams::sustainTime},
        {"sustainPunch", &SfxrParams::sustainPunch},
        {"decayTime", &SfxrParams::decayTime},
        {"baseFrequency", &SfxrParams::baseFrequency},
        {"minFrequency", &SfxrParams::minFrequency},
        {"slide", &SfxrParams::slide},
        {"deltaSlide", &SfxrParams::deltaSlide},
        {"vibratoDepth", &SfxrParams::vibratoDepth},
        {"vibratoSpeed", &SfxrParams::vibratoSpeed},
        {"changeAmount", &SfxrParams::changeAmount},
        {"changeSpeed", &SfxrParams::changeSpeed},
        {"squareDuty", &SfxrParams::squareDuty},
        {"dutySweep", &SfxrParams::dutySweep},
        {"repeatSpeed", &SfxrParams::repeatSpeed},
        {"phaserOffset", &SfxrParams::phaserOffset},
        {"phaserSweep", &SfxrParams::phaserSweep},
        {"lpFilterCutoff", &SfxrParams::lpFilterCutoff},
        {"lpFilterCutoffSweep", &SfxrParams::lpFilterCutoffSweep},
        {"lpFilterResonance", &SfxrParams::lpFilterResonance},
        {"hpFilterCutoff", &SfxrParams::hpFilterCutoff},
        {"hpFilterCutoffSweep", &SfxrParams::hpFilterCutoffSweep},
        {"volume", &SfxrParams::volume},
    };
    return kFields;
}

const char* sfxrWaveName(SfxrWave w) {
    for (auto& [name, wave] : kWaves)
        if (wave == w) return name;
    return "Square";
}

std::string readSfxr(const nlohmann::json& j, SfxrParams& out) {
    if (!j.is_object()) return "an sfxr parameter set must be an object";
    const nlohmann::json& props = j.contains("properties") ? j["properties"] : j;
    if (!props.is_object()) return "\"properties\" must be an object";
    if (j.contains("version") && (!j["version"].is_number_integer() || j["version"].get<int>() != 1))
        return "only version 1 of the sfxr file is known";
    for (auto& item : props.items()) {
        const std::string& key = item.key();
        const nlohmann::json& v = item.value();
        if (key == "waveForm") {
            if (!v.is_string()) return "\"waveForm\" must be a wave's name";
            std::string name = v.get<std::string>();
            auto it =
                std::find_if(std::begin(kWaves), std::end(kWaves), [&](auto& w) { return name == w.first; });
            if (it == std::end(kWaves))
                return "\"waveForm\" \"" + name + "\" is not Square, Sawtooth, Sine, Noise or Triangle";
            out.waveForm = it->second;
            continue;
        }
        auto& fields = sfxrFields();
        auto f = std::find_if(fields.begin(), fields.end(), [&](auto& x) { return key == x.key; });
        if (f == fields.end()) return "unknown key \"" + key + "\"";
        if (!v.is_number() || !std::isfinite(v.get<double>())) return "\"" + key + "\" must be a number";
        double x = v.get<double>();
        if (x < -1 || x > 1) return "\"" + key + "\" " + v.dump() + " is outside -1 to 1";
        out.*(f->member) = static_cast<float>(x);
    }
    return {};
}

nlohmann::json writeSfxr(const SfxrParams& p) {
    nlohmann::json props = nlohmann::json::object();
    for (auto& f : sfxrFields())
        props[f.key] = p.*(f.member);
    props["waveForm"] = sfxrWaveName(p.waveForm);
    return {{"properties", props}, {"version", 1}};
}

Pcm renderSfxr(const SfxrParams& p, uint32_t seed) { return Synth(p, seed).run(false, nullptr); }

int64_t sfxrLength(const SfxrParams& p) {
    int64_t n = 0;
    Synth(p, 1).run(true, &n);
    return n;
}

} // namespace mg::audio
