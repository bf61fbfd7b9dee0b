/*
 * Turns the JSON for sounds, instruments, songs and the tap sound into entries of the
 * ContentLibrary, gathering error texts so that one load can report many mistakes. Work runs in
 * two stages. readSounds, readMusic and readInterface check each definition by itself and keep
 * what it refers to as plain names, so definitions may come in any order and from several files.
 * finish() has to run after all of them: it turns those names into pointers within the library,
 * reports names that lead nowhere and works out how long tunes last. The value helpers return an
 * error text, empty when the value is fine, and the caller puts the place in front of it.
 */
#include "content/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "runtime/audio/pcm.h"

namespace mg::content {

using json = nlohmann::json;

namespace {

// Half the mix rate is the limit for a sampled signal; a rate of 48000, for example, would give
// 24000. The limit itself is refused too, both in frequencyIn and for song notes in finish().
constexpr double kNyquist = audio::kMixRate / 2.0;

// Stream formatting drops trailing zeros, so a limit of 4 reads "4" in a message where
// std::to_string would give "4.000000".
std::string num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A number under `key` within [lo, hi]; an error text naming the key otherwise.
std::string numberIn(const json& v, const std::string& key, double lo, double hi, double& out) {
    // The type test has to come first, because get<double>() throws on a JSON value that is not a
    // number or boolean.
    if (!v.is_number() || !std::isfinite(v.get<double>())) return "\"" + key + "\" must be a number";
    out = v.get<double>();
    if (out < lo || out > hi)
        return "\"" + key + "\" " + num(out) + " is outside " + num(lo) + " to " + num(hi);
    return {};
}

// Zero counts as a valid length here, as an attack or release of 0 needs; a caller that cannot
// take zero, like "ms" of a sound, adds its own test. On a type error `out` keeps the value the
// caller gave it.
std::string lengthIn(const json& v, const std::string& key, double hi, double& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) return "\"" + key + "\" must be a number";
    out = v.get<double>();
    if (out < 0) return "\"" + key + "\" " + num(out) + " is a negative length";
    if (out > hi) return "\"" + key + "\" " + num(out) + " is longer than " + num(hi) + " ms";
    return {};
}

// `zeroAllowed` lets 0 through for keys such as "freq2", "cutoff" and "highpass", while "freq"
// must be above 0. Negative values are refused in both cases.
std::string frequencyIn(const json& v, const std::string& key, bool zeroAllowed, double& out) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) return "\"" + key + "\" must be a number";
    out = v.get<double>();
    if (out < 0 || (!zeroAllowed && out == 0))
        return "\"" + key + "\" " + num(out) + " Hz is not a frequency";
    if (out >= kNyquist)
        return "\"" + key + "\" " + num(out) + " Hz is beyond the highest the mix can play (" +
               num(kNyquist) + " Hz, half of " + num(audio::kMixRate) + ")";
    return {};
}

// "C4", "F#3", "Bb2", "C-1": a MIDI note number; false when it is no note.
bool noteNumber(const std::string& s, float& midi) {
    // Semitones above C, indexed by letter from A. Octaves start at C, so A and B have the highest
    // values although they come first in the table.
    static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return false;
    int n = kSemis[s[0] - 'A'];
    size_t i = 1;
    if (s[i] == '#') {
        ++n;
        ++i;
    } else if (s[i] == 'b') {
        --n;
        ++i;
    }
    // Catches a name that ends after its accidental, such as "C#", before s[i] is read for the
    // octave.
    if (i >= s.size()) return false;
    bool neg = s[i] == '-';
    if (neg) ++i;
    // Exactly one octave digit must be left and nothing after it, so "C10" and "C4x" are both
    // refused.
    if (i >= s.size() || i + 1 < s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    int octave = (s[i] - '0') * (neg ? -1 : 1);
    // MIDI puts C-1 at 0, hence the octave plus one. C4 gives (4 + 1) * 12 + 0 = 60, Bb2 gives (2
    // + 1) * 12 + 10 = 46. The range test below then lets G9 (127) pass and refuses G#9 (128), so
    // `midi` may have been written even when the result is false.
    midi = static_cast<float>((octave + 1) * 12 + n);
    return midi >= 0 && midi <= 127;
}

// Splits at white space and drops each "|" that stands alone, so bar lines can be drawn in the
// notes without taking up a step. A "|" glued to a note stays part of that token.
std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream ss(text);
    std::string t;
    while (ss >> t)
        if (t != "|") out.push_back(t);
    return out;
}

} // namespace

