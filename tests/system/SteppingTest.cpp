/*
 * Exercises the debugger's stepping commands and the Breaks window's "run until" path on a
 * DebuggerRig that loads bytes, places PC and lets run() execute the program. Each command
 * (stepIn, stepOver, stepOut, stepNext, runToCursor, runFree, breakNow, runUntil) rewrites two
 * words on the debugger, enabledChecks and stopReasons, and some also set a target address that a
 * later run stops on. Table-driven suites pin down the target each opcode yields, how each command
 * replaces both words, and how each Breaks field's text is parsed. The remaining tests cover the
 * text side: fields shown on opening, stop-reason lines in bit order, and breakpoints added from a
 * text field.
 */
#include "debugger/DebuggerRig.h"
#include "system/Stepping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using Fixture = DebuggerRig;
using Lines = std::vector<std::string>;

// --- Stepping and running on real programs ------------------------------------------

TEST_F(Fixture, BreakpointAfterATakenBranchStopsBeforeTheInstructionThere) {
    armBreakpointAfterTakenBranch();

    run();

    // The stop is at the branch target with D still 0, so the instruction at 0x4004 has not run
    // yet; the newest history entry records the branch at 0x4000 that led there.
    EXPECT_EQ(cpu.pc, 0x4004);
    EXPECT_EQ(cpu.d, 0);
    EXPECT_EQ(debugger.history.newest().pcBefore, 0x4000u);
    EXPECT_EQ(stopReasonLines(debugger), Lines{"Hit breakpoint"});
}

TEST_F(Fixture, RunAfterABreakpointStopRunsFreeUntilRunUntilRearms) {
    armBreakpointAfterTakenBranch();
    run();
    ASSERT_EQ(cpu.pc, 0x4004);

    // runFree zeroes enabledChecks but keeps configuredChecks, so the breakpoint stays configured
    // yet cannot fire, and the run ends with no stop reason.
    runFree(*system);
    run();

    EXPECT_EQ(debugger.stopReasons, 0u);
    EXPECT_EQ(debugger.enabledChecks, 0u);
    EXPECT_EQ(debugger.configuredChecks, stop::breakpoint);
    EXPECT_GT(cpu.b(), 10);  // many passes over the breakpoint

    // breaksFieldsOnOpening ticks exactly the configured checks, so handing its fields straight
    // back to runUntil re-enables the breakpoint and the next pass stops at 0x4004 again.
    runUntil(*system, breaksFieldsOnOpening(debugger));
    run();
    EXPECT_EQ(cpu.pc, 0x4004);
    EXPECT_EQ(debugger.stopReasons, stop::breakpoint);
}

TEST_F(Fixture, StepOverANonCallStopsAfterOneInstructionAsStepIn) {
    load(0x4000, {0x4C, 0x4C, 0x20, 0xFE});  // INCA; INCA; BRA *
    startAt(0x4000);
    stepOver(*system);
    run();
    // On a non-call, stepOver falls back to a plain step in, as the JMP and RTS rows of the target
    // table also show; the reason line reads "Step in", not "Step over".
    EXPECT_EQ(cpu.pc, 0x4001);
    EXPECT_EQ(stopReasonLines(debugger), Lines{"Step in"});
}

TEST_F(Fixture, StepOverACallRunsTheWholeSubroutine) {
    load(0x4000, {0xBD, 0x40, 0x10, 0x20, 0xFE});  // JSR $4010; BRA *
    load(0x4010, {0x4C, 0x4C, 0x39});              // INCA; INCA; RTS
    startAt(0x4000);
    cpu.setA(0);
    stepOver(*system);
    run();
    // The JSR is three bytes, so the step over target is 0x4003; both INCAs in the subroutine run
    // before the stop, leaving A at 2.
    EXPECT_EQ(cpu.pc, 0x4003);
    EXPECT_EQ(cpu.a(), 2);
    EXPECT_EQ(stopReasonLines(debugger), Lines{"Step over"});
}

