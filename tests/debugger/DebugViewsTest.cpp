/*
 * Tests the debugger's view helpers, some through a DebuggerRig fixture and some on plain values.
 * They cover the history view's cycle column and clipboard text, register texts, and how edited
 * register fields become register values. They also cover disassembly lines, the memory copy they
 * read, and how the start field picks an address. Rig tests load bytes, set the start, step and
 * run, then read what the debugger refreshed.
 */
#include "debugger/DebugViews.h"
#include "debugger/DebuggerRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillon {
namespace {

using Fixture = DebuggerRig;
using Lines = std::vector<std::string>;
// Index of the last history line, which holds the newest entry.
constexpr std::uint32_t newestLine = HistoryRing::capacity - 1;

// --- History --------------------------------------------------------------------------

TEST_F(Fixture, NeverWrittenHistoryLinesPrintMinusOneEverywhere) {
    debugger.openHistoryView();

    // Opening the view without running leaves a column of zeros.
    EXPECT_TRUE(std::all_of(debugger.cyclesAgo.begin(), debugger.cyclesAgo.end(), [](int c) { return c == 0; }));
    const std::string line = historyLine(debugger.history, debugger.cyclesAgo, 0);
    // Each field of a never-written entry is all ones as 32 bits (-1), shown as ffffffff. All six
    // flag letters therefore appear.
    EXPECT_EQ(line.substr(0, 17), "      0 ffffffff ");
    EXPECT_NE(line.find(" pc=ffffffff d=ffffffff x=ffffffff s=ffffffff cc=HINZVC        "), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 9), "C        ");
}

TEST_F(Fixture, CycleColumnCountsBackFromTheEndOfTheNewestInstruction) {
    // LDAA #5 (2 cycles); LDX #$1234 (3); STAA $4100 (4); NOP (2); BRA *
    load(0x4000, {0x86, 0x05, 0xCE, 0x12, 0x34, 0xB7, 0x41, 0x00, 0x01, 0x20, 0xFE});
    startAt(0x4000);
    debugger.openHistoryView();
    for (int i = 0; i < 4; ++i) {
        stepIn(*system);
        run();
    }

    // The refresh that followed each stop recomputed the column.
    const std::vector<std::int32_t>& cycles = debugger.cyclesAgo;
    // Each value is minus the cycles from that instruction's start to the end of the newest. The
    // values are NOP -2, STAA -2-4 = -6, LDX -6-3 = -9 and LDAA -9-2 = -11.
    EXPECT_EQ(cycles[newestLine], -2);
    EXPECT_EQ(cycles[newestLine - 1], -6);
    EXPECT_EQ(cycles[newestLine - 2], -9);
    EXPECT_EQ(cycles[newestLine - 3], -11);
    EXPECT_EQ(cycles[newestLine - 4], -11);  // never written: adds nothing
    EXPECT_EQ(cycles[0], -11);

    const std::string store = historyLine(debugger.history, cycles, newestLine - 1);
    EXPECT_EQ(store.substr(0, 13), "     -6 4005 ");
    // After the three-byte STAA at $4005, pc is $4008. d is $0500, with A = 5 and B = 0.
    EXPECT_NE(store.find(" pc=4008 d=0500 x=1234 s=4f00 cc="), std::string::npos) << store;

    debugger.closeHistoryView();
    stepIn(*system);
    run();
    EXPECT_TRUE(debugger.cyclesAgo.empty());  // closed: no column kept or computed
}

TEST_F(Fixture, ClipboardTextHasEveryLineEachEndingInCrLf) {
    load(0x4000, {0x4C, 0x20, 0xFD});  // INCA; BRA back
    startAt(0x4000);
    debugger.openHistoryView();
    stepIn(*system);
    run();

    // One line per ring slot, oldest first and newest last, each followed by CR LF.
    const std::string text = historyClipboardText(debugger.history, debugger.cyclesAgo);

    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(HistoryRing::capacity));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), static_cast<long>(HistoryRing::capacity));
    const std::string last = historyLine(debugger.history, debugger.cyclesAgo, newestLine) + "\r\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(text.substr(0, historyLine(debugger.history, debugger.cyclesAgo, 0).size() + 2),
              historyLine(debugger.history, debugger.cyclesAgo, 0) + "\r\n");
}

