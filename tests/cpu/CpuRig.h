#pragma once
// A whole machine for processor tests: RAM almost everywhere, registers set directly and
// code poked straight into memory, so one instruction costs one execute call.

#include "cpu/Cpu6803.h"
#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

namespace quillon::testsupport {

constexpr std::uint16_t codeStart = 0x4000;

inline std::string hex2(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "$%02X", value & 0xFFu);
    return buffer;
}

inline std::string hex4(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "$%04X", value & 0xFFFFu);
    return buffer;
}

struct CpuRig : MachineRig {
    // The default is the enhanced map with a writable top: RAM everywhere except the
    // on-chip registers at $0000-$001F and the port at $BF00-$BFFF, vectors included.
    explicit CpuRig(MemoryConfiguration config = MemoryConfiguration::Enhanced, bool writeRom = true,
                    bool romHacks = false)
        // Off unless asked for: no cassette traps in the way of code at $FEC4-$FF4E.
        : MachineRig(config, writeRom, [romHacks](MachineRig& rig) { rig.settings.enableromhacksflag = romHacks; }) {}

    Cpu6803& cpu = system->cpu;

    std::uint16_t word(std::uint16_t at) {
        return static_cast<std::uint16_t>(mem(at) << 8 | mem(static_cast<std::uint16_t>(at + 1)));
    }

    void setWord(std::uint16_t at, std::uint16_t value) {
        mem(at) = static_cast<std::uint8_t>(value >> 8);
        mem(static_cast<std::uint16_t>(at + 1)) = static_cast<std::uint8_t>(value);
    }

    // Places `bytes` at the code start and points PC there.
    void program(std::initializer_list<std::uint8_t> bytes) {
        load(codeStart, bytes);
        cpu.pc = codeStart;
    }

    // Runs exactly one instruction (a budget of 1 always ends after the first).
    std::int32_t step() { return cpu.execute(1); }

    // Runs `count` instructions, one execute call each.
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }

    std::uint64_t cycles() const { return system->machine.cycleCounter; }
    const HistoryEntry& lastEntry() const { return system->debugger.history.newest(); }
};

}  // namespace quillon::testsupport