// Works out the playing time in milliseconds from the headers of a WAV or Ogg Vorbis file held in
// `b`, without decoding any audio. Returns nullopt for other formats and when the needed fields
// are absent; readSound then falls back on the "ms" the author gave.
std::optional<int> soundFileMs(const std::string& b) {
    // char may be signed, so bytes go through unsigned char; otherwise a byte of 0x80 or more
    // would be sign-extended and spoil the values put together from it.
    auto u8 = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    auto le32 = [&](size_t i) {
        return uint32_t(u8(i)) | uint32_t(u8(i + 1)) << 8 | uint32_t(u8(i + 2)) << 16 |
               uint32_t(u8(i + 3)) << 24;
    };
    if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0) {
        uint32_t byteRate = 0;
        for (size_t at = 12; at + 8 <= b.size();) {
            uint32_t size = le32(at + 4);
            // The byte rate sits 8 bytes into the "fmt " body, after format, channel count and
            // sample rate. The size test keeps a cut-off chunk from being read past the end of the
            // data.
            if (b.compare(at, 4, "fmt ") == 0 && at + 8 + 12 <= b.size()) byteRate = le32(at + 8 + 8);
            if (b.compare(at, 4, "data") == 0) {
                // The length can only be computed if "fmt " came before "data"; a missing or zero
                // rate also ends here, ahead of the division below.
                if (!byteRate) return std::nullopt;
                // The size in the header may claim more than the file holds, so it is capped at
                // the bytes that are left. With 44100 bytes of data and a byte rate of 88200 the
                // result is 500 ms.
                uint64_t bytes = std::min<uint64_t>(size, b.size() - (at + 8));
                return static_cast<int>(bytes * 1000 / byteRate);
            }
            at += 8 + size + (size & 1);
        }
        return std::nullopt;
    }
    // Ogg Vorbis: the rate from the identification header of the first page, the length from the
    // granule position (samples) of the last page.
    if (b.size() >= 58 && b.compare(0, 4, "OggS") == 0) {
        // Byte 26 of an Ogg page header counts the entries of the segment table that follows it,
        // so the first packet starts at 27 plus that count. The sample rate is 12 bytes into the
        // packet: 1 type byte, 6 for "vorbis", 4 for the version and 1 for the channels.
        size_t segments = u8(26), packet = 27 + segments;
        if (packet + 16 > b.size() || b.compare(packet, 7, "\x01vorbis") != 0) return std::nullopt;
        uint32_t rate = le32(packet + 12);
        size_t last = b.rfind("OggS");
        if (!rate || last == std::string::npos || last + 14 > b.size()) return std::nullopt;
        uint64_t granule = 0;
        // The granule position is stored lowest byte first, 6 bytes into the page, so it is
        // gathered from its top byte down. A last page at 96000 with a rate of 48000 means 2000
        // ms.
        for (int i = 7; i >= 0; --i)
            granule = granule << 8 | u8(last + 6 + i);
        return static_cast<int>(granule * 1000 / rate);
    }
    return std::nullopt;
}

// Judges the name by its text alone: "hits/snare.wav" passes, while absolute paths, backslashes,
// colons and ".." anywhere in the name, even in "a..b.wav", are refused. It reports the error
// itself, so callers should skip the key without adding a second message.
bool SoundReader::assetName(const std::string& where, const std::string& key, const std::string& name) {
    // Files stay inside the content folder.
    bool ok = !name.empty() && name[0] != '/' && name.find('\\') == std::string::npos &&
              name.find("..") == std::string::npos && name.find(':') == std::string::npos;
    if (!ok) error(where + ": \"" + key + "\" \"" + name + "\" must be a file inside the content folder");
    return ok;
}

