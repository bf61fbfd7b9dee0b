// The stick-figure rig: a tree of bones with lengths and angles, named poses as sets of angles
// (some of them cycles, like a walk), faces on the head, and costume parts and props hung on
// bones. A figure's keys set a pose or single joints; angles tween the shorter way round.
//
// Angles are degrees from the bone's rest direction (standing straight: body, torso, neck and
// head up, arms and legs down, feet forward), for a figure facing right; a positive angle moves
// the bone's far end forward. Each bone turns with its parent: the torso with the body, the arms
// with the torso, the legs with the body.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clipdef.h"
#include "runtime/painter.h"

namespace mg {

enum class Bone : uint8_t {
    Body, // the whole figure about the hip; not drawn
    Torso,
    Neck,
    Head,
    UpperArmFront,
    LowerArmFront,
    HandFront,
    UpperArmBack,
    LowerArmBack,
    HandBack,
    UpperLegFront,
    LowerLegFront,
    FootFront,
    UpperLegBack,
    LowerLegBack,
    FootBack,
};
constexpr int kBoneCount = 16;
const char* boneName(Bone b);
// -1 when no bone has that name ("upperArmFront", "head", ...).
int boneByName(std::string_view name);

using Angles = std::array<float, kBoneCount>;

struct RigPose {
    std::string name;
    // Frames of one round of a cycle (a walk); 0: a still pose.
    int cycle = 0;
    // Still: one set. Cycle: sets at frames from 1 to `cycle`, eased from one to the next and
    // from the last back to the first.
    std::vector<std::pair<int, Angles>> keys;
    // The angles on a frame of the clip (a cycle runs on the clip's frames, so keys that share it
    // continue one another).
    Angles at(int frame) const;
};
// The poses every content set has: stand, walk, run, jump, fall, cheer, sit, lie, sneak, point.
const std::vector<RigPose>& builtinPoses();
const RigPose* builtinPose(std::string_view name);

enum class Face : uint8_t { Neutral, Happy, Surprise, Smug, Pain, Scared, Angry, Sleep, None };
bool faceByName(std::string_view name, Face& out);
// "neutral, happy, surprise, smug, pain, scared, angry, sleep, none", for messages.
std::string faceNames();

// A figure's values on one of its keys (the shape's keys give the box and the transform).
struct FigureKey {
    const RigPose* pose = nullptr;
    Angles joints; // not a number: the pose's angle
    Face face = Face::Neutral;
    bool flip = false; // facing left
    float squash = 1;  // height scale about the feet, the width the inverse (1: none)
    FigureKey() { joints.fill(std::numeric_limits<float>::quiet_NaN()); }
};

// Art hung on a bone: a costume part or a prop in hand. Its art is a symbol shape in the bone's
// own coordinates, drawn for a figure 140 px tall and scaled with the figure.
struct FigurePart {
    Bone bone = Bone::Head;
    bool behind = false; // drawn behind the body
    Shape art;
};

struct FigureDef {
    std::vector<FigureKey> keys; // one for each of the shape's keys, on the same frames
    std::vector<FigurePart> parts;
    Color head{255, 255, 255, 255}; // the head's fill
    bool blink = false;             // open eyes close for two frames now and then
};

// A character: the look a figure starts from (the hero, a guard, a knight).
struct CharacterDef {
    std::string name;
    Color stroke{27, 27, 31, 255};
    float width = 0; // 0: the figure's height / 28
    Color head{255, 255, 255, 255};
    Face face = Face::Neutral;
    bool blink = false;
    std::vector<FigurePart> parts;
};

// The standing height the art of parts is drawn for.
constexpr float kFigureArtHeight = 140;

// A figure posed on a frame, in its own units: standing height 1, hip at the origin, facing
// right, before grounding and squash.
struct Skeleton {
    std::array<Point, kBoneCount> start, end;
    std::array<float, kBoneCount> world; // direction of each bone on the stage, degrees clockwise from +x
    Point headCentre;
    float headRadius = 0;
    float lowest = 0; // the lowest point, which stands on the box's bottom edge
    Face face = Face::Neutral;
    bool flip = false;
    float squash = 1;
};

// The figure of shape `s` on `frame`: its skeleton, and the transform from figure units to the
// shape's coordinates (`k` holds the shape's key values on that frame).
void poseFigure(const Shape& s, int frame, Skeleton& out);
Transform figureTransform(const ShapeKey& k, const Skeleton& sk);
// The transform from a bone's own coordinates (in px of a 140 px figure) to the shape's.
Transform boneTransform(const ShapeKey& k, const Skeleton& sk, Bone bone);
void drawFigure(Painter& painter, const Shape& s, const ShapeKey& k, int frame, const Transform& t,
                float alpha, uint32_t seed = 0);

} // namespace mg
