#pragma once
// Runs the emulator in its desktop window. No Qt here: main() includes it.

#include "cli/CommandLine.h"

namespace quillon {

// Whether a window system can be reached (X11, Wayland, or a Qt platform named outright).
bool displayAvailable();

// Returns the process exit status, as the headless run does.
int runWindow(const CommandLine& line, int argc, char** argv);

}  // namespace quillon
