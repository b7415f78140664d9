#pragma once
// The window's save state commands: File > Save State... and Load State... with a chooser,
// and the quick save slots on function keys. What they decide lives here; the window only
// shows the outcome.

#include <string>

namespace quillon {

struct Emulator;

// Menu command numbers, beside the window's own.
namespace statecommand {
constexpr int saveState = 3801;
constexpr int loadState = 3802;
constexpr int quickSaveFirst = 3811;  // slot n is quickSaveFirst + n - 1
constexpr int quickLoadFirst = 3821;
}  // namespace statecommand

bool isStateCommand(int id);

struct StateCommandOutcome {
    std::string confirmation;  // for the title bar; empty when nothing was done
    bool loaded = false;       // the machine is now the loaded state
};

// Runs the command; a failure is shown in a message box and changes nothing.
StateCommandOutcome runStateCommand(Emulator& system, int id);

}  // namespace quillon
