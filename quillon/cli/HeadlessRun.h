#pragma once
// Runs the emulator without a display, driven by the command line.

#include "cli/CommandLine.h"

#include <iosfwd>

namespace quillon {

struct Emulator;

// Starts the frame clock and the sound synthesis, and switches the power on at once:
// without a window there is nothing to wait for.
void powerOnHeadless(Emulator& system);

// Returns the process exit status: 0 on success, 1 when typing was given up or a script
// command failed, 2 for unreadable input files or outputs that could not be written, 3
// when the machine stopped without --debug (the stop is reported on `errors`). With
// --debug the console reads standard input.
int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& errors);

}  // namespace quillon
