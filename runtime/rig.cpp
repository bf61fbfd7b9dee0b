/*
 * Turns named poses and per-key joint angles into a drawn stick figure. A fixed bone table gives
 * lengths and rest directions, and poses are plain sets of angle offsets from that rest.
 * poseFigure blends the offsets for a frame, walks the table from the hip outwards and fills a
 * Skeleton in figure units. figureTransform and boneTransform then map those units to the shape's
 * box, so they need a Skeleton that poseFigure has already filled. drawFigure runs the whole chain
 * and paints back to front: parts behind, back arm, legs and spine, head and face, parts over the
 * body, front arm, and its parts.
 */
#include "runtime/rig.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "runtime/art.h"
#include "runtime/effects.h"
#include "runtime/keys.h"

namespace mg {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180;

// The tree: each bone's parent, length (a standing figure is 1 tall), rest direction relative to
// its parent and which way a positive angle turns it on screen (+1 clockwise), so that positive
// always moves the far end forward.
struct BoneSpec {
    const char* name;
    int parent;
    float length;
    float rest;
    // Multiplies the pose angle before it is added to the world direction. With y pointing down,
    // an upright torso at -90 leans forward by turning clockwise, while a hanging leg at 90 swings
    // forward by turning the other way, hence -1 for limbs.
    float sense;
};
constexpr float kHeadRadius = 0.115f;
// Rows stand in the order of the Bone enum, since bi() indexes them directly, and each parent
// comes before its children, since poseFigure resolves the bones in one pass. Upright, the leg
// (0.22 + 0.21), torso, neck and head add up to 1.005, which is the standing height of about 1.
constexpr BoneSpec kBones[kBoneCount] = {
    {"body", -1, 0, 0, 1},
    {"torso", 0, 0.30f, -90, 1},
    {"neck", 1, 0.045f, 0, 1},
    {"head", 2, 2 * kHeadRadius, 0, 1},
    {"upperArmFront", 1, 0.17f, 180, -1},
    {"lowerArmFront", 4, 0.155f, 0, -1},
    {"handFront", 5, 0.035f, 0, -1},
    {"upperArmBack", 1, 0.17f, 180, -1},
    {"lowerArmBack", 7, 0.155f, 0, -1},
    {"handBack", 8, 0.035f, 0, -1},
    {"upperLegFront", 0, 0.22f, 90, -1},
    {"lowerLegFront", 10, 0.21f, 0, -1},
    {"footFront", 11, 0.065f, -90, -1},
    {"upperLegBack", 0, 0.22f, 90, -1},
    {"lowerLegBack", 13, 0.21f, 0, -1},
    {"footBack", 14, 0.065f, -90, -1},
};
// The shoulders stand a little below the top of the torso.
constexpr float kShoulder = 0.93f;

int bi(Bone b) { return static_cast<int>(b); }

// The direction of each bone while every angle is 0.
float restWorld(int b) {
    float w = 0;
    // Rest directions are relative, so they are summed up to the root, whose parent is -1. An
    // upper arm gives 180 - 90 + 0 = 90, straight down; a foot gives -90 + 0 + 90 + 0 = 0,
    // pointing right.
    for (int i = b; i >= 0; i = kBones[i].parent)
        w += kBones[i].rest;
    return w;
}

// Brings an angle into the range above -180 up to and including 180, so that a difference of two
// angles becomes the shorter turn: 270 gives -90, and -180 gives 180. fmod keeps the sign of its
// input, so both ends need a correction.
float wrap180(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Bones left out of the list stay at 0, their rest direction. If a bone is listed twice, the later
// value wins.
Angles angles(std::initializer_list<std::pair<Bone, float>> set) {
    Angles a{};
    for (auto& [b, v] : set)
        a[size_t(bi(b))] = v;
    return a;
}

// The pose keeps the default cycle of 0, which makes RigPose::at return this one set on any frame.
RigPose still(const char* name, Angles a) {
    RigPose p;
    p.name = name;
    p.keys.push_back({1, a});
    return p;
}

using B = Bone;

// Angles are offsets from rest and add up along the tree, so a change to the torso also moves the
// arms, neck and head, and a change to the body moves everything.
std::vector<RigPose> makeBuiltins() {
    std::vector<RigPose> out;
    out.push_back(still("stand", angles({{B::UpperArmFront, 16},
                                         {B::LowerArmFront, 8},
                                         {B::UpperArmBack, -16},
                                         {B::LowerArmBack, 8},
                                         {B::UpperLegFront, 5},
                                         {B::LowerLegFront, -1},
                                         {B::UpperLegBack, -5},
                                         {B::LowerLegBack, -1}})));
    // A step every 6 frames: contact, passing, the other contact, passing.
    RigPose walk;
    walk.name = "walk";
    // Keys 7 and 10 repeat keys 1 and 4 with front and back limbs exchanged, so one round is two
    // steps. An edit to one half needs the same edit in the other, or the figure limps.
    walk.cycle = 12;
    walk.keys = {
        {1, angles({{B::Torso, 4},
                    {B::UpperLegFront, 28},
                    {B::LowerLegFront, -4},
                    {B::FootFront, 5},
                    {B::UpperLegBack, -22},
                    {B::LowerLegBack, -18},
                    {B::FootBack, -10},
                    {B::UpperArmFront, -22},
                    {B::LowerArmFront, 12},
                    {B::UpperArmBack, 24},
                    {B::LowerArmBack, 18}})},
        {4, angles({{B::Torso, 4},
                    {B::UpperLegFront, 5},
                    {B::LowerLegFront, -6},
                    {B::UpperLegBack, 14},
                    {B::LowerLegBack, -55},
                    {B::UpperArmFront, -2},
                    {B::LowerArmFront, 10},
                    {B::UpperArmBack, 4},
                    {B::LowerArmBack, 12}})},
        {7, angles({{B::Torso, 4},
                    {B::UpperLegFront, -22},
                    {B::LowerLegFront, -18},
                    {B::FootFront, -10},
                    {B::UpperLegBack, 28},
                    {B::LowerLegBack, -4},
                    {B::FootBack, 5},
                    {B::UpperArmFront, 24},
                    {B::LowerArmFront, 18},
                    {B::UpperArmBack, -22},
                    {B::LowerArmBack, 12}})},
        {10, angles({{B::Torso, 4},
                     {B::UpperLegFront, 14},
                     {B::LowerLegFront, -55},
                     {B::UpperLegBack, 5},
                     {B::LowerLegBack, -6},
                     {B::UpperArmFront, 4},
                     {B::LowerArmFront, 12},
                     {B::UpperArmBack, -2},
                     {B::LowerArmBack, 10}})},
    };
    out.push_back(walk);
    RigPose run;
    run.name = "run";
    // Two keys half a cycle apart, again with the limbs exchanged: frames 1 to 5 are one stride, 5
    // back round to 1 the other.
    run.cycle = 8;
    run.keys = {
        {1, angles({{B::Torso, 14},
                    {B::Neck, -6},
                    {B::UpperLegFront, 45},
                    {B::LowerLegFront, -15},
                    {B::UpperLegBack, -35},
                    {B::LowerLegBack, -75},
                    {B::UpperArmFront, -40},
                    {B::LowerArmFront, 85},
                    {B::UpperArmBack, 45},
                    {B::LowerArmBack, 80}})},
        {5, angles({{B::Torso, 14},
                    {B::Neck, -6},
                    {B::UpperLegFront, -35},
                    {B::LowerLegFront, -75},
                    {B::UpperLegBack, 45},
                    {B::LowerLegBack, -15},
                    {B::UpperArmFront, 45},
                    {B::LowerArmFront, 80},
                    {B::UpperArmBack, -40},
                    {B::LowerArmBack, 85}})},
    };
    out.push_back(run);
    out.push_back(still("jump", angles({{B::UpperArmFront, 160},
                                        {B::LowerArmFront, 15},
                                        {B::UpperArmBack, 105},
                                        {B::LowerArmBack, 15},
                                        {B::UpperLegFront, 70},
                                        {B::LowerLegFront, -100},
                                        {B::UpperLegBack, 40},
                                        {B::LowerLegBack, -90}})));
    out.push_back(still("fall", angles({{B::Body, -18},
                                        {B::Torso, -8},
                                        {B::Head, 10},
                                        {B::UpperArmFront, 155},
                                        {B::LowerArmFront, 25},
                                        {B::UpperArmBack, -165},
                                        {B::LowerArmBack, -25},
                                        {B::UpperLegFront, 40},
                                        {B::LowerLegFront, -25},
                                        {B::UpperLegBack, -15},
                                        {B::LowerLegBack, -40}})));
    out.push_back(still("cheer", angles({{B::Head, -10},
                                         {B::UpperArmFront, 145},
                                         {B::LowerArmFront, 10},
                                         {B::UpperArmBack, -145},
                                         {B::LowerArmBack, -10},
                                         {B::UpperLegFront, 10},
                                         {B::UpperLegBack, -10}})));
    // The knee angle cancels the hip angle, so the shins hang straight down: the front thigh
    // points to 90 - 88 = 2 degrees, nearly level, and its shin to 2 + 88 = 90.
    out.push_back(still("sit", angles({{B::Torso, -4},
                                       {B::UpperArmFront, 30},
                                       {B::LowerArmFront, 45},
                                       {B::UpperArmBack, 20},
                                       {B::LowerArmBack, 45},
                                       {B::UpperLegFront, 88},
                                       {B::LowerLegFront, -88},
                                       {B::UpperLegBack, 84},
                                       {B::LowerLegBack, -84}})));
    // Turning the body by -90 tips the whole tree backwards: the torso points to -180, so a figure
    // facing right lies on its back with its head to the left.
    out.push_back(still("lie", angles({{B::Body, -90},
                                       {B::UpperArmFront, 8},
                                       {B::UpperArmBack, -8},
                                       {B::UpperLegFront, 4},
                                       {B::UpperLegBack, -4},
                                       {B::FootFront, 30},
                                       {B::FootBack, 30}})));
    RigPose sneak;
    sneak.name = "sneak";
    sneak.cycle = 16;
    Angles crouch = angles({{B::Torso, 28},
                            {B::Neck, -20},
                            {B::Head, -5},
                            {B::UpperArmFront, 55},
                            {B::LowerArmFront, 70},
                            {B::HandFront, 20},
                            {B::UpperArmBack, 40},
                            {B::LowerArmBack, 75},
                            {B::HandBack, 20}});
    // Both keys share the crouch, so arms, neck and torso hold still through the cycle and just
    // the legs change places between s1 and s2.
    Angles s1 = crouch, s2 = crouch;
    s1[size_t(bi(B::UpperLegFront))] = 40;
    s1[size_t(bi(B::LowerLegFront))] = -55;
    s1[size_t(bi(B::FootFront))] = 10;
    s1[size_t(bi(B::UpperLegBack))] = -5;
    s1[size_t(bi(B::LowerLegBack))] = -45;
    s2[size_t(bi(B::UpperLegFront))] = -5;
    s2[size_t(bi(B::LowerLegFront))] = -45;
    s2[size_t(bi(B::UpperLegBack))] = 40;
    s2[size_t(bi(B::LowerLegBack))] = -55;
    s2[size_t(bi(B::FootBack))] = 10;
    // Frame 9 is half of the 16-frame cycle after frame 1, so both steps take 8 frames.
    sneak.keys = {{1, s1}, {9, s2}};
    out.push_back(sneak);
    out.push_back(still("point", angles({{B::Torso, 2},
                                         {B::UpperArmFront, 88},
                                         {B::UpperArmBack, -16},
                                         {B::LowerArmBack, 6},
                                         {B::UpperLegFront, 7},
                                         {B::UpperLegBack, -7}})));
    return out;
}

// Built on the first call and shared by every cycle. It eases between neighbouring keys, not over
// the whole round.
const Ease& cycleEase() {
    static const Ease e = Ease::bezier(0.42f, 0, 0.58f, 1);
    return e;
}

Color withAlpha(Color c, float alpha) {
    // Scales the alpha the colour already has, so a half-clear colour stays in proportion. The
    // clamp comes before the cast because converting a float outside the range of uint8_t is
    // undefined. The fraction is dropped: 255 * 0.5 gives 127.
    c.a = static_cast<uint8_t>(std::clamp(c.a * alpha, 0.0f, 255.0f));
    return c;
}

// Faces, drawn in the head's own units (radius 1, +x towards where the figure faces).
enum class Eyes : uint8_t { Dot, Ring, Lid, Cross, Closed, Small, None };
struct FaceLook {
    Eyes eyes;
    // drawFace looks at the two x values of the first line to decide whether there are brows, so a
    // new face with brows needs at least one of them other than 0.
    float brows[8]; // two lines x0 y0 x1 y1; all 0: none
    // Points as x, y pairs, so at most five of them; mouthPoints must not exceed that.
    float mouth[10];
    int mouthPoints; // 0: none
    bool mouthRing;  // mouth[0..1] is the centre of an O
};
// Both eyes sit ahead of the head's middle, centred on x = 0.25, which makes the face look towards
// the side the figure faces.
constexpr float kEyeX[2] = {0.02f, 0.48f};
constexpr float kEyeY = -0.12f;
// Indexed by the Face value, so the rows must keep the order of that enum. A new face needs a row
// here and a name in kFaceNames at the same position.
const FaceLook kFaces[] = {
    /* Neutral */ {Eyes::Dot, {}, {0.1f, 0.42f, 0.5f, 0.42f}, 2, false},
    /* Happy */
    {Eyes::Dot, {}, {0.04f, 0.3f, 0.16f, 0.45f, 0.3f, 0.52f, 0.44f, 0.45f, 0.56f, 0.3f}, 5, false},
    /* Surprise */
    {Eyes::Ring, {-0.14f, -0.5f, 0.16f, -0.58f, 0.34f, -0.58f, 0.64f, -0.5f}, {0.3f, 0.46f}, 1, true},
    /* Smug */ {Eyes::Lid, {}, {0.06f, 0.44f, 0.34f, 0.44f, 0.54f, 0.3f}, 3, false},
    /* Pain */
    {Eyes::Cross, {}, {0.04f, 0.5f, 0.16f, 0.4f, 0.28f, 0.5f, 0.4f, 0.4f, 0.52f, 0.5f}, 5, false},
    /* Scared */
    {Eyes::Small,
     {-0.14f, -0.36f, 0.14f, -0.5f, 0.34f, -0.5f, 0.62f, -0.36f},
     {0.08f, 0.48f, 0.2f, 0.42f, 0.32f, 0.48f, 0.44f, 0.42f},
     4,
     false},
    /* Angry */
    {Eyes::Dot,
     {-0.14f, -0.5f, 0.16f, -0.34f, 0.34f, -0.34f, 0.64f, -0.5f},
     {0.08f, 0.52f, 0.3f, 0.4f, 0.52f, 0.52f},
     3,
     false},
    /* Sleep */ {Eyes::Closed, {}, {0.2f, 0.45f, 0.4f, 0.45f}, 2, false},
    /* None */ {Eyes::None, {}, {}, 0, false},
};
// In the order of Face as well: faceByName casts the position found here straight to the enum.
const char* const kFaceNames[] = {"neutral", "happy", "surprise", "smug", "pain",
                                  "scared",  "angry", "sleep",    "none"};

void dot(Painter& p, const Transform& t, float x, float y, float r, Color c) {
    p.ellipse(x - r, y - r, 2 * r, 2 * r, t, c, Color{0, 0, 0, 0}, 0);
}

// Draws in head units, so `width` must be given in them too. The `head` transform carries
// position, tilt, size and any mirroring, so a face needs no left-facing variant.
void drawFace(Painter& p, const Transform& head, Face face, bool blink, Color ink, float width) {
    const FaceLook& f = kFaces[static_cast<int>(face)];
    StrokeStyle st;
    st.width = width;
    // A blink changes just the eyes; brows and mouth stay. A face without eyes does not gain any
    // by blinking.
    Eyes eyes = blink && f.eyes != Eyes::None ? Eyes::Closed : f.eyes;
    for (float ex : kEyeX) {
        switch (eyes) {
        case Eyes::Dot:
            dot(p, head, ex, kEyeY, 0.12f, ink);
            break;
        case Eyes::Small:
            dot(p, head, ex, kEyeY, 0.08f, ink);
            break;
        case Eyes::Ring:
            p.ellipse(ex - 0.17f, kEyeY - 0.17f, 0.34f, 0.34f, head, Color{0, 0, 0, 0}, ink, width);
            break;
        case Eyes::Lid: {
            // Half-closed: the lid's line over the lower half of the eye.
            float half[14];
            for (int i = 0; i < 7; ++i) {
                // Seven points, 30 degrees apart, run from angle 0 to 180. Since y points down,
                // the positive sines give the lower half of the circle.
                float a = kPi * float(i) / 6;
                half[2 * i] = ex + 0.13f * std::cos(a);
                half[2 * i + 1] = kEyeY - 0.04f + 0.13f * std::sin(a);
            }
            p.fillPolygon(half, 7, head, ink);
            p.line(ex - 0.17f, kEyeY - 0.04f, ex + 0.17f, kEyeY - 0.04f, head, ink, st);
            break;
        }
        case Eyes::Cross:
            p.line(ex - 0.12f, kEyeY - 0.12f, ex + 0.12f, kEyeY + 0.12f, head, ink, st);
            p.line(ex - 0.12f, kEyeY + 0.12f, ex + 0.12f, kEyeY - 0.12f, head, ink, st);
            break;
        case Eyes::Closed:
            p.line(ex - 0.13f, kEyeY, ex + 0.13f, kEyeY, head, ink, st);
            break;
        case Eyes::None:
            break;
        }
    }
    if (f.brows[0] != 0 || f.brows[2] != 0) {
        p.line(f.brows[0], f.brows[1], f.brows[2], f.brows[3], head, ink, st);
        p.line(f.brows[4], f.brows[5], f.brows[6], f.brows[7], head, ink, st);
    }
    // The ring is tested first because its single point is a centre; a polyline needs at least two
    // points.
    if (f.mouthRing)
        p.ellipse(f.mouth[0] - 0.14f, f.mouth[1] - 0.14f, 0.28f, 0.28f, head, Color{0, 0, 0, 0}, ink, width);
    else if (f.mouthPoints > 1)
        p.strokePolyline(f.mouth, f.mouthPoints, false, head, ink, st);
}

// Bones whose parts are drawn over the front arm, with it.
bool onFrontArm(Bone b) {
    return b == Bone::UpperArmFront || b == Bone::LowerArmFront || b == Bone::HandFront;
}

// Where a part hangs on its bone: the head's centre, a hand's grip at its end, else the joint it
// starts from.
Point partOrigin(const Skeleton& sk, Bone b) {
    // The head is the exception because its bone starts at the neck, while hats and the like are
    // placed about the middle of the circle.
    if (b == Bone::Head) return sk.headCentre;
    if (b == Bone::HandFront || b == Bone::HandBack) return sk.end[size_t(bi(b))];
    return sk.start[size_t(bi(b))];
}

// A missing or negative height becomes 120. Scale, box placement and line width must share this
// value, so use it instead of reading k.h.
float figureHeight(const ShapeKey& k) { return k.h > 0 ? k.h : 120; }

} // namespace

const char* boneName(Bone b) { return kBones[bi(b)].name; }

// The index found can be cast to Bone, because the table follows the enum. The match is exact,
// including case.
int boneByName(std::string_view name) {
    for (int i = 0; i < kBoneCount; ++i)
        if (name == kBones[i].name) return i;
    return -1;
}

Angles RigPose::at(int frame) const {
    // Without keys the figure takes the rest position, since value-initialised angles are all 0.
    if (keys.empty()) return Angles{};
    if (cycle <= 0 || keys.size() == 1) return keys.front().second;
    // Folds the frame into 1 to `cycle`. In C++ the remainder of a negative number is negative or
    // 0, hence the correction. With a cycle of 12, frame 15 becomes 3 and frame 0 becomes 12.
    int f = (frame - 1) % cycle;
    if (f < 0) f += cycle;
    f += 1;
    // The keys about the frame, the last one leading back round to the first.
    size_t i = 0;
    // Relies on keys sorted by frame with the first on frame 1; otherwise f could lie before the
    // key chosen here and the fraction below would be negative.
    while (i + 1 < keys.size() && keys[i + 1].first <= f)
        ++i;
    const auto& a = keys[i];
    const auto& b = i + 1 < keys.size() ? keys[i + 1] : keys.front();
    // From the last key the span runs over the end of the cycle. For the walk on frame 12, the
    // keys are 10 and 1, the span is 12 - 10 + 1 = 3, and the fraction before easing is 2/3.
    int span = i + 1 < keys.size() ? b.first - a.first : cycle - a.first + b.first;
    // A span of 0 or less would divide by zero or run backwards, so the earlier key is held
    // instead.
    float u = span > 0 ? cycleEase().apply(float(f - a.first) / float(span)) : 0;
    Angles out;
    for (int k = 0; k < kBoneCount; ++k)
        out[size_t(k)] = a.second[size_t(k)] + wrap180(b.second[size_t(k)] - a.second[size_t(k)]) * u;
    return out;
}

// Built once on first use and constant afterwards, so pointers from builtinPose stay valid and may
// be kept, as in FigureKey::pose.
const std::vector<RigPose>& builtinPoses() {
    static const std::vector<RigPose> poses = makeBuiltins();
    return poses;
}

// Gives null for an unknown name, and the caller has to handle that.
const RigPose* builtinPose(std::string_view name) {
    for (const RigPose& p : builtinPoses())
        if (p.name == name) return &p;
    return nullptr;
}

// `out` is left as it was when the name is unknown, so a default set by the caller survives.
bool faceByName(std::string_view name, Face& out) {
    for (size_t i = 0; i < std::size(kFaceNames); ++i)
        if (name == kFaceNames[i]) {
            out = static_cast<Face>(i);
            return true;
        }
    return false;
}

std::string faceNames() {
    std::string s;
    for (const char* n : kFaceNames)
        s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

namespace {

// Starts from the pose, or from rest when there is none, and overrides single joints. Not-a-number
// marks an unset joint because 0 is a real angle: it puts the bone at rest whatever the pose says.
Angles keyAngles(const FigureKey& k, int frame) {
    Angles a = k.pose ? k.pose->at(frame) : Angles{};
    for (int i = 0; i < kBoneCount; ++i)
        if (!std::isnan(k.joints[size_t(i)])) a[size_t(i)] = k.joints[size_t(i)];
    return a;
}

} // namespace

// Fills every field of `sk`. The result does not depend on the shape's box, which figureTransform
// brings in later.
void poseFigure(const Shape& s, int frame, Skeleton& sk) {
    Angles ang{};
    const FigureDef* def = s.figure.get();
    // The indices in the key span are used on both lists, so the figure's keys count only when
    // there are as many as the shape's. Otherwise the shape's named pose is used.
    if (def && def->keys.size() == s.keys.size() && !def->keys.empty()) {
        KeySpan span = keySpan(s.keys, frame);
        const FigureKey& a = def->keys[span.from];
        const FigureKey& b = def->keys[span.to];
        // Both keys are sampled on the same frame, so a cycle goes on moving while it blends into
        // another pose.
        Angles A = keyAngles(a, frame), Bv = keyAngles(b, frame);
        for (int i = 0; i < kBoneCount; ++i)
            ang[size_t(i)] = A[size_t(i)] + wrap180(Bv[size_t(i)] - A[size_t(i)]) * span.u;
        // Face and flip have no in-between, so they hold the earlier key's value until the later
        // key is reached.
        const FigureKey& now = span.u >= 1 ? b : a;
        sk.face = now.face;
        sk.flip = now.flip;
        sk.squash = a.squash + (b.squash - a.squash) * span.u;
    } else {
        const RigPose* p = builtinPose(s.pose);
        // The fallback is dereferenced without a check, so makeBuiltins must keep a pose called
        // "stand".
        ang = (p ? p : builtinPose("stand"))->at(frame);
        sk.face = Face::Neutral;
        sk.flip = false;
        sk.squash = 1;
    }
    for (int i = 0; i < kBoneCount; ++i) {
        const BoneSpec& b = kBones[i];
        float parent = b.parent >= 0 ? sk.world[size_t(b.parent)] : 0;
        // The parent's direction already holds the turns of its own ancestors. On frame 1 of the
        // walk the torso points to 0 - 90 + 4 = -86 and the front upper arm to -86 + 180 + 22 =
        // 116, which is down and backwards.
        float w = parent + b.rest + b.sense * ang[size_t(i)];
        sk.world[size_t(i)] = w;
        Point from{0, 0};
        // The body is bone 0 and has no length, so the torso and upper legs start at the hip, the
        // origin. They still turn with it through its world direction.
        if (b.parent > 0) {
            from = sk.end[size_t(b.parent)];
            // Arms branch off along the torso instead of at its end: 0.93 * 0.30 = 0.279 from the
            // hip.
            if (i == bi(Bone::UpperArmFront) || i == bi(Bone::UpperArmBack)) {
                Point t0 = sk.start[size_t(b.parent)], t1 = sk.end[size_t(b.parent)];
                from = {t0.x + (t1.x - t0.x) * kShoulder, t0.y + (t1.y - t0.y) * kShoulder};
            }
        }
        sk.start[size_t(i)] = from;
        float r = w * kDeg;
        sk.end[size_t(i)] = {from.x + b.length * std::cos(r), from.y + b.length * std::sin(r)};
    }
    int head = bi(Bone::Head);
    float hr = sk.world[size_t(head)] * kDeg;
    sk.headRadius = kHeadRadius;
    // The head bone is as long as the circle's diameter, so one radius along it is the centre, and
    // the circle touches the end of the neck.
    sk.headCentre = {sk.start[size_t(head)].x + kHeadRadius * std::cos(hr),
                     sk.start[size_t(head)].y + kHeadRadius * std::sin(hr)};
    // Largest y is lowest on screen. The head counts with its radius, which decides for the "lie"
    // pose: there its underside, at about 0.115, is below all the limbs.
    float lowest = sk.headCentre.y + kHeadRadius;
    for (int i = 1; i < kBoneCount; ++i)
        lowest = std::max(lowest, sk.end[size_t(i)].y);
    sk.lowest = lowest;
}

Transform figureTransform(const ShapeKey& k, const Skeleton& sk) {
    float h = figureHeight(k), w = k.w > 0 ? k.w : h * 0.5f;
    // The width is divided by the squash, so the floor keeps 0 or a negative value from dividing
    // by zero or turning the figure over.
    float sq = sk.squash > 0.05f ? sk.squash : 0.05f;
    float fx = sk.flip ? -1.0f : 1.0f;
    // Feet on the box's bottom edge, hip over its middle; squash about the feet.
    return Transform::translate(w / 2, h)
        .then(Transform::scale(fx * h / sq, h * sq))
        .then(Transform::translate(0, -sk.lowest));
}

Transform boneTransform(const ShapeKey& k, const Skeleton& sk, Bone bone) {
    int b = bi(bone);
    Point o = partOrigin(sk, bone);
    // Only the turn away from rest is applied, so art is drawn as it looks on a standing figure,
    // not along the bone. The last scale takes art pixels to figure units: at a height of 280 one
    // art pixel covers 2 units of the shape.
    return figureTransform(k, sk)
        .then(Transform::translate(o.x, o.y))
        .then(Transform::rotate(sk.world[size_t(b)] - restWorld(b)))
        .then(Transform::scale(1 / kFigureArtHeight, 1 / kFigureArtHeight));
}

void drawFigure(Painter& p, const Shape& s, const ShapeKey& k, int frame, const Transform& t, float alpha,
                uint32_t seed) {
    Skeleton sk;
    poseFigure(s, frame, sk);
    Transform m = t.then(figureTransform(k, sk));
    float h = figureHeight(k);
    // A stroke with alpha 0 counts as not set and takes the default ink, so it cannot be used to
    // hide the lines.
    Color ink = withAlpha(s.stroke.a ? s.stroke : Color{27, 27, 31, 255}, alpha);
    StrokeStyle st;
    // `m` scales by the height, so the width is divided by it first. A width of 4 at height 120 is
    // 0.033 here; the default is 1/28.
    st.width = (s.strokeWidth > 0 ? s.strokeWidth : h / 28) / h;
    const FigureDef* def = s.figure.get();

    auto parts = [&](int which) { // 0 behind, 1 over the body, 2 over the front arm
        if (!def) return;
        for (size_t i = 0; i < def->parts.size(); ++i) {
            const FigurePart& part = def->parts[i];
            // `behind` wins over the bone, so even a part on the front arm can go behind the body.
            // Parts on the back arm without it land over the body.
            int at = part.behind ? 0 : (onFrontArm(part.bone) ? 2 : 1);
            if (at != which || !part.art.visibleAt(frame)) continue;
            // The seed is mixed with the part's index, so parts differ from one another but keep
            // their seed from frame to frame. Reordering the parts changes it. Within a pass they
            // are painted in list order.
            drawShape(p, part.art, frame, t.then(boneTransform(k, sk, part.bone)), alpha,
                      mixSeed(seed, uint32_t(i)));
        }
    };
    // One line through four points, the three starts and the last end, so the joints are connected
    // without separate pieces.
    auto limb = [&](Bone a, Bone b, Bone c) {
        float pts[8] = {sk.start[size_t(bi(a))].x, sk.start[size_t(bi(a))].y, sk.start[size_t(bi(b))].x,
                        sk.start[size_t(bi(b))].y, sk.start[size_t(bi(c))].x, sk.start[size_t(bi(c))].y,
                        sk.end[size_t(bi(c))].x,   sk.end[size_t(bi(c))].y};
        p.addStroke(pts, 4, false, m, st);
    };

    parts(0);
    p.beginStrokes(ink);
    limb(Bone::UpperArmBack, Bone::LowerArmBack, Bone::HandBack);
    limb(Bone::UpperLegBack, Bone::LowerLegBack, Bone::FootBack);
    limb(Bone::UpperLegFront, Bone::LowerLegFront, Bone::FootFront);
    // Bones 1 and 2 are the torso and the neck: hip, top of the torso, underside of the head.
    float spine[6] = {sk.start[1].x, sk.start[1].y, sk.end[1].x, sk.end[1].y, sk.end[2].x, sk.end[2].y};
    p.addStroke(spine, 3, false, m, st);
    p.endStrokes();

    float r = sk.headRadius;
    Color head = withAlpha(def ? def->head : Color{255, 255, 255, 255}, alpha);
    // Painted after the back arm, legs and spine, so its fill covers whatever of them passes
    // behind the head.
    p.ellipse(sk.headCentre.x - r, sk.headCentre.y - r, 2 * r, 2 * r, m, head, ink, st.width);
    if (sk.face != Face::None) {
        bool blink = false;
        if (def && def->blink) {
            // Now and then, for two frames; figures placed apart blink apart.
            int seed = static_cast<int>(std::fabs(s.keys.front().x) * 7 + std::fabs(s.keys.front().y) * 3);
            blink = (frame + seed) % 71 < 2;
        }
        Transform headFrame = m.then(Transform::translate(sk.headCentre.x, sk.headCentre.y))
                                  .then(Transform::rotate(sk.world[size_t(bi(Bone::Head))] + 90))
                                  .then(Transform::scale(r, r));
        // The head frame scales by r, so the width is divided by it to come out at 0.6 of the
        // body's line.
        drawFace(p, headFrame, sk.face, blink, ink, st.width * 0.6f / r);
    }
    parts(1);
    // The front arm has a stroke group of its own, after the head and the parts over the body, so
    // a raised hand passes in front of the face and the clothes.
    p.beginStrokes(ink);
    limb(Bone::UpperArmFront, Bone::LowerArmFront, Bone::HandFront);
    p.endStrokes();
    parts(2);
}

} // namespace mg
