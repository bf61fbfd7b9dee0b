/*
 * Turns the two stores' JSON text into a short run of base-32 letters and back. takeSnapshot reads
 * the stores; encode packs them into bytes, adds a length and a checksum and spells them out.
 * decode finds the code in a pasted text, undoes those steps in reverse and hands back a snapshot
 * for apply to write. encodeSection and decodeSection walk the same rule tables in the same order,
 * so the two must change together. decode stops at the first check that fails, so the order of its
 * checks decides which message the player gets.
 */
#include "shell/progress_code.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "runtime/store.h"
#include "services/rating_prompt.h"
#include "shell/save_record.h"

// Layout of the bytes under the letters (format 1):
//
//   varint  n                 length of the content
//   content:
//     u8    sections          bit 0 the record, bit 1 the rating prompt's store
//     store section           the record
//     store section           the rating store, when bit 1 is set
//   u32     CRC-32            big-endian, over "MG", the version and every byte before it
//
// A store section follows its table of fields (flags hold 0 or 1, counts a whole number up to a
// bound):
//     u8    0: every field has a value; 1: a presence mask of one bit a field follows
//     bits  the flags that have a value, in table order, eight to a byte from the low bit up
//     varint each count that has a value, in table order
//     varint m, then m bytes: the names the game does not know, as a compact JSON object
//
// Varints are unsigned LEB128, at most 2^53 - 1 (every whole number a double holds exactly).

namespace mg::progress {

using json = nlohmann::ordered_json;

namespace {

// A letter's place here is its value, 0 to 31. I, L, O and U are left out: letterValue reads the
// first three as digits and refuses U.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr double kMaxWhole = 9007199254740991.0; // 2^53 - 1
// Counts the outer object of unknown names as level one.
constexpr int kMaxJsonDepth = 8;
constexpr int kGroup = 5;

enum class Kind { Flag, Count };
// One known field of a store. max is inclusive and applies to counts and flags alike. name is only
// a view, so its text has to outlive the static tables below.
struct Rule {
    std::string_view name;
    Kind kind;
    double max;
};
using Rules = std::vector<Rule>;

// The order of saveFieldNames is part of the format: mask bits, flag bits and counts carry no
// names, only their place in this table. Adding, removing or moving a field changes what existing
// codes mean, so it needs a new format version.
const Rules& recordRules() {
    static const Rules rules = [] {
        Rules r;
        for (std::string_view f : saveFieldNames()) {
            if (isOneOf(f, kFailCounterFields) || isOneOf(f, kSecretCounterFields)) {
                // uniquefails cannot exceed the number of fail flags, nor paintings the seven that
                // summarize counts.
                double max = f == "uniquefails" ? double(kFailFlagFields.size())
                             : f == "paintings" ? 7
                                                : kMaxWhole;
                r.push_back({f, Kind::Count, max});
            } else {
                r.push_back({f, Kind::Flag, 1});
            }
        }
        return r;
    }();
    return rules;
}

// The order is fixed by the format here too. With five fields the presence mask takes one byte: a
// store with only the first and fourth set has the mask 0x09.
const Rules& ratingRules() {
    static const Rules rules = {
        {RatingPrompt::STORE_LAUNCHES, Kind::Count, kMaxWhole},
        {RatingPrompt::STORE_RATED, Kind::Flag, 1},
        {RatingPrompt::STORE_NEVER, Kind::Flag, 1},
        {RatingPrompt::STORE_REMIND_AT, Kind::Count, kMaxWhole},
        {RatingPrompt::STORE_LAUNCHES_AT_LATER, Kind::Count, kMaxWhole},
    };
    return rules;
}

// Both directions use this to keep known fields out of the JSON of unknown names, so a field has
// one place in a code.
bool isRuleName(const Rules& rules, std::string_view name) {
    for (const Rule& r : rules)
        if (r.name == name) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Bytes

void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    do {
        uint8_t b = v & 0x7f;
        v >>= 7;
        out.push_back(v ? (b | 0x80) : b);
    } while (v);
}

// Reads forward and stops at end, which may lie before the end of the vector. failed stays set
// once raised, so a caller may read several values and check once afterwards. The vector is held
// by reference and must outlive the reader.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    size_t end;
    bool failed = false;

