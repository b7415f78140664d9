#pragma once
// The debugger without a window: what a headless run prints when the machine stops, and
// the command console that --debug reads on standard input.

#include <iosfwd>

namespace quillon {

struct Emulator;

// The stop reasons with their detail lines, the registers and the last `historyLines`
// instructions run. Takes the register snapshot first, as a window refresh does.
void printStop(Emulator& system, std::ostream& out, int historyLines);

enum class ConsoleEnd { Resume, Quit };

// Reads commands until one lets the machine run (c, s, o, u: Resume) or the input ends
// or says q (Quit). Each command is the one the debug windows' buttons call.
ConsoleEnd runDebugConsole(Emulator& system, std::istream& in, std::ostream& out);

}  // namespace quillon
