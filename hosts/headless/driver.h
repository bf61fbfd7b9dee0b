// The headless driver: reads one command a line, answers each with one JSON line.
#pragma once
#include <iosfwd>
#include <string>

#include "hosts/common/session.h"

namespace mg {

class GameHarness;

// Runs one command line against the harness and returns the reply (one JSON object, no newline).
std::string runDriverCommand(GameHarness& h, const std::string& line);
// Reads commands until end of input; returns the process exit code.
int runHeadless(const HostOptions& options, std::istream& in, std::ostream& out);

} // namespace mg
