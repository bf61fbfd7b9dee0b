// The debug output. Every trace line goes to the active sink (the platform's debug output).
#pragma once
#include <functional>
#include <sstream>
#include <string>

namespace mg {

using TraceSink = std::function<void(const std::string&)>;

// Installs the process-wide sink; returns the previous one.
TraceSink setTraceSink(TraceSink sink);
void trace(const std::string& line);

// A number written the way the game's log writes numbers: integers without a fraction,
// others in the shortest form that reads back the same, "NaN" for not-a-number.
std::string numberText(double v);

} // namespace mg
