/*
 * Draws particles, screen shake and flashes as pure functions of a frame number and a seed.
 * Nothing is carried from one frame to the next, so a frame looks the same however often or in
 * whatever order it is drawn. drawParticles walks the particles once per colour and fade step
 * through eachParticle, which works out each one's state from its age and passes its outline to
 * the painter. Seeds are chained by mixSeed from instance to definition to particle to rebirth, so
 * changing that chain or the numbers given to chance changes every picture.
 */
#include "runtime/effects.h"

#include <algorithm>
#include <cmath>

#include "runtime/keys.h"

namespace mg {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180;

// A well-mixed 32-bit hash (the finaliser of MurmurHash3): the particles' only source of chance.
uint32_t mix(uint32_t h) {
    // Each step can be undone, so different inputs give different outputs; 0 stays 0, which is why
    // mixSeed adds a constant first.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

// The k-th number in [0, 1) of a particle.
float chance(uint32_t particle, uint32_t k) {
    // The shift leaves 24 bits, which a float holds exactly, so the result cannot round up to 1.
    // Each property uses its own k; reusing one would tie two properties together.
    return float(mix(particle ^ (k * 0x9e3779b9u)) >> 8) / 16777216.0f;
}

// Fills in what the presets differ in most; fields not set here or by the caller keep
// ParticleDef's defaults.
ParticleDef preset(ParticleShape shape, int count, int life, float spread, float speedMin, float speedMax) {
    ParticleDef d;
    d.shape = shape;
    d.count = count;
    d.life = life;
    d.spread = spread;
    d.speedMin = speedMin;
    d.speedMax = speedMax;
    return d;
}

struct Preset {
    const char* name;
    ParticleDef def;
};

std::vector<Preset> makePresets() {
    std::vector<Preset> out;
    // A cloud kicked up along the floor: puffs that spread sideways, slow down, swell and fade.
    ParticleDef dust = preset(ParticleShape::Puff, 10, 18, 150, 2, 4.5f);
    // Under drag the distance tends to speed / drag, so the fastest puff gets less than 4.5 /
    // 0.14, about 32 units, along its heading. The negative gravity makes it drift up.
    dust.drag = 0.14f;
    dust.gravity = -0.04f;
    dust.sizeStart = 12;
    dust.sizeEnd = 30;
    dust.fade = 0.35f;
    dust.areaW = 20;
    dust.color = Color{243, 236, 220, 230};
    dust.color2 = Color{226, 214, 188, 230};
    out.push_back({"dust", dust});
    // Chips of stone flung up, spinning, falling back.
    ParticleDef debris = preset(ParticleShape::Chip, 10, 22, 110, 4, 8);
    debris.gravity = 0.6f;
    debris.spin = 22;
    debris.sizeStart = debris.sizeEnd = 6;
    debris.fade = 0.8f;
    debris.color = Color{216, 201, 166, 255};
    debris.color2 = Color{168, 152, 122, 255};
    out.push_back({"debris", debris});
    // Grey puffs rising and swelling, born again and again.
    ParticleDef smoke = preset(ParticleShape::Puff, 10, 36, 30, 0.6f, 1.2f);
    // `emit` equals `life`, so each puff is reborn on the frame it ends, and after the first 36
    // frames all ten are present.
    smoke.emit = 36;
    smoke.loop = true;
    smoke.drag = 0.02f;
    smoke.gravity = -0.015f;
    smoke.sizeStart = 10;
    smoke.sizeEnd = 30;
    smoke.fade = 0.4f;
    smoke.color = Color{138, 143, 153, 180};
    smoke.color2 = Color{168, 172, 180, 180};
    out.push_back({"smoke", smoke});
    // Short bright streaks, fast, falling.
    ParticleDef sparks = preset(ParticleShape::Spark, 14, 8, 360, 5, 10);
    sparks.gravity = 0.4f;
    sparks.sizeStart = 9;
    sparks.sizeEnd = 5;
    sparks.fade = 0.5f;
    sparks.color = Color{244, 207, 69, 255};
    sparks.color2 = Color{255, 255, 255, 255};
    out.push_back({"sparks", sparks});
    // Stars bursting out of an impact.
    ParticleDef stars = preset(ParticleShape::Star, 6, 14, 360, 3, 5);
    stars.drag = 0.1f;
    stars.sizeStart = 11;
    stars.sizeEnd = 5;
    stars.spin = 8;
    stars.fade = 0.6f;
    stars.sizeStart = 16;
    stars.sizeEnd = 8;
    stars.color = Color{244, 207, 69, 255};
    stars.outline = Color{27, 27, 31, 255};
    out.push_back({"stars", stars});
    // Three stars circling a dazed head.
    ParticleDef circling = preset(ParticleShape::Star, 3, 1, 0, 0, 0);
    // Any orbit radius above 0 selects the circling branch of eachParticle, which ignores life,
    // speed and spread. Three stars sit 120 degrees apart and turn 18 degrees a frame.
    circling.orbitX = 30;
    circling.orbitY = 9;
    circling.period = 20;
    circling.sizeStart = circling.sizeEnd = 20;
    circling.color = Color{244, 207, 69, 255};
    circling.outline = Color{27, 27, 31, 255};
    out.push_back({"circlingStars", circling});
    // Drops jumping off a worried head, up and out, then falling.
    ParticleDef sweat = preset(ParticleShape::Drop, 3, 12, 70, 2, 3);
    sweat.angle = -70;
    // Births fall on frames 0, 5 and 10 of each 16. A drop lives 12 frames, so it is absent for
    // the last 4 of its cycle.
    sweat.emit = 16;
    sweat.loop = true;
    sweat.gravity = 0.35f;
    sweat.sizeStart = sweat.sizeEnd = 6;
    sweat.fade = 0.7f;
    sweat.sizeStart = sweat.sizeEnd = 9;
    sweat.color = Color{111, 154, 216, 255};
    sweat.outline = Color{47, 95, 179, 255};
    out.push_back({"sweat", sweat});
    // Streaks behind something fast; `angle` is where they point (180: trailing a move right).
    ParticleDef lines = preset(ParticleShape::Spark, 4, 6, 0, 0, 0);
    // With no speed there is no heading to derive, so eachParticle takes it from `angle`.
    lines.angle = 180;
    lines.emit = 6;
    lines.loop = true;
    lines.areaW = 10;
    lines.areaH = 50;
    lines.sizeStart = lines.sizeEnd = 30;
    lines.fade = 0.5f;
    lines.color = Color{27, 27, 31, 150};
    out.push_back({"motionLines", lines});
    return out;
}

const std::vector<Preset>& presets() {
    // Built on first use and never changed afterwards, so the pointers particlePreset hands out
    // stay valid.
    static const std::vector<Preset> p = makePresets();
    return p;
}

Color scaled(Color c, float alpha) {
    // The clamp comes before the cast because converting an out-of-range float to uint8_t is
    // undefined.
    c.a = static_cast<uint8_t>(std::clamp(c.a * alpha, 0.0f, 255.0f));
    return c;
}

// One particle's outline about (x, y), `size` across, turned by `rot` degrees; `dx, dy` is its
// heading (for sparks and drops).
int outline(ParticleShape shape, float x, float y, float size, float rot, float dx, float dy, float* out) {
    // Stores point i as an x, y pair. The largest outline is a puff's 20 points; a new shape or a
    // higher cap must still fit the 24-point buffer in eachParticle.
    auto put = [&](int i, float px, float py) {
        out[2 * i] = x + px;
        out[2 * i + 1] = y + py;
    };
    float r = size / 2, c = std::cos(rot * kDeg), s = std::sin(rot * kDeg);
    switch (shape) {
    case ParticleShape::Puff: {
        // Bigger puffs get more corners to stay round: size 12 gives 15 points, and size 30 would
        // give 28 but is capped at 20.
        int n = std::clamp(static_cast<int>(r * 1.5f) + 6, 8, 20);
        for (int i = 0; i < n; ++i) {
            float a = 2 * kPi * float(i) / float(n);
            put(i, r * std::cos(a), r * std::sin(a));
        }
        return n;
    }
    case ParticleShape::Chip: {
        // An uneven four-sided chip.
        const float k[8] = {-1, -0.7f, 0.8f, -1, 1, 0.6f, -0.6f, 1};
        for (int i = 0; i < 4; ++i)
            put(i, (k[2 * i] * c - k[2 * i + 1] * s) * r, (k[2 * i] * s + k[2 * i + 1] * c) * r);
        return 4;
    }
    case ParticleShape::Star:
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart alternate between the tips and the notches, the first
            // tip pointing straight up when `rot` is 0.
            float a = rot * kDeg - kPi / 2 + kPi * float(i) / 5, rr = i % 2 ? r * 0.45f : r;
            put(i, rr * std::cos(a), rr * std::sin(a));
        }
        return 10;
    case ParticleShape::Drop: {
        // Round at the back, pointed where it flies.
        float len = std::hypot(dx, dy);
        // A drop with no velocity points up.
        float ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : -1;
        int n = 0;
        // Nine points make the half circle facing away from the heading; the tenth is the tip, 1.4
        // radii ahead.
        for (int i = 0; i <= 8; ++i) {
            float a = std::atan2(uy, ux) + kPi / 2 + kPi * float(i) / 8;
            put(n++, r * 0.7f * std::cos(a), r * 0.7f * std::sin(a));
        }
        put(n++, ux * r * 1.4f, uy * r * 1.4f);
        return n;
    }
    case ParticleShape::Spark: {
        // A thin streak along the heading.
        float len = std::hypot(dx, dy);
        float ux = len > 0 ? dx / len : 1, uy = len > 0 ? dy / len : 0;
        // This is half the streak's width. Size 30 gives about 1.9, while size 9 would give 0.56
        // and is raised to 0.8 so it stays visible.
        float w = std::max(0.8f, size / 16);
        put(0, -ux * r - uy * w, -uy * r + ux * w);
        put(1, ux * r - uy * w, uy * r + ux * w);
        put(2, ux * r + uy * w, uy * r - ux * w);
        put(3, -ux * r + uy * w, -uy * r - ux * w);
        return 4;
    }
    }
    return 0;
}

} // namespace

