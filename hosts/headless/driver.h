// The headless driver: reads one command a line, answers each with one JSON line.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include "hosts/common/session.h"

namespace mg {

class GameHarness;
struct DrawList;

// Draws a frame as the desktop does and writes it as a PNG: (draw list, stage width and height,
// file) -> an error text, empty when written. The desktop provides it; a build without the
// desktop has none, and `shot` then answers an error.
using ShotWriter = std::function<std::string(const DrawList&, float, float, const std::string&)>;

// Runs one command line against the harness and returns the reply (one JSON object, no newline).
std::string runDriverCommand(GameHarness& h, const std::string& line, const ShotWriter& shot = {});
// Reads commands until end of input; returns the process exit code.
int runHeadless(const HostOptions& options, std::istream& in, std::ostream& out, const ShotWriter& shot = {});

} // namespace mg
