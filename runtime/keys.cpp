/*
 * Finds the two keys around a frame, blends their values by the eased progress between them and
 * turns the result into a transform. Keys must be sorted by frame.
 */
#include "runtime/keys.h"

#include <cmath>

namespace mg {

namespace {
float lerp(float a, float b, float u) { return a + (b - a) * u; }
} // namespace

KeySpan keySpan(const std::vector<ShapeKey>& keys, int frame) {
    if (keys.empty() || frame <= keys.front().frame) return {};
    if (frame >= keys.back().frame) return {keys.size() - 1, keys.size() - 1, 1};
    // Stops at the first key at or after the frame. With keys at 0, 10 and 20, frame 15 lies
    // between the last two with u = 0.5 before easing; frame 10 ends the first span with u = 1.
    // The earlier key's ease applies.
    size_t i = 1;
    while (i + 1 < keys.size() && frame > keys[i].frame)
        ++i;
    const ShapeKey& a = keys[i - 1];
    const ShapeKey& b = keys[i];
    float u = b.frame == a.frame ? 1.0f : float(frame - a.frame) / float(b.frame - a.frame);
    return {i - 1, i, a.ease.apply(u)};
}

ShapeKey interpolate(const std::vector<ShapeKey>& keys, int frame) {
    if (keys.empty()) return {};
    if (frame <= keys.front().frame) return keys.front();
    if (frame >= keys.back().frame) return keys.back();
    KeySpan span = keySpan(keys, frame);
    const ShapeKey& a = keys[span.from];
    const ShapeKey& b = keys[span.to];
    float u = span.u;
    ShapeKey k;
    k.frame = frame;
    k.x = lerp(a.x, b.x, u);
    k.y = lerp(a.y, b.y, u);
    k.w = lerp(a.w, b.w, u);
    k.h = lerp(a.h, b.h, u);
    k.alpha = lerp(a.alpha, b.alpha, u);
    k.rot = lerp(a.rot, b.rot, u);
    k.sx = lerp(a.sx, b.sx, u);
    k.sy = lerp(a.sy, b.sy, u);
    k.px = lerp(a.px, b.px, u);
    k.py = lerp(a.py, b.py, u);
    k.ease = a.ease;
    return k;
}

Transform keyTransform(const ShapeKey& k) {
    if (k.rot == 0 && k.sx == 1 && k.sy == 1) return Transform::translate(k.x, k.y);
    // A NaN pivot means the centre. With x = 100, w = 40 and sx = 2 the pivot is 20, so the art
    // spans 80 to 160 and its centre stays at 120.
    float px = std::isnan(k.px) ? k.w / 2 : k.px, py = std::isnan(k.py) ? k.h / 2 : k.py;
    return Transform::place(k.x, k.y, k.rot, k.sx, k.sy, px, py);
}

} // namespace mg
