#pragma once
// The MC6803 processor of the MC-10 and the Alice: registers, the instruction set and
// its execute loop, and the on-chip counter, output compare and interrupts. Every byte
// it touches goes through the memory map.

#include "machine/ChipRegisters6803.h"
#include "cpu/ConditionCodes6803.h"
#include "machine/Machine.h"
#include "machine/MemoryMap.h"
#include "machine/RunControl.h"

#include <cstdint>
#include <cstring>

namespace quillon {

enum InputLine { LineIrq1 = 0, LineCapture = 1, LineNmi = 127 };

// Register ids of getRegister / setRegister.
namespace reg {
constexpr int PC = 1;
constexpr int SP = 2;
constexpr int A = 3;
constexpr int B = 4;
constexpr int X = 5;
constexpr int CC = 6;
constexpr int NmiLine = 8;
constexpr int Irq1Line = 9;
constexpr int PreviousPc = -1;
constexpr int GenericPc = -2;
constexpr int GenericSp = -3;
constexpr int StackTop = -4;  // -4 the word at SP, -5 at SP + 2, ...
}  // namespace reg

// The byte at `address` as memory holds it: through the map wherever it points at
// storage (mirrors and open bus included), else the memory image (the on-chip registers
// and the port). Unlike a CPU read it touches nothing and skips the fetch traps.
inline std::uint8_t storedByte(const MemoryMap& map, const std::uint8_t* image, std::uint16_t address) {
    return (map.accessClass[address] & access::Direct) ? *map.backingPointer[address] : image[address];
}

// The four stored bytes from `pc` on, first byte lowest, wrapping past $FFFF: what the
// history records of each instruction. Where the map backs the page with contiguous
// storage and the four bytes lie within it, they are one load.
std::uint32_t storedCodeBytes(const MemoryMap& map, const std::uint8_t* image, std::uint16_t pc);

struct Emulator;

struct Cpu6803 {
    Cpu6803(MemoryMap& memoryRef, Machine& machineRef, RunControl& runControlRef, Emulator& systemRef)
        : memory(memoryRef), machine(machineRef), runControl(runControlRef), system(systemRef) {}
    Cpu6803(const Cpu6803&) = delete;
    Cpu6803& operator=(const Cpu6803&) = delete;

    MemoryMap& memory;
    Machine& machine;
    RunControl& runControl;
    Emulator& system;  // what the bus hooks are handed

    // Programmer-visible registers; A and B are the halves of D.
    std::uint16_t d = 0;
    std::uint16_t x = 0;
    std::uint16_t sp = 0;
    std::uint16_t pc = 0;
    std::uint8_t cc = ccbit::alwaysSet;

    std::uint8_t a() const { return static_cast<std::uint8_t>(d >> 8); }
    std::uint8_t b() const { return static_cast<std::uint8_t>(d & 0xFF); }
    void setA(std::uint8_t value) { d = static_cast<std::uint16_t>((value << 8) | (d & 0x00FF)); }
    void setB(std::uint8_t value) { d = static_cast<std::uint16_t>((d & 0xFF00) | value); }

    // Execution state.
    std::uint16_t previousPc = 0;
    bool waitingForInterrupt = false;
    std::uint8_t nmiLine = 0;
    std::uint8_t irq1Line = 0;
    std::uint8_t captureLine = 0;
    std::int32_t extraCycles = 0;
    std::int32_t cyclesLeft = 0;
    std::int32_t deferredIrqCheck = 0;

    // On-chip ports, counter and timer.
    std::uint8_t port1Ddr = 0;
    std::uint8_t port2Ddr = 0;
    std::uint8_t tcsr = 0;
    std::uint8_t pendingTcsr = 0;
    std::uint8_t pendingTimerIrqs = 0;
    std::uint8_t ramControl = 0;
    std::uint32_t counter = 0;             // low 16 bits visible; high 16 = wraps this run
    std::uint32_t outputCompare = 0xFFFF;  // high 16 = the wrap of the next match
    std::uint16_t overflowHigh = 0;
    std::uint16_t inputCapture = 0;
    std::uint32_t nextTimerEvent = 0xFFFF;
    std::uint8_t counterLatch = 0;
    bool tcsrReadArmed = false;
    bool stackingInterrupt = false;  // an interrupt entry is pushing the registers

    // Runs instructions for about `cycles` cycles; returns the cycles run (0 while the
    // debugger has the machine stopped).
    std::int32_t execute(std::int32_t cycles);
    static int cyclesOf(std::uint8_t opcode);

    std::uint16_t readWord(std::uint16_t address);
    void writeWord(std::uint16_t address, std::uint16_t value);

    std::uint32_t getRegister(int id);
    void setRegister(int id, std::uint32_t value);
    void takeSnapshot(RegisterSnapshot& snapshot) const;
    void applySnapshot(const RegisterSnapshot& snapshot);

    void reset();
    void setInputLine(int line, int state);

    std::uint8_t readInternal(std::uint8_t n);
    std::uint8_t peekInternal(std::uint8_t n) const;
    void writeInternal(std::uint8_t n, std::uint8_t value);

    void checkTimerEvent();
    void checkIrqLines();
    void enterInterrupt(const char* logText, std::uint16_t vector);
    void eatCycles();

private:
    template <bool watchesArmed>
    struct Run;
    void runInstructions();
    bool waitForInterrupt();
    std::int32_t cyclesBeforeChecks() const;
    std::uint8_t readOnBus(std::uint16_t address);
    void writeOnBus(std::uint16_t address, std::uint8_t value);
    std::uint8_t fetchOnBus(std::uint16_t address);
    void passInterruptEntryCycles();
    void recomputePendingTimerIrqs();
    void recomputeNextTimerEvent();
    void recomputeCompareWrap();
    void setCounterLow(std::uint16_t value);
    void enterTimerInterrupt(std::uint8_t flag);
    void enterFirstPendingTimerInterrupt();
    void pushByte(std::uint8_t value);
    void pushWord(std::uint16_t value);
    void pushAllRegisters();
};

}  // namespace quillon
