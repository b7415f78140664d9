// The free-running counter, its two timer events, the flag-clearing sequences and
// interrupt entry, driven by real instructions and bus accesses.

#include "CpuRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quillon {
namespace {

using testsupport::codeStart;
using testsupport::CpuRig;
using testsupport::hex2;
using testsupport::hex4;

constexpr std::uint8_t OCF = timer::OCF, TOF = timer::TOF, ICF = timer::ICF;
constexpr std::uint8_t EOCI = timer::EOCI, ETOI = timer::ETOI, EICI = timer::EICI, IEDG = timer::IEDG;

constexpr std::uint16_t ociHandler = 0x5000;

// A rig whose timer vectors point at known handlers.
struct TimerRig : CpuRig {
    TimerRig() {
        setWord(0xFFF8, 0x5100);  // IRQ1
        setWord(0xFFF6, 0x5200);  // ICI
        setWord(0xFFF4, ociHandler);
        setWord(0xFFF2, 0x5400);  // TOI
        cpu.sp = 0x7000;
    }
    MemoryMap& bus() { return system->memory; }

    void writeOcr(std::uint16_t value) {
        bus().writeByte(0x0B, static_cast<std::uint8_t>(value >> 8));
        bus().writeByte(0x0C, static_cast<std::uint8_t>(value));
    }