TEST_F(Fixture, StepOutPassesTheInnerReturnAndStopsAtTheOuter) {
    load(0x4000, {0xBD, 0x40, 0x10, 0x20, 0xFE});  // JSR $4010; BRA *
    load(0x4010, {0xBD, 0x40, 0x20, 0x4C, 0x39});  // JSR $4020; INCA; RTS
    load(0x4020, {0x5C, 0x39});                    // INCB; RTS
    startAt(0x4000, 0x4F00);
    cpu.d = 0;
    stepIn(*system);
    run();
    ASSERT_EQ(cpu.pc, 0x4010);

    stepOut(*system);
    // stepOutStack records SP inside the first subroutine: 0x4F00 less the two-byte return address
    // the outer JSR pushed.
    EXPECT_EQ(debugger.stepOutStack, 0x4EFE);
    run();

    // The inner JSR/RTS pair only brings SP back to 0x4EFE and does not end the step; the stop
    // comes after the outer RTS, at 0x4003 with SP back at 0x4F00, with INCB and INCA each run
    // once, so D is 0x0101.
    EXPECT_EQ(cpu.pc, 0x4003);
    EXPECT_EQ(cpu.sp, 0x4F00);
    EXPECT_EQ(cpu.d, 0x0101);
    EXPECT_EQ(stopReasonLines(debugger), Lines{"Step out"});
}

TEST_F(Fixture, StepNextOnABackwardBranchRunsUntilItFallsThrough) {
    load(0x4000, {0xC6, 0x03, 0x5A, 0x26, 0xFD, 0x20, 0xFE});  // LDAB #3; DECB; BNE $4002; BRA *
    startAt(0x4000);
    for (int i = 0; i < 2; ++i) {
        stepIn(*system);
        run();
    }
    ASSERT_EQ(cpu.pc, 0x4003);
    ASSERT_EQ(cpu.b(), 2);

    stepNext(*system);
    run();

    // stepNext takes the address after the two-byte BNE, 0x4005, as its target, so the loop keeps
    // going back to the DECB until B reaches 0 and the branch falls through.
    EXPECT_EQ(cpu.pc, 0x4005);
    EXPECT_EQ(cpu.b(), 0);
    EXPECT_EQ(stopReasonLines(debugger), Lines{"Step next"});
}

TEST_F(Fixture, RunToCursorStopsThereAndForgetsTheTarget) {
    load(0x4000, {0x4C, 0x4C, 0x4C, 0x20, 0xFE});
    startAt(0x4000);
    debugger.lstCursorTarget = 0x4002;
    runToCursor(*system);
    run();
    EXPECT_EQ(cpu.pc, 0x4002);
    EXPECT_EQ(debugger.lstCursorTarget, -10);
    EXPECT_EQ(stopReasonLines(debugger), Lines{"Ran to LST cursor"});
}

TEST_F(Fixture, ConditionsHittingOnOneInstructionAreListedInBitOrder) {
    load(0x4000, {0x86, 0x42, 0xB7, 0x41, 0x00, 0x20, 0xFE});  // LDAA #$42; STAA $4100; BRA *
    startAt(0x4000);
    BreaksFields fields;
    fields.tickedChecks = stop::writeRange | stop::memoryCompare | stop::pcCompare;
    fields.pc = "$4005";
    fields.memoryAddress = "$4100";
    fields.memoryValue = "$42";
    fields.writeLow = "$4100";
    // 16640 is 0x4100 in decimal, so the write range covers just the byte the STAA stores to, the
    // same address the memory compare watches.
    fields.writeHigh = "16640";
    runUntil(*system, fields);

    run();

    // After the STAA, PC is 0x4005, $4100 holds $42 and a write to $4100 has happened, so all
    // three checks fire on one instruction; each reason that has a detail line is followed by it.
    EXPECT_EQ(cpu.pc, 0x4005);
    EXPECT_EQ(stopReasonLines(debugger),
              (Lines{"PC compare", "Memory compare", "Memory at $4100 = $42", "Write range", "Write to $4100"}));
}

