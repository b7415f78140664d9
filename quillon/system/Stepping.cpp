/*
 * Carries out the debugger's stepping and run commands and backs its registers, breaks,
 * breakpoints and memory windows. Each step and run command sets the armed checks through
 * armChecks, which keeps checksKeptByCommands and replaces the rest. It also records any target
 * the check needs (a return address, the next instruction, the stack pointer) and clears
 * stopReasons so the machine runs until a check stops it again. Field text is parsed with
 * parseAddress and written back as hexadecimal; memory windows read through peekByte, while
 * committed edits go through writeByte.
 */
#include "system/Stepping.h"

#include "cpu/Disassembler6803.h"
#include "debugger/MemoryViews.h"
#include "system/Emulator.h"
#include "settings/ParseAddress.h"

#include <cstdio>

namespace quillon {

namespace {

// Longer text in the breakpoint field is ignored rather than parsed.
constexpr std::size_t maxBreakpointFieldLength = 15;

// The commands replace the armed checks, all but those that never stop the machine.
void armChecks(Debugger& debugger, std::uint32_t checks) {
    debugger.enabledChecks = (debugger.enabledChecks & checksKeptByCommands) | checks;
}

// An 8-bit field typed as "$1234" keeps $34.
std::uint8_t lowByte(unsigned value) { return static_cast<std::uint8_t>(value & 0xFF); }

// $FFFE plus 3 gives $0001, so a target past the top of memory wraps to its bottom.
std::uint16_t addWrapped(std::uint16_t address, int offset) {
    return static_cast<std::uint16_t>((address + offset) & 0xFFFF);
}

std::string hexText(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The opcode read of step over and step next goes through the watch hooks on purpose:
// `stopReasons` is already clear and `enabledChecks` still holds the previous checks.
std::uint8_t opcodeAtSnapshotPc(Emulator& system) {
    system.debugger.stopReasons = 0;
    return system.memory.readByte(system.debugger.snapshot.pc);
}

// Gives the extra line that some stop reasons carry, or nullptr; the memory compare line is built
// in scratch, which the caller copies before the next call can overwrite it.
const std::string* detailFor(const Debugger& debugger, std::uint32_t bit, std::string& scratch) {
    switch (bit) {
        case stop::questionableRead: return &debugger.questionableReadDetail;
        case stop::questionableWrite: return &debugger.questionableWriteDetail;
        case stop::enterInterrupt: return &debugger.interruptDetail;
        case stop::readRange: return &debugger.readRangeDetail;
        case stop::writeRange: return &debugger.writeRangeDetail;
        case stop::memoryCompare:
            scratch = "Memory at " + hexText("$%04x", debugger.breakSettings.memoryAddress) + " = " +
                      hexText("$%02x", debugger.breakSettings.memoryValue);
            return &scratch;
        default: return nullptr;
    }
}

}  // namespace

// Clearing stopReasons lets the machine run; the step-in check then stops it again.
void stepIn(Emulator& system) {
    armChecks(system.debugger, stop::stepIn);
    system.debugger.stopReasons = 0;
}

void stepOver(Emulator& system) {
    Debugger& debugger = system.debugger;
    // stopReasons is not cleared after this read, so anything the watched read leaves there
    // stands.
    const std::uint8_t opcode = opcodeAtSnapshotPc(system);
    // A subroutine call is run through to the instruction after it: at $1000, a call of length 3
    // gives the target $1003. Any other opcode is a plain step in.
    if (isSubroutineCall(opcode)) {
        debugger.stepOverTarget = addWrapped(debugger.snapshot.pc, callLength(opcode));
        armChecks(debugger, stop::stepOver);
    } else {
        armChecks(debugger, stop::stepIn);
    }
}

void stepNext(Emulator& system) {
    Debugger& debugger = system.debugger;
    const std::uint8_t opcode = opcodeAtSnapshotPc(system);
    // The target is the address right after this instruction, whatever its kind.
    debugger.stepNextTarget = addWrapped(debugger.snapshot.pc, instructionLength(opcode));
    armChecks(debugger, stop::stepNext);
}

void stepOut(Emulator& system) {
    Debugger& debugger = system.debugger;
    // The stack pointer at the stop is kept for the step-out check to compare against.
    debugger.stepOutStack = debugger.snapshot.sp;
    armChecks(debugger, stop::stepOut);
    debugger.stopReasons = 0;
}

void runToCursor(Emulator& system) {
    armChecks(system.debugger, stop::ranToCursor);
    system.debugger.stopReasons = 0;
}

void runFree(Emulator& system) {
    // Nothing but the kept checks stays armed.
    armChecks(system.debugger, 0);
    system.debugger.stopReasons = 0;
}

void runUntil(Emulator& system, const BreaksFields& fields) {
    Debugger& debugger = system.debugger;
    // Offered while running too: the machine stops first, its registers taken as at any
    // stop, and goes on under the new conditions.
    if (breakEnabled(debugger.stopReasons)) {
        breakNow(system);
        refreshDebugWindows(system);
    }
    // Everything but the kept checks is disarmed while the fields are stored and armed again from
    // configuredChecks once all are in place; ticks outside breaksWindowChecks are dropped.
    armChecks(debugger, 0);
    debugger.configuredChecks = fields.tickedChecks & breaksWindowChecks;

    BreakSettings& settings = debugger.breakSettings;
    settings.pcValue = numberFieldValue(fields.pc);
    settings.xValue = numberFieldValue(fields.x);
    settings.aValue = lowByte(numberFieldValue(fields.a));
    settings.bValue = lowByte(numberFieldValue(fields.b));
    settings.dValue = numberFieldValue(fields.d);
    settings.spValue = numberFieldValue(fields.s);
    settings.memoryAddress = numberFieldValue(fields.memoryAddress);
    settings.memoryValue = lowByte(numberFieldValue(fields.memoryValue));
    settings.ccMask = ccFieldValue(fields.ccMask);
    settings.ccValue = ccFieldValue(fields.ccValue);
    debugger.readRangeLow = numberFieldValue(fields.readLow);
    debugger.readRangeHigh = numberFieldValue(fields.readHigh);
    debugger.writeRangeLow = numberFieldValue(fields.writeLow);
    debugger.writeRangeHigh = numberFieldValue(fields.writeHigh);

    armChecks(debugger, debugger.configuredChecks);
    debugger.stopReasons = 0;
}

void breakNow(Emulator& system) { system.debugger.stopReasons = stop::manualBreak; }

// A text parseAddress rejects (a negative value) gives 0; larger values keep their low 16 bits.
std::uint16_t numberFieldValue(std::string_view text) {
    const int value = parseAddress(text).value;
    return value < 0 ? 0 : static_cast<std::uint16_t>(value);
}

BreaksFields breaksFieldsOnOpening(const Debugger& debugger) {
    const BreakSettings& settings = debugger.breakSettings;
    BreaksFields fields;
    fields.tickedChecks = debugger.configuredChecks;
    fields.pc = hexText("$%04x", settings.pcValue);
    fields.x = hexText("$%04x", settings.xValue);
    fields.a = hexText("$%02x", settings.aValue);
    fields.b = hexText("$%02x", settings.bValue);
    fields.d = hexText("$%04x", settings.dValue);
    fields.s = hexText("$%04x", settings.spValue);
    fields.memoryAddress = hexText("$%04x", settings.memoryAddress);
    fields.memoryValue = hexText("$%02x", settings.memoryValue);
    fields.ccMask = ccFieldText(settings.ccMask);
    fields.ccValue = ccFieldText(settings.ccValue);
    return fields;
}

std::vector<std::string> stopReasonLines(const Debugger& debugger) {
    std::vector<std::string> lines;
    std::string scratch;
    // Reasons are listed from bit 0 up, each followed by its detail line if it has one; bits with
    // no text are left out.
    for (int bitIndex = 0; bitIndex < 32; ++bitIndex) {
        const std::uint32_t bit = std::uint32_t{1} << bitIndex;
        if (!(debugger.stopReasons & bit)) continue;
        const char* reason = stopReasonText(bitIndex);
        if (*reason == '\0') continue;
        lines.emplace_back(reason);
        if (const std::string* detail = detailFor(debugger, bit, scratch)) lines.push_back(*detail);
    }
    return lines;
}

void addBreakpointFromField(Debugger& debugger, std::string_view text) {
    // An address outside 0..$FFFF, a failed parse included, adds nothing.
    if (text.empty() || text.size() > maxBreakpointFieldLength) return;
    const int address = parseAddress(text).value;
    if (address >= 0 && address <= 0xFFFF) debugger.breakpoints.add(address);
}

std::vector<std::string> breakpointLines(const Debugger& debugger) {
    std::vector<std::string> lines;
    const BreakpointList& list = debugger.breakpoints;
    // Only the first count slots hold breakpoints.
    for (int i = 0; i < list.count; ++i)
        lines.push_back(hexText("$%04x", static_cast<unsigned>(list.slots[static_cast<std::size_t>(i)])));
    return lines;
}

void writeRegisters(Emulator& system, const RegisterEdits& edits) {
    // The snapshot and the CPU get the same edited registers and the windows are redrawn, so the
    // debugger shows what the CPU now holds.
    const RegisterSnapshot registers = registersAfterWrite(system.debugger.snapshot, edits);
    system.debugger.snapshot = registers;
    system.cpu.applySnapshot(registers);
    refreshDebugWindows(system);
}

void peekMemoryCopy(Emulator& system, MemoryCopy& copy) {
    // Fills the copy from address 0 through its size with peekByte, where opcodeAtSnapshotPc uses
    // readByte.
    for (std::size_t address = 0; address < copy.size(); ++address)
        copy[address] = system.memory.peekByte(static_cast<std::uint16_t>(address));
}

void peekDisassemblySpan(Emulator& system, MemoryCopy& copy, std::uint16_t start) {
    for (int i = 0; i < disassemblySpan; ++i) {
        // Addresses wrap at 16 bits, so a span starting near $FFFF goes on from $0000.
        const auto address = static_cast<std::uint16_t>(start + i);
        copy[address] = system.memory.peekByte(address);
    }
}

void cancelMemoryEdits(Emulator& system, MemoryEditor& editor) {
    editor.cancel([&](std::uint16_t address) { return system.memory.peekByte(address); });
}

void repeekMemoryWindow(Emulator& system, MemoryEditor& editor) {
    editor.repeek([&](std::uint16_t address) { return system.memory.peekByte(address); });
}

void repeekMemoryRow(Emulator& system, MemoryEditor& editor, int row) {
    editor.repeekRow(row, [&](std::uint16_t address) { return system.memory.peekByte(address); });
}

void commitMemoryEdits(Emulator& system, MemoryEditor& editor) {
    // Each edited byte goes through writeByte; the editor is then re-peeked so it shows what
    // memory holds after the writes, not the typed values.
    for (std::uint16_t address : editor.editedAddresses()) system.memory.writeByte(address, editor.copy[address]);
    cancelMemoryEdits(system, editor);
}

}  // namespace quillon
