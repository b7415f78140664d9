#pragma once
// Runs the emulator without a display, driven by the command line.

#include "cli/CommandLine.h"

#include <iosfwd>

namespace quillon {

struct Settings;

// This run's changes to the settings (--rom, --mc10, --alice), never written back.
void adjustForThisRun(const CommandLine& line, Settings& settings);

// Returns the process exit status: 0 on success, 2 for unreadable input files or
// outputs that could not be written.
int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& errors);

}  // namespace quillon
