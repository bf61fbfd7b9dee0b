// Sound definitions in the content: every mistake names the sound (or song, instrument, track)
// and the key; the game's own library loads whole.
#include <gtest/gtest.h>

#include "content/loader.h"

namespace mg {
namespace {

// Wraps a piece of JSON in the least content that loads: an index and a root clip of one frame, so
// that errors come from the piece under test. `sounds` is one or more top-level keys with their
// values, without the outer braces, which are added here. The library is filled in place and the
// loader's errors are returned.
std::vector<std::string> load(const std::string& sounds, ContentLibrary& lib) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"index.json", R"({"stage": {"root": "Root"}, "files": ["s.json"]})"},
        {"s.json", R"({"clips": {"Root": {"frames": 1}}, )" + sounds + "}"},
    };
    return content::loadTexts(files, lib).errors;
}

TEST(SoundContent, MistakesNameTheSoundAndTheKey) {
    // `says` is a part of the expected message, not the whole of it. Steps and tracks are counted
    // from 1 in the messages. A song that gives only "bars": 1 has 16 steps, while "steps": 1
    // makes it 4, one for each beat; that is why the cases about other mistakes write four notes,
    // so that the count is not what fails.
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {R"("sounds": {"sfxA": {"ms": -5, "freq": 440}})", "sound sfxA: \"ms\" -5 is a negative length"},
        {R"("sounds": {"sfxA": {"freq": 30000}})", "sound sfxA: \"freq\" 30000 Hz is beyond the highest"},
        {R"("sounds": {"sfxA": {"wave": "buzz"}})", "sound sfxA: \"wave\" \"buzz\" is not sine"},
        {R"("sounds": {"sfxA": {"sfxr": {"slide": 2}}})", "sound sfxA: sfxr: \"slide\" 2 is outside -1 to 1"},
        {R"("sounds": {"sfxA": {"sfxr": "missing.sfxj"}})",
         "sound sfxA: the sfxr file \"missing.sfxj\" cannot be read"},
        {R"("sounds": {"sfxA": {"sfxr": "../x.sfxj"}})", "must be a file inside the content folder"},
        {R"("sounds": {"sfxA": {"sfxr": {}, "music": "m"}})", "sound sfxA: give one of"},
        {R"("sounds": {"musA": {"music": "nothing"}})", "sound musA: \"music\" \"nothing\" is no song"},
        {R"("sounds": {"sfxA": {"gian": 1}})", "sound sfxA: unknown key \"gian\""},
        {R"("music": {"instruments": {"i": {"decay": -1}}})",
         "instrument i: \"decay\" -1 is a negative length"},
        {R"("music": {"instruments": {"i": {"cutoff": 25000}}})",
         "instrument i: \"cutoff\" 25000 Hz is beyond"},
        {R"("music": {"instruments": {"i": {}}, "songs": {"s": {"bars": 1, "tracks": [{"inst": "i", "notes": "C4 H4 . ."}]}}})",
         "song s: track 1 (i): notes: step 2: \"H4\" is not a note"},
        {R"("music": {"instruments": {"i": {}}, "songs": {"s": {"bars": 1, "tracks": [{"inst": "i", "notes": "C4 - ."}]}}})",
         "song s: track 1 (i): 3 steps, but the song has 16"},
        {R"("music": {"instruments": {"i": {}}, "songs": {"s": {"bars": 1, "steps": 1, "tracks": [{"inst": "i", "notes": ". - . ."}]}}})",
         "\"-\" holds a note, but none sounds here"},
        {R"("music": {"songs": {"s": {"bars": 1, "steps": 1, "tracks": [{"inst": "nope", "notes": "C4 . . ."}]}}})",
         "song s: track 1 (nope): no instrument \"nope\""},
        {R"("music": {"instruments": {"i": {}}, "songs": {"s": {"bars": 1, "steps": 1, "tracks": [{"inst": "i", "play": "a*2"}]}}})",
         "play: \"a*2\" is not a pattern of this song"},
        {R"("interface": {"tap": "sfxNone"})", "interface: tap: \"sfxNone\" is no library sound"},
    };
    for (const Case& c : cases) {
        // A new library for each case, so that nothing defined by an earlier one can satisfy or
        // upset a later one.
        ContentLibrary lib;
        auto errors = load(c.json, lib);
        // The errors are joined because a mistake may bring more than one; the case passes if the
        // expected words stand in any of them.
        std::string all;
        for (auto& e : errors)
            all += e + "\n";
        EXPECT_NE(all.find(c.says), std::string::npos) << c.json << "\n got: " << all;
    }
}