// The match is exact, case included; an unknown name gives null.
const ParticleDef* particlePreset(std::string_view name) {
    for (const Preset& p : presets())
        if (name == p.name) return &p.def;
    return nullptr;
}

std::string particlePresetNames() {
    std::string s;
    for (const Preset& p : presets())
        s += (s.empty() ? "" : ", ") + std::string(p.name);
    return s;
}

// Only `a` is multiplied, so swapping the arguments gives another seed. For a fixed `a`, different
// values of `b` never collide.
uint32_t mixSeed(uint32_t a, uint32_t b) { return mix(a * 0x9e3779b9u + b + 0x7f4a7c15u); }

// Siblings at different depths get different seeds, and the same place in the tree gets the same
// seed each time.
uint32_t instanceSeed(uint32_t parentSeed, int depth) {
    return mixSeed(parentSeed, static_cast<uint32_t>(depth));
}

// Returns the earliest start frame whose one-second window holds more than kMaxFlashesPerSecond
// flash starts, or 0 if there is none. `windowEnd` may be null and is written only when such a
// window is found.
int tooManyFlashes(const std::vector<FlashDef>& flashes, int clipFrames, float fps, int* windowEnd) {
    int window = std::max(1, static_cast<int>(std::lround(fps)));
    std::vector<int> starts;
    for (const FlashDef& f : flashes)
        starts.push_back(f.frame);
    std::sort(starts.begin(), starts.end());
    int n = static_cast<int>(starts.size());
    for (int i = 0; i < n; ++i) {
        // Flashes starting in the second from this one, the clip's frames wrapping round.
        int count = 0, last = starts[size_t(i)];
        for (int j = 0; j < n; ++j) {
            int d = starts[size_t(j)] - starts[size_t(i)];
            // A start before this one belongs to the clip's next round. In a 100-frame clip, from
            // frame 90 to frame 5 is -85 + 100 = 15 frames.
            if (d < 0) d += clipFrames;
            if (d < window) {
                ++count;
                last = std::max(last, starts[size_t(i)] + d);
            }
        }
        if (count > kMaxFlashesPerSecond) {
            // `last` was kept unwrapped so that max could compare it; here 105 in a 100-frame clip
            // becomes 5 again.
            if (windowEnd) *windowEnd = last > clipFrames ? last - clipFrames : last;
            return starts[size_t(i)];
        }
    }
    return 0;
}

