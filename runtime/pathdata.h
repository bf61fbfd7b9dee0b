// Curved outlines from SVG path data (M L H V C S Q T A Z, absolute and relative), flattened
// once, when content loads, into polylines in the shape's own coordinates.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "runtime/geometry.h"

namespace mg {

struct PathGeometry {
    struct Contour {
        int offset = 0; // first point, counted in points (x, y pairs) of `points`
        int count = 0;
        bool closed = false; // ended by Z; an open contour is still filled as if closed
    };
    std::vector<float> points; // x y pairs
    std::vector<Contour> contours;
    Rect bounds; // of every point
};

// How far a flattened curve may stray from the true one, in content units (stage pixels at
// scale 1).
constexpr float kFlattenTolerance = 0.2f;

// Parses and flattens `d`. On a mistake returns false with `error` naming the character
// position and what was expected there.
bool parsePathData(std::string_view d, PathGeometry& out, std::string& error,
                   float tolerance = kFlattenTolerance);

} // namespace mg
