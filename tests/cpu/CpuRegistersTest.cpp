// Register access by id, the debugger's snapshot, bits 7-6 of CC and the reset state.

#include "CpuRig.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quillon {
namespace {

using testsupport::codeStart;
using testsupport::CpuRig;
using testsupport::hex4;

// Gives each register a value distinct from the others, so every case can tell which register a
// call read or changed. SP is the one parameter because the stack ids read memory at SP.
// previousPc gets its own value so id -1 can be told apart from id -2.
void setKnownRegisters(CpuRig& rig, std::uint16_t sp) {
    rig.cpu.pc = 0x1234;
    rig.cpu.sp = sp;
    rig.cpu.d = 0x5678;
    rig.cpu.x = 0x9ABC;
    rig.cpu.cc = 0xD5;
    rig.cpu.previousPc = 0x1111;
}

// Ids 1 to 6 read PC, SP, A, B, X and CC, and ids 8 and 9 read the interrupt lines, which nothing
// drives here. From -4 down, each id reads the next word up the stack: at SP $7FF0, id -4 reads
// $7FF0-$7FF1 as $A0A1 and id -5 reads $7FF2-$7FF3 as $A2A3. A word that would need a byte past
// $FFFF reads 0. Id -5 at SP $FFFC reads $FFFE, but at $FFFD it would start at $FFFF.
TEST(CpuRegisters, GetRegisterById) {
    const struct {
        int id;
        std::uint16_t sp;
        std::uint32_t want;
    } cases[] = {
        {1, 0x7FF0, 0x1234},  {2, 0x7FF0, 0x7FF0},  {3, 0x7FF0, 0x56},    {4, 0x7FF0, 0x78},    {5, 0x7FF0, 0x9ABC},
        {6, 0x7FF0, 0xD5},    {8, 0x7FF0, 0},       {9, 0x7FF0, 0},       {-1, 0x7FF0, 0x1111}, {-2, 0x7FF0, 0x1234},
        {-3, 0x7FF0, 0x7FF0}, {-4, 0x7FF0, 0xA0A1},                        // the word at SP, high byte first
        {-5, 0x7FF0, 0xA2A3}, {-6, 0x7FF0, 0xA4A5}, {-4, 0xFFFE, 0xFEFF},  // the last whole word below the top
        {-4, 0xFFFF, 0},                                                   // would straddle $FFFF
        {-5, 0xFFFD, 0},                                                   // would start at $FFFF
        {-5, 0xFFFC, 0xFEFF}, {0, 0x7FF0, 0},       {7, 0x7FF0, 0},       {10, 0x7FF0, 0},      {127, 0x7FF0, 0},
    };
    // Stack bytes serve the in-range cases, and $FFFE holds the last whole word below the top.
    CpuRig rig;
    rig.load(0x7FF0, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5});
    rig.load(0xFFFE, {0xFE, 0xFF});
    // Every case starts from the same known registers, changing only SP.
    for (const auto& c : cases) {
        setKnownRegisters(rig, c.sp);
        EXPECT_EQ(rig.cpu.getRegister(c.id), c.want) << "id " << c.id << " at SP " << hex4(c.sp);
    }
}

// A write keeps only the register's width, so $12345 gives PC $2345. A takes $FF from $1FF and
// leaves B alone. CC is stored exactly as given, bits 7 and 6 included. Id -1 and unknown ids
// change nothing, which is why previousPc is checked to stay $1111 in every case.
TEST(CpuRegisters, SetRegisterById) {
    const struct {
        const char* what;
        int id;
        std::uint32_t value;
        std::uint16_t wantPc, wantSp, wantD, wantX;
        std::uint8_t wantCc;
    } cases[] = {
        {"PC, low 16 bits", 1, 0x12345, 0x2345, 0x7FF0, 0x5678, 0x9ABC, 0xD5},
        {"SP", 2, 0x4321, 0x1234, 0x4321, 0x5678, 0x9ABC, 0xD5},
        {"A, low 8 bits", 3, 0x1FF, 0x1234, 0x7FF0, 0xFF78, 0x9ABC, 0xD5},
        {"B", 4, 0x01, 0x1234, 0x7FF0, 0x5601, 0x9ABC, 0xD5},
        {"X", 5, 0xFFFF1, 0x1234, 0x7FF0, 0x5678, 0xFFF1, 0xD5},
        {"CC stored as given", 6, 0x00, 0x1234, 0x7FF0, 0x5678, 0x9ABC, 0x00},
        {"generic PC", -2, 0x4000, 0x4000, 0x7FF0, 0x5678, 0x9ABC, 0xD5},
        {"generic SP", -3, 0x4000, 0x1234, 0x4000, 0x5678, 0x9ABC, 0xD5},
        {"previous PC is read-only", -1, 0x4000, 0x1234, 0x7FF0, 0x5678, 0x9ABC, 0xD5},
        {"unknown id", 7, 0x4000, 0x1234, 0x7FF0, 0x5678, 0x9ABC, 0xD5},
        {"unknown id", 0, 0x4000, 0x1234, 0x7FF0, 0x5678, 0x9ABC, 0xD5},
    };
    CpuRig rig;
    for (const auto& c : cases) {
        // Registers are reset before each write, so one case's change cannot carry into the next.
        setKnownRegisters(rig, 0x7FF0);
        rig.cpu.setRegister(c.id, c.value);
        EXPECT_EQ(rig.cpu.pc, c.wantPc) << c.what;
        EXPECT_EQ(rig.cpu.sp, c.wantSp) << c.what;
        EXPECT_EQ(rig.cpu.d, c.wantD) << c.what;
        EXPECT_EQ(rig.cpu.x, c.wantX) << c.what;
        EXPECT_EQ(rig.cpu.cc, c.wantCc) << c.what;
        EXPECT_EQ(rig.cpu.previousPc, 0x1111) << c.what;
    }
}

