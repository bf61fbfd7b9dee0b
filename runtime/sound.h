// Sounds: a library found by export name, channels, stop-all and one global volume.
#pragma once
#include <string>
#include <vector>

#include "runtime/clipdef.h"

namespace mg {

class Player;
class SoundMixer;

// A playable sound made from a library sound. Playing opens a new channel each time.
class Sound {
  public:
    Sound() = default; // a silent sound
    Sound(SoundMixer* mixer, const SoundDef* def) : m_mixer(mixer), m_def(def) {}
    int play() const; // channel id, or 0 when silent
    bool silent() const { return m_def == nullptr; }
    const std::string& name() const;

  private:
    SoundMixer* m_mixer = nullptr;
    const SoundDef* m_def = nullptr;
};

// A sound type of the library, found by export name.
class SoundClass {
  public:
    SoundClass() = default;
    SoundClass(SoundMixer* mixer, const SoundDef* def) : m_mixer(mixer), m_def(def) {}
    Sound create() const { return Sound(m_mixer, m_def); }
    bool found() const { return m_def != nullptr; }

  private:
    SoundMixer* m_mixer = nullptr;
    const SoundDef* m_def = nullptr;
};

class SoundMixer {
  public:
    explicit SoundMixer(Player& player) : m_player(player) {}
    // A missing export writes a warning and gives a silent sound type.
    SoundClass findClass(const std::string& exportName);
    int play(const SoundDef& def);
    int playByName(const std::string& exportName);
    void stopAll(); // every channel; the volume stays
    double volume() const { return m_volume; }
    void setVolume(double v); // clamped to [0, 1]; the last write wins
    // Names of the sounds still playing, in the order they started.
    std::vector<std::string> playing() const;
    void expire(double nowMs); // drops channels that have ended
    // The click of a tap on a live control: the content's tap sound, played as no channel, so
    // it never shows among the sounds playing and stop all leaves it alone.
    void tapFeedback();

  private:
    struct Channel {
        int id;
        const SoundDef* def;
        double endsAt;
    };
    Player& m_player;
    std::vector<Channel> m_channels;
    int m_nextId = 1;
    double m_volume = 1;
};

} // namespace mg
