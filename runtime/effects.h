// Effects that stay deterministic: particles (dust, debris, smoke, sparks, stars and the comic
// cues: circling stars, sweat drops, motion lines), camera shake and flash. Each is a pure
// function of the frame and a seed, so frame N of a clip draws the same picture whatever came
// before it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clipdef.h"
#include "runtime/painter.h"

namespace mg {

enum class ParticleShape : uint8_t { Puff, Chip, Star, Drop, Spark };

struct ParticleDef {
    ParticleShape shape = ParticleShape::Puff;
    int count = 8;
    int life = 16;     // frames each particle lives
    int emit = 0;      // frames over which the particles are born; 0: all at once
    bool loop = false; // born again every `emit` frames, for as long as the shape shows
    float angle = -90; // direction they fly in, degrees clockwise from +x (-90: up)
    float spread = 360;
    float speedMin = 1, speedMax = 3; // px per frame
    float gravity = 0;                // px per frame per frame, down
    float drag = 0;                   // share of the speed lost each frame, 0 to 1
    float sizeStart = 6, sizeEnd = 6; // px
    float spin = 0;                   // degrees per frame, either way
    float fade = 0.6f;                // share of the life after which it fades out
    float areaW = 0, areaH = 0;       // born anywhere in this box about the emitter
    float orbitX = 0, orbitY = 0;     // not 0: circling the emitter on this ellipse instead
    int period = 24;                  // frames of one round of the orbit
    Color color{168, 152, 122, 255};
    Color color2{0, 0, 0, 0};  // not clear: half the particles take this colour
    Color outline{0, 0, 0, 0}; // not clear: particles in full view get this outline
    float outlineWidth = 2;
    uint32_t seed = 1;
};

// The named effects ("dust", "debris", "smoke", "sparks", "stars", "circlingStars", "sweat",
// "motionLines"); null for an unknown name.
const ParticleDef* particlePreset(std::string_view name);
std::string particlePresetNames();

// Frames a second allow at most this many flashes.
constexpr int kMaxFlashesPerSecond = 3;
// The first frame of a run of frames in one second that starts more flashes than that, or 0.
// The clip's frames come round again after its last, so a window may wrap.
int tooManyFlashes(const std::vector<FlashDef>& flashes, int clipFrames, float fps, int* windowEnd = nullptr);

// A seed for one clip instance from its parent's and its own place in the parent: the same
// placement gets the same seed every time it is entered.
uint32_t instanceSeed(uint32_t parentSeed, int depth);
uint32_t mixSeed(uint32_t a, uint32_t b);

// The particles of shape `s` (of type Particles) on `frame`, seeded with `seed`; `t` is the
// transform of the art the shape stands in.
void drawParticles(Painter& painter, const Shape& s, const ParticleDef& def, int frame, const Transform& t,
                   float alpha, uint32_t seed);
// The clip's offset on `frame` from its shakes.
Point shakeOffset(const std::vector<ShakeDef>& shakes, int frame, uint32_t seed);
// The flashes showing on `frame`, drawn over the clip.
void drawFlashes(Painter& painter, const std::vector<FlashDef>& flashes, int frame, const Transform& t,
                 float stageW, float stageH);

} // namespace mg