namespace {

// Where each particle of one colour whose fade falls in `step` (of kSteps) stands on `frame`:
// `fn` gets its outline.
constexpr int kSteps = 4;

// Every pass recomputes all particles and drops those of another colour or step, so a visible
// particle appears in exactly one pass. The result must depend on nothing but the arguments, or
// particles would be lost or doubled between passes.
template <class Fn>
void eachParticle(const Shape& s, const ParticleDef& def, int frame, uint32_t seed, int colour, int step,
                  Fn&& fn) {
    int age0 = frame - s.first; // frames since the emitter started
    bool two = def.color2.a != 0;
    float pts[2 * 24];
    for (int i = 0; i < def.count; ++i) {
        uint32_t id = mixSeed(seed, static_cast<uint32_t>(i));
        float x, y, size, rot = 0, dx = 0, dy = 0, fadeAlpha = 1;
        uint32_t pid = id;
        if (def.orbitX > 0 || def.orbitY > 0) {
            // Circling the emitter, spaced evenly, bigger on the near side.
            ShapeKey k = interpolate(s.keys, frame);
            // The angle is the share of a period gone by plus the particle's share of the circle.
            // The sine is positive on the lower half of the orbit, taken as the near side, where
            // size rises to 1.05 times sizeStart; at the top it falls to 0.55.
            float a = 2 * kPi * (float(age0) / float(std::max(1, def.period)) + float(i) / float(def.count));
            x = k.x + def.orbitX * std::cos(a);
            y = k.y + def.orbitY * std::sin(a);
            size = def.sizeStart * (0.8f + 0.25f * std::sin(a));
            rot = float(age0) * 6;
        } else {
            // Births are spread over `emit` frames in whole frames; with `emit` at 0 all particles
            // are born together.
            int birth = def.emit > 0 ? i * def.emit / def.count : 0;
            int age = age0 - birth, round = 0;
            if (age < 0) continue;
            if (def.loop && def.emit > 0) {
                // With `emit` 16, a particle 20 frames past its first birth is in round 1 at age
                // 4.
                round = age / def.emit;
                age -= round * def.emit;
            }
            if (age >= def.life) continue;
            // Mixing in the round gives a reborn particle a new direction, speed and look, while
            // within one life they stay the same.
            pid = mixSeed(id, static_cast<uint32_t>(round));
            // The emitter's position is taken at the birth frame, so particles already in the air
            // do not follow a moving emitter.
            ShapeKey at = interpolate(s.keys, s.first + birth + round * def.emit);
            // `spread` is the full angle: 150 means up to 75 degrees either side of `angle`.
            float dir = (def.angle + (chance(pid, 1) - 0.5f) * def.spread) * kDeg;
            float speed = def.speedMin + (def.speedMax - def.speedMin) * chance(pid, 2);
            float vx = speed * std::cos(dir), vy = speed * std::sin(dir);
            float a = float(age);
            // Distance under drag: the sum of a speed shrinking by (1 - drag) each frame.
            float travel = def.drag > 0 ? (1 - std::pow(1 - def.drag, a)) / def.drag : a;
            // With drag 0.1 and age 2, `travel` is (1 - 0.81) / 0.1 = 1.9, that is 1 + 0.9. Drag
            // slows only the starting velocity; the fall from gravity is added undamped.
            x = at.x + (chance(pid, 3) - 0.5f) * def.areaW + vx * travel;
            y = at.y + (chance(pid, 4) - 0.5f) * def.areaH + vy * travel + 0.5f * def.gravity * a * a;
            float u = a / float(def.life);
            // Each particle's size is also scaled by its own factor between 0.75 and 1.25.
            size = (def.sizeStart + (def.sizeEnd - def.sizeStart) * u) * (0.75f + 0.5f * chance(pid, 5));
            // The turn per frame is anywhere from -spin to +spin, from a random starting angle, so
            // chips do not tumble in step.
            rot = def.spin * (chance(pid, 6) * 2 - 1) * a + chance(pid, 8) * 360;
            // The velocity at this age, so that drops and sparks point along their present path
            // rather than their first one.
            float fv = std::pow(1 - def.drag, a);
            dx = vx * fv;
            dy = vy * fv + def.gravity * a;
            if (speed == 0) {
                dx = std::cos(def.angle * kDeg);
                dy = std::sin(def.angle * kDeg);
            }
            // With `fade` 0.35, a particle at u = 0.675 is at half strength. A `fade` of 1 or more
            // means no fading, and the test also keeps the divisor above 0.
            if (u > def.fade && def.fade < 1) fadeAlpha = std::max(0.0f, 1 - (u - def.fade) / (1 - def.fade));
        }
        // With two colours a draw below 0.5 picks color2; with one, only pass 0 draws.
        if (two ? (chance(pid, 7) < 0.5f) != (colour == 1) : colour != 0) continue;
        // Strength is rounded up to quarters: 1 gives step 4, 0.6 step 3, 0.5 step 2. The small
        // subtraction keeps rounding error from lifting an exact quarter into the next step, and a
        // strength of 0 gives step 0, which no pass draws.
        if (static_cast<int>(std::ceil(fadeAlpha * kSteps - 1e-4f)) != step) continue;
        int n = outline(def.shape, x, y, size, rot, dx, dy, pts);
        fn(pts, n);
    }
}

} // namespace

