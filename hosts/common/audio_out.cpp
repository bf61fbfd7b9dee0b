/*
 * Renders the engine's mix into a WAV file, taking time from the frame periods it is given and not
 * from a clock.
 */
#include "hosts/common/audio_out.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "runtime/trace.h"

namespace mg {

namespace {
constexpr int kMaxFrameSamples = audio::kMixRate; // one second
}

std::optional<std::string> readSoundFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void setUpSoundFiles(audio::SoundBank& bank) {
    bank.setFileSource(readSoundFile);
    bank.setReporter([](const std::string& line) { trace(line); });
}

AudioOut::AudioOut() : m_buffer(new float[kMaxFrameSamples]) { setUpSoundFiles(m_engine.bank()); }

bool AudioOut::open(const std::string& path) { return m_wav.open(path, m_engine.rate()); }

void AudioOut::frame(double periodMs) {
    // Also refuses NaN, which a plain periodMs <= 0 would let through.
    if (!(periodMs > 0)) return;
    m_clock += periodMs * m_engine.rate() / 1000.0;
    // Rounding the running total loses no fractions: at 100.5 samples a frame, the first call
    // gives 100 and the second 101.
    int64_t due = static_cast<int64_t>(std::floor(m_clock)) - m_done;
    if (due <= 0) return;
    int n = static_cast<int>(std::min<int64_t>(due, kMaxFrameSamples));
    m_engine.render(m_buffer.get(), n);
    m_wav.append(m_buffer.get(), static_cast<size_t>(n));
    if (due > n) m_engine.skip(due - n);
    m_done += due;
}

// The clock and the sample counts are kept, so the file continues where it was.
void AudioOut::restart() {
    m_engine.stopAll();
    m_engine.setVolume(1);
}

} // namespace mg
