/*
 * Plays the engine's sound through an SDL device that is opened on a helper thread, so the game
 * need not wait for it. The state goes from Closed to Opening and then to Open or Failed, and
 * calls that start, stop or count sounds return early unless it is Opening or Open. SDL's callback
 * pulls samples while the game's thread changes the voices, both under one lock. The helper thread
 * is joined by poll() once the device is open, or by close().
 */
#include "hosts/desktop/audio.h"

#include <algorithm>

#include "hosts/common/audio_out.h"

namespace mg::desktop {

namespace {
constexpr int kDeviceBuffer = 512; // samples: about 11 ms at 48 kHz
} // namespace

Audio::Audio() { setUpSoundFiles(m_engine.bank()); }

Audio::~Audio() { close(); }

bool Audio::live() const {
    // Opening counts too, so a sound started before the device is ready is already in the engine
    // when the callback begins.
    State s = m_state.load();
    return s == State::Opening || s == State::Open;
}

void Audio::openAsync() {
    // After a failure this does nothing until close() has set the state back to Closed.
    if (m_state.load() != State::Closed) return;
    m_state = State::Opening;
    m_opener = SDL_CreateThread(
        [](void* self) {
            static_cast<Audio*>(self)->openDevice();
            return 0;
        },
        "audio-open", this);
    // Without a helper thread the device is opened here, and the caller waits.
    if (!m_opener) openDevice();
}

void Audio::joinOpener() {
    if (!m_opener) return;
    SDL_WaitThread(m_opener, nullptr);
    m_opener = nullptr;
}

void Audio::callback(void* self, Uint8* stream, int len) {
    auto* a = static_cast<Audio*>(self);
    std::lock_guard<std::mutex> hold(a->m_lock);
    // SDL gives the length in bytes: 2048 bytes are 512 mono floats.
    a->m_engine.render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
    ++a->m_callbacks;
}

void Audio::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_state = State::Failed;
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = audio::kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kDeviceBuffer;
    want.callback = &Audio::callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes, so the engine always
    // makes mono floats at its own rate.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
        SDL_Log("marrowgate: no audio device (%s); the game runs silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_state = State::Failed;
        return;
    }
    m_bufferSamples = have.samples;
    m_state = State::Open; // publishes what was set above to the game's thread
    // SDL opens a device paused; the callback starts running from here.
    SDL_PauseAudioDevice(m_device, 0);
}

bool Audio::open() {
    openAsync();
    joinOpener();
    return poll();
}

bool Audio::poll() {
    if (m_state.load() != State::Open) return false;
    joinOpener();
    return true;
}

void Audio::close() {
    joinOpener();
    // Read only after the join, since the opening thread may still change the state.
    bool wasOpen = m_state.load() == State::Open;
    m_state = State::Closed;
    if (!wasOpen) return;
    // Closed before the lock is taken: SDL waits for a running callback, and that callback needs
    // the lock to finish.
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> hold(m_lock);
    m_engine.stopAll();
}

void Audio::play(int channel, const SoundDef& sound) {
    if (!live()) return;
    m_engine.bank().get(sound); // made outside the lock, so the device never waits on it
    std::lock_guard<std::mutex> hold(m_lock);
    m_engine.play(channel, sound);
}

void Audio::playInterface(const SoundDef& sound) {
    if (!live()) return;
    m_engine.bank().get(sound);
    std::lock_guard<std::mutex> hold(m_lock);
    m_engine.playInterface(sound);
}

void Audio::stop(int channel) {
    if (!live()) return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_engine.stop(channel);
}

void Audio::stopAll() {
    if (!live()) return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_engine.stopAll();
}

void Audio::setVolume(double volume) {
    m_volume = std::clamp(volume, 0.0, 1.0);
    // There is no check for a live device, so a volume set before opening still reaches the
    // engine.
    std::lock_guard<std::mutex> hold(m_lock);
    m_engine.setVolume(m_volume);
}

double Audio::volume() { return m_volume; }

int Audio::playingCount() {
    if (!live()) return 0;
    std::lock_guard<std::mutex> hold(m_lock);
    return m_engine.voices();
}

} // namespace mg::desktop