void SoundReader::readSounds(const std::string& file, const json& s) {
    if (!s.is_object()) return error(file + ": \"sounds\" must be an object of export name to sound");
    for (auto& [name, v] : s.items()) {
        std::string where = file + ": sound " + name;
        if (m_out.sound(name)) {
            error(where + ": defined again");
            continue;
        }
        if (!v.is_object()) {
            error(where + ": must be an object");
            continue;
        }
        SoundDef d;
        d.name = name;
        // readSound reports through error() and returns nothing, so a grown error list is the sign
        // of failure. Only a definition without errors enters the library, which is why readSound
        // may leave half-set or out-of-range values in `d`.
        size_t before = m_errors.size();
        readSound(where, name, v, d);
        if (m_errors.size() == before) m_out.addSound(std::move(d));
    }
}

// Picks the kind first, from which of the four source keys is there, then reads the keys, then
// settles the length by kind. The kind must be known before the loop because it decides which keys
// are allowed: "freq" is unknown to a file sound, and "duck" to music.
void SoundReader::readSound(const std::string& where, const std::string& name, const json& v, SoundDef& d) {
    int kinds = v.contains("sfxr") + v.contains("file") + v.contains("music") + v.contains("tune");
    if (kinds > 1) return error(where + ": give one of \"sfxr\", \"file\", \"tune\" and \"music\"");
    d.kind = v.contains("sfxr")    ? SoundKind::Sfxr
             : v.contains("file")  ? SoundKind::File
             : v.contains("music") ? SoundKind::Music
             : v.contains("tune")  ? SoundKind::Tune
                                   : SoundKind::Tone;
    // Set ahead of the loop so that a "gain" in the definition still replaces it; tones keep the
    // default of SoundDef.
    if (d.kind != SoundKind::Tone) d.gain = 1;
    bool msGiven = false;
    for (auto& [k, x] : v.items()) {
        std::string err;
        double n = 0;
        if (k == "comment") continue;
        if (k == "gain") {
            err = numberIn(x, k, 0, 4, n);
            d.gain = static_cast<float>(n);
        } else if (k == "ms") {
            err = lengthIn(x, k, 3600000, n);
            // lengthIn accepts 0, but a sound given an explicit length must last for some time.
            if (err.empty() && n == 0) err = "\"ms\" must be above 0";
            d.durationMs = static_cast<int>(std::lround(n));
            msGiven = true;
        } else if (k == "duck" && d.kind != SoundKind::Music) {
            if (!x.is_boolean())
                err = "\"duck\" must be true or false";
            else
                d.duck = x.get<bool>();
        } else if (d.kind == SoundKind::Tone && (k == "freq" || k == "freq2")) {
            err = frequencyIn(x, k, k == "freq2", n);
            (k == "freq" ? d.freq : d.freq2) = static_cast<float>(n);
        } else if (d.kind == SoundKind::Tone && k == "wave") {
            // `w` is only there to check the name; the definition keeps the wave as text.
            audio::Wave w;
            if (!x.is_string() || !audio::waveByName(x.get<std::string>(), w))
                err = "\"wave\" " + x.dump() + " is not sine, square, triangle, saw or noise";
            else
                d.wave = x.get<std::string>();
        } else if (k == "sfxr") {
            // The parameters may stand inline as JSON or be named as a file. Both ways end in
            // `params`, so readSfxr below handles them alike.
            json params = x;
            if (x.is_string()) {
                std::string f = x.get<std::string>();
                if (!assetName(where, k, f)) continue;
                // Without a reader, or when it returns nothing, a named sfxr file is an error,
                // because the effect cannot be built without its parameters. A sound file that
                // cannot be read is let through further down.
                auto text = m_read ? m_read(f) : std::nullopt;
                if (!text) {
                    err = "the sfxr file \"" + f + "\" cannot be read";
                } else {
                    // With exceptions turned off, parse returns a discarded value for bad JSON,
                    // which becomes an ordinary error text for this sound instead of ending the
                    // whole load.
                    params = json::parse(*text, nullptr, false);
                    if (params.is_discarded()) err = "the sfxr file \"" + f + "\" is not valid JSON";
                }
            }
            if (err.empty()) {
                std::string e = audio::readSfxr(params, d.sfxr);
                if (!e.empty()) err = "sfxr: " + e;
            }
        } else if (k == "file") {
            if (!x.is_string()) {
                err = "\"file\" must be a file name";
            } else if (assetName(where, k, x.get<std::string>())) {
                d.file = x.get<std::string>();
                d.path = m_folder.empty() ? d.file : m_folder + "/" + d.file;
            } else {
                // assetName has already reported the bad name.
                continue;
            }
        } else if (k == "music" || k == "tune") {
            if (!x.is_string())
                err = "\"" + k + "\" must be the name of a song";
            else
                d.music = x.get<std::string>();
        } else {
            err = "unknown key \"" + k + "\"";
        }
        if (!err.empty()) error(where + ": " + err);
    }
    // The length is settled after the loop because it depends on the kind and on whether "ms" was
    // given, whatever the order of the keys.
    switch (d.kind) {
    case SoundKind::Tone:
        if (!msGiven) d.durationMs = 500;
        break;
    case SoundKind::Sfxr: {
        if (msGiven) error(where + ": an sfxr effect's length is its envelope's; \"ms\" is not used");
        auto len = audio::sfxrLength(d.sfxr);
        // Adding the rate less one before dividing rounds up, so the last part of a millisecond is
        // not cut off. At a rate of 44100, 100 samples would give 3 ms rather than 2.
        d.durationMs = static_cast<int>((len * 1000 + audio::kSfxrRate - 1) / audio::kSfxrRate);
        if (len == 0) error(where + ": sfxr: the envelope has no length (attack, sustain and decay are 0)");
        break;
    }
    case SoundKind::File: {
        // The length comes from the file; a file that cannot be read is reported when it plays.
        auto bytes = m_read ? m_read(d.file) : std::nullopt;
        std::optional<int> ms = bytes ? soundFileMs(*bytes) : std::nullopt;
        // A length found in the file wins over "ms". The given "ms" stays only when the file
        // yields no length, and 0 is stored when there is neither.
        if (ms && *ms > 0)
            d.durationMs = *ms;
        else if (!msGiven)
            d.durationMs = 0;
        break;
    }
    case SoundKind::Music:
        if (!msGiven) d.durationMs = kUntilStopped;
        break;
    case SoundKind::Tune:
        // The length is filled in by finish(), since the song may not have been read yet.
        if (msGiven) error(where + ": a tune's length is its song's; \"ms\" is not used");
        break;
    }
    (void)name;
}

