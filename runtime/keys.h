// Keyframe evaluation shared by art, symbols and placements.
#pragma once
#include <vector>

#include "runtime/clipdef.h"

namespace mg {

// The key values at a frame: eased between keys, held before the first and after the last.
ShapeKey interpolate(const std::vector<ShapeKey>& keys, int frame);
// The transform a key gives its geometry: position, then rotation and scale about the pivot.
Transform keyTransform(const ShapeKey& k);

} // namespace mg
