#pragma once
// A freshly reset machine with small 6803 programs placed in RAM, for the debugger tests.

#include "system/Stepping.h"
#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace quillon {

class DebuggerRig : public ::testing::Test, protected testsupport::MachineRig {
protected:
    Debugger& debugger = system->debugger;
    Cpu6803& cpu = system->cpu;

    // Points the CPU at a program and refreshes, as a stopped machine would be shown.
    void startAt(std::uint16_t pc, std::uint16_t sp = 0x4F00) {
        cpu.pc = pc;
        cpu.sp = sp;
        refreshDebugWindows(*system);
    }

    // One frame step's worth of running, then the refresh that follows a stop.
    std::int32_t run(std::int32_t cycles = 2000) {
        const std::int32_t ran = cpu.execute(cycles);
        refreshDebugWindows(*system);
        return ran;
    }

    // $4000 BRA $4004; INCA; INCA; $4004 INCB; BRA $4000, with a breakpoint armed at $4004.
    void armBreakpointAfterTakenBranch() {
        load(0x4000, {0x20, 0x02, 0x4C, 0x4C, 0x5C, 0x20, 0xF9});
        startAt(0x4000);
        cpu.d = 0;
        debugger.breakpoints.add(0x4004);
        BreaksFields fields;
        fields.tickedChecks = stop::breakpoint;
        runUntil(*system, fields);
    }
};

}  // namespace quillon