void SoundReader::readInterface(const std::string& file, const json& ui) {
    if (!ui.is_object()) return error(file + ": \"interface\" must be an object");
    for (auto& [k, v] : ui.items()) {
        if (k == "comment") continue;
        if (k != "tap" || !v.is_string()) {
            error(file + ": interface: \"" + k + "\": only \"tap\", the name of a library sound, is known");
            continue;
        }
        // Only the name is kept here, with the place it came from for the message in finish(), as
        // the sound may be defined later. When several files set it, the last one read counts.
        m_out.tapSound = v.get<std::string>();
        m_tapWhere = file + ": interface: tap";
    }
}

void SoundReader::readMusic(const std::string& file, const json& music) {
    if (!music.is_object()) return error(file + ": \"music\" must be an object with instruments and songs");
    for (auto& [k, v] : music.items()) {
        if (k == "comment") continue;
        if (k != "instruments" && k != "songs") {
            error(file + ": music: unknown key \"" + k + "\"");
            continue;
        }
        if (!v.is_object()) {
            error(file + ": music: \"" + k + "\" must be an object of name to definition");
            continue;
        }
        for (auto& [name, def] : v.items()) {
            bool inst = k == "instruments";
            std::string where = file + (inst ? ": instrument " : ": song ") + name;
            if (!def.is_object()) {
                error(where + ": must be an object");
                continue;
            }
            if (inst ? m_out.music.instruments.count(name) : m_out.music.songs.count(name)) {
                error(where + ": defined again");
                continue;
            }
            if (inst) {
                audio::Instrument i;
                i.name = name;
                readInstrument(where, def, i);
                // Stored even when readInstrument reported errors, unlike sounds. Songs that use
                // the name still find it in finish(), so one mistake does not also bring "no
                // instrument" messages. Songs are stored the same way.
                m_out.music.instruments.emplace(name, std::move(i));
            } else {
                audio::Song s;
                s.name = name;
                readSong(where, def, s);
                m_out.music.songs.emplace(name, std::move(s));
            }
        }
    }
}

