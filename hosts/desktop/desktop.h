// The desktop host: the game in an SDL2 window, played with the mouse, a touch screen or keys.
#pragma once
#include "hosts/common/session.h"

namespace mg {

// Opens the window, runs the game until the window closes, ends it cleanly. Returns the exit
// status: 0, or 1 when the window or the content could not be set up.
int runDesktop(const HostOptions& options);

} // namespace mg
