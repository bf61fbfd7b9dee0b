#include "runtime/audio/pcm.h"

#include <cmath>

namespace mg::audio {

Pcm resample(const Pcm& in, int rate) {
    Pcm out;
    out.rate = rate;
    if (in.rate == rate || in.samples.empty() || in.rate <= 0 || rate <= 0) {
        out.samples = in.samples;
        return out;
    }
    const size_t n = static_cast<size_t>(std::llround(double(in.samples.size()) * rate / in.rate));
    out.samples.resize(n);
    const double step = double(in.rate) / rate;
    const size_t last = in.samples.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        double at = i * step;
        size_t k = static_cast<size_t>(at);
        if (k >= last) {
            out.samples[i] = in.samples[last];
            continue;
        }
        float t = static_cast<float>(at - k);
        out.samples[i] = in.samples[k] + (in.samples[k + 1] - in.samples[k]) * t;
    }
    return out;
}

} // namespace mg::audio