void SoundReader::readInstrument(const std::string& where, const json& v, audio::Instrument& inst) {
    // An instrument that plays a library sound starts from full gain. This comes before the loop
    // so that an explicit "gain" still wins.
    if (v.contains("sound")) inst.gain = 1;
    for (auto& [k, x] : v.items()) {
        std::string err;
        double n = 0;
        if (k == "comment") continue;
        if (k == "wave") {
            if (!x.is_string() || !audio::waveByName(x.get<std::string>(), inst.wave))
                err = "\"wave\" " + x.dump() + " is not sine, square, triangle, saw or noise";
        } else if (k == "attack" || k == "decay" || k == "release" || k == "vibratoDelay") {
            err = lengthIn(x, k, 60000, n);
            float ms = static_cast<float>(n);
            (k == "attack"    ? inst.attackMs
             : k == "decay"   ? inst.decayMs
             : k == "release" ? inst.releaseMs
                              : inst.vibratoDelayMs) = ms;
        } else if (k == "cutoff" || k == "highpass") {
            err = frequencyIn(x, k, true, n);
            (k == "cutoff" ? inst.cutoffHz : inst.highpassHz) = static_cast<float>(n);
        } else if (k == "sustain" || k == "gain" || k == "duty") {
            // One call serves three keys with different ranges: sustain 0 to 1, gain 0 to 4 and
            // duty 0.01 to 0.99, which keeps a pulse from being fully on or fully off.
            err = numberIn(x, k, k == "duty" ? 0.01 : 0, k == "gain" ? 4 : k == "duty" ? 0.99 : 1, n);
            (k == "sustain" ? inst.sustain : k == "gain" ? inst.gain : inst.duty) = static_cast<float>(n);
        } else if (k == "vibrato") {
            err = numberIn(x, k, 0, 1200, n);
            inst.vibratoCents = static_cast<float>(n);
        } else if (k == "vibratoRate") {
            err = numberIn(x, k, 0, 50, n);
            inst.vibratoHz = static_cast<float>(n);
        } else if (k == "glide") {
            err = numberIn(x, k, -400, 400, n);
            inst.glide = static_cast<float>(n);
        } else if (k == "detune") {
            err = numberIn(x, k, -100, 100, n);
            inst.detuneCents = static_cast<float>(n);
        } else if (k == "pitch") {
            float midi = 0;
            if (!x.is_string() || !noteNumber(x.get<std::string>(), midi))
                err = "\"pitch\" " + x.dump() + " is not a note";
            else
                inst.pitch = midi;
        } else if (k == "sound") {
            if (!x.is_string())
                err = "\"sound\" must be the name of a library sound";
            else
                inst.sound = x.get<std::string>();
        } else {
            err = "unknown key \"" + k + "\"";
        }
        if (!err.empty()) error(where + ": " + err);
    }
}