void drawParticles(Painter& painter, const Shape& s, const ParticleDef& def, int frame, const Transform& t,
                   float alpha, uint32_t seed) {
    // A count of 0 must stop here, as eachParticle divides by it.
    if (frame < s.first || def.count <= 0) return;
    // The definition's own seed lets two emitters in the same instance differ.
    seed = mixSeed(seed, def.seed);
    // Fading in steps keeps the particles of one colour in a few items.
    int colours = def.color2.a != 0 ? 2 : 1;
    for (int colour = 0; colour < colours; ++colour)
        for (int step = kSteps; step >= 1; --step) {
            painter.beginFill(scaled(colour ? def.color2 : def.color, alpha * float(step) / kSteps));
            eachParticle(s, def, frame, seed, colour, step,
                         [&](const float* pts, int n) { painter.addFill(pts, n, t); });
            painter.endFill();
            // Outlines belong to step 4 alone, so a particle loses its outline once its strength
            // is down to about three quarters.
            if (def.outline.a == 0 || step != kSteps) continue;
            // Outlined while they show in full: a star reads on any background.
            StrokeStyle st;
            st.width = def.outlineWidth;
            painter.beginStrokes(scaled(def.outline, alpha));
            // The same arguments as the fill pass yield the same outlines, so the strokes lie
            // exactly on the filled edges.
            eachParticle(s, def, frame, seed, colour, step,
                         [&](const float* pts, int n) { painter.addStroke(pts, n, true, t, st); });
            painter.endStrokes();
        }
}

