/*
 * Drives the debugger through text streams for a run without a window. printStop refreshes the
 * debugger's view and writes the stop reasons, the registers and recent history. runDebugConsole
 * then reads one command per line and answers inspection and breakpoint commands in place. It
 * returns Resume once a step or continue has been armed, and Quit on q or at end of input; the
 * caller's frame loop acts on the Emulator's debugger state.
 */
#include "cli/DebugSession.h"

#include "debugger/DebugConsole.h"
#include "system/Emulator.h"
#include "system/Stepping.h"

#include <istream>
#include <ostream>
#include <string>

namespace quillon {

namespace {

void printLines(std::ostream& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out << line << '\n';
}

void printBreakpoints(const Debugger& debugger, std::ostream& out) {
    out << "breakpoints:";
    for (const std::string& line : breakpointLines(debugger)) out << ' ' << line;
    out << '\n';
}

// What "c" arms again: the breakpoints, and the illegal-opcode stop the console runs with.
void continueRun(Emulator& system) {
    Debugger& debugger = system.debugger;
    runFree(system);
    if (debugger.breakpoints.count > 0) debugger.enabledChecks |= stop::breakpoint;
    debugger.enabledChecks |= stop::illegalOpcode;
}

}  // namespace

void printStop(Emulator& system, std::ostream& out, int historyLines) {
    // registerLine below reads debugger.snapshot, so the refresh has to come first.
    refreshDebugWindows(system);
    const Debugger& debugger = system.debugger;
    out << "stopped:";
    for (const std::string& line : stopReasonLines(debugger)) out << ' ' << line << ';';
    out << '\n' << registerLine(debugger.snapshot) << '\n';
    out << "last instructions:\n";
    printLines(out, historyTailLines(debugger.history, historyLines));
}

ConsoleEnd runDebugConsole(Emulator& system, std::istream& in, std::ostream& out) {
    Debugger& debugger = system.debugger;
    const PeekByte peek = [&](std::uint16_t address) { return system.memory.peekByte(address); };
    // The prompt is flushed before each read so that it shows while the program waits for input.
    // The loop ends when getline fails at end of input.
    for (std::string text; (out << "> " << std::flush), std::getline(in, text);) {
        const ConsoleCommand command = parseConsoleCommand(text);
        switch (command.action) {
            case ConsoleAction::None: break;
            case ConsoleAction::Invalid: out << command.error << '\n'; break;
            case ConsoleAction::Help: out << consoleHelpText(); break;
            case ConsoleAction::Registers: out << registerLine(debugger.snapshot) << '\n'; break;
            case ConsoleAction::Disassemble:
                // A d command without an address disassembles from the snapshot's PC.
                printLines(out, disassemblyLines(peek, command.address.value_or(debugger.snapshot.pc), command.count));
                break;
            case ConsoleAction::Memory: printLines(out, memoryDumpLines(peek, *command.address, command.count)); break;
            case ConsoleAction::History: printLines(out, historyTailLines(debugger.history, command.count)); break;
            case ConsoleAction::Break:
                // The warning appears only when the list is full and the address is new; adding an
                // address already listed prints no warning.
                if (debugger.breakpoints.count >= BreakpointList::maxBreakpoints &&
                    !debugger.breakpoints.contains(*command.address))
                    out << "no room: " << BreakpointList::maxBreakpoints << " breakpoints at most\n";
                debugger.breakpoints.add(*command.address);
                printBreakpoints(debugger, out);
                break;
            case ConsoleAction::BreakClear:
                debugger.breakpoints.remove(*command.address);
                printBreakpoints(debugger, out);
                break;
            case ConsoleAction::Write: system.memory.writeByte(*command.address, command.value); break;
            // Each of these returns Resume after arming the step, and the caller's frame loop does
            // the running.
            case ConsoleAction::StepIn: stepIn(system); return ConsoleEnd::Resume;
            case ConsoleAction::StepOver: stepOver(system); return ConsoleEnd::Resume;
            case ConsoleAction::StepOut: stepOut(system); return ConsoleEnd::Resume;
            case ConsoleAction::Continue: continueRun(system); return ConsoleEnd::Resume;
            case ConsoleAction::Quit: return ConsoleEnd::Quit;
        }
    }
    // Ends the prompt line that was left open when the input ran out.
    out << '\n';
    return ConsoleEnd::Quit;
}

}  // namespace quillon
