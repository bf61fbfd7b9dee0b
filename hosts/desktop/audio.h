// Sound for the desktop window: every library sound is a generated tone, synthesised once at start
// into an SDL_mixer chunk. A runtime channel is one play of one chunk on a free mixer channel.
// Without an audio device the game runs silent and every call here does nothing.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/clipdef.h"

namespace mg::desktop {

// A tone as 16-bit mono samples at `rate`: `wave` (sine, square, triangle, saw or noise) from
// `freq` gliding linearly to `freq2` (0: steady) over `durationMs`, at `gain` of full scale,
// with short fades at both ends so it starts and stops without a click.
std::vector<int16_t> synthesize(const SoundDef& sound, int rate);

class Audio {
  public:
    Audio() = default;
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Starts opening the device on a thread of its own (probing for a device can take a tenth
    // of a second, and more when there is none); until it is open the game is silent. Call
    // after SDL_Init.
    void openAsync();
    // Opens the device and waits for it; false (and silence from then on) when there is none.
    bool open();
    // Frees the chunks and closes the device; the game is silent from then on.
    void close();
    // On the game's thread: once the device is open, makes the chunks and applies the volume.
    // True when sound plays.
    bool poll();
    bool enabled() { return poll(); }
    // The sounds to synthesise as soon as the device is open (now, when it is).
    void prepare(const std::map<std::string, SoundDef>& sounds);

    void play(int channel, const SoundDef& sound);
    void stop(int channel);
    void stopAll();
    void setVolume(double volume); // 0 to 1, applied to every channel
    int playingCount();

  private:
    enum class State { Closed, Opening, Open, Failed };
    struct Tone {
        std::vector<uint8_t> bytes; // in the device's format
        Mix_Chunk* chunk = nullptr;
    };
    Tone* toneFor(const SoundDef& sound);
    void openDevice(); // on the opening thread
    void joinOpener();

    SDL_Thread* m_opener = nullptr; // an SDL thread, so SDL frees what it keeps per thread
    std::atomic<State> m_state{State::Closed};
    bool m_setUp = false; // chunks and volume applied on the game's thread
    double m_volume = 1;
    const std::map<std::string, SoundDef>* m_sounds = nullptr;
    int m_rate = 0, m_channels = 1;
    uint16_t m_format = 0;
    std::map<std::string, std::unique_ptr<Tone>> m_tones;
    std::vector<int> m_owner; // mixer channel -> runtime channel playing on it
};

} // namespace mg::desktop
