// Easing of a key towards the next one, with the names and meaning CSS gives its timing
// functions: linear, ease, ease-in, ease-out, ease-in-out, cubic-bezier(x1, y1, x2, y2),
// steps(n[, jump-start|jump-end|jump-none|jump-both|start|end]), step-start, step-end; and
// step, which holds the value and jumps on the next key (step-end).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mg {

struct Ease {
    enum class Kind : uint8_t { Linear, Bezier, Steps };
    enum class Jump : uint8_t { End, Start, None, Both };
    Kind kind = Kind::Linear;
    Jump jump = Jump::End;                // Steps
    int steps = 1;                        // Steps
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1; // Bezier control points; x1 and x2 within [0, 1]

    // The eased progress for progress u in [0, 1]. A Bezier may leave [0, 1] (overshoot).
    float apply(float u) const;
    bool operator==(const Ease&) const = default;

    static Ease bezier(float x1, float y1, float x2, float y2);
    static Ease stepped(int n, Jump jump);
};

// Reads an easing ("ease-in-out", "cubic-bezier(0.3, 0, 0.2, 1.4)", "steps(4, start)").
// On a mistake returns false with `error` saying what is wrong.
bool parseEase(std::string_view text, Ease& out, std::string& error);

} // namespace mg
