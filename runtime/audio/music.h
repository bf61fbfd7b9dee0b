// Music as data: instruments (a wave through an envelope and filters, or a library effect for a
// drum hit) and songs (tracks of notes on a grid of steps, a tempo and a loop point).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mg {
struct SoundDef;
}

namespace mg::audio {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Names as the content writes them.
const char* waveName(Wave w);
bool waveByName(const std::string& name, Wave& out);

struct Instrument {
    std::string name;
    Wave wave = Wave::Square;
    float duty = 0.5f; // square: the part of a period spent high
    float attackMs = 4, decayMs = 120, sustain = 0.5f, releaseMs = 60;
    float cutoffHz = 0;   // low-pass (two poles); 0: open
    float highpassHz = 0; // high-pass (one pole); 0: none
    float gain = 0.3f;
    float vibratoCents = 0, vibratoHz = 5, vibratoDelayMs = 0;
    float glide = 0;       // semitones a second the pitch moves while the note sounds (drums fall)
    float detuneCents = 0; // a second oscillator this far above the first; 0: one oscillator
    float pitch = 60;      // the MIDI note a hit ("x") plays
    std::string sound;     // a library effect played for each note instead of a tone
    const SoundDef* soundDef = nullptr; // resolved from `sound`
};

struct Note {
    int step = 0;    // from the song's start
    int length = 1;  // in steps
    float midi = 60; // MIDI note number (69 = A4 = 440 Hz)
    float velocity = 1;
};

struct Track {
    std::string label;          // for messages: "track 2 (bass)"
    std::string instrumentName; // as the content names it
    const Instrument* instrument = nullptr;
    float gain = 1;
    std::vector<Note> notes; // by step
};

struct Song {
    std::string name;
    double bpm = 120;
    int beatsPerBar = 4, stepsPerBeat = 4;
    int bars = 8;
    int loopBar = 1; // the bar the song goes back to after its last; 0: it plays once
    std::vector<Track> tracks;

    int steps() const { return bars * beatsPerBar * stepsPerBeat; }
    int loopStep() const { return loopBar > 0 ? (loopBar - 1) * beatsPerBar * stepsPerBeat : -1; }
    double samplesPerStep(int rate) const { return rate * 60.0 / (bpm * stepsPerBeat); }
    double seconds() const { return steps() * 60.0 / (bpm * stepsPerBeat); }
};

// Instruments and songs of a content set. Songs point at instruments: both stay where they are
// once loaded.
struct MusicLibrary {
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Song> songs;
};

float midiToHz(float midi);

} // namespace mg::audio