// Gathers the song's settings and patterns first and reads the tracks after the loop, because a
// track needs all patterns for "play" and the final bars, beats and steps for its length check.
// `tracks` points into `v`, so it is valid only during this call.
void SoundReader::readSong(const std::string& where, const json& v, audio::Song& song) {
    std::map<std::string, std::string> patterns;
    const json* tracks = nullptr;
    for (auto& [k, x] : v.items()) {
        std::string err;
        double n = 0;
        if (k == "comment") continue;
        if (k == "bpm") {
            err = numberIn(x, k, 20, 400, n);
            song.bpm = n;
        } else if (k == "beats" || k == "steps" || k == "bars" || k == "loop") {
            if (!x.is_number_integer()) {
                err = "\"" + k + "\" must be a whole number";
            } else {
                // "loop" may be 0, which finish() takes as not looping; the others start at 1. The
                // upper limit is 256 for "bars" and "loop" and 16 for "beats" and "steps".
                int i = x.get<int>(), lo = k == "loop" ? 0 : 1, hi = k == "bars" || k == "loop" ? 256 : 16;
                if (i < lo || i > hi)
                    err = "\"" + k + "\" " + std::to_string(i) + " is outside " + std::to_string(lo) +
                          " to " + std::to_string(hi);
                (k == "beats"   ? song.beatsPerBar
                 : k == "steps" ? song.stepsPerBeat
                 : k == "bars"  ? song.bars
                                : song.loopBar) = i;
            }
        } else if (k == "patterns") {
            if (!x.is_object())
                err = "\"patterns\" must be an object of name to notes";
            else
                for (auto& [pn, pv] : x.items()) {
                    if (!pv.is_string())
                        error(where + ": pattern " + pn + ": must be a text of notes");
                    else
                        patterns[pn] = pv.get<std::string>();
                }
        } else if (k == "tracks") {
            if (!x.is_array())
                err = "\"tracks\" must be an array";
            else
                tracks = &x;
        } else {
            err = "unknown key \"" + k + "\"";
        }
        if (!err.empty()) error(where + ": " + err);
    }
    // Bars are counted from 1 here, so a loop bar equal to the number of bars is the last bar and
    // is accepted.
    if (song.loopBar > song.bars)
        error(where + ": \"loop\" bar " + std::to_string(song.loopBar) + " is after the last bar");
    if (!tracks || tracks->empty()) return error(where + ": needs \"tracks\"");
    int index = 0;
    for (auto& t : *tracks) {
        ++index;
        audio::Track track;
        track.label = "track " + std::to_string(index);
        std::string tw = where + ": " + track.label;
        if (!t.is_object() || !t.contains("inst") || !t["inst"].is_string()) {
            error(tw + ": needs \"inst\", the name of an instrument");
            continue;
        }
        track.instrumentName = t["inst"].get<std::string>();
        track.label += " (" + track.instrumentName + ")";
        tw = where + ": " + track.label;
        // The notes: a text of steps, or a list of patterns to play one after another.
        std::vector<std::pair<std::string, std::string>> parts; // (label for messages, text)
        // Runs parallel to `parts`: each part pushed needs exactly one shift pushed with it, as
        // the note loop reads both with the same index.
        std::vector<int> transpose;
        for (auto& [k, x] : t.items()) {
            if (k == "inst" || k == "comment") continue;
            if (k == "gain") {
                double n = 0;
                std::string err = numberIn(x, k, 0, 4, n);
                if (!err.empty()) error(tw + ": " + err);
                track.gain = static_cast<float>(n);
            } else if (k == "notes" && x.is_string()) {
                parts.push_back({"notes", x.get<std::string>()});
                transpose.push_back(0);
            } else if (k == "play" && x.is_string()) {
                for (auto& entry : tokens(x.get<std::string>())) {
                    // name, name+5, name-12, name*4, name+5*2
                    std::string name = entry;
                    int repeat = 1, shift = 0;
                    // The repeat is cut off before the shift is looked for, since cutting at the
                    // sign first would lose it. "riff+5*2" gives repeat 2, then shift 5, then the
                    // name "riff", and so adds two parts, each five semitones up.
                    auto star = name.find('*');
                    if (star != std::string::npos) {
                        repeat = std::atoi(name.c_str() + star + 1);
                        name.resize(star);
                    }
                    auto sign = name.find_first_of("+-");
                    if (sign != std::string::npos && sign > 0) {
                        shift = std::atoi(name.c_str() + sign);
                        name.resize(sign);
                    }
                    auto it = patterns.find(name);
                    if (it == patterns.end() || repeat < 1 || repeat > 256) {
                        error(tw + ": play: \"" + entry + "\" is not a pattern of this song");
                        continue;
                    }
                    for (int r = 0; r < repeat; ++r) {
                        parts.push_back({"pattern " + name, it->second});
                        transpose.push_back(shift);
                    }
                }
            } else {
                error(tw + ": unknown key \"" + k + "\" (\"notes\" and \"play\" are texts)");
            }
        }
        // `step` counts through the whole track and places the notes, while `at` below starts
        // again in each part so that messages point to a step within the pattern.
        int step = 0;
        // These two live outside the loop over parts, so a pattern that begins with "-" goes on
        // holding the note or chord that ended the part before it. Indices are kept rather than
        // pointers because track.notes may move its elements as it grows.
        std::vector<size_t> sounding; // notes started by the last step that had notes
        bool canHold = false;
        for (size_t p = 0; p < parts.size(); ++p) {
            int at = 0;
            for (auto& tok : tokens(parts[p].second)) {
                ++at;
                std::string pw = tw + ": " + parts[p].first + ": step " + std::to_string(at);
                if (tok == ".") {
                    canHold = false;
                } else if (tok == "-") {
                    if (!canHold) error(pw + ": \"-\" holds a note, but none sounds here");
                    // Each hold makes all notes of the chord one step longer, so "C4+E4 - -" adds
                    // 2 to the length of both.
                    for (size_t i : sounding)
                        ++track.notes[i].length;
                } else {
                    std::string body = tok;
                    float velocity = 1;
                    auto colon = body.find(':');
                    // The loudness is cut off before the chord is split at '+', so it applies to
                    // the whole step: "C4+E4:0.5" plays both notes at 0.5.
                    if (colon != std::string::npos) {
                        char* end = nullptr;
                        velocity = std::strtof(body.c_str() + colon + 1, &end);
                        // Anything left after the number is an error. The range is tested in this
                        // negated form because strtof also reads "nan", which fails every
                        // comparison and would slip past a test for below 0 or above 1.
                        if (*end || !(velocity >= 0 && velocity <= 1)) {
                            error(pw + ": \"" + tok + "\": the loudness after ':' must be 0 to 1");
                            velocity = 1;
                        }
                        body.resize(colon);
                    }
                    sounding.clear();
                    std::istringstream parts2(body);
                    std::string part;
                    bool bad = false;
                    while (std::getline(parts2, part, '+')) {
                        audio::Note note;
                        note.step = step;
                        note.velocity = velocity;
                        if (part == "x" || part == "X") {
                            note.midi = -1; // the instrument's own pitch, set when resolved
                            // A small x is a softer hit than a capital X, on top of any loudness
                            // given: "x:0.5" ends up at 0.3, "X:0.5" stays at 0.5.
                            if (part == "x") note.velocity *= 0.6f;
                        } else if (!noteNumber(part, note.midi)) {
                            bad = true;
                            break;
                        }
                        // Hits without a pitch of their own are left at -1, so shifting a pattern
                        // does not move drums away from their instrument's pitch.
                        if (note.midi >= 0) note.midi += transpose[p];
                        sounding.push_back(track.notes.size());
                        track.notes.push_back(note);
                    }
                    if (bad) {
                        error(pw + ": \"" + tok +
                              "\" is not a note (C4, F#3, Bb2, x), a hold (-) or a rest (.)");
                        sounding.clear();
                    }
                    canHold = !sounding.empty();
                }
                // Rests, holds and faulty tokens take up a step as well, so the notes after them
                // keep their place and a mistyped note does not also upset the length check below.
                ++step;
            }
        }
        // Every track has to fill the song exactly: 2 bars of 4 beats of 4 steps call for 32
        // tokens, rests and holds included and bar lines left out.
        if (step != song.steps())
            error(tw + ": " + std::to_string(step) + " steps, but the song has " +
                  std::to_string(song.steps()) + " (" + std::to_string(song.bars) + " bars of " +
                  std::to_string(song.beatsPerBar) + " beats of " + std::to_string(song.stepsPerBeat) +
                  " steps)");
        song.tracks.push_back(std::move(track));
    }
}

