// Progress codes: what they carry, what survives being copied around, and what is refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/platform.h"
#include "runtime/store.h"
#include "shell/progress_code.h"
#include "shell/save_record.h"

using namespace mg;
using json = nlohmann::ordered_json;

namespace {

// A record as a player who has played a while has it: every field, some fails, medals and
// paintings, a large fail count, and names a later version of the game might have added.
json playedRecord() {
    // Fields go in first in the order of saveFieldNames, and later assignments keep their places.
    // That matters because ordered_json compares objects in key order, so a decoded record must
    // match in order as well as in values.
    json r = json::object();
    for (auto f : saveFieldNames())
        r[std::string(f)] = 0;
    r["totalfails"] = 1234;
    // The counts agree with the flags set below: three fails, two medals, two paintings. The
    // summary is checked against these numbers, so change both together.
    r["uniquefails"] = 3;
    r["basket"] = r["lance"] = r["nuke"] = 1;
    r["sneakyach"] = r["tldrach"] = 1;
    r["paintings"] = 2;
    r["zeuspainting"] = r["luigipainting"] = 1;
    r["likead6"] = 14;
    r["pokenumber"] = 2;
    // Nested values and a non-ASCII letter show that an unknown field comes back as whole JSON,
    // not just as a number.
    r["futurefield"] = json{{"seen", {1, 2, 3}}, {"name", "Zoë"}};
    r["note"] = "kept";
    return r;
}

// remindAt does not fit in 32 bits, so narrowing it anywhere on the way would break the round
// trip.
json ratingStore() { return json{{"launches", 7}, {"remindAt", 1767225600123}, {"launchesAtLater", 4}}; }

// Passing nullopt leaves the snapshot without a rating store, which decoding must tell apart from
// an empty one.
progress::Snapshot snapshotOf(const json& record, std::optional<json> rating = ratingStore()) {
    progress::Snapshot s;
    s.record = record.dump();
    if (rating) s.rating = rating->dump();
    return s;
}

// A failed encode is reported here, but the helper still returns, with whatever code there is, as
// ASSERT cannot be used in a function that returns a value.
std::string codeOf(const progress::Snapshot& s) {
    progress::Encoded e = progress::encode(s);
    EXPECT_TRUE(e.error.empty()) << e.error;
    return e.code;
}

// Re-signs a code after changing its bytes, as someone forging one would: the checksum holds, so
// only the checks of what the fields hold stand between the bytes and the record.
uint32_t crc32(const std::vector<uint8_t>& d) {
    // The common reflected CRC-32, one bit at a time. It is written out apart from the encoder, so
    // a change to the encoder's checksum makes the unchanged forgery below fail.
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : d) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// A letter's position is its 5-bit value. I, L, O and U are absent, which leaves 32 letters.
const std::string kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

std::string forge(const std::string& code, const std::function<void(std::vector<uint8_t>&)>& change) {
    std::vector<uint8_t> bytes;
    uint32_t acc = 0;
    int n = 0;
    // The first three characters are the prefix "MG1", which carries no payload bits.
    for (char c : code.substr(3)) {
        if (c == '-') continue;
        // acc collects bits and n counts those not yet taken. Two letters make 10 bits: the top 8
        // become a byte and 2 wait for the next letter. Bits already taken stay above them in acc
        // and are cut off by the cast to uint8_t. Fewer than 8 bits left at the end are padding
        // and are dropped.
        acc = (acc << 5) | uint32_t(kAlphabet.find(c));
        if ((n += 5) >= 8) bytes.push_back(uint8_t(acc >> (n -= 8)));
    }
    bytes.resize(bytes.size() - 4); // the old checksum
    change(bytes);
    // The checksum also covers the prefix, with the version as the number 1 and not the character
    // '1'. These three bytes are only summed, not packed into the letters.
    std::vector<uint8_t> signedPart = {'M', 'G', 1};
    signedPart.insert(signedPart.end(), bytes.begin(), bytes.end());
    uint32_t crc = crc32(signedPart);
    // The checksum is appended with its highest byte first.
    for (int s = 24; s >= 0; s -= 8)
        bytes.push_back(uint8_t(crc >> s));
    std::string out = "MG1";
    acc = 0;
    n = 0;
    for (uint8_t b : bytes) {
        // The reverse of the unpacking: the first byte gives one letter from its top 5 bits and
        // leaves 3 for the next round.
        acc = (acc << 8) | b;
        for (n += 8; n >= 5; n -= 5)
            out += kAlphabet[(acc >> (n - 5)) & 31];
    }
    // Leftover bits go to the top of a last letter with zeros below: 3 bits are shifted up by 2.
    // The result has no dashes, which the decoder accepts.
    if (n) out += kAlphabet[(acc << (5 - n)) & 31];
    return out;
}

// Only a part of the message is matched, so its wording can change around that part; label tells
// which case of a loop failed.
void expectRefused(const std::string& text, const std::string& why, const std::string& label) {
    progress::Decoded d = progress::decode(text);
    EXPECT_FALSE(d.ok) << label;
    EXPECT_NE(d.error.find(why), std::string::npos) << label << ": " << d.error;
}

} // namespace

