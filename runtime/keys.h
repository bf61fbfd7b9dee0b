// Keyframe evaluation shared by art, symbols and placements.
#pragma once
#include <vector>

#include "runtime/clipdef.h"

namespace mg {

// The keys around a frame: the index of the key before it (or at it) and the eased progress
// towards the next one; 0 before the first key, 1 from the last.
struct KeySpan {
    size_t from = 0, to = 0;
    float u = 0;
};
KeySpan keySpan(const std::vector<ShapeKey>& keys, int frame);
// The key values at a frame: eased between keys, held before the first and after the last.
ShapeKey interpolate(const std::vector<ShapeKey>& keys, int frame);
// The transform a key gives its geometry: position, then rotation and scale about the pivot.
Transform keyTransform(const ShapeKey& k);

} // namespace mg