    uint8_t byte() {
        if (at >= end) {
            failed = true;
            return 0;
        }
        return bytes[at++];
    }
    // Eight bytes is the longest form taken: shift runs from 0 to 49, and a 2^53 - 1 bound needs
    // no more. Returns 0 when the bytes run out, so test failed before trusting a zero.
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 56; shift += 7) {
            uint8_t b = byte();
            if (failed) return 0;
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                if (v > uint64_t(kMaxWhole)) failed = true;
                return v;
            }
        }
        failed = true;
        return 0;
    }
};

// The common reflected CRC-32, one table lookup a byte, starting from all ones and inverted at the
// end; the nine digits "123456789" give CBF43926. The table is built on the first call.
uint32_t crc32(const std::vector<uint8_t>& data, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// "MG", the version, then the bytes: what the checksum covers.
uint32_t checksum(int version, const std::vector<uint8_t>& body, size_t n) {
    std::vector<uint8_t> all = {'M', 'G', uint8_t(version)};
    all.insert(all.end(), body.begin(), body.begin() + long(n));
    return crc32(all, all.size());
}

// ---------------------------------------------------------------------------------------------
// Store sections

// Values that stand where the game never writes them (a text, a fraction, a negative number)
// cannot go into a code: the first one found is named.
std::string encodeSection(const Rules& rules, const json& obj, std::vector<uint8_t>& out,
                          std::vector<std::string>& notes, const std::string& storeLabel,
                          std::string& oddField) {
    std::vector<bool> present(rules.size());
    bool all = true;
    for (size_t i = 0; i < rules.size(); ++i) {
        auto it = obj.find(std::string(rules[i].name));
        // A null counts as absent. As its name is a known one, it is not carried among the unknown
        // names either, so it is gone after a round trip.
        present[i] = it != obj.end() && !it->is_null();
        all = all && present[i];
        if (!present[i]) continue;
        const json& v = *it;
        double d = v.is_number() ? v.get<double>() : NAN;
        if (!v.is_number() || d != std::floor(d) || d < 0 || d > rules[i].max) {
            oddField = std::string(rules[i].name) + ": " + v.dump();
            return storeLabel + " holds " + v.dump() + " in \"" + std::string(rules[i].name) +
                   "\", which the game never writes there, so it cannot go into a code";
        }
    }
    // A full store saves the mask altogether and spends only this one byte.
    out.push_back(all ? 0 : 1);
    if (!all) {
        std::vector<uint8_t> mask((rules.size() + 7) / 8);
        for (size_t i = 0; i < rules.size(); ++i)
            if (present[i]) mask[i / 8] |= uint8_t(1u << (i % 8));
        out.insert(out.end(), mask.begin(), mask.end());
    }
    std::vector<uint8_t> bits;
    int nbits = 0;
    for (size_t i = 0; i < rules.size(); ++i) {
        if (!present[i] || rules[i].kind != Kind::Flag) continue;
        if (nbits % 8 == 0) bits.push_back(0);
        // Looking up a missing key in a const object is undefined in nlohmann's library, so the
        // test of present above has to come first.
        if (obj[std::string(rules[i].name)].get<double>() == 1) bits.back() |= uint8_t(1u << (nbits % 8));
        ++nbits;
    }
    out.insert(out.end(), bits.begin(), bits.end());
    for (size_t i = 0; i < rules.size(); ++i)
        if (present[i] && rules[i].kind == Kind::Count)
            putVarint(out, uint64_t(obj[std::string(rules[i].name)].get<double>()));
    // Carrying unknown names lets fields this table lacks survive a trip through this game.
    json unknown = json::object();
    for (auto& [k, v] : obj.items())
        if (!isRuleName(rules, k)) unknown[k] = v;
    // No unknown names means length zero and no bytes at all. Writing "{}" instead would make a
    // code that decodeSection refuses.
    std::string text = unknown.empty() ? std::string() : unknown.dump();
    // The names go as a whole, since a cut JSON text could not be parsed. The export still
    // succeeds and the note tells what was lost.
    if (text.size() > kMaxUnknownJson) {
        notes.push_back(std::to_string(unknown.size()) + " name" + (unknown.size() == 1 ? "" : "s") + " in " +
                        storeLabel + " that the game does not know take " + std::to_string(text.size()) +
                        " bytes, more than a code carries (" + std::to_string(kMaxUnknownJson) +
                        "); they were left out");
        text.clear();
    }
    putVarint(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
    return {};
}

// How deep arrays and objects nest, outside strings; stops counting past the limit.
int nestingDepth(std::string_view text) {
    int depth = 0, most = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '[' || c == '{') most = std::max(most, ++depth);
        if (c == ']' || c == '}') --depth;
        if (most > kMaxJsonDepth) break;
    }
    return most;
}

