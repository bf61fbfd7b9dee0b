// Progress codes: the player's record written as a short text that survives a notes app, a chat
// message or being typed by hand, and read back on another phone or computer.
//
// A code looks like "MG1-3Z8QK-0V2MD-...": "MG", the format's version, then groups of Crockford's
// base-32 letters. Reading ignores case, spaces, line breaks, dashes of every kind and full-width
// forms, and takes O for 0 and I or L for 1. The letters carry the game's record "Marrowgate" (its
// 64 fields packed as bits and small numbers, and the names it does not know as JSON) and the
// rating prompt's own store, ending in a CRC-32 of everything before it.
//
// Whatever a code holds is outside input: sizes are bounded, every field must hold what the record
// allows, and nothing read from a code is ever used as a path or a store name.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mg {

class StoreManager;

namespace progress {

// The version written into every code; codes of a later version are refused with a message.
inline constexpr int kFormatVersion = 1;
// Longest text or file read as a code, and the most JSON carried for names a store does not know.
inline constexpr size_t kMaxCodeText = 64 * 1024;
inline constexpr size_t kMaxUnknownJson = 4096;
// The file an export writes, and the name it is offered under.
inline constexpr const char* kFileName = "marrowgate-progress.txt";

// What travels: each store as the JSON object text it is stored as.
struct Snapshot {
    std::string record;                // the game's record "Marrowgate"
    std::optional<std::string> rating; // the rating prompt's store; none when there was none
    bool operator==(const Snapshot&) const = default;
};

// What a record holds, as the import shows it before asking.
struct Summary {
    int fails = 0;     // of 40
    int medals = 0;    // of 11
    int paintings = 0; // of 7
    double totalFails = 0;
};

struct Encoded {
    std::string code;               // empty when the record cannot be exported
    std::string error;              // why not, in English
    std::string oddField;           // the field whose value stopped it, and that value
    std::vector<std::string> notes; // what was left out, said plainly (English)
};

// Why a text is not taken, for the player to be told in their language.
enum class Problem {
    None,
    Nothing,    // no text at all
    TooLong,    // longer than any code
    Foreign,    // no code in it
    Newer,      // a code of a later version of the game
    Character,  // a character no code has (detail: it)
    Incomplete, // cut short
    Damaged,    // a character wrong, missing or extra
    Unreadable, // its checksum holds but it holds no record this version reads
    Impossible, // a field holds what no record can (detail: the field and its value)
};

struct Decoded {
    bool ok = false;
    Problem problem = Problem::None;
    std::string error;  // the same in English, for the debug output: what is wrong and what to do
    std::string detail; // the part of it that is the player's own text
    Snapshot snapshot;
    Summary summary;
};

// The two stores as they are now (open ones in memory, others as storage holds them).
Snapshot takeSnapshot(StoreManager& stores);
Encoded encode(const Snapshot& snapshot);
// Finds the code in `text` (a pasted code, a whole file, a message with the code inside it).
Decoded decode(std::string_view text);
Summary summarize(const Snapshot& snapshot);
// Replaces both stores with the snapshot and flushes them, as every other flush is written. A
// snapshot without the rating store leaves this device's one as it is.
void apply(StoreManager& stores, const Snapshot& snapshot);

// The code laid out for a person: groups of five, `perLine` groups a line (0: one line).
std::string layout(const std::string& code, int perLine = 0);
// The text of an exported file: a line saying what it is and how to use it, then the code.
std::string fileText(const std::string& code);

} // namespace progress
} // namespace mg
