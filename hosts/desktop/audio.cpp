#include "hosts/desktop/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mg::desktop {

namespace {

constexpr int kRate = 22050;     // generated tones need no more
constexpr int kMixChannels = 24; // sounds that overlap at most
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

Wave waveOf(const std::string& name) {
    static const std::pair<const char*, Wave> kWaves[] = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
        {"saw", Wave::Saw},   {"noise", Wave::Noise},
    };
    for (auto& [n, w] : kWaves)
        if (name == n) return w;
    return Wave::Sine;
}

} // namespace

std::vector<int16_t> synthesize(const SoundDef& sound, int rate) {
    const int n = std::max(0, static_cast<int>(int64_t(sound.durationMs) * rate / 1000));
    std::vector<int16_t> out(n);
    if (n == 0 || rate <= 0) return out;
    const Wave wave = waveOf(sound.wave);
    const double gain = std::clamp(static_cast<double>(sound.gain), 0.0, 1.0);
    const double f0 = std::max(0.0f, sound.freq), f1 = sound.freq2 > 0 ? sound.freq2 : f0;
    const int fade = std::min(n / 2, std::max(1, rate / 200)); // 5 ms, or half of a shorter sound
    double phase = 0;                                          // in cycles
    uint32_t noise = 0x9E3779B9u;
    double held = 0;
    for (int i = 0; i < n; ++i) {
        double u = n > 1 ? double(i) / (n - 1) : 0;
        double f = f0 + (f1 - f0) * u;
        double frac = phase - std::floor(phase);
        double v = 0;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(2 * kPi * frac);
            break;
        case Wave::Square:
            v = frac < 0.5 ? 1 : -1;
            break;
        case Wave::Triangle:
            v = frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac;
            break;
        case Wave::Saw:
            v = 2 * frac - 1;
            break;
        case Wave::Noise:
            // A new random value each half period, so the frequency still colours the noise.
            if (i == 0 || std::floor(phase * 2) != std::floor((phase - f / rate) * 2)) {
                noise = noise * 1664525u + 1013904223u;
                held = (noise >> 8) / double(1 << 24) * 2 - 1;
            }
            v = held;
            break;
        }
        double env = 1;
        if (i < fade) env = double(i) / fade;
        if (n - 1 - i < fade) env = std::min(env, double(n - 1 - i) / fade);
        out[i] = static_cast<int16_t>(std::lround(std::clamp(v * gain * env, -1.0, 1.0) * 32767));
        phase += f / rate;
    }
    return out;
}

Audio::~Audio() { close(); }

void Audio::openAsync() {
    if (m_state.load() != State::Closed) return;
    m_state = State::Opening;
    m_opener = SDL_CreateThread(
        [](void* self) {
            static_cast<Audio*>(self)->openDevice();
            return 0;
        },
        "audio-open", this);
    if (!m_opener) openDevice();
}

void Audio::joinOpener() {
    if (!m_opener) return;
    SDL_WaitThread(m_opener, nullptr);
    m_opener = nullptr;
}

void Audio::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_state = State::Failed;
        return;
    }
    int channels = 1;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) != 0) {
        SDL_Log("marrowgate: no audio device (%s); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_state = State::Failed;
        return;
    }
    if (!Mix_QuerySpec(&m_rate, &m_format, &channels) || m_format != AUDIO_S16SYS) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_state = State::Failed;
        return;
    }
    m_channels = std::max(1, channels);
    Mix_AllocateChannels(kMixChannels);
    m_state = State::Open; // publishes what was set above to the game's thread
}

bool Audio::open() {
    openAsync();
    joinOpener();
    return poll();
}

bool Audio::poll() {
    if (m_setUp) return true;
    if (m_state.load() != State::Open) return false;
    joinOpener();
    m_owner.assign(kMixChannels, 0);
    m_setUp = true;
    setVolume(m_volume);
    if (m_sounds)
        for (auto& [name, def] : *m_sounds)
            toneFor(def);
    return true;
}

void Audio::close() {
    joinOpener();
    bool wasOpen = m_state.load() == State::Open;
    m_state = State::Closed;
    m_setUp = false;
    m_sounds = nullptr;
    if (!wasOpen) return;
    Mix_HaltChannel(-1);
    for (auto& [name, tone] : m_tones)
        if (tone->chunk) Mix_FreeChunk(tone->chunk);
    m_tones.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Audio::Tone* Audio::toneFor(const SoundDef& sound) {
    auto it = m_tones.find(sound.name);
    if (it != m_tones.end()) return it->second.get();
    auto tone = std::make_unique<Tone>();
    std::vector<int16_t> mono = synthesize(sound, m_rate);
    tone->bytes.resize(mono.size() * m_channels * sizeof(int16_t));
    auto* dst = reinterpret_cast<int16_t*>(tone->bytes.data());
    for (size_t i = 0; i < mono.size(); ++i)
        for (int c = 0; c < m_channels; ++c)
            dst[i * m_channels + c] = mono[i];
    if (!tone->bytes.empty())
        tone->chunk = Mix_QuickLoad_RAW(tone->bytes.data(), static_cast<Uint32>(tone->bytes.size()));
    return m_tones.emplace(sound.name, std::move(tone)).first->second.get();
}

void Audio::prepare(const std::map<std::string, SoundDef>& sounds) {
    m_sounds = &sounds;
    if (!m_setUp) {
        poll();
        return;
    }
    for (auto& [name, def] : sounds)
        toneFor(def);
}

void Audio::play(int channel, const SoundDef& sound) {
    if (!poll()) return;
    Tone* tone = toneFor(sound);
    if (!tone->chunk) return;
    int mc = Mix_PlayChannel(-1, tone->chunk, 0);
    if (mc >= 0 && mc < static_cast<int>(m_owner.size())) m_owner[mc] = channel;
}

void Audio::stop(int channel) {
    if (!poll() || channel <= 0) return;
    for (size_t mc = 0; mc < m_owner.size(); ++mc) {
        if (m_owner[mc] != channel) continue;
        m_owner[mc] = 0;
        Mix_HaltChannel(static_cast<int>(mc));
    }
}

void Audio::stopAll() {
    if (!poll()) return;
    Mix_HaltChannel(-1);
    std::fill(m_owner.begin(), m_owner.end(), 0);
}

void Audio::setVolume(double volume) {
    m_volume = std::clamp(volume, 0.0, 1.0);
    if (!poll()) return;
    Mix_MasterVolume(static_cast<int>(std::lround(m_volume * MIX_MAX_VOLUME)));
}

int Audio::playingCount() { return poll() ? Mix_Playing(-1) : 0; }

} // namespace mg::desktop
