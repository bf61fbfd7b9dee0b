// The synthesizer below every host: it plays the runtime's channels (effects, sound files and
// music), an interface sound that is no channel of the game, and mixes them into one mono
// stream under the global volume. Pure computation: the host asks for samples (the desktop's
// audio device, the browser's buffers, the driver's WAV file) and guards it with a lock when
// another thread asks.
//   - A channel of an effect or file plays its samples once; a channel of music plays its song,
//     looping, for the sound's length (or until stopped).
//   - One song sounds at a time: a new one fades the last one out, and a channel of the song
//     already sounding (a theme started again as it ends) carries it on instead of starting it
//     over.
//   - Music dips under effects while they play.
//   - A stop fades its voice out over a few milliseconds, so nothing clicks.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/audio/pcm.h"
#include "runtime/audio/sound_def.h"
#include "runtime/audio/voice.h"

namespace mg::audio {

// The samples of each effect and file, made once at the mix rate. A file that cannot be read or
// does not decode is reported once and plays as silence.
class SoundBank {
  public:
    using FileSource = std::function<std::optional<std::string>(const std::string& path)>;
    // Decodes a format other than WAV (OGG where the host has a decoder); an error text or empty.
    using Decoder = std::function<std::string(const std::string& bytes, Pcm& out)>;

    explicit SoundBank(int rate) : m_rate(rate) {}
    void setFileSource(FileSource source) { m_source = std::move(source); }
    void setDecoder(Decoder decoder) { m_decoder = std::move(decoder); }
    void setReporter(std::function<void(const std::string&)> report) { m_report = std::move(report); }
    // Samples decoded elsewhere (the browser decodes files itself), at any rate.
    void provide(const SoundDef& def, const Pcm& pcm);
    // Null for music.
    PcmRef get(const SoundDef& def);
    int rate() const { return m_rate; }

  private:
    PcmRef make(const SoundDef& def);
    int m_rate;
    FileSource m_source;
    Decoder m_decoder;
    std::function<void(const std::string&)> m_report;
    std::map<const SoundDef*, PcmRef> m_cache;
};

// A song as it plays: the steps it has reached and the notes sounding.
class SongPlayer {
  public:
    SongPlayer(const Song& song, int rate, SoundBank& bank);
    // Adds `n` samples to `out`. With `notes` false nothing new starts; what sounds rings out.
    void render(float* out, int n, bool notes);
    void skip(int64_t n);
    bool sounding() const;
    const Song& song() const { return m_song; }
    int64_t position() const { return m_pos; } // samples from the song's start

  private:
    int64_t stepStart(int step) const;
    void trigger(int step);
    void rewind(int step);
    struct Hit {
        PcmRef pcm;
        size_t at = 0;
        float gain = 1;
    };
    const Song& m_song;
    int m_rate;
    double m_samplesPerStep;
    int64_t m_pos = 0;
    int m_step = 0;
    std::vector<size_t> m_next;                       // per track: the next note
    std::vector<std::pair<PcmRef, float>> m_hitSound; // per track: the effect of a drum track
    std::vector<ToneVoice> m_voices;
    std::vector<Hit> m_hits;
};

class Engine {
  public:
    explicit Engine(int rate = kMixRate);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    SoundBank& bank() { return m_bank; }
    int rate() const { return m_rate; }

    void play(int channel, const SoundDef& def);
    // A sound of the interface (the click of a tap): under the volume, but no channel of the
    // game: stop all leaves it alone.
    void playInterface(const SoundDef& def);
    void stop(int channel);
    void stopAll();
    void setVolume(double volume); // 0 to 1
    double volume() const { return m_volumeTarget; }

    // The next `n` samples of the mix.
    void render(float* out, int n);
    // Moves on `n` samples without making them (a frame that lasts minutes in the background).
    void skip(int64_t n);

    int voices() const { return static_cast<int>(m_samples.size() + m_music.size()); }
    // The song sounding now, or null.
    const Song* currentSong() const;

  private:
    struct SampleVoice {
        int channel = 0; // 0: the interface's
        PcmRef pcm;
        size_t at = 0;
        float gain = 1;
        bool duck = true;
        float fade = 1, fadeStep = 0;
    };
    struct MusicVoice {
        int channel = 0;
        std::unique_ptr<SongPlayer> player;
        int64_t remaining = 0; // samples the channel still plays; < 0: until stopped
        float gain = 1;
        float level = 0, target = 1, step = 0; // a fade in progress
        bool ended = false;                    // the channel is over: its notes ring out
        int64_t endedFor = 0;
    };
    void renderBlock(float* out, int n);
    void fadeTo(MusicVoice& m, float target, float ms);

    int m_rate;
    SoundBank m_bank;
    std::vector<SampleVoice> m_samples;
    std::vector<MusicVoice> m_music; // the last one is the song that sounds
    std::vector<float> m_fx, m_mus, m_tmp;
    float m_duck = 1;
    double m_volumeTarget = 1;
    float m_volume = 1;
};

} // namespace mg::audio
