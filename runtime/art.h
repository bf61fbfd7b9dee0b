// Turning content art into draw items: keyframe interpolation, stick figures, buttons, text.
#pragma once
#include <string>

#include "runtime/clipdef.h"
#include "runtime/draw.h"

namespace mg {

// The shape's key values at a frame (linear between keys, held outside them).
ShapeKey interpolate(const Shape& s, int frame);
void emitShape(const Shape& s, int frame, const Transform& t, DrawList& out);
// How a button shows the player's hand on it: held down (by a finger, the mouse or the focus
// ring's key), or under the mouse.
enum class ButtonLook { Idle, Hover, Pressed };
void emitButton(const Placement& p, const Rect& r, const std::string& label, const Transform& t,
                DrawList& out, ButtonLook look = ButtonLook::Idle);
void emitText(const Rect& r, const std::string& text, const TextStyle& style, const Transform& t,
              DrawList& out);

} // namespace mg
