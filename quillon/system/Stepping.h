#pragma once
// The commands of the debug windows' buttons, and the rules by which "Run until" reads
// the Breaks window's fields. A command that clears `stopReasons` lets the machine run at
// the next frame step.

#include "debugger/DebugViews.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct Debugger;
struct Emulator;
struct MemoryEditor;

// The conditions a Breaks window check box can arm ("Single step" arms step-in).
constexpr std::uint32_t breaksWindowChecks = 0x00311FFF;

// What the Breaks window holds when "Run until" is pressed: the ticked boxes as a mask
// of their bits and every edit field as typed.
struct BreaksFields {
    std::uint32_t tickedChecks = 0;
    std::string pc;
    std::string x;
    std::string a;
    std::string b;
    std::string d;
    std::string s;
    std::string memoryAddress;
    std::string memoryValue;
    std::string ccMask;
    std::string ccValue;
    std::string readLow;
    std::string readHigh;
    std::string writeLow;
    std::string writeHigh;
};

// PC and S come from the register snapshot, which matches the CPU while stopped.
void stepIn(Emulator& system);
void stepOver(Emulator& system);
void stepNext(Emulator& system);
void stepOut(Emulator& system);
void runToCursor(Emulator& system);
void runFree(Emulator& system);
// Stops a running machine first.
void runUntil(Emulator& system, const BreaksFields& fields);
void breakNow(Emulator& system);

// A number field: its value, or 0 when the text does not parse.
std::uint16_t numberFieldValue(std::string_view text);

// The fields as the Breaks window fills them on opening; the range fields stay empty.
BreaksFields breaksFieldsOnOpening(const Debugger& debugger);

// The reason list: one line per set stop bit in ascending order, each detail line right
// under its reason.
std::vector<std::string> stopReasonLines(const Debugger& debugger);

// The "Add" button: a text of 1 to 15 characters naming 0..65535 becomes a breakpoint
// (unless the list is full or has it); anything else does nothing.
void addBreakpointFromField(Debugger& debugger, std::string_view text);
// The Breaks window's breakpoint list, "$%04x" per breakpoint in list order.
std::vector<std::string> breakpointLines(const Debugger& debugger);

// The register window's "Write" (and the Breaks window's "Write regs"): the edited
// registers go to the CPU, then every window is refreshed.
void writeRegisters(Emulator& system, const RegisterEdits& edits);

// The Disassembly window's copy of memory: all of it on opening, the bytes its 25 lines
// can reach from `start` at each repaint.
void peekMemoryCopy(Emulator& system, MemoryCopy& copy);
void peekDisassemblySpan(Emulator& system, MemoryCopy& copy, std::uint16_t start);

// A memory window's copy, read through the debugger's peek: on opening and "Cancel edits"
// (every mark cleared), and at a refresh of the stopped machine (marked bytes kept).
void cancelMemoryEdits(Emulator& system, MemoryEditor& editor);
void repeekMemoryWindow(Emulator& system, MemoryEditor& editor);
void repeekMemoryRow(Emulator& system, MemoryEditor& editor, int row);
// "Commit edits": each edited byte, ascending, through the CPU's write (so write breaks
// see it); then as "Cancel edits".
void commitMemoryEdits(Emulator& system, MemoryEditor& editor);

}  // namespace quillon
