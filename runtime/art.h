// Turning content art into draw items: keyed shapes, groups and symbols, stick figures,
// buttons and text, through a Painter.
#pragma once
#include <string>
#include <vector>

#include "runtime/clipdef.h"
#include "runtime/draw.h"
#include "runtime/painter.h"

namespace mg {

// The shape's key values at a frame (eased between keys, held outside them).
ShapeKey interpolate(const Shape& s, int frame);
// Every shape of `art` visible on `frame`, under the transform `t` and the opacity `alpha`.
// `seed` tells this drawing of the art from others (each clip instance has its own), for the
// particles in it; each shape mixes in its place.
void drawArt(Painter& painter, const std::vector<Shape>& art, int frame, const Transform& t, float alpha,
             uint32_t seed = 0);
void drawShape(Painter& painter, const Shape& s, int frame, const Transform& t, float alpha,
               uint32_t seed = 0);
// How a button shows the player's hand on it: held down (by a finger, the mouse or the focus
// ring's key), or under the mouse.
enum class ButtonLook { Idle, Hover, Pressed };
void drawButton(Painter& painter, const Placement& p, const Rect& r, const std::string& label,
                const Transform& t, float alpha, ButtonLook look = ButtonLook::Idle);
// A text item: the box's bounds on the stage, its size scaled with the transform.
void emitText(const Rect& r, const std::string& text, const TextStyle& style, const Transform& t,
              DrawList& out, float alpha = 1);
// A button drawn on its own (the services' layers).
void emitButton(const Placement& p, const Rect& r, const std::string& label, const Transform& t,
                DrawList& out);

} // namespace mg