Point shakeOffset(const std::vector<ShakeDef>& shakes, int frame, uint32_t seed) {
    Point off;
    for (const ShakeDef& s : shakes) {
        int age = frame - s.frame;
        // Also skips a shake of 0 frames, so the division below is never by zero.
        if (age < 0 || age >= s.frames) continue;
        // Strength falls in a line: over 4 frames an amplitude of 8 allows up to 8, 6, 4, then 2
        // units each way.
        float fall = 1 - float(age) / float(s.frames);
        // The draw depends on the seed and frame but not on the shake, so overlapping shakes push
        // the same way and their strengths add up.
        uint32_t id = mixSeed(seed, static_cast<uint32_t>(frame));
        off.x += s.amp * fall * (chance(id, 1) * 2 - 1);
        off.y += s.amp * fall * (chance(id, 2) * 2 - 1);
    }
    return off;
}

void drawFlashes(Painter& painter, const std::vector<FlashDef>& flashes, int frame, const Transform& t,
                 float stageW, float stageH) {
    StrokeStyle none;
    for (const FlashDef& f : flashes) {
        int age = frame - f.frame;
        if (age < 0 || age >= f.frames) continue;
        // The first frame has the full `alpha` and the last is still visible: over 3 frames it
        // goes 1, 2/3, 1/3 of it.
        Color c = scaled(f.color, f.alpha * (1 - float(age) / float(f.frames)));
        // A flash with a rectangle moves with the clip through `t`; one without covers the whole
        // stage, so it uses the identity transform wherever the clip stands.
        if (f.hasRect)
            painter.rect(f.rect.x, f.rect.y, f.rect.w, f.rect.h, t, c, Color{0, 0, 0, 0}, none);
        else
            painter.rect(0, 0, stageW, stageH, Transform{}, c, Color{0, 0, 0, 0}, none);
    }
}

} // namespace mg
