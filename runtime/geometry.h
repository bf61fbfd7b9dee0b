#pragma once
#include <cmath>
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

struct Point {
    float x = 0, y = 0;
};

// A 2D affine transform, as SVG and Canvas write it: x' = a x + c y + tx, y' = b x + d y + ty.
// Stage y points down, so a positive rotation turns clockwise on screen.
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Transform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Transform rotate(float degrees) {
        if (degrees == 0) return {};
        float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Position (x, y), then about the pivot (px, py) of the local coordinates: rotation in
    // degrees and scale. The pivot stays where the position puts it.
    static Transform place(float x, float y, float rotation, float sx, float sy, float px, float py) {
        Transform r = rotate(rotation);
        Transform t{r.a * sx, r.b * sx, r.c * sy, r.d * sy, 0, 0};
        t.tx = x + px - (t.a * px + t.c * py);
        t.ty = y + py - (t.b * px + t.d * py);
        return t;
    }

    // This transform applied after `child`: child coordinates to this one's outer ones.
    Transform then(const Transform& k) const {
        return {a * k.a + c * k.b, b * k.a + d * k.b,        a * k.c + c * k.d,
                b * k.c + d * k.d, a * k.tx + c * k.ty + tx, b * k.tx + d * k.ty + ty};
    }
    Point map(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    // One axis at a time; exact only while the transform neither rotates nor skews.
    float mapX(float x) const { return tx + x * a; }
    float mapY(float y) const { return ty + y * d; }
    bool axisAligned() const { return b == 0 && c == 0; }
    float determinant() const { return a * d - b * c; }
    // How much the transform scales lengths, on average over directions.
    float scaleFactor() const { return std::sqrt(std::fabs(determinant())); }
    // False when the transform squashes the plane flat (a scale of 0): nothing maps back.
    bool invert(Transform& out) const {
        float det = determinant();
        if (!(std::fabs(det) > 1e-12f)) return false;
        float id = 1.0f / det;
        out = {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
        return true;
    }
};

} // namespace mg