TEST_F(Fixture, StepOverReadsTheOpcodeThroughThePreviousWatches) {
    load(0x4000, {0x01});
    startAt(0x4000);
    debugger.readRangeLow = 0x4000;
    debugger.readRangeHigh = 0x4000;
    debugger.enabledChecks = stop::readRange;
    debugger.stopReasons = stop::readRange;
    debugger.readRangeDetail.clear();

    // stepOver clears stopReasons and then fetches the opcode at PC through the watched read path
    // while the old readRange check is still enabled.
    stepOver(*system);

    // The reasons were cleared before the read, which then hit the old range again.
    EXPECT_EQ(debugger.stopReasons, stop::readRange);
    EXPECT_EQ(debugger.readRangeDetail, "Read from $4000");
    // enabledChecks is replaced only after that read; had the switch to stepIn come first, the
    // read would not hit the range and stopReasons would stay 0.
    EXPECT_EQ(debugger.enabledChecks, stop::stepIn);
}

// --- Step targets ------------------------------------------------------------------

struct TargetCase {
    const char* name;
    void (*command)(Emulator&);
    std::uint16_t pc;
    std::uint8_t opcode;
    // The enabledChecks word expected afterwards: the command's own check, or stepIn where
    // stepOver falls back to a single step.
    std::uint32_t checks;
    std::uint16_t target;  // the step over or step next target afterwards
};

// Preset into both targets, so a command that leaves a target alone shows 0x1111 afterwards.
constexpr std::uint16_t untouched = 0x1111;

// Targets are the address after the instruction, kept to 16 bits: a two-byte BSR at 0xFFFE gives
// 0x10000, which wraps to 0x0000; a three-byte JSR there gives 0x0001; three bytes at 0xFFFF give
// 0x0002. For the JMP and RTS rows stepOver arms stepIn and leaves the target at its preset.
const TargetCase targetCases[] = {
    {"OverBsrAtTopWraps", stepOver, 0xFFFE, 0x8D, stop::stepOver, 0x0000},
    {"OverJsrExtendedAtTopWraps", stepOver, 0xFFFE, 0xBD, stop::stepOver, 0x0001},
    {"OverJsrDirect", stepOver, 0x4000, 0x9D, stop::stepOver, 0x4002},
    {"OverJsrIndexed", stepOver, 0x4000, 0xAD, stop::stepOver, 0x4002},
    {"OverJsrExtended", stepOver, 0x4000, 0xBD, stop::stepOver, 0x4003},
    {"OverJmpIsAStep", stepOver, 0x4000, 0x7E, stop::stepIn, untouched},
    {"OverRtsIsAStep", stepOver, 0x4000, 0x39, stop::stepIn, untouched},
    {"NextInherent", stepNext, 0x4000, 0x01, stop::stepNext, 0x4001},
    {"NextBranch", stepNext, 0x4000, 0x20, stop::stepNext, 0x4002},
    {"NextCall", stepNext, 0x4000, 0x8D, stop::stepNext, 0x4002},
    {"NextImmediate16", stepNext, 0x4000, 0xCE, stop::stepNext, 0x4003},
    {"NextAtTopWraps", stepNext, 0xFFFF, 0xCE, stop::stepNext, 0x0002},
    {"NextIllegalBitIndexed", stepNext, 0x4000, 0x61, stop::stepNext, 0x4002},
};

class StepTarget : public DebuggerRig, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(StepTarget, FollowsTheOpcodeAtPc) {
    const TargetCase& c = GetParam();
    // The commands take the opcode from machine.memoryImage and PC from debugger.snapshot, so only
    // those two are set up.
    system->machine.memoryImage[c.pc] = c.opcode;
    debugger.snapshot.pc = c.pc;
    debugger.stepOverTarget = untouched;
    debugger.stepNextTarget = untouched;
    debugger.stopReasons = stop::stepIn;
    debugger.enabledChecks = stop::stepIn;