TEST(ProgressCode, CarriesTheRecordAndTheRatingStoreExactlyInAShortCode) {
    struct Case {
        const char* what;
        json record;
        std::optional<json> rating;
    };
    // Absent fields must stay absent, while epicach at 0 must come back as a 0 that is there.
    json partial = {{"totalfails", 2}, {"uniquefails", 1}, {"mace", 1}, {"epicach", 0}};
    json everything = playedRecord();
    for (auto f : kMedalFlagFields)
        everything[std::string(f)] = 1;
    // In the last case the zero and the null in the rating store must survive too, so neither may
    // be treated as a missing name.
    for (const Case& c : {Case{"played", playedRecord(), ratingStore()},
                          Case{"a record lacking fields, no rating store", partial, std::nullopt},
                          Case{"every medal, a rater who said never", everything,
                               json{{"launches", 12}, {"rated", 0}, {"never", 1}, {"x", nullptr}}}}) {
        progress::Snapshot s = snapshotOf(c.record, c.rating);
        std::string code = codeOf(s);
        progress::Decoded d = progress::decode(code);
        ASSERT_TRUE(d.ok) << c.what << ": " << d.error;
        EXPECT_EQ(json::parse(d.snapshot.record), c.record) << c.what;
        ASSERT_EQ(d.snapshot.rating.has_value(), c.rating.has_value()) << c.what;
        if (c.rating) {
            EXPECT_EQ(json::parse(*d.snapshot.rating), *c.rating) << c.what;
        }
        // rfind with start position 0 can match only at the beginning, so this is a test for the
        // prefix.
        EXPECT_EQ(code.rfind("MG1-", 0), 0u) << code;
    }
    // A player's whole progress fits a line of a note when the game knows every name in it.
    json plain = playedRecord();
    // Names the game does not know are carried with their full text, so they are taken out before
    // the length is measured.
    plain.erase("futurefield");
    plain.erase("note");
    std::string code = codeOf(snapshotOf(plain));
    EXPECT_LE(code.size(), 72u) << code;
    progress::Summary sum = progress::decode(code).summary;
    EXPECT_EQ(sum.fails, 3);
    EXPECT_EQ(sum.medals, 2);
    EXPECT_EQ(sum.paintings, 2);
    EXPECT_EQ(sum.totalFails, 1234);
}

TEST(ProgressCode, SurvivesWhatNotesAppsChatsAndKeyboardsDoToIt) {
    progress::Snapshot s = snapshotOf(playedRecord());
    std::string code = codeOf(s);
    std::string lower = code;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The search goes on after the inserted text. Without that, replacing "-" by a dash and a
    // zero-width space would find its own dash again and not end.
    auto replaceAll = [](std::string t, const std::string& from, const std::string& to) {
        for (size_t at = 0; (at = t.find(from, at)) != std::string::npos; at += to.size())
            t.replace(at, from.size(), to);
        return t;
    };
    std::string fullWidth;
    for (char c : code) { // what a Japanese keyboard in full-width mode types
        // Printable ASCII has full-width twins at a fixed distance: 'A' (0x41) becomes U+FF21,
        // which the next three lines write as the UTF-8 bytes EF BC A1.
        unsigned cp = 0xFF00u + unsigned(c) - 0x20u;
        fullWidth += char(0xE0 | (cp >> 12));
        fullWidth += char(0x80 | ((cp >> 6) & 0x3f));
        fullWidth += char(0x80 | (cp & 0x3f));
    }
    struct Case {
        const char* what;
        std::string text;
    };
    for (const Case& c : {
             // O and l can be read as 0 and 1 because the alphabet has neither letter. That swap
             // also turns the prefix into "MGl", so the search for a code must accept lookalikes
             // there too. In the "MGM Grand" case the search must go on past a false start to
             // reach the real prefix.
             Case{"as written", code},
             Case{"lower case", lower},
             Case{"line-wrapped by a notes app", progress::layout(code, 3)},
             Case{"wrapped mid-group, with CRLF", code.substr(0, 17) + "\r\n" + code.substr(17)},
             Case{"no dashes", replaceAll(code, "-", "")},
             Case{"spaces for dashes", replaceAll(code, "-", " ")},
             Case{"en dashes", replaceAll(code, "-", "\u2013")},
             Case{"non-breaking spaces", replaceAll(code, "-", "\u00a0")},
             Case{"zero-width joins pasted along", replaceAll(code, "-", "-\u200b")},
             Case{"full-width", fullWidth},
             Case{"O for 0, l for 1", replaceAll(replaceAll(code, "0", "O"), "1", "l")},
             Case{"inside a message", "Here is my save: " + code + " have fun!"},
             Case{"after a word that starts like one", "MGM Grand, then " + code},
             Case{"as an exported file", progress::fileText(code)},
         }) {
        progress::Decoded d = progress::decode(c.text);
        ASSERT_TRUE(d.ok) << c.what << ": " << d.error << "\n" << c.text;
        EXPECT_EQ(d.snapshot, progress::decode(code).snapshot) << c.what;
    }
}