// Covers each source of a length: computed from the effect's parameters, open-ended for a looping
// song, given by "ms", or the song's own length when it plays once. For sfxBlip, 5002 samples at
// 44.1 kHz are 113.4 ms, which the sum below rounds up to 114.
TEST(SoundContent, LengthsComeFromWhatTheSoundIs) {
    ContentLibrary lib;
    auto errors = load(R"("sounds": {
        "sfxBlip": {"sfxr": {"sustainTime": 0.1, "decayTime": 0.2}},
        "musLoop": {"music": "s"}, "musTimed": {"music": "s", "ms": 6000}, "sfxTune": {"tune": "once"}},
      "music": {"instruments": {"i": {"release": 100}},
        "songs": {"s": {"bpm": 120, "beats": 4, "steps": 1, "bars": 1, "tracks": [{"inst": "i", "notes": "C4 - E4 G4"}]},
                  "once": {"bpm": 120, "beats": 4, "steps": 1, "bars": 1, "loop": 0,
                           "patterns": {"p": "C4 . x X"}, "tracks": [{"inst": "i", "play": "p+12"}]}}})",
                       lib);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    // 0.1² and 0.2² of 100000 samples at 44.1 kHz, and two more.
    EXPECT_EQ(lib.sound("sfxBlip")->durationMs, (1000 + 4000 + 2) * 1000 / 44100 + 1);
    EXPECT_EQ(lib.sound("musLoop")->durationMs, kUntilStopped);
    // The given "ms" wins over the looping song's open end.
    EXPECT_EQ(lib.sound("musTimed")->durationMs, 6000);
    // Four beats at 120 a minute take 2000 ms, and "loop": 0 ends the song there. The instrument's
    // release of 100 ms is added so that the last note is not cut off.
    EXPECT_EQ(lib.sound("sfxTune")->durationMs, 2000 + 100) << "one bar, then the release";
    const audio::Song& once = lib.music.songs.at("once");
    // "C4 . x X" has four steps but three notes, since the dot starts none.
    ASSERT_EQ(once.tracks[0].notes.size(), 3u);
    // C4 is 60, and "p+12" raises it to 72. The hits that follow in the same pattern stay at 60,
    // so the shift applies to written notes only.
    EXPECT_EQ(once.tracks[0].notes[0].midi, 72) << "a pattern played 12 semitones up";
    EXPECT_EQ(once.tracks[0].notes[1].midi, 60) << "a hit plays the instrument's own pitch (C4) always";
    EXPECT_FLOAT_EQ(once.tracks[0].notes[1].velocity, 0.6f) << "x is a soft hit, X a full one";
    const audio::Song& s = lib.music.songs.at("s");
    // "C4 - E4 G4": the dash adds a step to C4, so its length is 2 and E4 starts on the third
    // step.
    EXPECT_EQ(s.tracks[0].notes[0].length, 2) << "a hold lengthens the note";
}

TEST(SoundContent, TheGameLibraryLoadsWholeWithItsNamedSounds) {
    ContentLibrary lib;
    // Reads the real content from the source tree, so an edit to the game's data can fail this
    // test without any change to code.
    auto r = content::loadFolder(std::string(MG_SOURCE_DIR) + "/content/data", lib);
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    // Counts sounds named sfx that are not songs. The check is a lower bound, so new effects can
    // be added without touching it.
    int effects = 0;
    for (auto& [name, def] : lib.sounds())
        if (name.rfind("sfx", 0) == 0 && def.kind != SoundKind::Music) ++effects;
    EXPECT_GE(effects, 40);
    for (const char* n :
         {"sfxWhoosh", "sfxThud",           "sfxSmash",    "sfxGlass", "sfxBoing", "sfxZap",   "sfxExplosion",
          "sfxAlarm",  "sfxSlideWhistleUp", "sfxSplash",   "sfxPunch", "sfxLaser", "sfxPop",   "sfxCoin",
          "sfxClick",  "sfxSting",          "sfxFootstep", "sfxClank", "sfxCrash", "sfxJingle"})
        EXPECT_TRUE(lib.sound(n)) << n;
    // The null test comes first, so a missing name fails with its name printed instead of crashing
    // on `kind`.
    for (const char* n : {"musTitle", "musHeist", "musTimed", "musFailSting", "musEndBust", "musEndSneak",
                          "musEndEpic", "musCredits"})
        EXPECT_TRUE(lib.sound(n) && lib.sound(n)->kind == SoundKind::Music) << n;
    // The sound named for interface taps must itself be in the library.
    ASSERT_TRUE(lib.sound(lib.tapSound));
}

} // namespace
} // namespace mg
