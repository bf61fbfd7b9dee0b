// What a player hears, through the headless driver's --audio-out: the title's music, every fail
// screen's gag, the click of a tap; the same commands give the same file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/headless/driver.h"
#include "hosts/headless/harness.h"
#include "runtime/audio/wav.h"
#include "shell/root_timeline.h"

namespace mg {
namespace {

// A tick of the player is one frame at 24 a second, so a tick count times this is a position in
// the written mix.
constexpr int kPerFrame = audio::kMixRate / 24; // 2000 samples

// The process id in the folder name keeps test processes running side by side from overwriting
// each other's files. Within one process the same name gives the same path, so each recording
// needs a name of its own.
std::string tempWav(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("mg-listen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// An empty string from the decoder means success. The checks here are EXPECTs, so a failure is
// recorded and the caller still goes on with whatever samples there are.
std::vector<float> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    audio::Pcm pcm;
    EXPECT_EQ(audio::decodeWav(ss.str(), pcm), "") << path;
    EXPECT_EQ(pcm.rate, audio::kMixRate);
    return pcm.samples;
}

// Level of the samples from `from` up to but not including `to`, in decibels against a full scale
// of 1: a steady 0.1 gives -20. Silence and an empty range both give -200, so a range past the end
// fails a "louder than" check but passes a "quieter than" one.
double dbRms(const std::vector<float>& v, size_t from, size_t to) {
    to = std::min(to, v.size());
    if (from >= to) return -200;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(v[i]) * v[i];
    double r = std::sqrt(sum / (to - from));
    return r > 0 ? 20 * std::log10(r) : -200;
}

// Runs driver commands with --audio-out; returns the replies.
std::vector<nlohmann::json> drive(const std::string& wav, const std::string& commands) {
    HostOptions o;
    o.headless = true;
    o.audioOut = wav;
    std::istringstream in(commands);
    std::ostringstream out;
    EXPECT_EQ(runHeadless(o, in, out), 0);
    std::vector<nlohmann::json> replies;
    std::istringstream lines(out.str());
    // One reply a line, in the order of the commands, so the tests find a command's reply by its
    // position in the script.
    for (std::string l; std::getline(lines, l);)
        replies.push_back(nlohmann::json::parse(l));
    return replies;
}

TEST(Listening, TheTitleThemeSoundsThroughItsFirstHalfMinute) {
    std::string wav = tempWav("title.wav");
    auto r = drive(wav, "until label=menu\ntick 720\n");
    ASSERT_TRUE(r[0]["ok"].get<bool>());
    // The first reply's tick count says when the title was reached, and so where in the mix its
    // theme is measured from.
    size_t start = r[0]["ticks"].get<size_t>() * kPerFrame;
    auto s = readWav(wav);
    ASSERT_EQ(s.size(), start + 720u * kPerFrame);
    // 720 ticks are 30 seconds, cut here into six windows of five. One level over the whole half
    // minute could hide a silent stretch behind louder ones.
    for (int k = 0; k < 6; ++k)
        EXPECT_GT(dbRms(s, start + k * 5 * audio::kMixRate, start + (k + 1) * 5 * audio::kMixRate), -35)
            << "seconds " << 5 * k << " to " << 5 * (k + 1);
    // Loud enough to hear, never clipped.
    float peak = 0;
    for (float x : s)
        peak = std::max(peak, std::fabs(x));
    EXPECT_LT(peak, 0.99f);
}

TEST(Listening, ATapIsHeardThoughPlayStopsAllSoundsAndIsNoSoundOfTheGame) {
    std::string wav = tempWav("tap.wav");
    auto r = drive(wav, "until label=menu\ntick 48\ntap playbutton\nstate\ntick 24\n");
    ASSERT_TRUE(r[2]["ok"].get<bool>()) << r[2].dump();
    EXPECT_TRUE(r[3]["sounds"].empty()) << "Play stopped the theme, and the click is not among the sounds";
    size_t tap = (r[0]["ticks"].get<size_t>() + 48) * kPerFrame;
    auto s = readWav(wav);
    double click = dbRms(s, tap, tap + 1200); // its first 25 ms
    // Starts 4800 samples, a tenth of a second, after the tap, by when the click must have died
    // away, and runs to the end of the 24 ticks.
    double after = dbRms(s, tap + 4800, tap + 24 * kPerFrame);
    EXPECT_GT(click, -30);
    EXPECT_LT(after, -60) << "nothing else plays at the hold gate";
}

TEST(Listening, TheSameCommandsWriteTheSameFile) {
    const char* commands = "until label=menu\ntick 30\ntap sound\ntick 10\ntap nosound\ntap playbutton\n"
                           "tap afterAdBtn\ntick 200\n";
    std::string a = tempWav("a.wav"), b = tempWav("b.wav");
    drive(a, commands);
    drive(b, commands);
    auto x = readWav(a), y = readWav(b);
    // The waits alone are 30 + 10 + 200 = 240 ticks, and reaching the title adds more. Without
    // this check two empty recordings would compare as equal.
    EXPECT_GT(x.size(), 240u * kPerFrame);
    EXPECT_EQ(x, y);
}

TEST(Listening, ABadFileForTheMixIsAClearError) {
    HostOptions o;
    o.headless = true;
    o.audioOut = "/no/such/folder/out.wav";
    std::istringstream in("state\n");
    std::ostringstream out;
    // The run must end with code 2 and name the option in its output, not carry on without a
    // recording.
    EXPECT_EQ(runHeadless(o, in, out), 2);
    EXPECT_NE(out.str().find("--audio-out"), std::string::npos);
}

// The root label under which a fail screen plays: where it, or the scene that holds it, is placed.
std::string labelOf(const ContentLibrary& lib, const std::string& cls) {
    const ClipDef* root = lib.clip(lib.rootClass);
    // Looks at what the root places, then one level down inside each placed scene; deeper nesting
    // is not searched. A match with no label at its first frame is passed over for a later one,
    // and an empty result means none was found.
    for (const Placement& p : root->placements) {
        if (p.kind != PlacementKind::Clip) continue;
        bool holds = p.clipClass == cls;
        if (const ClipDef* scene = lib.clip(p.clipClass); !holds && scene)
            for (const Placement& q : scene->placements)
                holds = holds || q.clipClass == cls;
        if (holds)
            if (const std::string* l = root->labelAt(p.first)) return *l;
    }
    return {};
}

TEST(Listening, EveryFailScreenSoundsThroughItsGag) {
    HostOptions o;
    o.headless = true;
    o.audioOut = tempWav("fails.wav");
    GameHarness h(o);
    ASSERT_TRUE(h.ok());
    ASSERT_TRUE(h.untilLabel("menu", 200));
    struct Gag {
        std::string cls;
        size_t from, to;
    };
    std::vector<Gag> gags;
    for (auto& [name, def] : h.player().content().clips()) {
        // rfind from position 0 can match only at the start, so this keeps the classes whose names
        // begin with FAIL.
        if (name.rfind("FAIL", 0) != 0) continue;
        std::string label = labelOf(h.player().content(), name);
        ASSERT_FALSE(label.empty()) << name << " is placed under no label";
        h.root()->playRoot("menu");
        h.root()->playRoot(label);
        // Nested ones come when their scene runs out; on screen, frame 1 is drawn.
        ASSERT_TRUE(h.untilClip(name, 1, 3000)) << name;
        h.tick();
        // The tick just run is already in the mix, so the start steps back by one frame to take it
        // in.
        size_t from = h.platform().audio()->samples() - kPerFrame;
        ASSERT_TRUE(h.untilClip(name, 35, 100)) << name;
        h.tick();
        gags.push_back({name, from, size_t(h.platform().audio()->samples())});
    }
    // Keeps the test from passing on few or no screens if the name filter stops matching.
    EXPECT_EQ(gags.size(), 40u);
    // The harness still holds the recording open here, so the mix is synced before the file is
    // read back.
    h.platform().audio()->sync();
    auto s = readWav(o.audioOut);
    // Measures whole windows of 6 frames, 12000 samples each; a shorter rest at the end is left
    // out. A range of 35 frames gives 5 windows and leaves 5 frames unmeasured. The third window
    // starts 24000 samples in and is reported as frame 13.
    for (const Gag& g : gags)
        for (size_t at = g.from; at + 6 * kPerFrame <= g.to; at += 6 * kPerFrame) // a quarter second each
            EXPECT_GT(dbRms(s, at, at + 6 * kPerFrame), -45)
                << g.cls << ", frame " << (at - g.from) / kPerFrame + 1;
}

} // namespace
} // namespace mg
