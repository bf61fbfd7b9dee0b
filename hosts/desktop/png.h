// A PNG encoder made for frames of flat art, several times faster than a general one: 8-bit
// RGB, no filter, one deflate block with the fixed codes, whose only matches are a run of the
// same pixel and a stretch equal to the row above. Frames of large flat areas, which is what
// the stage draws, come out a few times smaller than raw and in a millisecond or two.
#pragma once
#include <cstdint>
#include <string>

#include "hosts/desktop/raster.h"

namespace mg::desktop {

// The picture as the bytes of a PNG file (alpha dropped: every pixel is opaque).
std::string encodePng(const Image& img);

} // namespace mg::desktop
