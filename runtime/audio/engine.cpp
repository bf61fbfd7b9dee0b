/*
 * Mixes effects and music into one mono stream of floats. Engine::play takes an effect's samples
 * from SoundBank, which renders or decodes them on first use, and gives a song a SongPlayer that
 * plays its notes live. Engine::render works in blocks: effects and music are summed apart, so
 * that music alone can dip under effects, then joined, scaled by the volume and soft-clipped.
 * Stops, song changes and volume changes only set targets and steps that the next blocks ramp
 * towards. skip moves the same state on without producing samples.
 */
#include "runtime/audio/engine.h"

#include <algorithm>
#include <cmath>

#include "runtime/audio/wav.h"

namespace mg::audio {

namespace {

constexpr int kBlock = 256;         // samples mixed at a time
constexpr int kMaxVoices = 32;      // effects at once; the oldest gives way
constexpr float kMusicLevel = 0.5f; // music sits about 6 dB under the effects
constexpr float kDuckLevel = 0.5f;  // and dips another 6 dB while an effect plays
constexpr float kDuckAttackMs = 15, kDuckReleaseMs = 250;
constexpr float kStopMs = 8;         // a stopped voice fades out over this
constexpr float kSongChangeMs = 350; // a new song fades the last one out over this
constexpr float kSongEndMs = 40;     // a song whose channel ends fades over this
constexpr float kCarryOnMs = 250;    // a channel of the same song this soon after carries it on
constexpr float kVolumeRampMs = 10;

// The share of the remaining distance to cover with each sample, so that about 63% is covered
// after `ms`. For 15 ms at 48000 Hz that is 720 samples and a share of about 0.0014.
float coefficient(float ms, int rate) { return 1 - std::exp(-1000.0f / (ms * rate)); }

// Soft above 0.75, so that many voices at once round off instead of clipping hard.
float softClip(float x) {
    float a = std::fabs(x);
    if (a <= 0.75f) return x;
    // The curve meets the straight part at 0.75 and levels off towards 1: an input of 1 comes out
    // near 0.94.
    float y = 0.75f + 0.25f * std::tanh((a - 0.75f) / 0.25f);
    return x < 0 ? -y : y;
}

// The plain tone: a wave from one frequency gliding to another, with 5 ms fades at both ends.
Pcm renderTone(const SoundDef& d, int rate) {
    Pcm out;
    out.rate = rate;
    const int64_t n = std::max<int64_t>(0, int64_t(d.durationMs) * rate / 1000);
    out.samples.resize(static_cast<size_t>(n));
    Wave wave = Wave::Sine;
    waveByName(d.wave, wave);
    // Without a second frequency above zero the tone holds its first one.
    const double f0 = std::max(0.0f, d.freq), f1 = d.freq2 > 0 ? d.freq2 : f0;
    // At 48000 Hz the fade is 240 samples. A tone shorter than two fades gets half its length for
    // each, so the two never overlap.
    const int64_t fade = std::min<int64_t>(n / 2, std::max(1, rate / 200));
    double phase = 0;
    uint32_t noise = 0x9E3779B9u;
    float held = 0;
    for (int64_t i = 0; i < n; ++i) {
        double u = n > 1 ? double(i) / (n - 1) : 0;
        double f = f0 + (f1 - f0) * u;
        double frac = phase - std::floor(phase);
        float v = 0;
        switch (wave) {
        case Wave::Sine:
            v = fastSine(frac);
            break;
        case Wave::Square:
            v = frac < 0.5 ? 1.0f : -1.0f;
            break;
        case Wave::Triangle:
            v = static_cast<float>(frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac);
            break;
        case Wave::Saw:
            v = static_cast<float>(2 * frac - 1);
            break;
        case Wave::Noise:
            // A new value each half period, so the frequency still colours the noise.
            if (i == 0 || std::floor(phase * 2) != std::floor((phase - f / rate) * 2)) {
                noise = noise * 1664525u + 1013904223u;
                held = static_cast<float>((noise >> 8) / double(1 << 24) * 2 - 1);
            }
            v = held;
            break;
        }
        float env = 1;
        if (i < fade) env = float(i) / fade;
        if (n - 1 - i < fade) env = std::min(env, float(n - 1 - i) / fade);
        out.samples[static_cast<size_t>(i)] = v * env;
        // The phase is summed sample by sample instead of computed from the time, so the wave
        // stays continuous while the frequency glides.
        phase += f / rate;
    }
    return out;
}

bool looksLikeWav(const std::string& b) { return b.size() >= 12 && b.compare(0, 4, "RIFF") == 0; }

} // namespace

// ---- SoundBank ----

void SoundBank::provide(const SoundDef& def, const Pcm& pcm) {
    // The cache is keyed by the definition's address, so a definition must stay where it is while
    // the bank is in use. A sound provided here takes the place of one already made.
    m_cache[&def] = std::make_shared<Pcm>(resample(pcm, m_rate));
}

PcmRef SoundBank::get(const SoundDef& def) {
    // Songs have no finished samples to hand out; a SongPlayer renders them as they play.
    if (def.kind == SoundKind::Music) return nullptr;
    auto it = m_cache.find(&def);
    if (it != m_cache.end()) return it->second;
    PcmRef pcm = make(def);
    // The cache is indexed afresh because make may come back into get, for the sounds a tune's
    // instruments hit, and add entries meanwhile. A failed file is stored as well, so it is read
    // and reported once, not on every play.
    m_cache[&def] = pcm;
    return pcm;
}

PcmRef SoundBank::make(const SoundDef& def) {
    switch (def.kind) {
    case SoundKind::Tone:
        return std::make_shared<Pcm>(renderTone(def, m_rate));
    case SoundKind::Sfxr:
        return std::make_shared<Pcm>(resample(renderSfxr(def.sfxr), m_rate));
    case SoundKind::File: {
        std::string why;
        Pcm pcm;
        std::optional<std::string> bytes = m_source ? m_source(def.path) : std::nullopt;
        // The first reason found is kept, and an empty one means success. WAV data is recognised
        // by its opening bytes, so it needs no outside decoder.
        if (!bytes)
            why = "cannot be read";
        else if (looksLikeWav(*bytes))
            why = decodeWav(*bytes, pcm);
        else if (m_decoder)
            why = m_decoder(*bytes, pcm);
        else
            why = "is in a format this build does not decode";
        if (why.empty() && pcm.samples.empty()) why = "holds no samples";
        if (!why.empty()) {
            if (m_report)
                m_report("Warning: sound " + def.name + ": the file \"" + def.file + "\" " + why +
                         "; it plays as silence");
            // Empty samples, not null: Engine::play drops either without taking a voice.
            return std::make_shared<Pcm>();
        }
        return std::make_shared<Pcm>(resample(pcm, m_rate));
    }
    case SoundKind::Tune: {
        auto pcm = std::make_shared<Pcm>();
        pcm->rate = m_rate;
        if (!def.song) return pcm;
        // The buffer starts at zero because SongPlayer::render adds to what is there. Its length
        // is fixed by the definition, so whatever still rings at the end is cut.
        pcm->samples.assign(static_cast<size_t>(int64_t(def.durationMs) * m_rate / 1000), 0.0f);
        SongPlayer player(*def.song, m_rate, *this);
        player.render(pcm->samples.data(), static_cast<int>(pcm->samples.size()), true);
        return pcm;
    }
    case SoundKind::Music:
        break;
    }
    return nullptr;
}

// ---- SongPlayer ----

SongPlayer::SongPlayer(const Song& song, int rate, SoundBank& bank)
    : m_song(song), m_rate(rate), m_samplesPerStep(song.samplesPerStep(rate)) {
    // m_next and m_hitSound run parallel to the song's tracks. The hit sounds are fetched here, so
    // that none has to be rendered or decoded in the middle of a mix.
    m_next.assign(song.tracks.size(), 0);
    for (auto& t : song.tracks) {
        const Instrument* inst = t.instrument;
        if (inst && inst->soundDef)
            m_hitSound.emplace_back(bank.get(*inst->soundDef), inst->soundDef->gain * inst->gain);
        else
            m_hitSound.emplace_back(nullptr, 0.0f);
    }
    m_voices.resize(16);
}

int64_t SongPlayer::stepStart(int step) const { return std::llround(step * m_samplesPerStep); }

void SongPlayer::rewind(int step) {
    for (size_t t = 0; t < m_song.tracks.size(); ++t) {
        auto& notes = m_song.tracks[t].notes;
        // A binary search for the first note at or after the step, which needs each track's notes
        // sorted by step.
        m_next[t] = std::lower_bound(notes.begin(), notes.end(), step,
                                     [](const Note& n, int s) { return n.step < s; }) -
                    notes.begin();
    }
}

void SongPlayer::trigger(int step) {
    for (size_t t = 0; t < m_song.tracks.size(); ++t) {
        const Track& track = m_song.tracks[t];
        auto& next = m_next[t];
        // Several notes of a track may share a step; all of them start together, and the cursor
        // stops at the first later one.
        while (next < track.notes.size() && track.notes[next].step == step) {
            const Note& note = track.notes[next++];
            if (!track.instrument) continue;
            if (m_hitSound[t].first) {
                m_hits.push_back(
                    Hit{m_hitSound[t].first, 0, m_hitSound[t].second * track.gain * note.velocity});
                continue;
            }
            // A free voice, or the one that has sounded longest.
            ToneVoice* v = &m_voices[0];
            for (auto& c : m_voices) {
                if (!c.active()) {
                    v = &c;
                    break;
                }
                if (c.age() < v->age()) v = &c;
            }
            // The gate is the distance between two rounded step starts, so a note ends exactly
            // where a later step begins.
            int64_t gate = stepStart(step + note.length) - stepStart(step);
            v->start(*track.instrument, midiToHz(note.midi), track.gain * note.velocity, gate, m_rate);
        }
    }
}

// Adds n samples to `out`, cutting the run at step starts so that each note begins on its exact
// sample. m_step is the next step to start and m_pos the place in the song. With `notes` false the
// song moves on and sounding voices ring, but no new ones start.
void SongPlayer::render(float* out, int n, bool notes) {
    const int steps = m_song.steps();
    while (n > 0) {
        if (m_step <= steps && m_pos == stepStart(m_step)) {
            // The end step of a looping song is also its loop point, so the position moves back
            // before the notes are triggered and the loop step's notes sound without a gap.
            if (m_step >= steps && m_song.loopStep() >= 0) { // back to the loop point
                m_step = m_song.loopStep();
                m_pos = stepStart(m_step);
                rewind(m_step);
            }
            if (notes && m_step < steps) trigger(m_step);
            ++m_step;
        }
        // A song that plays once rings out after its last step.
        int64_t until = m_step > steps ? n : stepStart(m_step) - m_pos;
        int seg = static_cast<int>(std::min<int64_t>(n, until));
        for (auto& v : m_voices)
            if (v.active()) v.render(out, seg, 1);
        for (auto& h : m_hits) {
            size_t k = std::min(h.pcm->samples.size() - h.at, size_t(seg));
            for (size_t i = 0; i < k; ++i)
                out[i] += h.pcm->samples[h.at + i] * h.gain;
            h.at += k;
        }
        std::erase_if(m_hits, [](const Hit& h) { return h.at >= h.pcm->samples.size(); });
        out += seg;
        n -= seg;
        m_pos += seg;
    }
}

void SongPlayer::skip(int64_t n) {
    for (auto& v : m_voices)
        v.skip(n);
    // Hits are dropped outright, even those longer than the skip.
    m_hits.clear();
    const int64_t end = stepStart(m_song.steps());
    int64_t pos = m_pos + n;
    if (pos >= end && m_song.loopStep() < 0) { // a song that plays once is over
        m_step = m_song.steps() + 1;
        m_pos = pos;
        return;
    }
    const int64_t loop = stepStart(m_song.loopStep());
    // Folds the position into the loop: with a loop from 2000 to 10000, position 11000 becomes
    // 3000. A song without a loop has already returned if it got this far.
    if (pos >= end && end > loop) pos = loop + (pos - end) % (end - loop);
    // On to the first step that starts at or after the new place.
    int step = static_cast<int>(std::ceil(pos / m_samplesPerStep - 1e-9));
    step = std::clamp(step, 0, m_song.steps());
    m_step = step;
    m_pos = stepStart(step);
    rewind(step);
}

// Tells whether anything is heard now, not whether notes are still to come; it is false in a rest.
bool SongPlayer::sounding() const {
    if (!m_hits.empty()) return true;
    return std::any_of(m_voices.begin(), m_voices.end(), [](const ToneVoice& v) { return v.active(); });
}

// ---- Engine ----

Engine::Engine(int rate) : m_rate(rate), m_bank(rate) {
    // The scratch buffers hold one block, so renderBlock must not be asked for more than kBlock
    // samples; render sees to that.
    m_fx.resize(kBlock);
    m_mus.resize(kBlock);
    m_tmp.resize(kBlock);
}

Engine::~Engine() = default;

void Engine::fadeTo(MusicVoice& m, float target, float ms) {
    // The step is worked out from the present level, so a fade that interrupts another still takes
    // its full time. From 1 to 0 in 8 ms at 48000 Hz is 384 samples, a step of 1/384.
    m.target = target;
    float span = std::max(1.0f, ms * m_rate / 1000);
    m.step = std::fabs(target - m.level) / span;
    if (m.step == 0) m.step = 1 / span;
}

void Engine::play(int channel, const SoundDef& def) {
    if (def.kind == SoundKind::Music) {
        if (!def.song) return;
        // A length of -1 means no limit; renderBlock and skip count down only lengths of zero or
        // more.
        int64_t length = def.durationMs == kUntilStopped ? -1 : int64_t(def.durationMs) * m_rate / 1000;
        if (!m_music.empty()) {
            // The newest song is last in the list; any before it are already fading out.
            MusicVoice& cur = m_music.back();
            // Still playing, or its channel ran out a moment ago (not stopped: a stop is final).
            bool carryOn = &cur.player->song() == def.song && cur.channel >= 0 &&
                           (!cur.ended || cur.endedFor < int64_t(kCarryOnMs * m_rate / 1000));
            if (carryOn) {
                cur.channel = channel;
                cur.remaining = length;
                cur.ended = false;
                cur.endedFor = 0;
                cur.gain = def.gain;
                fadeTo(cur, 1, kSongEndMs);
                return;
            }
            // Every earlier song is cut loose: without a channel it can neither be stopped by
            // number nor carried on, and renderBlock drops it once it is silent.
            for (auto& m : m_music) {
                fadeTo(m, 0, kSongChangeMs);
                m.ended = true;
                m.channel = -1;
            }
        }
        MusicVoice m;
        m.channel = channel;
        m.player = std::make_unique<SongPlayer>(*def.song, m_rate, m_bank);
        m.remaining = length;
        m.gain = def.gain;
        m.level = 1;
        m.target = 1;
        m_music.push_back(std::move(m));
        return;
    }
    PcmRef pcm = m_bank.get(def);
    if (!pcm || pcm->samples.empty()) return;
    // Voices are added at the back, so the first one is the oldest.
    if (m_samples.size() >= kMaxVoices) m_samples.erase(m_samples.begin());
    m_samples.push_back(SampleVoice{channel, std::move(pcm), 0, def.gain, def.duck, 1, 0});
}

void Engine::playInterface(const SoundDef& def) {
    PcmRef pcm = def.kind == SoundKind::Music ? nullptr : m_bank.get(def);
    if (!pcm || pcm->samples.empty()) return;
    if (m_samples.size() >= kMaxVoices) m_samples.erase(m_samples.begin());
    // Channel 0 keeps interface sounds out of reach of stop and stopAll, so they play to their
    // end. They never duck the music.
    m_samples.push_back(SampleVoice{0, std::move(pcm), 0, def.gain, false, 1, 0});
}

void Engine::stop(int channel) {
    if (channel <= 0) return;
    const float step = 1000.0f / (kStopMs * m_rate);
    // A step other than zero is what marks an effect as stopping; it stays in the list until its
    // fade is done.
    for (auto& v : m_samples)
        if (v.channel == channel) v.fadeStep = step;
    for (auto& m : m_music)
        if (m.channel == channel) {
            fadeTo(m, 0, kStopMs);
            m.ended = true;
            m.channel = -1; // a stopped song never carries on
        }
}

void Engine::stopAll() {
    const float step = 1000.0f / (kStopMs * m_rate);
    for (auto& v : m_samples)
        if (v.channel != 0) v.fadeStep = step;
    for (auto& m : m_music) {
        fadeTo(m, 0, kStopMs);
        m.ended = true;
        m.channel = -1;
    }
}

void Engine::setVolume(double volume) { m_volumeTarget = std::clamp(volume, 0.0, 1.0); }

// The newest song that is neither ended nor fading out. It is null in the short time when an ended
// song may still be carried on.
const Song* Engine::currentSong() const {
    for (auto it = m_music.rbegin(); it != m_music.rend(); ++it)
        if (it->target > 0 && !it->ended) return &it->player->song();
    return nullptr;
}

void Engine::render(float* out, int n) {
    while (n > 0) {
        int k = std::min(n, kBlock);
        renderBlock(out, k);
        out += k;
        n -= k;
    }
}

void Engine::renderBlock(float* out, int n) {
    std::fill(m_fx.begin(), m_fx.begin() + n, 0.0f);
    std::fill(m_mus.begin(), m_mus.begin() + n, 0.0f);
    bool ducking = false;
    for (auto& v : m_samples) {
        const auto& s = v.pcm->samples;
        int k = static_cast<int>(std::min<size_t>(n, s.size() - v.at));
        if (v.fadeStep == 0) {
            for (int i = 0; i < k; ++i)
                m_fx[i] += s[v.at + i] * v.gain;
        } else {
            for (int i = 0; i < k && v.fade > 0; ++i) {
                m_fx[i] += s[v.at + i] * v.gain * v.fade;
                v.fade -= v.fadeStep;
            }
            // Jumps to the end so that the erase below removes the voice. Adding k afterwards
            // takes the place past the end, which is why that test is >= and not ==.
            if (v.fade <= 0) v.at = s.size();
        }
        v.at += k;
        // A stopping effect no longer holds the music down, so the music begins to rise while the
        // effect fades.
        if (v.duck && v.fadeStep == 0) ducking = true;
    }
    std::erase_if(m_samples, [](const SampleVoice& v) { return v.at >= v.pcm->samples.size(); });

    for (auto& m : m_music) {
        std::fill(m_tmp.begin(), m_tmp.begin() + n, 0.0f);
        int notesFor = n; // samples of this block in which the channel still runs
        // Splits the block where the channel runs out: with 100 samples left in a block of 256,
        // notes may start in the first 100 and the other 156 only let sounding ones ring.
        if (!m.ended && m.remaining >= 0) notesFor = static_cast<int>(std::min<int64_t>(n, m.remaining));
        if (m.ended) notesFor = 0;
        if (notesFor > 0) m.player->render(m_tmp.data(), notesFor, true);
        if (notesFor < n) m.player->render(m_tmp.data() + notesFor, n - notesFor, false);
        if (m.ended) m.endedFor += n;
        for (int i = 0; i < n; ++i) {
            if (m.level != m.target)
                m.level = m.level < m.target ? std::min(m.target, m.level + m.step)
                                             : std::max(m.target, m.level - m.step);
            m_mus[i] += m_tmp[i] * m.level * m.gain * kMusicLevel;
        }
        // The channel's time is up: its last notes ring out under a short fade, unless a
        // channel of the same song comes to carry it on.
        if (!m.ended && m.remaining >= 0) {
            m.remaining -= notesFor;
            if (m.remaining == 0) {
                m.ended = true;
                fadeTo(m, 0, kSongEndMs);
            }
        }
    }
    // A stopped or replaced song goes as soon as it is silent. One whose channel merely ran out is
    // kept, silent, until kCarryOnMs has passed, so that play can still find it.
    std::erase_if(m_music, [&](const MusicVoice& m) {
        return m.level <= 0 && m.target <= 0 &&
               (m.channel < 0 || m.endedFor >= int64_t(kCarryOnMs * m_rate / 1000));
    });

    const float duckTarget = ducking ? kDuckLevel : 1.0f;
    const float duckK = coefficient(ducking ? kDuckAttackMs : kDuckReleaseMs, m_rate);
    const float volStep = 1000.0f / (kVolumeRampMs * m_rate);
    const float volTarget = static_cast<float>(m_volumeTarget);
    for (int i = 0; i < n; ++i) {
        // Only the music is multiplied by m_duck. It falls quickly and recovers slowly, and
        // carries over from block to block, so block edges are not heard.
        m_duck += (duckTarget - m_duck) * duckK;
        if (m_volume != volTarget)
            m_volume = m_volume < volTarget ? std::min(volTarget, m_volume + volStep)
                                            : std::max(volTarget, m_volume - volStep);
        out[i] = softClip((m_fx[i] + m_mus[i] * m_duck) * m_volume);
    }
}

void Engine::skip(int64_t n) {
    if (n <= 0) return;
    for (auto& v : m_samples)
        v.at = std::min(v.pcm->samples.size(), v.at + static_cast<size_t>(std::min<int64_t>(n, 1LL << 40)));
    std::erase_if(m_samples, [](const SampleVoice& v) { return v.at >= v.pcm->samples.size(); });
    for (auto& m : m_music) {
        if (!m.ended && m.remaining >= 0) {
            if (m.remaining <= n) {
                m.ended = true;
                m.level = m.target = 0;
                // The whole skip counts as time since the end, so a skip of 250 ms or more drops
                // the song below.
                m.endedFor = n;
                continue;
            }
            m.remaining -= n;
        }
        if (m.ended) {
            m.level = m.target = 0;
            m.endedFor += n;
        }
        m.player->skip(n);
        // Fades are not played through in a skip; the level lands on its target, as the volume
        // does below.
        if (m.level != m.target) m.level = m.target;
    }
    std::erase_if(m_music, [&](const MusicVoice& m) {
        return m.level <= 0 && m.target <= 0 &&
               (m.channel < 0 || m.endedFor >= int64_t(kCarryOnMs * m_rate / 1000));
    });
    m_volume = static_cast<float>(m_volumeTarget);
}

} // namespace mg::audio
