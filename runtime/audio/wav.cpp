/*
 * Converts between WAV bytes and float samples. decodeWav() walks the chunks to find the format
 * and the data, checks both, then averages the channels of each frame into one sample. On the
 * writing side encodeWav() builds a whole file in memory while WavWriter appends to one on disk,
 * and both share header() and toInt16(). The writer's header is a placeholder until writeHeader()
 * puts the current sample count in it, which happens on sync and close.
 */
#include "runtime/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mg::audio {

namespace {

// The top byte is widened before the shift, since shifting it as an int could reach the sign bit.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>(v >> (8 * i) & 0xff));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

std::string header(uint64_t samples, int rate) {
    // Capped so that 36 + data still fits in 32 bits. Three samples give a data size of 6 and a
    // RIFF size of 42.
    const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(samples * 2, 0xffffffffu - 36));
    std::string h = "RIFF";
    put32(h, 36 + data);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1); // PCM
    put16(h, 1); // mono
    put32(h, static_cast<uint32_t>(rate));
    put32(h, static_cast<uint32_t>(rate) * 2);
    put16(h, 2);
    put16(h, 16);
    h += "data";
    put32(h, data);
    return h;
}

// Clamping comes first so that the result fits: 1.0 becomes 32767 and -1.0 becomes -32767.
int16_t toInt16(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)); }

} // namespace

std::string decodeWav(const std::string& bytes, Pcm& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return "not a WAV file (no RIFF/WAVE header)";
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    // The walk starts after the 12-byte file header and stops at the data chunk, so a format chunk
    // placed after the data is not found.
    for (size_t at = 12; at + 8 <= n;) {
        uint32_t size = le32(p + at + 4);
        const unsigned char* body = p + at + 8;
        size_t avail = n - (at + 8);
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) return "its format chunk is cut short";
            format = le16(body);
            channels = le16(body + 2);
            rate = le32(body + 4);
            bits = le16(body + 14);
            if (format == 0xFFFE && size >= 26 && avail >= 26) format = le16(body + 24); // extensible
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            data = body;
            dataSize = std::min<size_t>(size, avail); // a file cut short keeps what it has
            break;
        }
        at += 8 + size + (size & 1);
    }
    if (!format) return "no format chunk";
    if (!data) return "no data chunk";
    if (channels < 1 || channels > 8) return "it has " + std::to_string(channels) + " channels";
    if (rate < 1000 || rate > 384000) return "its rate of " + std::to_string(rate) + " Hz is not usable";
    const bool isFloat = format == 3;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32))
        return "its encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
               " bits) is not PCM or 32-bit float";
    // A partial frame at the end is dropped: 100 bytes of 24-bit stereo, at 6 bytes a frame, give
    // 16 frames.
    const size_t width = bits / 8, frame = width * channels, frames = dataSize / frame;
    out.rate = static_cast<int>(rate);
    out.samples.assign(frames, 0.0f);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
            const unsigned char* s = data + i * frame + c * width;
            float v = 0;
            if (isFloat) {
                uint32_t u = le32(s);
                std::memcpy(&v, &u, 4);
                // One NaN or infinity would otherwise spoil the sum of its frame.
                if (!std::isfinite(v)) v = 0;
            } else if (bits == 8) {
                // 8-bit samples are unsigned around 128, so 0 becomes -1 and 128 becomes 0.
                v = (s[0] - 128) / 128.0f;
            } else if (bits == 16) {
                v = static_cast<int16_t>(le16(s)) / 32768.0f;
            } else if (bits == 24) {
                // Moving the 24 bits to the top of the int puts their sign bit in place: 0x800000
                // comes out as -1.
                int32_t x = (s[0] | s[1] << 8 | s[2] << 16) << 8;
                v = static_cast<float>(x / 2147483648.0);
            } else {
                v = static_cast<float>(static_cast<int32_t>(le32(s)) / 2147483648.0);
            }
            sum += v;
        }
        // Dividing by the channel count keeps full-scale PCM in range; float input can exceed it,
        // hence the clamp.
        out.samples[i] = std::clamp(sum / channels, -1.0f, 1.0f);
    }
    return {};
}

std::string encodeWav(const std::vector<float>& samples, int rate) {
    std::string s = header(samples.size(), rate);
    s.reserve(s.size() + samples.size() * 2);
    for (float v : samples)
        put16(s, static_cast<uint16_t>(toInt16(v)));
    return s;
}

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::string& path, int rate) {
    // A writer can be reused: the earlier file gets its final header before the new one is opened.
    close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) return false;
    m_rate = rate;
    m_samples = 0;
    writeHeader();
    return true;
}

// The header has the same length each time, so rewriting it leaves the samples after it alone. The
// seek to the end lets the next append() carry on where the last one stopped.
void WavWriter::writeHeader() {
    std::string h = header(m_samples, m_rate);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(h.data(), 1, h.size(), m_file);
    std::fseek(m_file, 0, SEEK_END);
}

void WavWriter::append(const float* samples, size_t n) {
    if (!m_file || n == 0) return;
    m_buffer.resize(n);
    for (size_t i = 0; i < n; ++i) {
        int16_t v = toInt16(samples[i]);
        unsigned char b[2] = {static_cast<unsigned char>(v & 0xff),
                              static_cast<unsigned char>((v >> 8) & 0xff)};
        std::memcpy(&m_buffer[i], b, 2); // little-endian on every host
    }
    std::fwrite(m_buffer.data(), 2, n, m_file);
    m_samples += n;
}

void WavWriter::sync() {
    if (!m_file) return;
    writeHeader();
    std::fflush(m_file);
}

// Does nothing when no file is open, so open() and the destructor can call it freely. The sample
// count stays, and written() still answers after closing.
void WavWriter::close() {
    if (!m_file) return;
    writeHeader();
    std::fclose(m_file);
    m_file = nullptr;
}

} // namespace mg::audio