// --- Registers ------------------------------------------------------------------------

TEST(RegisterTextsTest, ShowEachRegisterWithItsValueBeside) {
    RegisterSnapshot r;
    r.a = 0x41;
    r.b = 0x07;
    r.d = 0x4107;
    r.x = 0x1234;
    r.sp = 0x4EFF;
    r.pc = 0xFFFE;
    r.cc = 0xE5;
    const RegisterTexts t = registerTexts(r);
    // $41 is 65 and prints as 'A'. B's value 7 shows no character, and the beside text keeps a
    // fixed width.
    EXPECT_EQ(t.a.value, "$41");
    EXPECT_EQ(t.a.beside, " = 65 = 'A' ");
    EXPECT_EQ(t.b.beside, " = 7        ");
    EXPECT_EQ(t.d.value, "$4107");
    EXPECT_EQ(t.x.beside, " = 4660      ");
    EXPECT_EQ(t.pc.value, "$fffe");
    EXPECT_EQ(t.s.beside, " = 20223      ");
    // $E5 sets bits 5, 2 and 0 among the low six, giving H, Z and C.
    EXPECT_EQ(t.cc.value, "H..Z.C");
    EXPECT_EQ(t.cc.beside, "$e5=229");
}

// The edits are given in the order A, B, X, CC, S, PC. Expected results: letters set flags over
// $C0, so "hz" gives $C0|$20|$04 = $E4. A number replaces all of CC. An empty CC leaves $C0. Bytes
// keep the low byte: $1FF gives $FF and 300 ($12C) gives $2C. "NV" gives $CA. Bad text keeps the
// old value, and only 11 characters are read.
struct WriteCase {
    const char* name;
    RegisterEdits edits;
    std::uint8_t a, b;
    std::uint16_t x, sp, pc;
    std::uint8_t cc;
};

// Before: A $12, B $34, X $5678, S $4F00, PC $4000, CC $D1 (the two top bits and I, C).
const WriteCase writeCases[] = {
    {"AsShown", {"$12", "$34", "$5678", "..I..C", "$4f00", "$4000"}, 0x12, 0x34, 0x5678, 0x4F00, 0x4000, 0xD1},
    {"CcLettersKeepTopBits", {"$12", "$34", "$5678", "hz", "$4f00", "$4000"}, 0x12, 0x34, 0x5678, 0x4F00, 0x4000, 0xE4},
    {"CcNumberReplacesAll", {"$12", "$34", "$5678", "$0f", "$4f00", "$4000"}, 0x12, 0x34, 0x5678, 0x4F00, 0x4000, 0x0F},
    {"BytesKeepTheLowByte", {"$1ff", "300", "$5678", "", "$4f00", "$4000"}, 0xFF, 0x2C, 0x5678, 0x4F00, 0x4000, 0xC0},
    {"BadFieldsKeepTheirValue", {"zz", "", "65536", "..I..C", "-1", "$"}, 0x12, 0x34, 0x5678, 0x4F00, 0x4000, 0xD1},
    {"OnlyElevenCharactersRead",
     {"$12", "$34", "$5678", "..I..C", "$4f00", "00000000001234"},
     0x12,
     0x34,
     0x5678,
     0x4F00,
     0x0001,  // "00000000001": the rest is never read
     0xD1},
    {"NewValues", {"1", "2", "$abcd", "NV", "$1ff", "$e000"}, 0x01, 0x02, 0xABCD, 0x01FF, 0xE000, 0xCA},
};

class RegisterWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(RegisterWrite, FollowsTheFieldRules) {
    const WriteCase& c = GetParam();
    RegisterSnapshot old;
    old.a = 0x12;
    old.b = 0x34;
    old.d = 0x1234;
    old.x = 0x5678;
    old.sp = 0x4F00;
    old.pc = 0x4000;
    old.cc = 0xD1;
    const RegisterSnapshot next = registersAfterWrite(old, c.edits);
    EXPECT_EQ(next.a, c.a);
    EXPECT_EQ(next.b, c.b);
    // D always follows from the new A and B.
    EXPECT_EQ(next.d, (c.a << 8) | c.b);
    EXPECT_EQ(next.x, c.x);
    EXPECT_EQ(next.sp, c.sp);
    EXPECT_EQ(next.pc, c.pc);
    EXPECT_EQ(next.cc, c.cc);
}

