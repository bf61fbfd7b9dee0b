// Sound for the desktop window: the game's synthesizer (runtime/audio) feeding SDL's audio
// device. The device's thread asks the engine for samples as it needs them (512 at a time, about
// 11 ms), and the game's thread tells it what to play; one lock keeps the two apart. Without an
// audio device the game runs silent and every call here does nothing.
#pragma once
#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/audio/engine.h"
#include "runtime/clipdef.h"

namespace mg::desktop {

class Audio {
  public:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Starts opening the device on a thread of its own (probing for a device can take a tenth
    // of a second, and more when there is none); until it is open the game is silent. Call
    // after SDL_Init.
    void openAsync();
    // Opens the device and waits for it; false (and silence from then on) when there is none.
    bool open();
    // Closes the device; the game is silent from then on.
    void close();
    // On the game's thread: true when sound plays. An effect's samples are made the first time
    // it plays (a few milliseconds at most, on the game's thread, never under the device's lock).
    bool poll();
    bool enabled() { return poll(); }

    void play(int channel, const SoundDef& sound);
    void playInterface(const SoundDef& sound);
    void stop(int channel);
    void stopAll();
    void setVolume(double volume); // 0 to 1, applied to everything
    double volume();
    int playingCount();
    // The device's buffer, in samples, and how often it came back with less than it needed.
    int bufferSamples() const { return m_bufferSamples; }
    uint64_t callbacks() const { return m_callbacks.load(); }

  private:
    enum class State { Closed, Opening, Open, Failed };
    void openDevice(); // on the opening thread
    void joinOpener();
    static void callback(void* self, Uint8* stream, int len);
    bool live() const; // opening or open: worth telling the engine

    SDL_Thread* m_opener = nullptr; // an SDL thread, so SDL frees what it keeps per thread
    std::atomic<State> m_state{State::Closed};
    SDL_AudioDeviceID m_device = 0;
    int m_bufferSamples = 0;
    std::atomic<uint64_t> m_callbacks{0};
    std::mutex m_lock; // the engine, between the game's thread and the device's
    audio::Engine m_engine;
    double m_volume = 1;
};

} // namespace mg::desktop