// Stack-word writes keep the same bounds as reads: id -5 at SP $7FF0 writes $7FF2-$7FF3. At SP
// $FFFF a word for id -4 would wrap, and id -20 lies far past the top. Both writes must leave
// $FFFE, port1Ddr and $0020 as they were.
TEST(CpuRegisters, SetRegisterWritesStackWordsThatFitBelowTheTop) {
    CpuRig rig;
    rig.cpu.sp = 0x7FF0;
    rig.cpu.setRegister(-5, 0xABCD);
    EXPECT_EQ(rig.word(0x7FF2), 0xABCD);

    // $0020 holds a marker that a write wrapping into low memory would overwrite.
    rig.load(0xFFFE, {0x11, 0x22});
    rig.mem(0x0020) = 0x33;
    rig.cpu.sp = 0xFFFE;
    rig.cpu.setRegister(-4, 0x4455);
    EXPECT_EQ(rig.word(0xFFFE), 0x4455);
    rig.cpu.sp = 0xFFFF;
    rig.cpu.setRegister(-4, 0x6677);
    rig.cpu.setRegister(-20, 0x6677);  // far past the top
    EXPECT_EQ(rig.word(0xFFFE), 0x4455);
    EXPECT_EQ(rig.cpu.port1Ddr, 0x00);
    EXPECT_EQ(rig.mem(0x0020), 0x33);
}

TEST(CpuRegisters, TheLineIdsDriveTheInterruptLines) {
    CpuRig rig;
    rig.setWord(0xFFFC, 0x5000);
    rig.setWord(0xFFF8, 0x5100);
    rig.cpu.sp = 0x7000;
    rig.cpu.pc = codeStart;
    rig.cpu.cc = 0xD0;  // I set: NMI ignores it
    rig.cpu.setRegister(8, 1);
    EXPECT_EQ(rig.cpu.getRegister(8), 1u);
    EXPECT_EQ(rig.cpu.pc, 0x5000);
    EXPECT_EQ(rig.cpu.sp, 0x6FF9);
    rig.cpu.setRegister(8, 1);  // no new edge
    EXPECT_EQ(rig.cpu.sp, 0x6FF9);

    rig.cpu.cc = 0xC0;
    rig.cpu.setRegister(9, 1);
    EXPECT_EQ(rig.cpu.getRegister(9), 1u);
    EXPECT_EQ(rig.cpu.pc, 0x5100);
    EXPECT_EQ(rig.cpu.sp, 0x6FF2);
}

TEST(CpuRegisters, SnapshotRoundTripAndApplyRules) {
    CpuRig rig;
    setKnownRegisters(rig, 0x7FF0);
    RegisterSnapshot snapshot;
    rig.cpu.takeSnapshot(snapshot);
    EXPECT_EQ(snapshot.a, 0x56);
    EXPECT_EQ(snapshot.b, 0x78);
    EXPECT_EQ(snapshot.d, 0x5678);
    EXPECT_EQ(snapshot.x, 0x9ABC);
    EXPECT_EQ(snapshot.sp, 0x7FF0);
    EXPECT_EQ(snapshot.pc, 0x1234);
    EXPECT_EQ(snapshot.cc, 0xD5);

    // A and B win over D; CC gets bits 7 and 6.
    snapshot.a = 0x01;
    snapshot.b = 0x02;
    snapshot.d = 0xEEEE;
    snapshot.cc = 0x05;
    snapshot.x = 0x0304;
    snapshot.sp = 0x0506;
    rig.cpu.applySnapshot(snapshot);
    EXPECT_EQ(rig.cpu.d, 0x0102);
    EXPECT_EQ(rig.cpu.cc, 0xC5);
    EXPECT_EQ(rig.cpu.x, 0x0304);
    EXPECT_EQ(rig.cpu.sp, 0x0506);
    EXPECT_EQ(rig.cpu.pc, 0x1234);

    // The first apply left PC at $1234 only because the snapshot still held that value; a changed
    // pc is taken too.
    snapshot.pc = 0x4321;
    rig.cpu.applySnapshot(snapshot);
    EXPECT_EQ(rig.cpu.pc, 0x4321);
}

