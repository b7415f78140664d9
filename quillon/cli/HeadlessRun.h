#pragma once
// Runs the emulator without a display, driven by the command line.

#include "cli/CommandLine.h"

#include <iosfwd>

namespace quillon {

// Returns the process exit status: 0 on success, 2 for unreadable input files or
// outputs that could not be written.
int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& errors);

}  // namespace quillon