TEST(ProgressCode, EveryChangedCharacterAndEveryCutIsRefused) {
    std::string code = codeOf(snapshotOf(playedRecord()));
    // The prefix is skipped since changes there get other messages, tested further down. One
    // letter touches at most 5 neighbouring bits, which a CRC-32 catches. When the last letter
    // ends in padding, a change to the padding alone leaves the bytes as they were, so the decoder
    // must refuse padding that is not zero.
    for (size_t i = 3; i < code.size(); ++i) {
        if (code[i] == '-') continue;
        for (char c : kAlphabet) {
            if (c == code[i]) continue;
            std::string changed = code;
            changed[i] = c;
            progress::Decoded d = progress::decode(changed);
            ASSERT_FALSE(d.ok) << "letter " << i << " as " << c;
            ASSERT_FALSE(d.error.empty());
        }
    }
    // Starts at 0, so empty text and a bare or partial prefix are covered as well.
    for (size_t n = 0; n < code.size(); ++n) {
        progress::Decoded d = progress::decode(code.substr(0, n));
        ASSERT_FALSE(d.ok) << "cut to " << n;
    }
    // The length at the front of the bytes lets a cut code be called incomplete instead of
    // damaged, which tells the player to copy it again in full.
    expectRefused(code.substr(0, code.size() - 7), "incomplete", "a truncated code");
    expectRefused(progress::fileText(code).substr(0, 180), "incomplete", "a truncated file");
    std::string doubled = code;
    // One letter too many is not a cut, so this must be called damaged.
    doubled.insert(10, 1, doubled[10]);
    expectRefused(doubled, "damaged", "a letter typed twice");
}

TEST(ProgressCode, ForeignFutureAndOddTextsGetAClearMessage) {
    std::string code = codeOf(snapshotOf(playedRecord()));
    struct Case {
        std::string text, why;
    };
    // The cases also fix the order of the checks. "MG2" with a body made for version 1 must be
    // reported as newer, so the version is looked at before the checksum. The last text is all
    // spaces and would count as nothing to import if its length were not checked first. "U" is
    // refused by name because it is outside the alphabet and, unlike O or l, is not read as
    // another character.
    for (const Case& c : {
             Case{"", "nothing to import"},
             Case{" \n\t ", "nothing to import"},
             Case{"hello there, take 5 mg daily", "not a Marrowgate progress code"},
             Case{"{\"totalfails\": 3}", "not a Marrowgate progress code"},
             Case{"XG1" + code.substr(3), "not a Marrowgate progress code"},
             Case{"MG2" + code.substr(3), "newer version"},
             Case{"MGZ-ABCDE", "newer version"},
             Case{code.substr(0, 12) + "%" + code.substr(12), "character that no code uses: \"%\""},
             Case{code.substr(0, 12) + "U" + code.substr(12), "character that no code uses: \"U\""},
             Case{std::string(progress::kMaxCodeText + 1, ' '), "too long"},
         })
        expectRefused(c.text, c.why, c.text.substr(0, 40));
}