// ok is false when the bytes do not follow the layout. badValue is set when the layout holds but a
// count is over its maximum, which earns the player a different message.
struct SectionResult {
    bool ok = true;
    std::string badValue; // a field outside what the record allows, with its value
};

// Mirrors encodeSection step by step and leaves the reader just past the section. obj may be half
// filled when the result is not ok, so the caller must not use it then.
SectionResult decodeSection(const Rules& rules, Reader& in, json& obj) {
    SectionResult r;
    auto broken = [&] {
        r.ok = false;
        return r;
    };
    std::vector<bool> present(rules.size(), true);
    uint8_t kind = in.byte();
    if (kind > 1) return broken();
    if (kind == 1) {
        for (size_t i = 0; i < (rules.size() + 7) / 8; ++i) {
            // Past the end byte() yields zeros, so no test is needed here; the varint read for the
            // unknown names' length reports the failure at the latest.
            uint8_t m = in.byte();
            for (size_t b = 0; b < 8; ++b) {
                size_t f = i * 8 + b;
                bool on = m & (1u << b);
                if (f < rules.size())
                    present[f] = on;
                else if (on)
                    return broken(); // a mask bit past the last field
            }
        }
    }
    int nflags = 0;
    for (size_t i = 0; i < rules.size(); ++i)
        nflags += present[i] && rules[i].kind == Kind::Flag;
    std::vector<uint8_t> bits(size_t((nflags + 7) / 8));
    for (uint8_t& b : bits)
        b = in.byte();
    // The unused high bits of the last flag byte must be zero. With 10 flags there are two bytes,
    // and the top six bits of the second are checked.
    if (nflags % 8 && !bits.empty() && (bits.back() >> (nflags % 8))) return broken();
    int bit = 0;
    for (size_t i = 0; i < rules.size(); ++i) {
        if (!present[i]) continue;
        const std::string name(rules[i].name);
        if (rules[i].kind == Kind::Flag) {
            obj[name] = (bits[size_t(bit / 8)] >> (bit % 8)) & 1;
            ++bit;
            continue;
        }
        uint64_t v = in.varint();
        if (in.failed) return broken();
        // Only the first such field is named, and reading goes on: a broken layout further down
        // must win over an impossible value. Flags cannot get here, as one bit is always 0 or 1.
        if (double(v) > rules[i].max && r.badValue.empty())
            r.badValue = "\"" + name + "\" is " + std::to_string(v);
        obj[name] = v;
    }
    uint64_t m = in.varint();
    // m is held to the small limit before it is added to the position, so the sum cannot overflow,
    // and no text is copied until its length is known to fit.
    if (in.failed || m > kMaxUnknownJson || in.at + m > in.end) return broken();
    if (m == 0) return r;
    std::string text(in.bytes.begin() + long(in.at), in.bytes.begin() + long(in.at + m));
    in.at += m;
    if (nestingDepth(text) > kMaxJsonDepth) return broken();
    // With exceptions off, bad JSON comes back as a discarded value instead of a throw.
    json unknown = json::parse(text, nullptr, false);
    if (unknown.is_discarded() || !unknown.is_object() || unknown.empty()) return broken();
    for (auto& [k, v] : unknown.items()) {
        if (isRuleName(rules, k)) return broken(); // a field carried twice
        obj[k] = v;
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Letters

// The text as code points, with full-width forms (what a Chinese, Japanese or Korean keyboard
// may type) folded to their ASCII letters. A byte that is not UTF-8 stands for itself.
std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        int len = 1;
        // Lead bytes C0 and C1 could only begin overlong forms, and F5 upward would pass the last
        // code point, so these fall through as single bytes.
        if (c >= 0xC2 && c < 0xE0)
            len = 2, cp = c & 0x1f;
        else if (c >= 0xE0 && c < 0xF0)
            len = 3, cp = c & 0x0f;
        else if (c >= 0xF0 && c < 0xF5)
            len = 4, cp = c & 0x07;
        bool ok = len == 1 || i + size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // A broken sequence gives up only its lead byte; the bytes after it are looked at afresh,
        // so a good letter right behind it is not swallowed.
        if (!ok) len = 1, cp = c;
        // The full-width M, U+FF2D, becomes 4D, the plain M.
        if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0; // full-width ASCII
        if (cp == 0x3000) cp = ' ';                     // ideographic space
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

// What notes apps, chats and keyboards put between the letters: spaces of every width, line
// breaks, zero-width marks and dashes (a notes app may turn a hyphen into an en dash).
bool isSeparator(char32_t c) {
    // codePoints has already folded full-width forms, so U+FF0D arrives as a plain hyphen and
    // U+3000 as a space; neither needs listing.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '-' ||
           c == '_' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200D) ||
           (c >= 0x2010 && c <= 0x2015) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x2060 || c == 0x2212 || c == 0xFE58 || c == 0xFE63 || c == 0xFEFF;
}

// A letter's value, reading O as 0 and I or L as 1; -1 when it is none.
int letterValue(char32_t c) {
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c == 'O') return 0;
    if (c == 'I' || c == 'L') return 1;
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        if (char32_t(kAlphabet[i]) == c) return int(i);
    return -1;
}

