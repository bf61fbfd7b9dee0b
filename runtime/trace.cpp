#include "runtime/trace.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mg {

namespace {
TraceSink& sink() {
    // stdio rather than iostreams: the browser build would otherwise carry all of iostreams.
    static TraceSink s = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    return s;
}
} // namespace

TraceSink setTraceSink(TraceSink s) {
    TraceSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void trace(const std::string& line) {
    if (sink()) sink()(line);
}

std::string numberText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    char buf[40];
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    // Exponents as the game's log writes them: 1e-7, 1.5e+21 (no padding zeros).
    std::string out = buf;
    auto e = out.find('e');
    if (e != std::string::npos) {
        size_t digits = e + 2;
        while (digits + 1 < out.size() && out[digits] == '0')
            out.erase(digits, 1);
    }
    return out;
}

} // namespace mg