// Codes made by hand with a checksum that holds: every field must still hold what a record can.
TEST(ProgressCode, AForgedCodeIsHeldToWhatTheRecordAllows) {
    // With no unknown names and no rating store, the payload ends in the single byte of an empty
    // list, which appendUnknown relies on.
    json r = playedRecord();
    r.erase("futurefield");
    r.erase("note");
    // 40 is accepted, so the forged 41 is just one past the limit.
    r["uniquefails"] = 40;
    std::string code = codeOf(snapshotOf(r, std::nullopt));
    // Bytes: length, sections, presence, 8 bytes of flags, totalfails (2 bytes), uniquefails.
    const size_t uniquefails = 1 + 1 + 1 + 8 + 2;
    // Proves the forger itself first: if it packed or signed wrongly, the refusals below would say
    // nothing about the field checks.
    ASSERT_EQ(json::parse(progress::decode(forge(code, [](auto&) {})).snapshot.record), r)
        << "the forger re-signs a code unchanged";
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* why;
    };
    auto appendUnknown = [](std::string text) {
        // text is captured by value because the returned function runs after appendUnknown has
        // ended.
        return [text](std::vector<uint8_t>& b) {
            b.pop_back(); // the empty list of unknown names
            // The length is written as one byte, so the texts must stay short; {"basket":5} gives
            // 12.
            b.push_back(uint8_t(text.size()));
            b.insert(b.end(), text.begin(), text.end());
            // The first byte counts those after it. It is corrected so that the refusal comes from
            // the contents and not from a wrong length.
            b[0] = uint8_t(b.size() - 1);
        };
    };
    for (const Case& c : {
             // "basket" already has its flag among the known fields, so naming it again in the
             // unknown list gives it two values. In the last case the length is raised along with
             // the extra byte, which leaves that byte itself as the only reason to refuse.
             Case{"41 distinct fails", [&](auto& b) { b[uniquefails] = 41; }, "\"uniquefails\" is 41"},
             Case{"a field twice", appendUnknown(R"({"basket":5})"), "does not hold a record"},
             Case{"unknown names nested too deep", appendUnknown(R"({"a":[[[[[[[[[1]]]]]]]]]})"),
                  "does not hold a record"},
             Case{"unknown names not JSON", appendUnknown(R"({"a":)"), "does not hold a record"},
             Case{"a section this version does not know", [](auto& b) { b[1] = 7; },
                  "does not hold a record"},
             Case{"bytes after the last section", [](auto& b) { b.push_back(0), b[0] += 1; },
                  "does not hold a record"},
         })
        expectRefused(forge(code, c.change), c.why, c.what);
}

TEST(ProgressCode, ExportNamesAValueTheGameNeverWritesAndLeavesOutOversizedUnknownNames) {
    // basket holds 0 or 1, so these are a wrong type, a fraction, and a whole number on either
    // side of the range.
    for (json odd : {json("yes"), json(2.5), json(-1), json(2)}) {
        json r = playedRecord();
        r["basket"] = odd;
        progress::Encoded e = progress::encode(snapshotOf(r));
        // One bad known field stops the whole export; the code is not made without it.
        EXPECT_TRUE(e.code.empty()) << odd;
        EXPECT_NE(e.error.find("\"basket\""), std::string::npos) << e.error;
    }
    json big = playedRecord();
    // The value alone reaches the limit, so its quotes and its name take the JSON over it. Unlike
    // a bad known field this is no error: a code is still made and a note tells what is missing.
    big["huge"] = std::string(progress::kMaxUnknownJson, 'x');
    progress::Encoded e = progress::encode(snapshotOf(big));
    ASSERT_FALSE(e.code.empty()) << e.error;
    ASSERT_EQ(e.notes.size(), 1u);
    EXPECT_NE(e.notes[0].find("left out"), std::string::npos) << e.notes[0];
    json back = json::parse(progress::decode(e.code).snapshot.record);
    EXPECT_EQ(back["totalfails"], 1234);
    EXPECT_FALSE(back.contains("huge"));
    EXPECT_FALSE(back.contains("note")) << "the unknown names travel together or not at all";
}

TEST(ProgressCode, ApplyReplacesBothStoresWholeAndFlushesThem) {
    NullPlatform platform;
    platform.storage["Marrowgate"] = R"({"totalfails":9,"stale":1})";
    platform.storage["RatingPromptState"] = R"({"launches":2})";
    StoreManager stores(platform);
    // Opening the record first puts the old 9 in memory, so the check of getLocal below fails if
    // apply changes only the storage.
    stores.getLocal("Marrowgate"); // open, as the title has it
    progress::Snapshot s = snapshotOf(playedRecord());
    progress::apply(stores, s);
    // The storage is read directly, with no flush asked for here, so apply must have written it.
    // Equality also shows that "stale" is gone: the record is replaced, not merged.
    EXPECT_EQ(json::parse(platform.storage["Marrowgate"]), playedRecord());
    EXPECT_EQ(json::parse(platform.storage["RatingPromptState"]), ratingStore());
    EXPECT_EQ(stores.getLocal("Marrowgate").number("totalfails"), 1234)
        << "the record in memory is the new one";
    // Taking a snapshot is the inverse of applying one.
    EXPECT_EQ(progress::takeSnapshot(stores), s);

    progress::apply(stores, snapshotOf(json{{"totalfails", 1}}, std::nullopt));
    EXPECT_EQ(json::parse(platform.storage["RatingPromptState"]), ratingStore())
        << "a code without the rating store leaves this device's one as it is";
}
