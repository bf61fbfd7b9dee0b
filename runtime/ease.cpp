/*
 * Parses an easing written as text into an Ease and evaluates it. parseEase tries the fixed names
 * first, then cubic-bezier(...) and steps(...), and writes its result only on success. Ease::apply
 * leans on the ranges checked there: x1 and x2 within [0, 1], and enough steps that its division
 * is never by zero. The factories bezier and stepped check nothing, so callers that use them
 * directly must keep the same ranges.
 */
#include "runtime/ease.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace mg {

namespace {

// One coordinate of the cubic Bezier from 0 to 1 with control values p1 and p2.
float cubic(float p1, float p2, float t) {
    // The end points are fixed at 0 and 1, so the start point's term vanishes and the end point's
    // is just t cubed.
    float s = 1 - t;
    return 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t;
}

float cubicSlope(float p1, float p2, float t) {
    // Derivative of cubic with respect to t, which Newton's method in solveX divides by.
    float s = 1 - t;
    return 3 * s * s * p1 + 6 * s * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

// The curve parameter whose x is u: Newton's method, and bisection where the slope is flat.
float solveX(float x1, float x2, float u) {
    float t = u;
    for (int i = 0; i < 8; ++i) {
        float err = cubic(x1, x2, t) - u;
        if (std::fabs(err) < 1e-6f) return t;
        float slope = cubicSlope(x1, x2, t);
        // Dividing by a slope near zero would throw t far away. With x1 = 0 the slope at t = 0 is
        // exactly 0, so small values of u can end up here.
        if (std::fabs(slope) < 1e-6f) break;
        t -= err / slope;
    }
    // Start again from u, since Newton may have left t outside [0, 1]. Halving works because x
    // never falls as t grows while x1 and x2 are within [0, 1].
    float lo = 0, hi = 1;
    t = u;
    for (int i = 0; i < 40; ++i) {
        float x = cubic(x1, x2, t);
        if (std::fabs(x - u) < 1e-6f) break;
        (x < u ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return t;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// The comma-separated arguments of "name(a, b, ...)", or false when `text` is not that form.
bool arguments(std::string_view text, std::string_view name, std::vector<std::string_view>& args) {
    if (text.substr(0, name.size()) != name) return false;
    // The trim lets blanks stand before the bracket, as in "steps (4)".
    std::string_view rest = trim(text.substr(name.size()));
    if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') return false;
    rest = rest.substr(1, rest.size() - 2);
    args.clear();
    // Empty arguments are kept: "steps()" yields one empty argument and "4," yields "4" and an
    // empty one. number() then refuses the empty ones.
    while (true) {
        size_t comma = rest.find(',');
        args.push_back(trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return true;
}

bool number(std::string_view s, float& out) {
    // strtof needs a terminated string, and a view into the middle of the text has no terminator.
    std::string copy(s);
    if (copy.empty()) return false;
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    // The whole argument must be consumed, so "4px" fails, and so do "inf", "nan" and overflowing
    // values. `out` may already be overwritten when this returns false.
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

} // namespace

Ease Ease::bezier(float x1, float y1, float x2, float y2) {
    Ease e;
    e.kind = Kind::Bezier;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    return e;
}

Ease Ease::stepped(int n, Jump jump) {
    Ease e;
    e.kind = Kind::Steps;
    e.steps = n;
    e.jump = jump;
    return e;
}

float Ease::apply(float u) const {
    u = u < 0 ? 0 : (u > 1 ? 1 : u);
    switch (kind) {
    case Kind::Linear:
        return u;
    case Kind::Bezier:
        // The ends are returned as they are, so a key's start and end values are met without
        // solver error.
        return u <= 0 || u >= 1 ? u : cubic(y1, y2, solveX(x1, x2, u));
    case Kind::Steps: {
        // With 4 steps and u = 0.5, step is 2: End gives 2/4, Start 3/4, None 2/3 and Both 3/5.
        int step = static_cast<int>(std::floor(u * float(steps)));
        if (jump == Ease::Jump::Start || jump == Ease::Jump::Both) ++step;
        int jumps = jump == Ease::Jump::None ? steps - 1 : jump == Ease::Jump::Both ? steps + 1 : steps;
        // At u = 1 the count can pass the last jump (Start reaches 5 of 4, None 4 of 3); the cap
        // makes the result exactly 1.
        if (step > jumps) step = jumps;
        return float(step) / float(jumps);
    }
    }
    return u;
}

bool parseEase(std::string_view text, Ease& out, std::string& error) {
    // The argument views below point into this string, so it has to outlive them.
    std::string lower;
    for (char c : trim(text))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view s = lower;
    struct Named {
        const char* name;
        Ease ease;
    };
    static const Named named[] = {
        {"linear", Ease{}},
        {"ease", Ease::bezier(0.25f, 0.1f, 0.25f, 1)},
        {"ease-in", Ease::bezier(0.42f, 0, 1, 1)},
        {"ease-out", Ease::bezier(0, 0, 0.58f, 1)},
        {"ease-in-out", Ease::bezier(0.42f, 0, 0.58f, 1)},
        {"step", Ease::stepped(1, Ease::Jump::End)},
        {"step-end", Ease::stepped(1, Ease::Jump::End)},
        {"step-start", Ease::stepped(1, Ease::Jump::Start)},
    };
    for (const Named& n : named)
        if (s == n.name) {
            out = n.ease;
            return true;
        }
    std::vector<std::string_view> args;
    if (arguments(s, "cubic-bezier", args)) {
        float v[4];
        if (args.size() != 4 || !number(args[0], v[0]) || !number(args[1], v[1]) || !number(args[2], v[2]) ||
            !number(args[3], v[3])) {
            error = "cubic-bezier takes four numbers x1, y1, x2, y2";
            return false;
        }
        // Only x is limited: each u must have one point on the curve. y may go beyond [0, 1] to
        // overshoot.
        if (v[0] < 0 || v[0] > 1 || v[2] < 0 || v[2] > 1) {
            error = "cubic-bezier's x1 and x2 must be between 0 and 1";
            return false;
        }
        out = Ease::bezier(v[0], v[1], v[2], v[3]);
        return true;
    }
    if (arguments(s, "steps", args)) {
        float n = 0;
        if (args.empty() || args.size() > 2 || !number(args[0], n) || n != std::floor(n) || n < 1 ||
            n > 1000) {
            error = "steps takes a whole number of steps from 1, and optionally a jump position";
            return false;
        }
        Ease::Jump jump = Ease::Jump::End;
        if (args.size() == 2) {
            std::string_view p = args[1];
            if (p == "start" || p == "jump-start")
                jump = Ease::Jump::Start;
            else if (p == "end" || p == "jump-end")
                jump = Ease::Jump::End;
            else if (p == "jump-none")
                jump = Ease::Jump::None;
            else if (p == "jump-both")
                jump = Ease::Jump::Both;
            else {
                error =
                    "steps: the jump position is start, end, jump-start, jump-end, jump-none or jump-both";
                return false;
            }
        }
        // jump-none divides by n - 1, which would be 0 for a single step.
        if (jump == Ease::Jump::None && n < 2) {
            error = "steps with jump-none needs at least 2 steps";
            return false;
        }
        out = Ease::stepped(static_cast<int>(n), jump);
        return true;
    }
    error = "unknown easing \"" + std::string(trim(text)) +
            "\" (linear, step, ease, ease-in, ease-out, ease-in-out, cubic-bezier(x1, y1, x2, y2), steps(n))";
    return false;
}

} // namespace mg
