#pragma once
// The debugger's state as the running machine sees it: whether it is stopped and why,
// which checks are armed, the texts that explain a stop, the ring of executed
// instructions, the break conditions and the step targets. No user interface lives here.

#include "debugger/LstFiles.h"

#include <array>
#include <cstdint>
#include <string>

namespace quillon {

// Stop-reason and check bits; the same numbering serves both words.
namespace stop {
constexpr std::uint32_t breakpoint = 0x1;
constexpr std::uint32_t pcCompare = 0x2;
constexpr std::uint32_t xCompare = 0x4;
constexpr std::uint32_t aCompare = 0x8;
constexpr std::uint32_t bCompare = 0x10;
constexpr std::uint32_t dCompare = 0x20;
constexpr std::uint32_t ccCompare = 0x40;
constexpr std::uint32_t sCompare = 0x80;
constexpr std::uint32_t questionableRead = 0x100;
constexpr std::uint32_t questionableWrite = 0x200;
constexpr std::uint32_t enterInterrupt = 0x400;
constexpr std::uint32_t memoryCompare = 0x800;
constexpr std::uint32_t stepIn = 0x1000;
constexpr std::uint32_t stepOver = 0x2000;
constexpr std::uint32_t manualBreak = 0x4000;
constexpr std::uint32_t ranToCursor = 0x8000;
constexpr std::uint32_t illegalOpcode = 0x10000;
constexpr std::uint32_t haltAndCatchFire = 0x20000;
constexpr std::uint32_t stepOut = 0x40000;
constexpr std::uint32_t stepNext = 0x80000;
constexpr std::uint32_t readRange = 0x100000;
constexpr std::uint32_t writeRange = 0x200000;
}  // namespace stop

// Checks that need the memory map to call the debugger before an access.
constexpr std::uint32_t readHookChecks = stop::questionableRead | stop::readRange;
constexpr std::uint32_t writeHookChecks = stop::questionableWrite | stop::writeRange;

// The text the Breaks window lists for a stop-reason bit (bit index 0..21), or "".
const char* stopReasonText(int bitIndex);

// One executed instruction: words 0-1 written before it runs, 2-6 after.
struct HistoryEntry {
    std::uint32_t pcBefore;
    std::uint32_t codeBytes;  // the four bytes at pcBefore, opcode in the low byte
    std::uint32_t pcAfter;
    std::uint32_t d;
    std::uint32_t x;
    std::uint32_t sp;
    std::uint32_t cc;
};

struct HistoryRing {
    static constexpr std::uint32_t capacity = 24000;
    std::array<HistoryEntry, capacity> entries;
    std::uint32_t count = 0;  // index of the entry to write next

    // Every word of a never-written entry reads as -1.
    void clear();
    const HistoryEntry& newest() const { return entries[(count + capacity - 1) % capacity]; }
};

struct RegisterSnapshot {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint16_t d = 0;
    std::uint16_t x = 0;
    std::uint16_t sp = 0;
    std::uint16_t pc = 0;
    std::uint8_t cc = 0;
};

// The compare values "Run until" reads from the Breaks window.
struct BreakSettings {
    std::uint16_t pcValue = 0;
    std::uint16_t xValue = 0;
    std::uint8_t aValue = 0;
    std::uint8_t bValue = 0;
    std::uint16_t dValue = 0;
    std::uint16_t spValue = 0;
    std::uint16_t memoryAddress = 0;
    std::uint8_t memoryValue = 0;
    std::uint8_t ccMask = 0;
    std::uint8_t ccValue = 0;
};

// Up to 31 unique addresses in insertion order; unused slots hold -1.
struct BreakpointList {
    static constexpr int slotCount = 32;
    static constexpr int maxBreakpoints = 31;
    std::array<std::int32_t, slotCount> slots;
    int count = 0;

    BreakpointList() { slots.fill(-1); }
    bool contains(std::int32_t address) const;
    void add(std::int32_t address);
    void remove(std::int32_t address);
    void toggle(std::int32_t address);  // 0..65535 only
};

struct Debugger {
    // The memory-compare condition looks at the machine's memory image.
    explicit Debugger(const std::array<std::uint8_t, 65536>& memoryImageRef) : memoryImage(memoryImageRef) { init(); }
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    const std::array<std::uint8_t, 65536>& memoryImage;

    std::uint32_t stopReasons = 0;    // non-zero: the machine is stopped
    std::uint32_t enabledChecks = 0;  // zero: the machine runs free, no debugger calls

    std::uint16_t readRangeLow = 0;
    std::uint16_t readRangeHigh = 0;
    std::uint16_t writeRangeLow = 0;
    std::uint16_t writeRangeHigh = 0;

    std::string readRangeDetail;
    std::string writeRangeDetail;
    std::string questionableReadDetail;
    std::string questionableWriteDetail;
    std::string interruptDetail;

    RegisterSnapshot snapshot;
    HistoryRing history;
    int openWindowCount = 0;

    std::uint32_t configuredChecks = 0;
    BreakSettings breakSettings;
    BreakpointList breakpoints;
    std::uint16_t stepOverTarget = 0;
    std::uint16_t stepNextTarget = 0;
    std::uint16_t stepOutStack = 0;
    static constexpr std::int32_t noCursorTarget = -10;
    std::int32_t lstCursorTarget = noCursorTarget;

    void init();

    // Hooks the machine calls.
    void afterInstruction();
    void checkRead(std::uint16_t address, std::uint32_t readClass);
    void checkWrite(std::uint16_t address, std::uint8_t value, std::uint32_t writeClass);
    void onInterruptTaken(const char* logText);
    void haltAndCatchFire() {
        stopReasons |= stop::haltAndCatchFire;
        enabledChecks |= stop::haltAndCatchFire;
    }
    // Every machine reset lifts a halt-and-catch-fire stop and nothing else.
    void clearHaltAndCatchFire() {
        stopReasons &= ~stop::haltAndCatchFire;
        enabledChecks &= ~stop::haltAndCatchFire;
    }
    void toggleManualBreak() { stopReasons ^= stop::manualBreak; }

    // Assembler listings; a machine reset keeps them.
    LstFileSet lstFiles;
    bool loadLstFile(const std::string& path) { return lstFiles.load(path); }
    void removeLstFile(int slot) { lstFiles.remove(slot); }
    void removeAllLstFiles() { lstFiles.removeAll(); }
    void locatePc(std::uint16_t pc) { lstFiles.locatePc(pc); }
    // Takes the processor's registers as the windows' snapshot and repaints the open
    // debug windows.
    void refreshWindows(const RegisterSnapshot& registers);
};

}  // namespace quillon
