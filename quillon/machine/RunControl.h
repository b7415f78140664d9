#pragma once
// What the running machine shares with the debugger: the words that say whether it is
// stopped and which checks are armed, and the ring of executed instructions. The processor
// and the memory map read and write these directly; the debugger's conditions, windows
// and listings sit above, in debugger/.

#include <array>
#include <cstdint>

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
// A check that never stops the machine: the trace file takes each instruction. It rides
// on the per-instruction debugger call, so a run without a trace pays nothing for it.
constexpr std::uint32_t trace = 0x80000000;
}  // namespace stop

// Checks the step and run commands leave armed when they replace the word.
constexpr std::uint32_t checksKeptByCommands = stop::trace;

// Checks that need the memory map to call the debugger before an access.
constexpr std::uint32_t readHookChecks = stop::questionableRead | stop::readRange;
constexpr std::uint32_t writeHookChecks = stop::questionableWrite | stop::writeRange;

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
    void clear() {
        constexpr HistoryEntry neverWritten{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                            0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        entries.fill(neverWritten);
        count = 0;
    }
    const HistoryEntry& newest() const { return entries[(count + capacity - 1) % capacity]; }
};

// The processor's registers as the debugger shows and edits them.
struct RegisterSnapshot {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint16_t d = 0;
    std::uint16_t x = 0;
    std::uint16_t sp = 0;
    std::uint16_t pc = 0;
    std::uint8_t cc = 0;
};

struct RunControl {
    std::uint32_t stopReasons = 0;    // non-zero: the machine is stopped
    std::uint32_t enabledChecks = 0;  // zero: the machine runs free, no debugger calls
    HistoryRing history;

    void haltAndCatchFire() {
        stopReasons |= stop::haltAndCatchFire;
        enabledChecks |= stop::haltAndCatchFire;
    }
    // Every machine reset lifts a halt-and-catch-fire stop and nothing else.
    void clearHaltAndCatchFire() {
        stopReasons &= ~stop::haltAndCatchFire;
        enabledChecks &= ~stop::haltAndCatchFire;
    }
};

}  // namespace quillon