// ASCII only: decode uses it to tell whether "MG" begins a word, so "XMG1" does not start a code
// but "(MG1" does.
bool isAlnum(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Used to show the player the character that stopped the reading. A stray byte FF, taken as
// U+00FF, comes out as C3 BF.
std::string toUtf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3f));
        s += char(0x80 | (c & 0x3f));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3f));
        s += char(0x80 | ((c >> 6) & 0x3f));
        s += char(0x80 | (c & 0x3f));
    }
    return s;
}

// Takes bits from the top, five at a time. At most 12 bits wait in acc, so what is shifted out of
// its high end has already been used. A remainder is filled up with zero bits on the right: the
// single byte FF becomes "ZW".
std::string lettersOf(const std::vector<uint8_t>& bytes) {
    std::string out;
    uint32_t acc = 0;
    int nbits = 0;
    for (uint8_t b : bytes) {
        acc = (acc << 8) | b;
        nbits += 8;
        while (nbits >= 5) {
            out += kAlphabet[(acc >> (nbits - 5)) & 31];
            nbits -= 5;
        }
    }
    if (nbits) out += kAlphabet[(acc << (5 - nbits)) & 31];
    return out;
}

// ok keeps its default of false, and the snapshot and summary stay empty.
Decoded refuse(Problem problem, std::string why, std::string detail = {}) {
    Decoded d;
    d.problem = problem;
    d.error = std::move(why);
    d.detail = std::move(detail);
    return d;
}

const char* const kCheckIt = " Check it against the one you saved.";

} // namespace

// ---------------------------------------------------------------------------------------------

Snapshot takeSnapshot(StoreManager& stores) {
    Snapshot s;
    s.record = stores.getLocal(kSaveStoreName).serialize();
    std::string rating = stores.getLocal(RatingPrompt::STORE_NAME).serialize();
    // An empty store is treated as none, so importing the code later leaves the other device's
    // rating store alone.
    if (rating != "{}") s.rating = rating;
    return s;
}