    // Runs NOPs placed at the code start, one per call.
    void nops(int count) {
        mem(codeStart) = 0x01;
        for (int i = 0; i < count; ++i) {
            cpu.pc = codeStart;
            step();
        }
    }
};

TEST(CpuTimer, TheCounterFirstReachingFfffSetsOcfAndTofInOneCheck) {
    TimerRig rig;
    rig.nops(32767);  // 65,534 cycles
    EXPECT_EQ(rig.cpu.counter & 0xFFFF, 0xFFFEu);
    EXPECT_EQ(rig.cpu.tcsr, 0x00);
    rig.nops(1);
    EXPECT_EQ(rig.cpu.tcsr, OCF | TOF);
}

// ---------------------------------------------------------------------------------------
// Flag-clearing sequences, as bus accesses between instructions, each starting with the
// counter preset to $FFF8.

enum class Action {
    PassOverflow,  // four NOPs, past $FFFF (with the OCR at $FFFF, OCF too)
    ReadTcsr,
    ReadCounterHigh,
    ReadCounterLow,
    WriteOcrSame,     // $0B with the byte it already holds
    WriteOcrChanged,  // $0C with a new byte
    WriteTcsrEoci,    // $08 = $08
};

struct SequenceCase {
    const char* what;
    std::vector<Action> actions;
    std::uint8_t wantTcsr;
};

TEST(CpuTimer, FlagClearingSequences) {
    using enum Action;
    const SequenceCase cases[] = {
        {"the overflow sets both flags", {PassOverflow}, OCF | TOF},
        {"TCSR read then counter-high read clears TOF", {PassOverflow, ReadTcsr, ReadCounterHigh}, OCF},
        {"counter-high read without a TCSR read keeps TOF", {PassOverflow, ReadCounterHigh}, OCF | TOF},
        {"TOF set after the last TCSR read survives", {ReadTcsr, PassOverflow, ReadCounterHigh}, OCF | TOF},
        {"counter-low read never clears TOF", {PassOverflow, ReadTcsr, ReadCounterLow}, OCF | TOF},
        {"TCSR read then OCR write of the same byte clears OCF", {PassOverflow, ReadTcsr, WriteOcrSame}, TOF},
        {"TCSR read then OCR write of a new byte clears OCF", {PassOverflow, ReadTcsr, WriteOcrChanged}, TOF},
        {"OCR write without a TCSR read keeps OCF", {PassOverflow, WriteOcrSame}, OCF | TOF},
        {"a counter read between disarms the OCR write", {PassOverflow, ReadTcsr, ReadCounterHigh, WriteOcrSame}, OCF},
        {"a TCSR write takes all eight bits", {PassOverflow, WriteTcsrEoci}, EOCI},
    };
    for (const SequenceCase& c : cases) {
        TimerRig rig;
        MemoryMap& bus = rig.bus();
        bus.writeByte(0x09, 0x5A);  // any write: the counter to $FFF8
        for (Action action : c.actions) {
            switch (action) {
                case PassOverflow: rig.nops(4); break;
                case ReadTcsr: bus.readByte(0x08); break;
                case ReadCounterHigh: bus.readByte(0x09); break;
                case ReadCounterLow: bus.readByte(0x0A); break;
                case WriteOcrSame: bus.writeByte(0x0B, 0xFF); break;
                case WriteOcrChanged: bus.writeByte(0x0C, 0x00); break;
                case WriteTcsrEoci: bus.writeByte(0x08, EOCI); break;
            }
        }
        EXPECT_EQ(rig.cpu.tcsr, c.wantTcsr) << c.what << ": " << hex2(rig.cpu.tcsr);
        EXPECT_EQ(bus.readByte(0x08), c.wantTcsr) << c.what;
    }
}

TEST(CpuTimer, AnyWriteToCounterHighPresetsFff8AndTofFollowsTheInstructionReachingFfff) {
    for (std::uint8_t written : {std::uint8_t{0x00}, std::uint8_t{0x12}, std::uint8_t{0xFF}}) {
        TimerRig rig;
        rig.program({0x97, 0x09, 0x01, 0x01, 0x01});  // STAA $09; NOP; NOP; NOP
        rig.cpu.d = static_cast<std::uint16_t>(written << 8);
        rig.step();
        EXPECT_EQ(rig.cpu.counter & 0xFFFF, 0xFFFBu) << hex2(written);  // $FFF8 + the store's 3
        EXPECT_EQ(rig.cpu.counterLatch, written);
        rig.step();
        EXPECT_EQ(rig.cpu.tcsr & TOF, 0) << "at $FFFD";
        rig.step();
        EXPECT_EQ(rig.cpu.tcsr & TOF, TOF) << "at $FFFF";
    }
}

TEST(CpuTimer, CounterHighThenLowLoadsTheCounter) {
    TimerRig rig;
    rig.bus().writeByte(0x09, 0x12);
    rig.bus().writeByte(0x0A, 0x34);
    EXPECT_EQ(rig.cpu.peekInternal(0x09), 0x12);
    EXPECT_EQ(rig.cpu.peekInternal(0x0A), 0x34);

    // STD writes the high byte first, so one instruction loads the counter.
    rig.program({0xCC, 0xAB, 0xCD, 0xDD, 0x09});  // LDD #$ABCD; STD $09
    rig.steps(2);
    EXPECT_EQ(rig.cpu.counter & 0xFFFF, 0xABCDu + 4);
}

TEST(CpuTimer, InputCaptureRegistersAndTheirFlag) {
    TimerRig rig;
    MemoryMap& bus = rig.bus();
    EXPECT_EQ(bus.readByte(0x0D), 0x00);
    EXPECT_EQ(bus.readByte(0x0E), 0x00);

    bus.writeByte(0x08, IEDG);  // rising edge
    bus.writeByte(0x09, 0x12);
    bus.writeByte(0x0A, 0x34);
    rig.cpu.setInputLine(LineCapture, 1);
    EXPECT_EQ(rig.cpu.tcsr, ICF | IEDG);
    rig.cpu.setInputLine(LineCapture, 0);  // the falling edge is not the active one
    EXPECT_EQ(bus.readByte(0x08), ICF | IEDG);
    EXPECT_EQ(bus.readByte(0x0D), 0x12);
    EXPECT_EQ(bus.readByte(0x0E), 0x34);
    EXPECT_EQ(rig.cpu.tcsr, IEDG);  // TCSR read, then the high byte read
}

// ---------------------------------------------------------------------------------------
// Interrupt entry.

// CLI and TAP leave the check of the lines until the next instruction has run.
TEST(CpuTimer, AMaskedOutputCompareIsEnteredAfterTheInstructionFollowingTheUnmask) {
    for (std::uint8_t unmask : {std::uint8_t{0x0E}, std::uint8_t{0x06}}) {  // CLI; TAP with A = 0
        TimerRig rig;
        rig.bus().writeByte(0x08, EOCI);
        rig.writeOcr(0x0010);
        rig.cpu.cc = 0xD0;
        rig.cpu.d = 0;
        rig.program({0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, unmask, 0x01, 0x01});
        rig.steps(10);  // past $0010 with I set: flagged, not entered
        EXPECT_EQ(rig.cpu.tcsr & OCF, OCF);
        EXPECT_EQ(rig.cpu.pc, codeStart + 10);
        EXPECT_EQ(rig.cpu.sp, 0x7000);

        rig.step();
        EXPECT_EQ(rig.cpu.cc & ccbit::I, 0) << hex2(unmask);
        EXPECT_EQ(rig.cpu.pc, codeStart + 11) << hex2(unmask);
        EXPECT_EQ(rig.cpu.sp, 0x7000) << hex2(unmask);

        rig.step();  // NOP, then the deferred check
        EXPECT_EQ(rig.cpu.pc, ociHandler) << hex2(unmask);
        EXPECT_EQ(rig.lastEntry().pcBefore, codeStart + 11u);
        EXPECT_EQ(rig.lastEntry().pcAfter, ociHandler);  // the NOP's entry already shows the vector
        EXPECT_EQ(rig.lastEntry().sp, 0x6FF9u);
        EXPECT_EQ(rig.word(0x6FFF), codeStart + 12);
        EXPECT_EQ(rig.cpu.cc & ccbit::I, ccbit::I);
        EXPECT_EQ(rig.cpu.tcsr & OCF, OCF);  // entering does not clear the flag
    }
}

TEST(CpuTimer, WritingOcfAndEociToTcsrWithIClearEntersAtOnce) {
    TimerRig rig;
    rig.program({0x86, 0x48, 0x97, 0x08, 0x01});  // LDAA #$48; STAA $08
    rig.cpu.cc = 0xC0;
    rig.steps(2);
    EXPECT_EQ(rig.cpu.tcsr, OCF | EOCI);
    EXPECT_EQ(rig.cpu.pc, ociHandler);
    EXPECT_EQ(rig.lastEntry().pcAfter, ociHandler);
    EXPECT_EQ(rig.word(0x6FFF), codeStart + 4);
}

// A stack inside the register file makes the entry's own pushes write TCSR; that write
// must not start a second entry from inside the first (it once recursed until it crashed).
TEST(CpuTimer, AnInterruptStackedThroughTcsrIsEnteredOnce) {
    TimerRig rig;
    rig.program({0x01});
    rig.cpu.cc = 0xD0;
    rig.cpu.writeInternal(0x08, OCF | EOCI);  // pending, masked for now
    rig.cpu.cc = 0xC0;
    rig.cpu.sp = 0x000C;  // A is pushed onto $08
    rig.cpu.setA(OCF | EOCI);
    rig.cpu.checkIrqLines();
    EXPECT_EQ(rig.cpu.pc, ociHandler);
    EXPECT_EQ(rig.cpu.sp, 0x0005);
    EXPECT_EQ(rig.cpu.extraCycles, 12);
}

// WAI stacks the registers itself, so an interrupt ending the wait pushes nothing and
// costs 4 cycles instead of 12. In both runs the handler is a branch to itself that eats
// the rest of the budget, so the run returns budget + its 3 cycles + the entry's cost.
TEST(CpuTimer, AnInterruptEndingAWaitPushesNothingAndCostsFour) {
    const struct {
        const char* what;
        std::uint8_t opcode;
        std::int32_t wantRun;
        std::uint16_t wantReturn;
    } cases[] = {
        {"WAI", 0x3E, 1000 + 3 + 4, codeStart + 1},
        {"branch to itself", 0x20, 1000 + 3 + 12, codeStart},
    };
    for (const auto& c : cases) {
        TimerRig rig;
        rig.bus().writeByte(0x08, EOCI);
        rig.writeOcr(0x0100);
        rig.program({c.opcode, 0xFE});
        rig.load(ociHandler, {0x20, 0xFE});
        for (std::uint16_t a = 0x6FF0; a < 0x7001; ++a) rig.mem(a) = 0xEE;
        rig.cpu.cc = 0xC0;

        EXPECT_EQ(rig.cpu.execute(1000), c.wantRun) << c.what;
        EXPECT_EQ(rig.cpu.pc, ociHandler) << c.what;
        EXPECT_FALSE(rig.cpu.waitingForInterrupt) << c.what;
        EXPECT_EQ(rig.cpu.sp, 0x6FF9) << c.what;
        EXPECT_EQ(rig.word(0x6FFF), c.wantReturn) << c.what;
        for (std::uint16_t a = 0x6FF0; a <= 0x6FF9; ++a) EXPECT_EQ(rig.mem(a), 0xEE) << c.what << " at " << hex4(a);
        EXPECT_EQ(rig.cpu.counter & 0xFFFF, static_cast<std::uint32_t>(c.wantRun)) << c.what;
        EXPECT_EQ(rig.system->machine.cycleCounter, static_cast<std::uint32_t>(c.wantRun)) << c.what;
    }
}

TEST(CpuTimer, WhileWaitingABudgetOfOneEatsOneCycle) {
    TimerRig rig;
    rig.program({0x3E});
    rig.cpu.cc = 0xD0;
    rig.step();
    ASSERT_TRUE(rig.cpu.waitingForInterrupt);
    const std::uint32_t counter = rig.cpu.counter & 0xFFFF;
    const std::uint32_t history = rig.system->debugger.history.count;
    EXPECT_EQ(rig.cpu.execute(1), 1);
    EXPECT_EQ(rig.cpu.counter & 0xFFFF, counter + 1);
    EXPECT_EQ(rig.system->debugger.history.count, history);
    EXPECT_EQ(rig.cpu.pc, codeStart + 1);
}

TEST(CpuTimer, BranchToItselfEatsCyclesUpToTheTimerEventThenAddsItsOwn) {
    TimerRig rig;
    rig.bus().writeByte(0x08, EOCI);
    rig.writeOcr(400);
    rig.program({0x20, 0xFE});
    rig.load(ociHandler, {0xDC, 0x09, 0x20, 0xFE});  // LDD $09 reads the counter; BRA *
    rig.cpu.cc = 0xC0;
    rig.cpu.execute(1000);
    EXPECT_EQ(rig.cpu.d, 400 + 3);  // the event at 400, handled there, then the branch's 3
    EXPECT_EQ(rig.word(0x6FFF), codeStart);
    // The eaten cycles count on the machine too: 1000 of budget, the last branch's 3 and
    // the entry's 12.
    EXPECT_EQ(rig.system->machine.cycleCounter, 1000u + 3u + 12u);
}

// ---------------------------------------------------------------------------------------
// Priority: IRQ1, then input capture, output compare, timer overflow.

struct PriorityCase {
    bool irq1, capture, compare, overflow;
    std::uint16_t wantHandler;
};

TEST(CpuTimer, InterruptPriority) {
    const PriorityCase cases[] = {
        {true, true, true, true, 0x5100},        {false, true, true, true, 0x5200},
        {false, false, true, true, ociHandler},  {false, false, false, true, 0x5400},
        {false, false, true, false, ociHandler}, {false, true, false, true, 0x5200},
        {true, false, false, true, 0x5100},
    };
    for (const PriorityCase& c : cases) {
        TimerRig rig;
        MemoryMap& bus = rig.bus();
        rig.cpu.cc = 0xD0;
        bus.writeByte(0x08, EICI | EOCI | ETOI | IEDG);
        rig.writeOcr(c.compare ? 0xFFFA : 0x8000);
        if (c.compare || c.overflow) {
            bus.writeByte(0x09, 0);
            rig.nops(c.overflow ? 4 : 1);
        }
        if (c.capture) rig.cpu.setInputLine(LineCapture, 1);
        if (c.irq1) rig.cpu.setInputLine(LineIrq1, 1);
        ASSERT_EQ(rig.cpu.sp, 0x7000) << "entered while I was set";

        rig.program({0x0E, 0x01});  // CLI; NOP
        rig.steps(2);
        EXPECT_EQ(rig.cpu.pc, c.wantHandler)
            << "irq1 " << c.irq1 << " capture " << c.capture << " compare " << c.compare << " overflow " << c.overflow;
    }
}

TEST(CpuTimer, RtiChecksTheLinesAgainAtOnce) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> handler;
        int instructions;
        std::uint16_t wantPc;
        std::uint16_t wantSp;
    } cases[] = {
        {"flag left set: entered again", {0x3B}, 1, ociHandler, 0x6FF9},
        // LDAA $08 arms the clear; STAA $0B writes the OCR and clears OCF.
        {"flag cleared first: back to the program", {0x96, 0x08, 0x97, 0x0B, 0x3B}, 3, codeStart + 2, 0x7000},
    };
    for (const auto& c : cases) {
        TimerRig rig;
        rig.cpu.cc = 0xD0;
        rig.bus().writeByte(0x08, EOCI);
        rig.writeOcr(0x0002);
        rig.nops(1);
        for (std::size_t i = 0; i < c.handler.size(); ++i)
            rig.mem(static_cast<std::uint16_t>(ociHandler + i)) = c.handler[i];
        rig.program({0x0E, 0x01, 0x01});  // CLI; NOP; NOP
        rig.steps(2);
        ASSERT_EQ(rig.cpu.pc, ociHandler) << c.what;
        rig.steps(c.instructions);
        EXPECT_EQ(rig.lastEntry().pcAfter, c.wantPc) << c.what;
        EXPECT_EQ(rig.cpu.pc, c.wantPc) << c.what;
        EXPECT_EQ(rig.cpu.sp, c.wantSp) << c.what;
    }
}

}  // namespace
}  // namespace quillon