    c.command(*system);

    EXPECT_EQ(debugger.stopReasons, 0u);
    EXPECT_EQ(debugger.enabledChecks, c.checks);
    // The function pointer picks the target to check: stepNext rows check stepNextTarget, all
    // others stepOverTarget.
    const bool next = c.command == stepNext;
    EXPECT_EQ(next ? debugger.stepNextTarget : debugger.stepOverTarget, c.target);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Opcodes, StepTarget, ::testing::ValuesIn(targetCases),
                         [](const auto& param) { return std::string(param.param.name); });
// clang-format on

struct WordsCase {
    const char* name;
    void (*command)(Emulator&);
    std::uint32_t checks;
    std::uint32_t reasons;
};

// Starting from breakpoint|pcCompare enabled and breakpoint|enterInterrupt as reasons, every
// command but Break ends with stopReasons 0 and Run leaves no check enabled; Break sets
// manualBreak alone as the reason while enabling breakpoint and pcCompare.
const WordsCase wordsCases[] = {
    {"StepIn", stepIn, stop::stepIn, 0},
    {"StepOut", stepOut, stop::stepOut, 0},
    {"RunToCursor", runToCursor, stop::ranToCursor, 0},
    {"Run", runFree, 0, 0},
    {"Break", breakNow, stop::breakpoint | stop::pcCompare, stop::manualBreak},
};

class CommandWords : public DebuggerRig, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(CommandWords, ReplaceBothWords) {
    debugger.enabledChecks = stop::breakpoint | stop::pcCompare;
    debugger.stopReasons = stop::breakpoint | stop::enterInterrupt;
    GetParam().command(*system);
    EXPECT_EQ(debugger.enabledChecks, GetParam().checks);
    EXPECT_EQ(debugger.stopReasons, GetParam().reasons);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, CommandWords, ::testing::ValuesIn(wordsCases),
                         [](const auto& param) { return std::string(param.param.name); });
// clang-format on

// --- "Run until" and the Breaks window's fields --------------------------------------

struct FieldCase {
    const char* name;
    // Member pointer to the one BreaksFields text the row fills; every other field keeps its
    // default.
    std::string BreaksFields::*field;
    const char* text;
    unsigned (*read)(const Debugger&);
    unsigned expected;
};

// One reader per parsed setting, so a table row can name which value to check.
unsigned pcValue(const Debugger& d) { return d.breakSettings.pcValue; }
unsigned xValue(const Debugger& d) { return d.breakSettings.xValue; }
unsigned aValue(const Debugger& d) { return d.breakSettings.aValue; }
unsigned bValue(const Debugger& d) { return d.breakSettings.bValue; }
unsigned dValue(const Debugger& d) { return d.breakSettings.dValue; }
unsigned spValue(const Debugger& d) { return d.breakSettings.spValue; }
unsigned memoryAddress(const Debugger& d) { return d.breakSettings.memoryAddress; }
unsigned memoryValue(const Debugger& d) { return d.breakSettings.memoryValue; }
unsigned ccMask(const Debugger& d) { return d.breakSettings.ccMask; }
unsigned ccValue(const Debugger& d) { return d.breakSettings.ccValue; }
unsigned readLow(const Debugger& d) { return d.readRangeLow; }
unsigned readHigh(const Debugger& d) { return d.readRangeHigh; }
unsigned writeLow(const Debugger& d) { return d.writeRangeLow; }
unsigned writeHigh(const Debugger& d) { return d.writeRangeHigh; }

using F = BreaksFields;