Encoded encode(const Snapshot& snapshot) {
    Encoded e;
    json record = json::parse(snapshot.record, nullptr, false);
    json rating = snapshot.rating ? json::parse(*snapshot.rating, nullptr, false) : json::object();
    // Text that does not parse is discarded rather than thrown, so it also ends here with a
    // message and no code.
    if (!record.is_object() || !rating.is_object()) {
        e.error = "The record could not be read, so it cannot go into a code";
        return e;
    }
    std::vector<uint8_t> content;
    content.push_back(snapshot.rating ? 3 : 1);
    e.error = encodeSection(recordRules(), record, content, e.notes, "the record", e.oddField);
    if (e.error.empty() && snapshot.rating)
        e.error =
            encodeSection(ratingRules(), rating, content, e.notes, "the rating prompt's store", e.oddField);
    if (!e.error.empty()) {
        // encodeSection begins its message with the store's label, which is in lower case because
        // its notes use it in mid-sentence.
        e.error[0] = char(std::toupper(static_cast<unsigned char>(e.error[0])));
        return e;
    }
    std::vector<uint8_t> body;
    putVarint(body, content.size());
    body.insert(body.end(), content.begin(), content.end());
    uint32_t crc = checksum(kFormatVersion, body, body.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        body.push_back(uint8_t(crc >> shift));
    // The version is written as one letter, so it must stay below 32, and above 0 because decode
    // does not take a zero there.
    e.code = layout(std::string("MG") + kAlphabet[kFormatVersion] + lettersOf(body));
    return e;
}

Decoded decode(std::string_view text) {
    // Measured in bytes, before any of the text is copied or decoded.
    if (text.size() > kMaxCodeText)
        return refuse(
            Problem::TooLong,
            "This is too long to be a progress code (a code is a few lines of letters and numbers).");
    std::vector<char32_t> cps = codePoints(text);
    bool anything = false;
    for (char32_t c : cps)
        anything = anything || !isSeparator(c);
    if (!anything)
        return refuse(Problem::Nothing,
                      "There is nothing to import: paste a progress code or choose a progress file.");

    // The code starts at "MG" and its version at the start of a word. One of this version is
    // preferred to any other "MG" word before it ("MGM Grand" in a message, say).
    size_t start = std::string::npos;
    int version = -1;
    for (size_t i = 0; i + 2 < cps.size(); ++i) {
        bool m = cps[i] == 'M' || cps[i] == 'm', g = cps[i + 1] == 'G' || cps[i + 1] == 'g';
        if (!m || !g || (i > 0 && isAlnum(cps[i - 1]))) continue;
        int v = letterValue(cps[i + 2]);
        if (v <= 0) continue;
        if (v == kFormatVersion) {
            start = i;
            version = v;
            break;
        }
        // Remembers the first other version, so a text with no code of this version is told apart
        // from one with no code at all. start stays unset then, and both refusals below return
        // before it is used.
        if (version < 0) version = v;
    }
    if (version < 0)
        return refuse(Problem::Foreign, "This is not a Marrowgate progress code: a code starts with MG1.");
    if (version != kFormatVersion)
        return refuse(
            Problem::Newer,
            "This code comes from a newer version of Marrowgate. Update the game, then import it again.");

    // The letters, up to the first character that is neither a letter of the code nor a
    // separator; the content's length says how many belong to the code.
    std::vector<int> letters;
    // Zero means the letters ran to the end of the text. The stopping character is blamed only if
    // letters turn out to be short; after a complete code, a full stop or a bracket does no harm.
    char32_t stop = 0;
    for (size_t i = start + 3; i < cps.size(); ++i) {
        if (isSeparator(cps[i])) continue;
        int v = letterValue(cps[i]);
        if (v < 0) {
            stop = cps[i];
            break;
        }
        letters.push_back(v);
    }
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    int nbits = 0;
    // Letters of words that follow the code are turned into bytes too; they are cut off once the
    // length is known.
    for (int v : letters) {
        acc = (acc << 5) | uint32_t(v);
        nbits += 5;
        if (nbits >= 8) {
            bytes.push_back(uint8_t(acc >> (nbits - 8)));
            nbits -= 8;
        }
    }
    auto badCharacter = [&] {
        return refuse(Problem::Character,
                      "The code has a character that no code uses: \"" + toUtf8(stop) + "\"." + kCheckIt,
                      toUtf8(stop));
    };
    Reader head{bytes, 0, bytes.size()};
    uint64_t n = head.varint();
    if (head.failed) {
        if (stop) return badCharacter();
        // Seven bytes hold 49 bits, below the varint limit, so a failure with fewer than eight
        // bytes can only mean they ran out. With eight or more the length itself is wrong.
        if (bytes.size() < 8)
            return refuse(Problem::Incomplete,
                          "The code is incomplete: copy all of it, up to its last group of letters.");
        return refuse(Problem::Damaged,
                      "The code is damaged: a character is wrong, missing or extra." + std::string(kCheckIt));
    }
    size_t total = head.at + size_t(n) + 4;
    // Rounds up to whole letters: 11 bytes are 88 bits and need 18 letters, which hold 90.
    size_t needed = (total * 8 + 4) / 5;
    if (letters.size() < needed) {
        if (stop) return badCharacter();
        size_t missing = needed - letters.size();
        // No text short enough to be read could hold this many bytes, so the length was misread,
        // and a count of missing characters would mislead.
        if (total > kMaxCodeText)
            return refuse(Problem::Damaged, "The code is damaged: a character is wrong, missing or extra." +
                                                std::string(kCheckIt));
        return refuse(Problem::Incomplete, "The code is incomplete: " + std::to_string(missing) +
                                               " character" + (missing == 1 ? " is" : "s are") +
                                               " missing. Copy all of it, up to its last group of letters.");
    }
    // The last letter's unused low bits are zero in every code written.
    int spare = int(needed * 5 - total * 8);
    // In the 18-letter case two bits are spare, so the last letter's value must be a multiple of
    // 4. The checksum cannot see these bits.
    if (spare && (letters[needed - 1] & ((1 << spare) - 1)))
        return refuse(Problem::Damaged,
                      "The code is damaged: a character is wrong, missing or extra." + std::string(kCheckIt));
    // There are at least total bytes by now, so this only cuts off what followed the code.
    bytes.resize(total);
    uint32_t crc = 0;
    for (size_t i = total - 4; i < total; ++i)
        crc = (crc << 8) | bytes[i];
    if (crc != checksum(version, bytes, total - 4))
        return refuse(Problem::Damaged,
                      "The code is damaged: a character is wrong, missing or extra." + std::string(kCheckIt));

    // The checksum holds: what follows was written by a game, or made by hand to look like it.
    Reader in{bytes, head.at, total - 4};
    uint8_t sections = in.byte();
    json record = json::object(), rating = json::object();
    SectionResult r1, r2;
    // The record is required: a value of 2, the rating store alone, is refused.
    bool ok = !in.failed && (sections == 1 || sections == 3);
    if (ok) r1 = decodeSection(recordRules(), in, record);
    ok = ok && r1.ok;
    if (ok && sections == 3) {
        r2 = decodeSection(ratingRules(), in, rating);
        ok = r2.ok;
    }
    // Bytes left over are refused as well; the sections must fill the content exactly.
    ok = ok && !in.failed && in.at == in.end;
    if (!ok)
        return refuse(Problem::Unreadable,
                      "This code does not hold a record that this version of Marrowgate can read.");
    std::string bad = !r1.badValue.empty() ? r1.badValue : r2.badValue;
    if (!bad.empty())
        return refuse(Problem::Impossible, "This code holds something no record can: " + bad + ".", bad);
    Decoded d;
    d.ok = true;
    d.snapshot.record = record.dump();
    if (sections == 3) d.snapshot.rating = rating.dump();
    d.summary = summarize(d.snapshot);
    return d;
}

// Counts the flags themselves and not the record's own counters, apart from totalfails. A record
// that is no JSON object gives all zeros, and a missing field counts as not set.
Summary summarize(const Snapshot& snapshot) {
    Summary s;
    json record = json::parse(snapshot.record, nullptr, false);
    if (!record.is_object()) return s;
    auto is1 = [&](std::string_view f) {
        auto it = record.find(std::string(f));
        return it != record.end() && it->is_number() && it->get<double>() == 1;
    };
    for (auto f : kFailFlagFields)
        s.fails += is1(f);
    for (auto f : kMedalFlagFields)
        s.medals += is1(f);
    for (auto f : kPaintingFlagFields)
        if (f != "abspainting") s.paintings += is1(f); // no clip sets the eighth flag
    auto total = record.find("totalfails");
    if (total != record.end() && total->is_number()) s.totalFails = total->get<double>();
    return s;
}

// Each store is flushed only when replaceWith returns true.
void apply(StoreManager& stores, const Snapshot& snapshot) {
    LocalStore& record = stores.getLocal(kSaveStoreName);
    if (record.replaceWith(snapshot.record)) record.flush();
    if (!snapshot.rating) return;
    LocalStore& rating = stores.getLocal(RatingPrompt::STORE_NAME);
    if (rating.replaceWith(*snapshot.rating)) rating.flush();
}

// Old hyphens, spaces and line breaks are dropped first, so laying out a code twice changes
// nothing. The three-letter start stands apart: "MG1ABCDEFGH" becomes "MG1-ABCDE-FGH". A line
// break takes the place of a hyphen, and the first line holds the start as well as its perLine
// groups.
std::string layout(const std::string& code, int perLine) {
    std::string letters;
    for (char c : code)
        if (c != '-' && c != ' ' && c != '\n') letters += c;
    if (letters.size() < 3) return letters;
    std::string out = letters.substr(0, 3);
    int groups = 0;
    for (size_t i = 3; i < letters.size(); i += kGroup) {
        out += perLine > 0 && groups > 0 && groups % perLine == 0 ? "\n" : "-";
        out += letters.substr(i, kGroup);
        ++groups;
    }
    return out;
}

// decode reads the whole file, so the sentence above the code must not contain a word that begins
// with "MG1", in any spelling that decode accepts.
std::string fileText(const std::string& code) {
    return "Marrowgate progress. To carry it on, open Settings on the title screen, choose Import and pick "
           "this file, or paste the code below.\n\n" +
           layout(code, 8) + "\n";
}

} // namespace mg::progress
