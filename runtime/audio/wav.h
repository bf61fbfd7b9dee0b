// WAV files: reading what an artist drops in (PCM of 8, 16, 24 or 32 bits, or 32-bit float, any
// rate, mono or stereo) and writing the 16-bit mono mix.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/audio/pcm.h"

namespace mg::audio {

// Decodes a whole file held in memory into mono at the file's own rate. Returns an error text, or
// empty on success.
std::string decodeWav(const std::string& bytes, Pcm& out);

// The file text of a 16-bit mono WAV holding `samples` (clipped to full scale).
std::string encodeWav(const std::vector<float>& samples, int rate);

// Writes a 16-bit mono WAV as samples come. sync() brings the header up to date and flushes, so
// the file is whole after every sync (the driver syncs after each command) and after close.
class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    bool open(const std::string& path, int rate); // false: the file cannot be written
    void append(const float* samples, size_t n);
    void sync();
    void close();
    bool isOpen() const { return m_file != nullptr; }
    uint64_t written() const { return m_samples; }

  private:
    void writeHeader();
    std::FILE* m_file = nullptr;
    int m_rate = kMixRate;
    uint64_t m_samples = 0;
    std::vector<int16_t> m_buffer;
};

} // namespace mg::audio
