// Mono sample buffers and the rate everything is mixed at.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace mg::audio {

// Every voice is mixed at this rate: 2000 samples to a frame at 24 frames a second.
constexpr int kMixRate = 48000;

struct Pcm {
    int rate = kMixRate;
    std::vector<float> samples; // mono, full scale at +-1
};

using PcmRef = std::shared_ptr<const Pcm>;

// The same sound at another rate, by linear interpolation between neighbouring samples.
Pcm resample(const Pcm& in, int rate);

} // namespace mg::audio
