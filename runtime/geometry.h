#pragma once
#include <cstdint>

namespace mg {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Color {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

// Translation and scale; the runtime needs no rotation.
struct Transform {
    float tx = 0, ty = 0, sx = 1, sy = 1;
    Transform then(const Transform& child) const {
        return {tx + child.tx * sx, ty + child.ty * sy, sx * child.sx, sy * child.sy};
    }
    float mapX(float x) const { return tx + x * sx; }
    float mapY(float y) const { return ty + y * sy; }
};

} // namespace mg