// A leading $ means hex in either case, otherwise decimal; a lone $, a bad digit, a leading blank,
// an empty field or a value over 0xFFFF (70000) gives 0; byte-wide fields keep the low byte, so
// $1234 gives 0x34 and 511 gives 0xFF. CC text that is not a number is read letter by letter, case
// ignored, H I N Z V C setting 0x20 down to 0x01 and other characters skipped, so zap gives 0x04
// while $C is the number 0x0C.
const FieldCase fieldCases[] = {
    {"PcHex", &F::pc, "$4000", pcValue, 0x4000},
    {"PcDecimal", &F::pc, "16384", pcValue, 0x4000},
    {"PcDollarOnly", &F::pc, "$", pcValue, 0},
    {"PcBadDigit", &F::pc, "40x0", pcValue, 0},
    {"PcTooLarge", &F::pc, "70000", pcValue, 0},
    {"PcEmpty", &F::pc, "", pcValue, 0},
    {"XTop", &F::x, "$FFFF", xValue, 0xFFFF},
    {"AKeepsLowByte", &F::a, "$1234", aValue, 0x34},
    {"BKeepsLowByte", &F::b, "511", bValue, 0xFF},
    {"DLowerCaseHex", &F::d, "$abcd", dValue, 0xABCD},
    {"SLeadingBlank", &F::s, " 12", spValue, 0},
    {"MemoryAddress", &F::memoryAddress, "$4100", memoryAddress, 0x4100},
    {"MemoryValueKeepsLowByte", &F::memoryValue, "$1FF", memoryValue, 0xFF},
    {"CcHex", &F::ccMask, "$3F", ccMask, 0x3F},
    {"CcDecimal", &F::ccMask, "12", ccMask, 12},
    {"CcHexLetterIsANumber", &F::ccMask, "$C", ccMask, 0x0C},
    {"CcLetterC", &F::ccMask, "C", ccMask, 0x01},
    {"CcAllLettersLowerCase", &F::ccMask, "hinzvc", ccMask, 0x3F},
    {"CcAsShown", &F::ccValue, "..Z..C", ccValue, 0x05},
    {"CcOtherCharactersIgnored", &F::ccValue, "H.x-i", ccValue, 0x30},
    {"CcNumberKeepsLowByte", &F::ccValue, "$123", ccValue, 0x23},
    {"CcWordWithOneFlag", &F::ccValue, "zap", ccValue, 0x04},
    {"CcEmpty", &F::ccValue, "", ccValue, 0},
    {"ReadLow", &F::readLow, "$4000", readLow, 0x4000},
    {"ReadHighUnparsable", &F::readHigh, "bad", readHigh, 0},
    {"WriteLow", &F::writeLow, "$E000", writeLow, 0xE000},
    {"WriteHighDecimal", &F::writeHigh, "57344", writeHigh, 0xE000},
};

class RunUntilField : public DebuggerRig, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(RunUntilField, ReadsTheFieldByItsRule) {
    const FieldCase& c = GetParam();
    // Old values everywhere, so a field that gives 0 shows it.
    BreakSettings& s = debugger.breakSettings;
    // Sentinels: 0x7777 for the 16-bit settings and 0x77 for the byte-wide A, B, memory value and
    // CC fields.
    s = {0x7777, 0x7777, 0x77, 0x77, 0x7777, 0x7777, 0x7777, 0x77, 0x77, 0x77};
    debugger.readRangeLow = debugger.readRangeHigh = 0x7777;
    debugger.writeRangeLow = debugger.writeRangeHigh = 0x7777;
    BreaksFields fields;
    fields.*c.field = c.text;

    runUntil(*system, fields);

