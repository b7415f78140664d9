/*
 * Implements the break conditions, the breakpoint list and the stop texts that the machine's bus
 * hooks drive. After each instruction, afterInstruction tests every armed condition against the
 * newest history entry and ORs each hit into stopReasons. checkRead and checkWrite do the same for
 * each bus access, and they also store a detail text naming the address. The breakpoint list stays
 * packed in insertion order, with -1 in every slot past `count`. init resets the run words, the
 * history and the breakpoints, but leaves the compare values, ranges and listings as they are.
 */
#include "debugger/Debugger.h"

#include "cpu/Disassembler6803.h"
#include "machine/AccessClass.h"

#include <cstdio>
#include <iterator>

namespace quillon {

namespace {

// Entry i is the text for stop-reason bit i, so these 22 entries cover bit indices 0..21 in this
// exact order.
constexpr const char* reasonTexts[] = {
    "Hit breakpoint",
    "PC compare",
    "X compare",
    "A compare",
    "B compare",
    "D compare",
    "CC compare",
    "S compare",
    "Questionable mem read",
    "Questionable mem write",
    "Enter interrupt",
    "Memory compare",
    "Step in",
    "Step over",
    "Manual break",
    "Ran to LST cursor",
    "Illegal opcode",
    "T Opcode Halt Catch Fire",
    "Step out",
    "Step next",
    "Read range",
    "Write range",
};

// The hooks hand over the write class already shifted down to the read-class bits.
constexpr std::uint32_t questionableWriteClass = access::questionableWriteMask >> access::writeShift;

void formatAddressDetail(std::string& detail, const char* format, unsigned address) {
    char text[32];
    std::snprintf(text, sizeof text, format, address);
    detail = text;
}

// Both ends are inclusive, so low 0x8000 and high 0x8000 catch that one address, and low above
// high catches none.
bool inRange(std::uint16_t address, std::uint16_t low, std::uint16_t high) { return low <= address && address <= high; }

}  // namespace

// An index outside the table gives "" instead of reading past its end.
const char* stopReasonText(int bitIndex) {
    if (bitIndex < 0 || bitIndex >= static_cast<int>(std::size(reasonTexts))) return "";
    return reasonTexts[bitIndex];
}

// Only the first `count` slots are scanned, so the -1 fillers never match.
bool BreakpointList::contains(std::int32_t address) const {
    for (int i = 0; i < count; ++i)
        if (slots[static_cast<std::size_t>(i)] == address) return true;
    return false;
}

void BreakpointList::add(std::int32_t address) {
    // A full list (31 entries) or an address already present leaves the list unchanged.
    if (count >= maxBreakpoints || contains(address)) return;
    slots[static_cast<std::size_t>(count)] = address;
    ++count;
}

void BreakpointList::remove(std::int32_t address) {
    for (int i = 0; i < count; ++i) {
        if (slots[static_cast<std::size_t>(i)] != address) continue;
        // Every later slot moves down one place to keep the order, and the last slot is refilled
        // with -1; removing B from [A,B,C,-1,...] gives [A,C,-1,...].
        for (int j = i + 1; j < slotCount; ++j)
            slots[static_cast<std::size_t>(j - 1)] = slots[static_cast<std::size_t>(j)];
        slots[slotCount - 1] = -1;
        --count;
        return;
    }
}

void BreakpointList::toggle(std::int32_t address) {
    // The 0..65535 check lives here only; add and remove take any value.
    if (address < 0 || address > 0xFFFF) return;
    if (contains(address)) remove(address);
    else add(address);
}

void Debugger::init() {
    stopReasons = 0;
    enabledChecks = 0;
    openWindowCount = 0;
    history.clear();
    configuredChecks = 0;
    breakpoints = BreakpointList{};
    lstCursorTarget = noCursorTarget;
}

void Debugger::afterInstruction() {
    // When nothing is armed, the common free-running case returns before reading the history.
    const std::uint32_t armed = enabledChecks;
    if (armed == 0) return;
    const HistoryEntry& entry = history.newest();
    const auto opcode = static_cast<std::uint8_t>(entry.codeBytes & 0xFF);
    const BreakSettings& want = breakSettings;
    std::uint32_t hits = 0;

    // Every condition is evaluated, but a bit is set only when it is both armed and true; the
    // values tested are those left after the instruction.
    auto test = [&](std::uint32_t bit, bool holds) {
        if ((armed & bit) && holds) hits |= bit;
    };
    test(stop::breakpoint, breakpoints.contains(static_cast<std::int32_t>(entry.pcAfter)));
    test(stop::pcCompare, entry.pcAfter == want.pcValue);
    test(stop::xCompare, entry.x == want.xValue);
    // A is the high byte of D and B the low byte: d = 0x12AB gives A 0x12 and B 0xAB.
    test(stop::aCompare, ((entry.d >> 8) & 0xFF) == want.aValue);
    test(stop::bCompare, (entry.d & 0xFF) == want.bValue);
    test(stop::dCompare, entry.d == want.dValue);
    // Only the CC bits set in ccMask are compared, so a mask and value of 0 hit on every
    // instruction.
    test(stop::ccCompare, (entry.cc & want.ccMask) == want.ccValue);
    test(stop::sCompare, entry.sp == want.spValue);
    test(stop::memoryCompare, memoryImage[want.memoryAddress] == want.memoryValue);
    test(stop::stepIn, true);
    test(stop::stepOver, entry.pcAfter == stepOverTarget);
    // The cursor target fires once: it is reset on a hit, so passing that address again does not
    // stop.
    if ((armed & stop::ranToCursor) && static_cast<std::int32_t>(entry.pcAfter) == lstCursorTarget) {
        hits |= stop::ranToCursor;
        lstCursorTarget = noCursorTarget;
    }
    test(stop::illegalOpcode, isIllegalOpcode(opcode));
    // Fires only on a return instruction that leaves S above the stack value saved when the step
    // began.
    test(stop::stepOut, entry.sp > stepOutStack && isReturn(opcode));
    test(stop::stepNext, entry.pcAfter == stepNextTarget);

    // Hits are ORed in and never cleared here, so earlier reasons stay set alongside new ones.
    stopReasons |= hits;
}

void Debugger::checkRead(std::uint16_t address, std::uint32_t readClass) {
    if ((enabledChecks & stop::readRange) && inRange(address, readRangeLow, readRangeHigh)) {
        stopReasons |= stop::readRange;
        formatAddressDetail(readRangeDetail, "Read from $%04x", address);
    }
    if ((enabledChecks & stop::questionableRead) && (readClass & access::questionableReadMask)) {
        stopReasons |= stop::questionableRead;
        formatAddressDetail(questionableReadDetail, "??Read from $%04x", address);
    }
}

void Debugger::checkWrite(std::uint16_t address, std::uint8_t value, std::uint32_t writeClass) {
    if ((enabledChecks & stop::writeRange) && inRange(address, writeRangeLow, writeRangeHigh)) {
        stopReasons |= stop::writeRange;
        formatAddressDetail(writeRangeDetail, "Write to $%04x", address);
    }
    if ((enabledChecks & stop::questionableWrite) && (writeClass & questionableWriteClass)) {
        stopReasons |= stop::questionableWrite;
        char text[32];
        std::snprintf(text, sizeof text, "??Write %02x to $%04x", static_cast<unsigned>(value),
                      static_cast<unsigned>(address));
        questionableWriteDetail = text;
    }
}

void Debugger::onInterruptTaken(const char* logText) {
    stopReasons |= stop::enterInterrupt;
    // The log text goes in as it is: its "%d" and newline stay unexpanded.
    interruptDetail = "Interrupt ";
    // A null log text shows as "-".
    interruptDetail += logText ? logText : "-";
}

void Debugger::refreshWindows(const RegisterSnapshot& registers) {
    snapshot = registers;
    if (!cyclesAgo.empty()) computeCyclesAgo(history, cyclesAgo);
}

}  // namespace quillon
