// The synthesizer: sfxr effects against the figures of the tool they come from, WAV files, and the
// mixer's rules (stop all, the interface sound, the volume, one song at a time, ducking).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "runtime/audio/engine.h"
#include "runtime/audio/sfxr.h"
#include "runtime/audio/wav.h"

namespace mg::audio {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(MG_SOURCE_DIR) + "/tests/audio/fixtures/" + name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

double rms(const float* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / n) : 0;
}
double rms(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, v.size());
    return from < to ? rms(v.data() + from, to - from) : 0;
}

// Effects saved with sfxr-qt, and what sfxr-qt's own WAV export of each holds: its length in
// samples at 44.1 kHz and its level. Noise is random there and here, so only its energy compares.
TEST(Sfxr, SavedEffectsRenderAsTheToolExportsThem) {
    struct Case {
        const char* file;
        size_t samples;
        double rms, tolerance;
    } cases[] = {
        {"coin.sfxj", 22836, 0.11433, 0.01},
        {"laser.sfxj", 14785, 0.27744, 0.01},
        {"jump.sfxj", 13584, 0.12918, 0.01},
        {"explosion.sfxj", 10599, 0.31425, 0.05},
    };
    for (const Case& c : cases) {
        SfxrParams p;
        ASSERT_EQ(readSfxr(nlohmann::json::parse(fixture(c.file)), p), "") << c.file;
        Pcm pcm = renderSfxr(p);
        EXPECT_EQ(pcm.rate, kSfxrRate);
        EXPECT_EQ(pcm.samples.size(), c.samples) << c.file;
        EXPECT_EQ(sfxrLength(p), int64_t(c.samples)) << c.file;
        EXPECT_NEAR(rms(pcm.samples), c.rms, c.rms * c.tolerance) << c.file;
    }
}

TEST(Sfxr, WrittenFilesReadBackTheSameAndBadOnesSayWhy) {
    SfxrParams p;
    ASSERT_EQ(readSfxr(nlohmann::json::parse(fixture("laser.sfxj")), p), "");
    SfxrParams back;
    ASSERT_EQ(readSfxr(writeSfxr(p), back), "");
    EXPECT_EQ(renderSfxr(back).samples, renderSfxr(p).samples);
    struct Bad {
        const char* json;
        const char* says;
    } bad[] = {
        {R"({"properties": {"slide": 3}})", "\"slide\" 3 is outside -1 to 1"},
        {R"({"properties": {"waveForm": "Buzz"}})", "\"waveForm\" \"Buzz\" is not"},
        {R"({"properties": {"wobble": 0.5}})", "unknown key \"wobble\""},
        {R"({"properties": {"volume": "loud"}})", "\"volume\" must be a number"},
        {R"({"version": 2, "properties": {}})", "version 1"},
    };
    for (const Bad& b : bad) {
        SfxrParams q;
        EXPECT_NE(readSfxr(nlohmann::json::parse(b.json), q).find(b.says), std::string::npos) << b.json;
    }
}

TEST(Wav, DecodesWhatArtistsDropInAndRefusesTheRest) {
    // 16-bit mono through our own writer; then hand-made 8-bit stereo and a cut-off file.
    std::vector<float> ramp = {0.0f, 0.5f, -0.5f, 1.0f};
    Pcm pcm;
    ASSERT_EQ(decodeWav(encodeWav(ramp, 22050), pcm), "");
    EXPECT_EQ(pcm.rate, 22050);
    ASSERT_EQ(pcm.samples.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(pcm.samples[i], ramp[i], 1e-4);

    std::string stereo8 = "RIFF";
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(char(v >> (8 * i) & 0xff));
    };
    put32(stereo8, 36 + 4);
    stereo8 += "WAVEfmt ";
    put32(stereo8, 16);
    stereo8 += std::string("\x01\x00\x02\x00", 4); // PCM, two channels
    put32(stereo8, 8000);
    put32(stereo8, 16000);
    stereo8 += std::string("\x02\x00\x08\x00", 4); // 2 bytes a frame, 8 bits
    stereo8 += "data";
    put32(stereo8, 4);
    stereo8 += std::string("\xff\x80\x00\x80", 4); // left full up, then full down; right silent
    ASSERT_EQ(decodeWav(stereo8, pcm), "");
    ASSERT_EQ(pcm.samples.size(), 2u);
    EXPECT_NEAR(pcm.samples[0], 0.5, 0.01) << "channels are averaged";
    EXPECT_NEAR(pcm.samples[1], -0.5, 0.01);

    EXPECT_NE(decodeWav("OggS....", pcm), "");
    EXPECT_NE(decodeWav(encodeWav(ramp, 22050).substr(0, 30), pcm), "") << "no data chunk";
}

SoundDef tone(const char* name, float freq, int ms, float gain = 0.5f) {
    SoundDef d;
    d.name = name;
    d.freq = freq;
    d.durationMs = ms;
    d.gain = gain;
    return d;
}

std::vector<float> run(Engine& e, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * e.rate()));
    e.render(out.data(), static_cast<int>(out.size()));
    return out;
}