    // Parsing replaces the setting in every case, so text that fails to parse reads back as 0
    // rather than keeping 0x7777.
    EXPECT_EQ(c.read(debugger), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, RunUntilField, ::testing::ValuesIn(fieldCases),
                         [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(Fixture, RunUntilArmsTheTickedChecksAndClearsTheStop) {
    debugger.stopReasons = stop::breakpoint | stop::manualBreak;
    debugger.enabledChecks = stop::stepOut;
    BreaksFields fields;
    fields.tickedChecks = stop::breakpoint | stop::stepIn | stop::illegalOpcode | stop::writeRange;
    // runUntil copies the ticked set into both configuredChecks and enabledChecks and clears the
    // stop reasons, whatever they held before.
    runUntil(*system, fields);
    EXPECT_EQ(debugger.configuredChecks, fields.tickedChecks);
    EXPECT_EQ(debugger.enabledChecks, fields.tickedChecks);
    EXPECT_EQ(debugger.stopReasons, 0u);
}

TEST_F(Fixture, RunUntilArmsOnlyWhatACheckBoxCanArm) {
    BreaksFields fields;
    fields.tickedChecks = stop::breakpoint | stop::stepOver | stop::haltAndCatchFire | stop::stepOut;
    runUntil(*system, fields);
    // Only checks a Breaks check box can arm are kept: stepOver, haltAndCatchFire and stepOut are
    // dropped from both words, while the test above keeps stepIn, illegalOpcode and writeRange.
    EXPECT_EQ(debugger.configuredChecks, stop::breakpoint);
    EXPECT_EQ(debugger.enabledChecks, stop::breakpoint);
}

struct CcTextCase {
    std::uint8_t cc;
    const char* text;
};

class CcText : public ::testing::TestWithParam<CcTextCase> {};

TEST_P(CcText, PutsLettersInThePlacesOfSetBits) {
    // ccFieldText shows bits 5 to 0 as H I N Z V C or a dot each and drops bits 6 and 7, so 0xD2
    // reads .I..V.; reading the text back gives cc & 0x3F.
    EXPECT_EQ(ccFieldText(GetParam().cc), GetParam().text);
    EXPECT_EQ(ccFieldValue(GetParam().text), GetParam().cc & 0x3F);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, CcText,
                         ::testing::Values(CcTextCase{0x00, "......"}, CcTextCase{0xFF, "HINZVC"},
                                           CcTextCase{0x24, "H..Z.."}, CcTextCase{0x01, ".....C"},
                                           CcTextCase{0xD2, ".I..V."}));
// clang-format on

TEST_F(Fixture, FieldsShownOnOpeningReadBackUnchanged) {
    debugger.configuredChecks = stop::ccCompare | stop::memoryCompare;
    const BreakSettings shown{0x4001, 0xBEEF, 0x0A, 0xB0, 0x0AB0, 0x4EF0, 0x4100, 0x5A, 0x2C, 0x24};
    debugger.breakSettings = shown;
    debugger.readRangeLow = 0x1234;

    const BreaksFields fields = breaksFieldsOnOpening(debugger);
    // Ticked boxes mirror configuredChecks; numbers are shown as $ and lower-case hex, four digits
    // for 16-bit settings and two for bytes, CC settings as letters (0x2C as H.NZ..), and the
    // range fields stay empty even though readRangeLow is set.
    EXPECT_EQ(fields.tickedChecks, stop::ccCompare | stop::memoryCompare);
    EXPECT_EQ(fields.pc, "$4001");
    EXPECT_EQ(fields.x, "$beef");
    EXPECT_EQ(fields.a, "$0a");
    EXPECT_EQ(fields.memoryValue, "$5a");
    EXPECT_EQ(fields.ccMask, "H.NZ..");
    EXPECT_EQ(fields.ccValue, "H..Z..");
    EXPECT_EQ(fields.readLow, "");
    EXPECT_EQ(fields.writeHigh, "");

    debugger.breakSettings = {};
    // Clearing the settings first means every value below had to come back from parsing the shown
    // text.
    runUntil(*system, fields);
    const BreakSettings& read = debugger.breakSettings;
    EXPECT_EQ(read.pcValue, shown.pcValue);
    EXPECT_EQ(read.xValue, shown.xValue);
    EXPECT_EQ(read.aValue, shown.aValue);
    EXPECT_EQ(read.bValue, shown.bValue);
    EXPECT_EQ(read.dValue, shown.dValue);
    EXPECT_EQ(read.spValue, shown.spValue);
    EXPECT_EQ(read.memoryAddress, shown.memoryAddress);
    EXPECT_EQ(read.memoryValue, shown.memoryValue);
    EXPECT_EQ(read.ccMask, shown.ccMask);
    EXPECT_EQ(read.ccValue, shown.ccValue);
}

TEST_F(Fixture, ReasonListHasEveryReasonInBitOrderWithItsDetail) {
    // 0x3FFFFF sets the low 22 bits, one per reason; detail lines follow their reasons as stored,
    // format characters and newline included, and the memory compare detail is built from
    // memoryAddress and memoryValue.
    debugger.stopReasons = 0x3FFFFF;
    debugger.questionableReadDetail = "??Read from $bffe";
    debugger.questionableWriteDetail = "??Write 01 to $e000";
    debugger.interruptDetail = "Interrupt M6800#%d take OCI\n";
    debugger.breakSettings.memoryAddress = 0x00FF;
    debugger.breakSettings.memoryValue = 0x07;
    debugger.readRangeDetail = "Read from $4000";
    debugger.writeRangeDetail = "Write to $4001";

    EXPECT_EQ(stopReasonLines(debugger), (Lines{"Hit breakpoint",
                                                "PC compare",
                                                "X compare",
                                                "A compare",
                                                "B compare",
                                                "D compare",
                                                "CC compare",
                                                "S compare",
                                                "Questionable mem read",
                                                "??Read from $bffe",
                                                "Questionable mem write",
                                                "??Write 01 to $e000",
                                                "Enter interrupt",
                                                "Interrupt M6800#%d take OCI\n",
                                                "Memory compare",
                                                "Memory at $00ff = $07",
                                                "Step in",
                                                "Step over",
                                                "Manual break",
                                                "Ran to LST cursor",
                                                "Illegal opcode",
                                                "T Opcode Halt Catch Fire",
                                                "Step out",
                                                "Step next",
                                                "Read range",
                                                "Read from $4000",
                                                "Write range",
                                                "Write to $4001"}));
}

TEST_F(Fixture, NoReasonsNoLines) { EXPECT_TRUE(stopReasonLines(debugger).empty()); }

struct AddCase {
    const char* text;
    std::int32_t added;  // -1: nothing added
};

class AddField : public DebuggerRig, public ::testing::WithParamInterface<AddCase> {};

TEST_P(AddField, AddsOnlyAnAddressThatParses) {
    // Only text that parses to an address from 0 to 0xFFFF adds a breakpoint, which lands in
    // slots[0] of the empty list; anything else leaves count at 0.
    addBreakpointFromField(debugger, GetParam().text);
    // The fifteen-character 000000000016384 is accepted but the sixteen-character 0000000000016384
    // is not, so the limit falls on the number of characters, not the value; $10000 is one past
    // 0xFFFF.
    if (GetParam().added < 0) {
        EXPECT_EQ(debugger.breakpoints.count, 0);
    } else {
        EXPECT_EQ(debugger.breakpoints.count, 1);
        EXPECT_EQ(debugger.breakpoints.slots[0], GetParam().added);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, AddField,
                         ::testing::Values(AddCase{"$4000", 0x4000}, AddCase{"16384", 0x4000},
                                           AddCase{"000000000016384", 0x4000},
                                           AddCase{"0000000000016384", -1}, AddCase{"", -1},
                                           AddCase{"$10000", -1}, AddCase{"zz", -1}));
// clang-format on

TEST_F(Fixture, BreakpointLinesFollowListOrder) {
    debugger.breakpoints.add(0x4000);
    debugger.breakpoints.add(0x00FF);
    debugger.breakpoints.add(0xE000);
    debugger.breakpoints.remove(0x4000);
    // After removing the first-added 0x4000, the other two keep their insertion order, each shown
    // as $ and four lower-case hex digits.
    EXPECT_EQ(breakpointLines(debugger), (Lines{"$00ff", "$e000"}));
}

}  // namespace
}  // namespace quillon