INSTANTIATE_TEST_SUITE_P(Fields, RegisterWrite, ::testing::ValuesIn(writeCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Fixture, WriteHandsTheRegistersToTheCpuAndRefreshes) {
    load(0x4000, {0x01, 0x01});
    startAt(0x4000);
    cpu.cc = 0xC0;
    // The refresh copies the CPU registers into the debugger's snapshot before the write.
    refreshDebugWindows(*system);

    // Writing $00 to CC still reads back as $C0 below.
    writeRegisters(*system, {"$ab", "$cd", "$1111", "$00", "$4e00", "$4001"});

    EXPECT_EQ(cpu.d, 0xABCD);
    EXPECT_EQ(cpu.x, 0x1111);
    EXPECT_EQ(cpu.sp, 0x4E00);
    EXPECT_EQ(cpu.pc, 0x4001);
    EXPECT_EQ(cpu.cc, 0xC0);  // the two top bits always read as set
    EXPECT_EQ(debugger.snapshot.cc, 0xC0);
    EXPECT_EQ(debugger.snapshot.d, 0xABCD);
}

// --- Disassembly ----------------------------------------------------------------------

TEST(DisassemblyLinesTest, AThreeByteInstructionAtFffeWrapsToZero) {
    MemoryCopy memory{};
    memory[0xFFFE] = 0xBD;  // JSR $1234, its last byte at $0000
    memory[0xFFFF] = 0x12;
    memory[0x0000] = 0x34;
    memory[0x0001] = 0x86;  // LDAA #$07
    memory[0x0002] = 0x07;
    memory[0x0003] = 0x01;  // NOP

    // Always 25 lines, starting at the given address.
    const Lines lines = disassemblyLines(memory, 0xFFFE);

    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "fffe bd 12 34  jsr  1234  ");
    // The three-byte jsr at $FFFE ends at $0000, so the next line starts at $0001.
    EXPECT_EQ(lines[1].substr(0, 16), "0001 86 07     l");
    EXPECT_EQ(lines[2].substr(0, 16), "0003 01        n");
    EXPECT_EQ(lines[3].substr(0, 5), "0004 ");
}

TEST_F(Fixture, DisassemblyCopyIsRereadAroundTheStart) {
    MemoryCopy copy{};
    load(0x4000, {0x4C, 0x5C});
    peekDisassemblySpan(*system, copy, 0x4000);
    EXPECT_EQ(copy[0x4000], 0x4C);
    EXPECT_EQ(copy[0x4001], 0x5C);
    EXPECT_EQ(copy[0x4000 + disassemblySpan], 0);  // beyond the reach of 25 lines
}

struct StartCase {
    const char* name;
    bool fromPc;
    const char* field;
    std::uint16_t expected;
};

// The typed start was $5000 before; PC is $4000.
const StartCase startCases[] = {
    {"PcSelectedIgnoresTheField", true, "$6000", 0x4000},
    {"TypedAddress", false, "$6000", 0x6000},
    {"DecimalAddress", false, "16", 0x0010},
    {"BadTextKeepsThePreviousStart", false, "$zz", 0x5000},
    {"OutOfRangeKeepsThePreviousStart", false, "70000", 0x5000},
};

class DisassemblyStartField : public ::testing::TestWithParam<StartCase> {};

TEST_P(DisassemblyStartField, ResolvesAsTyped) {
    const StartCase& c = GetParam();
    DisassemblyStart start;
    start.fromPc = false;
    // Resolving "$5000" with fromPc false records $5000 as the previous typed start that bad
    // fields fall back to.
    start.resolve(0, "$5000");
    start.fromPc = c.fromPc;
    // Selecting PC returns PC. Otherwise the typed field is parsed, and bad text or a value above
    // $FFFF keeps $5000.
    EXPECT_EQ(start.resolve(0x4000, c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, DisassemblyStartField, ::testing::ValuesIn(startCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon
