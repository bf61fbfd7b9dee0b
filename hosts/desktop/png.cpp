/*
 * Turns a picture into the bytes of an RGB PNG with a small deflate encoder of its own, in a
 * single block of fixed Huffman codes. It looks for repeats at two distances only, one pixel back
 * and one row up, which suits flat areas of colour. encodePng picks literals or matches pixel by
 * pixel, FixedCodes and distanceCode supply their codes, and BitWriter packs them; zlib is used
 * just for the checksums.
 */
#include "hosts/desktop/png.h"

#include <zlib.h>

#include <array>
#include <vector>

namespace mg::desktop {

namespace {

// Deflate writes bits least significant first; Huffman codes go in most significant bit first.
// Whole 32-bit words go out at once.
class BitWriter {
  public:
    // The string is held by reference and lags behind by up to 31 bits, so nothing else may append
    // to it before finish().
    explicit BitWriter(std::string& out) : m_out(out) {}
    // Bits above `count` must be zero, because they would be ORed into the next code. At most 31
    // bits wait between calls, so up to 32 more fit the 64-bit accumulator.
    void put(uint32_t bits, int count) {
        m_acc |= static_cast<uint64_t>(bits) << m_count;
        m_count += count;
        if (m_count >= 32) {
            const char word[4] = {static_cast<char>(m_acc), static_cast<char>(m_acc >> 8),
                                  static_cast<char>(m_acc >> 16), static_cast<char>(m_acc >> 24)};
            m_out.append(word, 4);
            m_acc >>= 32;
            m_count -= 32;
        }
    }
    // Writes what is left, padded to a whole byte.
    void finish() {
        // With 11 bits left this writes two bytes and leaves the count at -5, hence the reset
        // after the loop.
        while (m_count > 0) {
            m_out.push_back(static_cast<char>(m_acc & 255));
            m_acc >>= 8;
            m_count -= 8;
        }
        m_count = 0;
    }

  private:
    std::string& m_out;
    uint64_t m_acc = 0;
    int m_count = 0;
};

// Mirrors the low `length` bits: 0x30 in 8 bits (00110000) becomes 0x0c (00001100).
uint32_t reversed(uint32_t code, int length) {
    uint32_t r = 0;
    for (int i = 0; i < length; ++i)
        r |= ((code >> i) & 1) << (length - 1 - i);
    return r;
}

struct Code {
    uint32_t bits = 0; // ready to put: Huffman part reversed, extra bits above it
    int length = 0;
};

// The fixed literal/length codes (RFC 1951, 3.2.6), and the code of every match length 3..258.
struct FixedCodes {
    std::array<Code, 288> symbol;
    std::array<Code, 259> matchLength;
    FixedCodes() {
        for (uint32_t v = 0; v < 288; ++v) {
            uint32_t code;
            int len;
            if (v < 144) {
                code = 0x30 + v;
                len = 8;
            } else if (v < 256) {
                code = 0x190 + (v - 144);
                len = 9;
            } else if (v < 280) {
                code = v - 256;
                len = 7;
            } else {
                code = 0xc0 + (v - 280);
                len = 8;
            }
            symbol[v] = Code{reversed(code, len), len};
        }
        static const int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int i = 0; i < 29; ++i) {
            // Each symbol covers the lengths up to the next base. Length 12 falls under base 11,
            // symbol 265: 7 code bits, then one extra bit holding 12 - 11 = 1. Length 258 has a
            // symbol to itself, so the one before it stops at 257.
            const int to = i + 1 < 29 ? base[i + 1] : 259;
            for (int l = base[i]; l < to; ++l) {
                const Code& s = symbol[257 + i];
                matchLength[l] =
                    Code{s.bits | (static_cast<uint32_t>(l - base[i]) << s.length), s.length + extra[i]};
            }
        }
    }
};

// A match distance's code: five fixed bits, then its extra bits.
Code distanceCode(int distance) {
    static const int base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                 33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    // Finds the largest base not above the distance, which must be 1 to 32768. A row of 960 pixels
    // has distance 2881: base 2049 at index 22, 22 / 2 - 1 = 10 extra bits holding 832, 15 bits in
    // all.
    int i = 29;
    while (i > 0 && base[i] > distance)
        --i;
    int extra = i < 4 ? 0 : i / 2 - 1;
    return Code{reversed(static_cast<uint32_t>(i), 5) | (static_cast<uint32_t>(distance - base[i]) << 5),
                5 + extra};
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<char>((v >> s) & 255));
    };
    be32(static_cast<uint32_t>(data.size()));
    // Taken after the length field: the checksum covers the type and the data, while the length
    // counts the data alone.
    size_t start = out.size();
    out.append(type, 4);
    out += data;
    be32(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), out.size() - start)));
}

} // namespace

std::string encodePng(const Image& img) {
    static const FixedCodes codes;
    const int w = img.width, h = img.height;
    const size_t stride = static_cast<size_t>(w) * 3 + 1; // filter byte, then RGB
    // The row above is a match only within deflate's 32 KB window.
    const bool upMatches = stride <= 32768;
    // When a row is too long for the window, rowBack stays empty and is not used, since `up` then
    // remains 0.
    const Code pixelBack = distanceCode(3),
               rowBack = upMatches ? distanceCode(static_cast<int>(stride)) : Code{};

    std::string z;
    z.reserve(static_cast<size_t>(w) * h / 4 + 1024);
    z.push_back(0x78); // deflate, 32 KB window
    z.push_back(0x01); // no dictionary, the fastest level; (0x78 << 8 | 0x01) % 31 == 0
    BitWriter bits(z);
    bits.put(1, 1); // the last block
    bits.put(1, 2); // fixed codes

    auto literal = [&](uint8_t b) { bits.put(codes.symbol[b].bits, codes.symbol[b].length); };
    auto match = [&](int pixels, const Code& distance) {
        // At most 86 pixels (258 bytes) a match, and never fewer than one pixel (3 bytes).
        while (pixels > 0) {
            int n = pixels > 86 ? 86 : pixels;
            const Code& l = codes.matchLength[n * 3];
            bits.put(l.bits, l.length);
            bits.put(distance.bits, distance.length);
            pixels -= n;
        }
    };

    std::vector<uint8_t> row(stride);
    // The checksum runs over the uncompressed rows, filter bytes included, and follows the deflate
    // data.
    uLong adler = adler32(0, nullptr, 0);
    for (int y = 0; y < h; ++y) {
        const uint32_t* p = &img.pixels[static_cast<size_t>(y) * w];
        const uint32_t* above = y > 0 ? p - w : nullptr;
        row[0] = 0;
        for (int x = 0; x < w; ++x) {
            row[1 + 3 * x] = static_cast<uint8_t>(p[x] >> 16);
            row[2 + 3 * x] = static_cast<uint8_t>(p[x] >> 8);
            row[3 + 3 * x] = static_cast<uint8_t>(p[x]);
        }
        adler = adler32(adler, row.data(), static_cast<uInt>(stride));
        // The filter byte counts in the stride, so going back one stride lands on the same column
        // of the row above.
        literal(0); // no filter
        const uint32_t mask = 0xffffff;
        int x = 0;
        while (x < w) {
            int run = 0, up = 0;
            // The first pixel has no left neighbour, only the filter byte. A match may run into
            // its own output: five equal pixels on the top row become three literals and one
            // 12-byte match at distance 3. The mask leaves the top byte out of the comparison, as
            // it is not written.
            if (x > 0) {
                const uint32_t prev = p[x - 1] & mask;
                while (x + run < w && (p[x + run] & mask) == prev)
                    ++run;
            }
            if (above && upMatches) {
                while (x + up < w && ((p[x + up] ^ above[x + up]) & mask) == 0)
                    ++up;
            }
            if (run == 0 && up == 0) {
                literal(row[1 + 3 * x]);
                literal(row[2 + 3 * x]);
                literal(row[3 + 3 * x]);
                ++x;
            } else if (up > run) {
                match(up, rowBack);
                x += up;
            } else {
                // A tie goes to the pixel back, whose distance takes 5 bits with no extra ones.
                // The run is at least 1 here, so x moves on.
                match(run, pixelBack);
                x += run;
            }
        }
    }
    bits.put(codes.symbol[256].bits, codes.symbol[256].length); // end of block
    // Flushes to a whole byte before the checksum, which is appended directly to the string, high
    // byte first.
    bits.finish();
    for (int s = 24; s >= 0; s -= 8)
        z.push_back(static_cast<char>((adler >> s) & 255));

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    for (uint32_t v : {static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(static_cast<char>((v >> s) & 255));
    // The length is passed because the bytes include zeros, where a plain C string would end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter choice, no interlace
    putChunk(out, "IHDR", ihdr);
    putChunk(out, "IDAT", z);
    putChunk(out, "IEND", "");
    return out;
}

} // namespace mg::desktop
