// Renders library sounds to WAV files through the game's own synthesizer, to hear one while
// designing it and to check levels:
//   build/sound_preview [--content DIR] [--seconds S] NAME OUT.wav
//   build/sound_preview [--content DIR] --all FOLDER       every sound, one file each, and a table
// Music plays for its length (or S seconds, 8 by default, when it loops until stopped).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/loader.h"
#include "hosts/common/audio_out.h"
#include "hosts/common/session.h"

using namespace mg;

namespace {

// peak and rms are linear amplitudes measured on the samples; db() converts them only when they
// are printed. seconds is the sound's own length, without the extra 0.1 s that render() adds.
struct Level {
    double seconds = 0, peak = 0, rms = 0;
};

// Each call builds its own engine, so under --all nothing still ringing from one sound can leak
// into the next. The level comes from the float samples before WAV encoding, so it is filled in
// even when the file cannot be opened.
Level render(const SoundDef& def, double seconds, const std::string& out) {
    audio::Engine engine;
    setUpSoundFiles(engine.bank());
    engine.play(1, def);
    // The seconds argument matters only for sounds that run until stopped; a durationMs of 1500
    // gives 1.5 s whatever --seconds says.
    double len = def.durationMs == kUntilStopped ? seconds : def.durationMs / 1000.0;
    // The extra 0.1 s leaves room after the nominal end, and ceil keeps a fractional last sample.
    // At a rate of 44100, a 1.5 s sound gets 1.6 * 44100 = 70560 samples.
    std::vector<float> samples(static_cast<size_t>(std::ceil((len + 0.1) * engine.rate())));
    engine.render(samples.data(), static_cast<int>(samples.size()));
    Level l;
    l.seconds = len;
    double sum = 0;
    for (float s : samples) {
        l.peak = std::max(l.peak, double(std::fabs(s)));
        sum += double(s) * s;
    }
    // The mean covers the extra 0.1 s too, so a very short sound reads lower: 0.1 s of sound
    // followed by silence halves the mean square, about 3 dB.
    l.rms = samples.empty() ? 0 : std::sqrt(sum / samples.size());
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "sound_preview: %s cannot be written\n", out.c_str());
        return l;
    }
    std::string wav = audio::encodeWav(samples, engine.rate());
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
    return l;
}

// Full scale 1.0 gives 0 dB and 0.5 about -6 dB. Zero has no logarithm, so silence prints as -120.
double db(double v) { return v > 0 ? 20 * std::log10(v) : -120; }

} // namespace

int main(int argc, char** argv) {
    std::string content = defaultContentDir(), all;
    double seconds = 8;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (a == "--all" && i + 1 < argc)
            all = argv[++i];
        else
            rest.push_back(a);
    }
    if (all.empty() && rest.size() != 2) {
        std::fprintf(stderr, "usage: sound_preview [--content DIR] [--seconds S] NAME OUT.wav\n"
                             "       sound_preview [--content DIR] --all FOLDER\n");
        return 2;
    }
    ContentLibrary lib;
    auto r = content::loadFolder(content, lib);
    for (auto& e : r.errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    if (!r.errors.empty()) return 1;
    if (all.empty()) {
        const SoundDef* def = lib.sound(rest[0]);
        if (!def) {
            std::fprintf(stderr, "sound_preview: no library sound \"%s\"\n", rest[0].c_str());
            return 1;
        }
        Level l = render(*def, seconds, rest[1]);
        std::printf("%s: %.2f s, peak %.1f dB, rms %.1f dB\n", rest[0].c_str(), l.seconds, db(l.peak),
                    db(l.rms));
        return 0;
    }
    // fopen does not create directories, so the folder must exist before the first render.
    std::filesystem::create_directories(all);
    std::printf("%-24s %8s %9s %9s\n", "sound", "seconds", "peak dB", "rms dB");
    for (auto& [name, def] : lib.sounds()) {
        Level l = render(def, seconds, all + "/" + name + ".wav");
        std::printf("%-24s %8.2f %9.1f %9.1f\n", name.c_str(), l.seconds, db(l.peak), db(l.rms));
    }
    return 0;
}