TEST(Engine, StopAllSilencesTheGameButNotTheTapAndLeavesTheVolume) {
    Engine e;
    SoundDef hum = tone("hum", 220, 2000), click = tone("click", 2000, 60);
    e.play(1, hum);
    e.play(2, hum);
    EXPECT_GT(rms(run(e, 0.1)), 0.1);
    e.setVolume(0.5);
    e.playInterface(click);
    e.stopAll();
    auto after = run(e, 0.05);
    EXPECT_EQ(e.voices(), 1) << "only the click is left";
    EXPECT_GT(rms(after, 960, 2400), 0.05) << "the click goes on after stop all";
    EXPECT_EQ(e.volume(), 0.5);
    auto rest = run(e, 0.2);
    EXPECT_EQ(rms(rest, 960), 0) << "and then nothing";
    // Mute is the volume: what plays goes on, unheard, and comes back with the volume.
    e.play(3, hum);
    e.setVolume(0);
    EXPECT_LT(rms(run(e, 0.1), 960), 1e-6);
    e.setVolume(1);
    EXPECT_GT(rms(run(e, 0.1), 960), 0.1);
}

TEST(Engine, TheSameCommandsGiveTheSameSamples) {
    auto session = [] {
        Engine e;
        SoundDef a = tone("a", 330, 500);
        a.kind = SoundKind::Sfxr;
        a.sfxr.waveForm = SfxrWave::Noise;
        SoundDef b = tone("b", 440, 300);
        e.play(1, a);
        auto x = run(e, 0.2);
        e.play(2, b);
        e.stop(1);
        auto y = run(e, 0.3);
        x.insert(x.end(), y.begin(), y.end());
        return x;
    };
    EXPECT_EQ(session(), session());
}

// A one-bar song whose notes end before the bar does, so each pass is the same.
struct SongFixture {
    SongFixture() {
        inst.wave = Wave::Square;
        inst.attackMs = 2;
        inst.decayMs = 50;
        inst.sustain = 0.5f;
        inst.releaseMs = 20;
        song.name = "s";
        song.bpm = 120;
        song.beatsPerBar = 4;
        song.stepsPerBeat = 1;
        song.bars = 1;
        Track t;
        t.instrument = &inst;
        t.notes = {{0, 1, 60, 1}, {2, 1, 67, 1}};
        song.tracks.push_back(t);
        other = song;
        other.tracks[0].notes = {{0, 3, 48, 1}};
        def.name = "theme";
        def.kind = SoundKind::Music;
        def.song = &song;
        def.durationMs = 2000; // one pass of the bar
        def.gain = 1;
        otherDef = def;
        otherDef.name = "other";
        otherDef.song = &other;
        otherDef.durationMs = kUntilStopped;
        forever = def;
        forever.durationMs = kUntilStopped;
    }
    Instrument inst;
    Song song, other;
    SoundDef def, otherDef, forever;
};

TEST(Engine, SongsLoopAndAThemeStartedAsItEndsCarriesOn) {
    SongFixture f;
    Engine loop;
    loop.play(1, f.forever);
    auto two = run(loop, 4.0);
    const size_t bar = 96000;
    std::vector<float> first(two.begin(), two.begin() + bar), second(two.begin() + bar, two.end());
    EXPECT_GT(rms(first), 0.01);
    EXPECT_EQ(first, second) << "the loop comes round to the same samples";

    // The credits theme: a channel of two seconds started again the moment the last one ends
    // sounds as one unbroken play, not a restart.
    Engine again;
    again.play(1, f.def);
    auto a = run(again, 2.0);
    again.play(2, f.def);
    auto b = run(again, 2.0);
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(a, two);

    // Another song takes over: the first fades out, the second sounds alone.
    Engine change;
    change.play(1, f.forever);
    run(change, 0.5);
    change.play(2, f.otherDef);
    EXPECT_EQ(change.currentSong(), &f.other);
    run(change, 1.0);
    EXPECT_EQ(change.voices(), 1) << "the first song is gone once faded";
}

TEST(Engine, MusicDipsUnderAnEffect) {
    SongFixture f;
    SoundDef quiet = tone("quiet", 1000, 1000, 0.0f); // heard as nothing, but it ducks
    Engine plain, ducked;
    plain.play(1, f.forever);
    ducked.play(1, f.forever);
    ducked.play(2, quiet);
    auto p = run(plain, 1.0), d = run(ducked, 1.0);
    double ratio = rms(d, 4800) / rms(p, 4800);
    EXPECT_NEAR(ratio, 0.5, 0.08);
    auto p2 = run(plain, 2.0), d2 = run(ducked, 2.0); // the effect is over: back up within a second
    EXPECT_NEAR(rms(d2, 38400) / rms(p2, 38400), 1.0, 0.02);
}

TEST(Engine, AFileThatDoesNotDecodeIsReportedOnceAndPlaysAsSilence) {
    Engine e;
    std::vector<std::string> reports;
    e.bank().setReporter([&](const std::string& l) { reports.push_back(l); });
    e.bank().setFileSource([](const std::string& path) -> std::optional<std::string> {
        if (path == "good.wav") return encodeWav(std::vector<float>(4800, 0.5f), 24000);
        return std::string("not audio at all");
    });
    SoundDef bad, good;
    bad.name = "sfxBroken";
    bad.kind = good.kind = SoundKind::File;
    bad.file = bad.path = "broken.ogg";
    good.name = "sfxGood";
    good.file = good.path = "good.wav";
    good.gain = bad.gain = 1;
    e.play(1, bad);
    e.play(2, bad);
    EXPECT_EQ(e.voices(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("sfxBroken"), std::string::npos);
    EXPECT_NE(reports[0].find("broken.ogg"), std::string::npos);
    e.play(3, good);
    auto out = run(e, 0.3);
    EXPECT_NEAR(rms(out, 0, 9000), 0.5, 0.01) << "a 24 kHz file plays at its own speed";
    EXPECT_EQ(rms(out, 9700), 0) << "for 0.2 s";
}

} // namespace
} // namespace mg::audio