// Only TAP, RTI, reset and a snapshot put bits 7 and 6 back; other instructions keep them.
TEST(CpuRegisters, ClearedTopBitsOfCcLastUntilSomethingForcesThem) {
    // Each case clears bits 7 and 6 first, then runs one instruction. TAP copies A, which is 0,
    // into CC. RTI pulls its CC from the stack. Both still end with $C0 on top.
    const struct {
        const char* what;
        std::uint8_t opcode;
        std::uint8_t wantTop;
    } cases[] = {
        {"NOP", 0x01, 0x00}, {"SEC", 0x0D, 0x00}, {"CLRA", 0x4F, 0x00}, {"ADDA #", 0x8B, 0x00},
        {"TPA", 0x07, 0x00}, {"TAP", 0x06, 0xC0}, {"RTI", 0x3B, 0xC0},
    };
    CpuRig rig;
    for (const auto& c : cases) {
        // The $01 is ADDA's immediate byte; one step of a one-byte opcode never reaches it.
        rig.program({c.opcode, 0x01});
        rig.cpu.sp = 0x6FF9;
        // RTI pulls CC, B, A and X as zeros, then returns to $4000.
        rig.load(0x6FFA, {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00});
        rig.cpu.d = 0;
        // setRegister stores CC as given, so the step begins with bits 7 and 6 clear; D is 0 so
        // TAP copies a zero A.
        rig.cpu.setRegister(6, 0x10);
        rig.step();
        EXPECT_EQ(rig.cpu.cc & ccbit::alwaysSet, c.wantTop) << c.what;
    }

    // Starting from CC $00, reset must force bits 7 and 6 and I, giving exactly $D0.
    rig.cpu.setRegister(6, 0x00);
    rig.cpu.reset();
    EXPECT_EQ(rig.cpu.cc, ccbit::alwaysSet | ccbit::I);
}

TEST(CpuRegisters, ResetSetsTheProcessorStateAndKeepsTheRest) {
    CpuRig rig;
    Cpu6803& cpu = rig.cpu;
    rig.setWord(0xFFFE, 0x4567);
    cpu.d = 0x1234;
    cpu.x = 0x5678;
    cpu.sp = 0x7000;
    cpu.cc = 0x05;
    cpu.inputCapture = 0x2222;
    cpu.counterLatch = 0x33;
    cpu.tcsrReadArmed = true;
    cpu.deferredIrqCheck = -1;
    cpu.waitingForInterrupt = true;
    cpu.port1Ddr = 0xFF;
    cpu.port2Ddr = 0xFF;
    cpu.tcsr = 0xFF;
    cpu.pendingTcsr = 0xE0;
    cpu.ramControl = 0x80;
    cpu.counter = 0x1234;
    rig.mem(0x0002) = 0x7E;  // Port 1 data lives in memory and is not reset

    cpu.reset();

    EXPECT_EQ(cpu.pc, 0x4567);
    EXPECT_EQ(cpu.cc, 0xC0 | ccbit::I | 0x05);
    EXPECT_FALSE(cpu.waitingForInterrupt);
    EXPECT_EQ(cpu.port1Ddr, 0);
    EXPECT_EQ(cpu.port2Ddr, 0);
    EXPECT_EQ(cpu.tcsr, 0);
    EXPECT_EQ(cpu.pendingTcsr, 0);
    EXPECT_EQ(cpu.pendingTimerIrqs, 0);
    EXPECT_EQ(cpu.counter, 0u);
    EXPECT_EQ(cpu.outputCompare, 0xFFFFu);
    EXPECT_EQ(cpu.overflowHigh, 0);
    EXPECT_EQ(cpu.ramControl, 0xC0);

    EXPECT_EQ(cpu.d, 0x1234);
    EXPECT_EQ(cpu.x, 0x5678);
    EXPECT_EQ(cpu.sp, 0x7000);
    EXPECT_EQ(cpu.inputCapture, 0x2222);
    EXPECT_EQ(cpu.counterLatch, 0x33);
    EXPECT_TRUE(cpu.tcsrReadArmed);
    EXPECT_EQ(cpu.deferredIrqCheck, -1);
    EXPECT_EQ(rig.mem(0x0002), 0x7E);
}

// Reads go through the bus as a program's would: TCSR $00, OCR $FFFF, and counter and input
// capture $0000. PC is the word at the reset vector.
TEST(CpuRegisters, AfterAHardResetTheTimerRegistersReadTheirResetValues) {
    CpuRig rig;
    MemoryMap& bus = rig.system->memory;
    EXPECT_EQ(bus.readByte(0x08), 0x00);
    EXPECT_EQ(bus.readByte(0x0B), 0xFF);
    EXPECT_EQ(bus.readByte(0x0C), 0xFF);
    EXPECT_EQ(bus.readByte(0x09), 0x00);
    EXPECT_EQ(bus.readByte(0x0A), 0x00);
    EXPECT_EQ(bus.readByte(0x0D), 0x00);
    EXPECT_EQ(bus.readByte(0x0E), 0x00);
    EXPECT_EQ(rig.cpu.cc & (ccbit::alwaysSet | ccbit::I), ccbit::alwaysSet | ccbit::I);
    EXPECT_EQ(rig.cpu.pc, rig.word(0xFFFE));
}

}  // namespace
}  // namespace quillon
