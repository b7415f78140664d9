#pragma once
// What a run takes from its command line, the same in the window and without one: the
// input files, the settings for this run, and what starts after power-on. Each front-end
// reports a failure in its own way.

#include "cli/CommandLine.h"

#include <string>

namespace quillon {

struct Emulator;

// Read before the machine is built, so that a run with a missing file never starts.
struct RunInputs {
    std::string typed;    // the --quicktype file's text, then --type's
    std::string failure;  // why the run cannot start ("cannot read the ROM file x"); empty: it can
};

RunInputs readRunInputs(const CommandLine& line);

// Reads the settings file and makes every change of this run (--rom, --mc10, --alice,
// Fast!, the recording folder and the printer file), none of them written back; then
// times the frames by them.
void readSettingsForRun(Emulator& system, const CommandLine& line);

// The input that could not be started; the deck reports its own failures.
enum class StartFailure { None, Script, Cassette };

// The breakpoints, the trace and, with --debug, the illegal-opcode stop. Part of
// startRunInputs.
void armDebugger(Emulator& system, const CommandLine& line);

// After power-on: the debugger's breakpoints and trace; the script, before the typing
// that it then waits for; the typing (after any text a loaded state is still typing);
// the WAV logger; and the tape, mounted at once, as
// the deck waits for the program to read it. Everything is started; the first failure
// is returned.
StartFailure startRunInputs(Emulator& system, const CommandLine& line, const std::string& typed);

}  // namespace quillon
