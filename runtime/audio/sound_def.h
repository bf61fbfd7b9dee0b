// A sound of the library, as the content defines it: a synthesized effect (sfxr parameters, a
// plain tone, or a tune of notes), a sound file, or a piece of music played for a while.
#pragma once
#include <climits>
#include <string>

#include "runtime/audio/music.h"
#include "runtime/audio/sfxr.h"

namespace mg {

// Tune: a song's notes played once as an effect (a jingle, a fanfare), not as the music.
enum class SoundKind { Tone, Sfxr, File, Music, Tune };

// A channel of a sound with this length plays until it is stopped.
constexpr int kUntilStopped = INT_MAX;

struct SoundDef {
    std::string name;
    SoundKind kind = SoundKind::Tone;
    // How long one channel of it plays: an effect's or a file's own length, the time given for
    // music (kUntilStopped: it loops until stopped).
    int durationMs = 500;
    float gain = 0.3f;
    bool duck = true; // music dips under this sound while it plays (effects only)
    // Tone: `wave` from `freq` gliding to `freq2` (0: steady), with short fades at both ends.
    float freq = 440;
    float freq2 = 0;
    std::string wave = "sine";
    // Sfxr
    audio::SfxrParams sfxr;
    // File: as the content names it, and where it is read from.
    std::string file;
    std::string path;
    // Music and Tune: the song
    std::string music;
    const audio::Song* song = nullptr;
};

} // namespace mg
