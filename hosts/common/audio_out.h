// The mix as the driver hears it: the synthesizer fed by the game's channels, rendered frame by
// frame (2000 samples to a frame at 24 frames a second, never by the wall clock) into a WAV file,
// so the same commands always give the same samples.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "runtime/audio/engine.h"
#include "runtime/audio/wav.h"

namespace mg {

// Reads a sound file named by the content from disk.
std::optional<std::string> readSoundFile(const std::string& path);
// Sets up a bank to read files from disk and decode what this build can (WAV always, Ogg
// Vorbis where the decoder was built in), reporting to the trace.
void setUpSoundFiles(audio::SoundBank& bank);

class AudioOut {
  public:
    AudioOut();
    // False when the file cannot be written.
    bool open(const std::string& path);
    audio::Engine& engine() { return m_engine; }
    // After a frame of `periodMs`: its samples. A frame of more than a second (the background's
    // near-zero frame rate, where all sound is silent) writes one second and skips the rest.
    void frame(double periodMs);
    // The samples so far are in the file, its header up to date.
    void sync() { m_wav.sync(); }
    // A new process starts silent: every voice stops, the volume is full again.
    void restart();
    uint64_t samples() const { return m_wav.written(); }

  private:
    audio::Engine m_engine;
    audio::WavWriter m_wav;
    double m_clock = 0; // samples due so far, fractional
    int64_t m_done = 0; // samples rendered or skipped
    std::unique_ptr<float[]> m_buffer;
};

} // namespace mg