// Links everything by name once all files are read. The order matters: instruments get their
// sounds first, then tracks their instruments, and tunes come after both because their length
// depends on them. The pointers set here aim at entries of the library itself, so those entries
// must stay in place for as long as the pointers are used.
void SoundReader::finish() {
    auto& lib = m_out.music;
    for (auto& [name, inst] : lib.instruments) {
        if (inst.sound.empty()) continue;
        inst.soundDef = m_out.sound(inst.sound);
        if (!inst.soundDef)
            error("instrument " + name + ": \"sound\" \"" + inst.sound + "\" is no library sound");
        else if (inst.soundDef->kind == SoundKind::Music)
            error("instrument " + name + ": \"sound\" \"" + inst.sound + "\" is music, not an effect");
    }
    for (auto& [name, song] : lib.songs)
        for (auto& t : song.tracks) {
            auto it = lib.instruments.find(t.instrumentName);
            if (it == lib.instruments.end()) {
                error("song " + name + ": " + t.label + ": no instrument \"" + t.instrumentName + "\"");
                continue;
            }
            t.instrument = &it->second;
            for (auto& n : t.notes) {
                // Hits written as x or X take the instrument's pitch now, before the frequency
                // check, so that check covers them too.
                if (n.midi < 0) n.midi = it->second.pitch;
                if (audio::midiToHz(n.midi) >= kNyquist)
                    error("song " + name + ": " + t.label + ": a note at step " + std::to_string(n.step + 1) +
                          " is above the highest frequency the mix can play");
            }
            // Puts the notes in order of their step. std::sort promises no order among the notes
            // of one chord.
            std::sort(t.notes.begin(), t.notes.end(), [](auto& a, auto& b) { return a.step < b.step; });
        }
    for (auto& [name, d] : m_out.mutableSounds()) {
        if (d.kind != SoundKind::Music && d.kind != SoundKind::Tune) continue;
        const char* key = d.kind == SoundKind::Music ? "music" : "tune";
        auto it = lib.songs.find(d.music);
        if (it == lib.songs.end()) {
            error("sound " + name + ": \"" + key + "\" \"" + d.music + "\" is no song");
            continue;
        }
        d.song = &it->second;
        if (d.kind != SoundKind::Tune) continue;
        // A tune lasts its song once, and then as long as its last notes ring.
        double tail = 0;
        for (auto& t : d.song->tracks) {
            // A track whose instrument was not found has been reported above and adds nothing to
            // the tail.
            if (!t.instrument) continue;
            // The tail is the longest of the release times and of the library sounds the
            // instruments play, not their sum. A song of 2000 ms with a release of 300 ms and a
            // sound of 450 ms makes a tune of 2450 ms.
            tail = std::max<double>(tail, t.instrument->releaseMs);
            if (t.instrument->soundDef && t.instrument->soundDef->kind != SoundKind::Music)
                tail = std::max<double>(tail, t.instrument->soundDef->durationMs);
        }
        if (d.song->loopBar != 0)
            error("sound " + name + ": the tune's song " + d.music + " loops (give it \"loop\": 0)");
        d.durationMs = static_cast<int>(std::ceil(d.song->seconds() * 1000 + tail));
    }
    // The tap sound is optional, so an empty name passes without a message. It is looked up here
    // because its sound may come from a file read after the "interface" entry.
    if (!m_out.tapSound.empty()) {
        const SoundDef* tap = m_out.sound(m_out.tapSound);
        if (!tap)
            error(m_tapWhere + ": \"" + m_out.tapSound + "\" is no library sound");
        else if (tap->kind == SoundKind::Music)
            error(m_tapWhere + ": \"" + m_out.tapSound + "\" is music, not an effect");
    }
}

} // namespace mg::content
