#pragma once
// The desktop program: window, services, scenes, drivers and the frame loop.
#include "app/options.h"

namespace app {

// Runs the program with parsed options until --frames / --simulate end it, the window closes
// or a driver quits. Returns the exit code (0, or 2 for a bad script or an unwritable --log).
int run(const Options& options);

}  // namespace app
