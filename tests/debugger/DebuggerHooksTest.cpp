/*
 * Checks the debugger's stop tests against a freshly reset emulator supplied by DebuggerRig. The
 * tests cover the history ring and init, the checks afterInstruction runs on the newest history
 * entry, and the read and write watch hooks reached through the memory bus. They also cover the
 * interrupt, halt-and-catch-fire and manual-break hooks, and the breakpoint list. Table-driven
 * cases arm a set of bits in enabledChecks, arrange the state, fire one hook, and compare
 * stopReasons and the detail strings. In every case enabledChecks says which tests may run, and
 * stopReasons collects the ones that hit.
 */
#include "DebuggerRig.h"
#include "system/Stepping.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillon {
namespace {

using Fixture = DebuggerRig;
using Lines = std::vector<std::string>;

TEST_F(Fixture, HistoryAfterStartUpHoldsOnlyNeverWrittenEntries) {
    const HistoryRing& ring = debugger.history;
    EXPECT_EQ(ring.count, 0u);
    // The ring has a fixed size of 24000 entries. Every word of a slot that was never written is
    // expected to read as all ones, not zero.
    ASSERT_EQ(ring.entries.size(), 24000u);
    for (const HistoryEntry& entry : ring.entries) {
        for (std::uint32_t word :
             {entry.pcBefore, entry.codeBytes, entry.pcAfter, entry.d, entry.x, entry.sp, entry.cc})
            ASSERT_EQ(word, 0xFFFFFFFFu);
    }
}

TEST_F(Fixture, InitRestoresTheStartUpState) {
    // Each field is given a value other than its start-up value, so that init visibly resets every
    // one of them.
    debugger.stopReasons = stop::stepIn;
    debugger.enabledChecks = stop::pcCompare;
    debugger.openWindowCount = 2;
    debugger.configuredChecks = stop::breakpoint;
    debugger.breakpoints.add(0x4000);
    debugger.lstCursorTarget = 0x4000;
    debugger.history.entries[5].pcAfter = 0x1234;
    debugger.history.count = 6;

    debugger.init();

    EXPECT_EQ(debugger.stopReasons, 0u);
    EXPECT_EQ(debugger.enabledChecks, 0u);
    EXPECT_EQ(debugger.openWindowCount, 0);
    EXPECT_EQ(debugger.configuredChecks, 0u);
    EXPECT_EQ(debugger.breakpoints.count, 0);
    EXPECT_EQ(debugger.breakpoints.slots[0], -1);
    // -10 is the start-up value of the cursor target. A cursor hit puts it back to the same value.
    EXPECT_EQ(debugger.lstCursorTarget, -10);
    EXPECT_EQ(debugger.history.count, 0u);
    // init must also refill the entries with all ones, not only clear the count.
    EXPECT_EQ(debugger.history.entries[5].pcAfter, 0xFFFFFFFFu);
}

// --- The tests after each instruction, against a hand-written newest entry -----------

struct AfterCase {
    // Becomes the parameterised test's name suffix through the name generator below.
    const char* name;
    // Copied into enabledChecks after arrange has run, so it is the only set of armed bits.
    std::uint32_t armed;
    void (*arrange)(Emulator&);
    // The exact stopReasons mask afterwards. Zero means no test should have hit.
    std::uint32_t expected;
};

// The newest entry: a NOP at $4000 leaving D=$1234, X=$5678, S=$4EF0, CC=$C4.
HistoryEntry newestEntry(std::uint8_t opcode = 0x01, std::uint32_t sp = 0x4EF0) {
    // codeBytes puts the opcode in the low byte, so a NOP gives (0xAB3412 << 8) | 0x01 =
    // 0xAB341201. D=$1234 means A=$12 and B=$34, which the A and B cases rely on.
    return {0x4000, (0xAB3412u << 8) | opcode, 0x4001, 0x1234, 0x5678, sp, 0xC4};
}

void setNewest(Emulator& system, const HistoryEntry& entry) {
    // With history.count at zero, the newest entry is taken from the slot before zero, wrapping to
    // the last slot of the ring.
    system.debugger.history.entries[HistoryRing::capacity - 1] = entry;
}

const AfterCase afterCases[] = {
    {"BreakpointAtPcAfter", stop::breakpoint,
     [](Emulator& s) {
         // The first breakpoint does not match. Only the second one, at pcAfter $4001, should hit,
         // so the whole list must be searched.
         s.debugger.breakpoints.add(0x3000);
         s.debugger.breakpoints.add(0x4001);
     },
     stop::breakpoint},
    {"BreakpointAtPcBefore", stop::breakpoint, [](Emulator& s) { s.debugger.breakpoints.add(0x4000); }, 0},
    {"PcHit", stop::pcCompare, [](Emulator& s) { s.debugger.breakSettings.pcValue = 0x4001; }, stop::pcCompare},
    {"PcMiss", stop::pcCompare, [](Emulator& s) { s.debugger.breakSettings.pcValue = 0x4000; }, 0},
    {"XHit", stop::xCompare, [](Emulator& s) { s.debugger.breakSettings.xValue = 0x5678; }, stop::xCompare},
    {"XMiss", stop::xCompare, [](Emulator& s) { s.debugger.breakSettings.xValue = 0x1234; }, 0},
    {"AHit", stop::aCompare, [](Emulator& s) { s.debugger.breakSettings.aValue = 0x12; }, stop::aCompare},
    {"AMissOnB", stop::aCompare, [](Emulator& s) { s.debugger.breakSettings.aValue = 0x34; }, 0},
    {"BHit", stop::bCompare, [](Emulator& s) { s.debugger.breakSettings.bValue = 0x34; }, stop::bCompare},
    {"BMissOnA", stop::bCompare, [](Emulator& s) { s.debugger.breakSettings.bValue = 0x12; }, 0},
    {"DHit", stop::dCompare, [](Emulator& s) { s.debugger.breakSettings.dValue = 0x1234; }, stop::dCompare},
    {"DMissSwapped", stop::dCompare, [](Emulator& s) { s.debugger.breakSettings.dValue = 0x3412; }, 0},
    {"CcMaskedHit", stop::ccCompare,
     [](Emulator& s) {
         // CC is $C4, and $C4 & $0C = $04, which equals ccValue, so the masked compare hits. In
         // the next case ccValue is $0C, which differs from $04, so it misses.
         s.debugger.breakSettings.ccMask = 0x0C;
         s.debugger.breakSettings.ccValue = 0x04;
     },
     stop::ccCompare},
    {"CcMaskedMiss", stop::ccCompare,
     [](Emulator& s) {
         s.debugger.breakSettings.ccMask = 0x0C;
         s.debugger.breakSettings.ccValue = 0x0C;
     },
     0},
    {"CcEmptyMaskAlwaysHits", stop::ccCompare, [](Emulator&) {}, stop::ccCompare},
    {"SHit", stop::sCompare, [](Emulator& s) { s.debugger.breakSettings.spValue = 0x4EF0; }, stop::sCompare},
    {"SMiss", stop::sCompare, [](Emulator& s) { s.debugger.breakSettings.spValue = 0x4EF1; }, 0},
    {"MemoryHit", stop::memoryCompare,
     [](Emulator& s) {
         // The byte is written straight into the image, so the compare reads that byte with no bus
         // access.
         s.machine.memoryImage[0x4100] = 0x5A;
         s.debugger.breakSettings.memoryAddress = 0x4100;
         s.debugger.breakSettings.memoryValue = 0x5A;
     },
     stop::memoryCompare},
    {"MemoryMiss", stop::memoryCompare,
     [](Emulator& s) {
         s.machine.memoryImage[0x4100] = 0x5A;
         s.debugger.breakSettings.memoryAddress = 0x4100;
         s.debugger.breakSettings.memoryValue = 0x5B;
     },
     0},
    // $5100 reads as $4100 through the map, but the compare looks at the image itself.
    {"MemoryReadsTheImageNotTheMap", stop::memoryCompare,
     [](Emulator& s) {
         s.machine.memoryImage[0x4100] = 0x5A;
         s.debugger.breakSettings.memoryAddress = 0x5100;
         s.debugger.breakSettings.memoryValue = 0x5A;
     },
     0},
    {"StepInAlwaysHits", stop::stepIn, [](Emulator&) {}, stop::stepIn},
    {"StepOverHit", stop::stepOver, [](Emulator& s) { s.debugger.stepOverTarget = 0x4001; }, stop::stepOver},
    {"StepOverMiss", stop::stepOver, [](Emulator& s) { s.debugger.stepOverTarget = 0x4003; }, 0},
    {"CursorHit", stop::ranToCursor, [](Emulator& s) { s.debugger.lstCursorTarget = 0x4001; }, stop::ranToCursor},
    {"NoCursorTarget", stop::ranToCursor, [](Emulator&) {}, 0},
    {"IllegalXgdx", stop::illegalOpcode, [](Emulator& s) { setNewest(s, newestEntry(0x18)); }, stop::illegalOpcode},
    {"StoreImmediateIsLegal", stop::illegalOpcode, [](Emulator& s) { setNewest(s, newestEntry(0x87)); }, 0},
    {"RtsAboveSavedStack", stop::stepOut,
     [](Emulator& s) {
         // RTS leaves S at $4EF2, above the saved $4EF0, so step-out hits. With S equal to the
         // saved value it misses, and a non-return opcode misses even when S is higher.
         setNewest(s, newestEntry(0x39, 0x4EF2));
         s.debugger.stepOutStack = 0x4EF0;
     },
     stop::stepOut},
    {"RtiAboveSavedStack", stop::stepOut,
     [](Emulator& s) {
         setNewest(s, newestEntry(0x3B, 0x4EF7));
         s.debugger.stepOutStack = 0x4EF0;
     },
     stop::stepOut},
    {"RtsAtSavedStack", stop::stepOut,
     [](Emulator& s) {
         setNewest(s, newestEntry(0x39, 0x4EF0));
         s.debugger.stepOutStack = 0x4EF0;
     },
     0},
    {"NonReturnAboveSavedStack", stop::stepOut,
     [](Emulator& s) {
         setNewest(s, newestEntry(0x31, 0x4EF2));
         s.debugger.stepOutStack = 0x4EF0;
     },
     0},
    {"StepNextHit", stop::stepNext, [](Emulator& s) { s.debugger.stepNextTarget = 0x4001; }, stop::stepNext},
    {"StepNextMiss", stop::stepNext, [](Emulator& s) { s.debugger.stepNextTarget = 0x4000; }, 0},
    // A condition that would hold counts only while its bit is armed.
    {"UnarmedConditionIgnored", stop::stepOver,
     [](Emulator& s) {
         // pcValue would match pcAfter, but only stepOver is armed and its target $4003 misses, so
         // no reason is added.
         s.debugger.breakSettings.pcValue = 0x4001;
         s.debugger.stepOverTarget = 0x4003;
     },
     0},
    {"HookOnlyBitsTestNothing", stop::questionableRead | stop::writeRange | stop::enterInterrupt, [](Emulator&) {}, 0},
};

// Each AfterCase runs on its own freshly built rig.
class AfterInstruction : public DebuggerRig, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(AfterInstruction, TestsTheNewestEntry) {
    const AfterCase& c = GetParam();
    // The newest entry sits at the end of the ring; a decoy at the start would hit
    // almost everything if the wrong entry were read.
    debugger.history.count = 0;
    // The newest entry must be in place before arrange, because some cases overwrite it with a
    // different opcode or S.
    setNewest(*system, newestEntry());
    // The decoy has an opcode the illegal case flags, PC $3000 and S $FFFF. Reading slot 0 instead
    // of the newest slot would turn misses into hits.
    debugger.history.entries[0] = {0x3000, 0x18, 0x3000, 0, 0, 0xFFFF, 0};
    // A baseline memory watch. The cases that arm memoryCompare replace it.
    debugger.breakSettings.memoryAddress = 0x4FFF;
    debugger.breakSettings.memoryValue = 0xEE;
    c.arrange(*system);
    debugger.enabledChecks = c.armed;

    debugger.afterInstruction();

    EXPECT_EQ(debugger.stopReasons, c.expected);
    // afterInstruction must leave the armed bits untouched, whether or not a test hit.
    EXPECT_EQ(debugger.enabledChecks, c.armed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Conditions, AfterInstruction, ::testing::ValuesIn(afterCases),
                         [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(Fixture, CursorHitForgetsTheTargetAndAMissKeepsIt) {
    setNewest(*system, newestEntry());
    debugger.history.count = 0;
    debugger.enabledChecks = stop::ranToCursor;
    // $4002 is not pcAfter ($4001), so the first call misses and must leave the target set.
    debugger.lstCursorTarget = 0x4002;
    debugger.afterInstruction();
    EXPECT_EQ(debugger.lstCursorTarget, 0x4002);
    debugger.lstCursorTarget = 0x4001;
    debugger.afterInstruction();
    // The hit clears the target back to its start-up value, so the next instruction cannot hit it
    // again.
    EXPECT_EQ(debugger.lstCursorTarget, -10);
}

TEST_F(Fixture, AfterInstructionOnlyAddsReasons) {
    setNewest(*system, newestEntry());
    debugger.history.count = 0;
    // A reason already present must survive. The call only ORs in stepIn and pcCompare.
    debugger.stopReasons = stop::writeRange;
    debugger.enabledChecks = stop::stepIn | stop::pcCompare;
    debugger.breakSettings.pcValue = 0x4001;
    debugger.afterInstruction();
    EXPECT_EQ(debugger.stopReasons, stop::writeRange | stop::pcCompare | stop::stepIn);
}

// --- Memory watch hooks --------------------------------------------------------------

struct HookCase {
    const char* name;
    std::uint32_t armed;
    // Selects writeByte with value $5A, or readByte.
    bool write;
    std::uint16_t address;
    std::uint32_t expected;
    // All four detail strings are joined for the check, so at most one of them may be non-empty
    // per case.
    const char* detail;  // the detail text the hit leaves, "" for none
};

// Read range $4010-$401F, write range $E000-$E0FF; the machine is the standard MC-10.
const HookCase hookCases[] = {
    {"ReadRangeLowEdge", stop::readRange, false, 0x4010, stop::readRange, "Read from $4010"},
    {"ReadRangeHighEdge", stop::readRange, false, 0x401F, stop::readRange, "Read from $401f"},
    {"ReadBelowRange", stop::readRange, false, 0x400F, 0, ""},
    {"ReadAboveRange", stop::readRange, false, 0x4020, 0, ""},
    {"QuestionableReadOfPortImage", stop::questionableRead, false, 0xBFFE, stop::questionableRead, "??Read from $bffe"},
    {"ReadOfThePortItself", stop::questionableRead, false, 0xBFFF, 0, ""},
    {"QuestionableReadOfRamImage", stop::questionableRead, false, 0x5000, stop::questionableRead, "??Read from $5000"},
    {"QuestionableReadOfRomImage", stop::questionableRead, false, 0xC000, stop::questionableRead, "??Read from $c000"},
    {"QuestionableReadOfUnmapped", stop::questionableRead, false, 0x0100, stop::questionableRead, "??Read from $0100"},
    {"ReadOfRom", stop::questionableRead, false, 0xE000, 0, ""},
    {"ReadOfRam", stop::questionableRead, false, 0x4010, 0, ""},
    {"ReadOfChipRegister", stop::questionableRead, false, 0x0002, 0, ""},
    {"ReadHooksIgnoreWrites", stop::readRange | stop::questionableRead, true, 0x4010, 0, ""},
    {"WriteRangeHit", stop::writeRange, true, 0xE0FF, stop::writeRange, "Write to $e0ff"},
    {"WriteAboveRange", stop::writeRange, true, 0xE100, 0, ""},
    {"QuestionableWriteToRom", stop::questionableWrite, true, 0xE100, stop::questionableWrite, "??Write 5a to $e100"},
    {"QuestionableWriteToRamImage", stop::questionableWrite, true, 0x6000, stop::questionableWrite,
     "??Write 5a to $6000"},
    {"QuestionableWriteToPortImage", stop::questionableWrite, true, 0xBF00, stop::questionableWrite,
     "??Write 5a to $bf00"},
    {"WriteToThePortItself", stop::questionableWrite, true, 0xBFFF, 0, ""},
    {"WriteToRam", stop::questionableWrite, true, 0x4010, 0, ""},
    {"WriteHooksIgnoreReads", stop::writeRange | stop::questionableWrite, false, 0xE010, 0, ""},
    // Each test inside a hook checks its own bit.
    {"RangeArmedAloneOnQuestionable", stop::readRange, false, 0x5000, 0, ""},
    {"QuestionableArmedAloneInRange", stop::questionableWrite, true, 0xE010, stop::questionableWrite,
     "??Write 5a to $e010"},
};

class MemoryHook : public DebuggerRig, public ::testing::WithParamInterface<HookCase> {};

TEST_P(MemoryHook, AddsItsReasonAndDetail) {
    const HookCase& c = GetParam();
    // Both ranges are inclusive. The high-edge cases hit exactly on $401F and $E0FF.
    debugger.readRangeLow = 0x4010;
    debugger.readRangeHigh = 0x401F;
    debugger.writeRangeLow = 0xE000;
    debugger.writeRangeHigh = 0xE0FF;
    debugger.enabledChecks = c.armed;
    // The access goes through the bus, which is what runs the watch hooks.
    if (c.write) system->memory.writeByte(c.address, 0x5A);
    else system->memory.readByte(c.address);

    EXPECT_EQ(debugger.stopReasons, c.expected);
    // Hex digits in the details come out lower case, as in "$401f".
    const std::string details = debugger.readRangeDetail + debugger.questionableReadDetail + debugger.writeRangeDetail +
                                debugger.questionableWriteDetail;
    EXPECT_EQ(details, c.detail);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Accesses, MemoryHook, ::testing::ValuesIn(hookCases),
                         [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(Fixture, WriteRangeAndQuestionableWriteOnOneAccessGiveBothReasonsAndDetails) {
    debugger.writeRangeLow = 0xE000;
    debugger.writeRangeHigh = 0xE0FF;
    debugger.enabledChecks = stop::writeRange | stop::questionableWrite;
    // Saving the ROM byte lets the test prove the write did not change it.
    const std::uint8_t romByte = system->machine.memoryImage[0xE010];

    // XOR with $FF makes the written value always differ from the stored byte, so an unchanged
    // image shows the write was dropped.
    system->memory.writeByte(0xE010, static_cast<std::uint8_t>(romByte ^ 0xFF));

    EXPECT_EQ(debugger.stopReasons, stop::questionableWrite | stop::writeRange);
    EXPECT_EQ(system->machine.memoryImage[0xE010], romByte);
    char expectedQuestionable[32];
    std::snprintf(expectedQuestionable, sizeof expectedQuestionable, "??Write %02x to $e010",
                  static_cast<unsigned>(romByte ^ 0xFF));
    // The questionable-write reason and its detail come before the write-range pair in the listed
    // lines.
    EXPECT_EQ(stopReasonLines(debugger),
              (Lines{"Questionable mem write", expectedQuestionable, "Write range", "Write to $e010"}));
}

TEST_F(Fixture, EmptyRangeNeverHits) {
    // Low above high makes an empty range. No address, including $0000 and $FFFF, may hit.
    debugger.readRangeLow = 0x4011;
    debugger.readRangeHigh = 0x4010;
    debugger.writeRangeLow = 0x4011;
    debugger.writeRangeHigh = 0x4010;
    debugger.enabledChecks = stop::readRange | stop::writeRange;
    constexpr std::uint16_t addresses[] = {0x4010, 0x4011, 0x0000, 0xFFFF};
    for (std::uint16_t address : addresses) {
        system->memory.readByte(address);
        system->memory.writeByte(address, 0);
    }
    EXPECT_EQ(debugger.stopReasons, 0u);
}

TEST_F(Fixture, HooksLetTheAccessGoAhead) {
    debugger.writeRangeLow = 0x0000;
    debugger.writeRangeHigh = 0xFFFF;
    debugger.readRangeLow = 0x0000;
    debugger.readRangeHigh = 0xFFFF;
    debugger.enabledChecks = stop::readRange | stop::writeRange | stop::questionableRead | stop::questionableWrite;
    // Every hook is armed, yet the write must still reach memory and the read must still return
    // the byte.
    system->memory.writeByte(0x6123, 0x77);  // the read-write image of $4123
    EXPECT_EQ(system->machine.memoryImage[0x4123], 0x77);
    EXPECT_EQ(system->memory.readByte(0x5123), 0x77);  // the read-only image
    EXPECT_EQ(debugger.stopReasons,
              stop::readRange | stop::writeRange | stop::questionableRead | stop::questionableWrite);
}

TEST_F(Fixture, PeekPassesNoHook) {
    debugger.readRangeLow = 0x0000;
    debugger.readRangeHigh = 0xFFFF;
    debugger.enabledChecks = stop::readRange | stop::questionableRead;
    // peekByte reads without going through the hooks, so the debugger's own reads set no reason.
    system->memory.peekByte(0x5000);
    EXPECT_EQ(debugger.stopReasons, 0u);
}

TEST_F(Fixture, QuestionableWriteArmedByRunUntilStopsOnARomWrite) {
    // LDAA #$55; STAA $E000; INCB; BRA *
    load(0x4000, {0x86, 0x55, 0xB7, 0xE0, 0x00, 0x5C, 0x20, 0xFE});
    // The ROM byte is saved before running so the test can show the store left it unchanged.
    const std::uint8_t romByte = system->machine.memoryImage[0xE000];
    startAt(0x4000);
    BreaksFields fields;
    fields.tickedChecks = stop::questionableWrite;
    // runUntil takes the ticked boxes in fields and arms them, here only the questionable-write
    // test.
    runUntil(*system, fields);

    run();

    // STAA ends at $4005. The stop comes right after the store, so INCB never runs and B stays
    // zero.
    EXPECT_EQ(cpu.pc, 0x4005);
    EXPECT_EQ(cpu.b(), 0);
    EXPECT_EQ(system->machine.memoryImage[0xE000], romByte);
    EXPECT_EQ(stopReasonLines(debugger), (Lines{"Questionable mem write", "??Write 55 to $e000"}));
}

// --- Interrupts, halt and catch fire, manual break --------------------------------------

struct InterruptCase {
    const char* logText;
    const char* detail;
};

class InterruptHook : public DebuggerRig, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(InterruptHook, KeepsTheLogTextVerbatim) {
    debugger.stopReasons = stop::stepIn;
    // The text is copied with its format specifiers left unfilled and "Interrupt " put in front. A
    // null text gives "Interrupt -".
    debugger.onInterruptTaken(GetParam().logText);
    // The interrupt bit is ORed onto the reason already present.
    EXPECT_EQ(debugger.stopReasons, stop::stepIn | stop::enterInterrupt);
    EXPECT_EQ(debugger.interruptDetail, GetParam().detail);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, InterruptHook,
                         ::testing::Values(InterruptCase{"M6800#%d take IRQ1\n", "Interrupt M6800#%d take IRQ1\n"},
                                           InterruptCase{"M6800#%d take TOI\n", "Interrupt M6800#%d take TOI\n"},
                                           InterruptCase{nullptr, "Interrupt -"}));
// clang-format on

TEST_F(Fixture, HaltAndCatchFireStopsUntilAReset) {
    load(0x4000, {0x4C, 0x4E, 0x4C, 0x20, 0xFE});  // INCA; HCF; INCA; BRA *
    startAt(0x4000);
    cpu.setA(0);

    // INCA runs, then HCF at $4001 stops the run with PC at $4002 and A = 1.
    EXPECT_GT(run(), 0);
    EXPECT_EQ(cpu.pc, 0x4002);
    EXPECT_EQ(cpu.a(), 1);
    EXPECT_EQ(debugger.stopReasons, stop::haltAndCatchFire);
    // HCF also arms its own bit, so a halted machine stays stopped.
    EXPECT_EQ(debugger.enabledChecks, stop::haltAndCatchFire);
    EXPECT_EQ(stopReasonLines(debugger), Lines{"T Opcode Halt Catch Fire"});
    // While halted, a run executes no cycles and A does not change.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(cpu.a(), 1);

    // The soft reset clears the bits, so running resumes.
    softReset(*system);

    EXPECT_EQ(debugger.stopReasons, 0u);
    EXPECT_EQ(debugger.enabledChecks, 0u);
    EXPECT_GT(run(), 0);
}

TEST_F(Fixture, ResetLiftsOnlyTheHaltAndCatchFireBits) {
    load(0x4000, {0x01, 0x01, 0x01});
    startAt(0x4000);
    // Stepping one instruction records the entry at $4000 that the reset must keep.
    stepIn(*system);
    run();
    const std::uint32_t historyCount = debugger.history.count;
    debugger.breakpoints.add(0x4000);
    debugger.configuredChecks = stop::breakpoint;
    debugger.breakSettings.pcValue = 0x1234;
    debugger.stepOutStack = 0x4EF0;
    debugger.stopReasons = stop::manualBreak | stop::haltAndCatchFire;
    debugger.enabledChecks = stop::stepOut | stop::haltAndCatchFire;

    // The hard reset removes only the HCF bits. History, breakpoints, settings and the saved
    // step-out stack stay as they were.
    hardReset(*system);

    EXPECT_EQ(debugger.stopReasons, stop::manualBreak);
    EXPECT_EQ(debugger.enabledChecks, stop::stepOut);
    EXPECT_EQ(debugger.history.count, historyCount);
    EXPECT_EQ(debugger.history.newest().pcBefore, 0x4000u);
    EXPECT_TRUE(debugger.breakpoints.contains(0x4000));
    EXPECT_EQ(debugger.configuredChecks, stop::breakpoint);
    EXPECT_EQ(debugger.breakSettings.pcValue, 0x1234);
    EXPECT_EQ(debugger.stepOutStack, 0x4EF0);
}

TEST_F(Fixture, ManualBreakPressedTwiceResumesWithTheSameChecks) {
    // BRA $FD at $4001 ends at $4003, and $4003 - 3 = $4000, so the loop never stops on its own.
    load(0x4000, {0x4C, 0x20, 0xFD});  // INCA; BRA back to it
    startAt(0x4000);
    BreaksFields fields;
    fields.tickedChecks = stop::pcCompare | stop::sCompare;
    // PC $1234 and S $0000 are never reached by this loop, so the run goes on until the manual
    // break.
    fields.pc = "$1234";
    fields.s = "$0000";
    runUntil(*system, fields);
    EXPECT_GT(run(), 0);

    debugger.toggleManualBreak();
    EXPECT_EQ(debugger.stopReasons, stop::manualBreak);
    // While the manual break is set, a run executes no cycles.
    EXPECT_EQ(run(), 0);

    debugger.toggleManualBreak();
    EXPECT_EQ(debugger.stopReasons, 0u);
    // The second press clears the reason and restores the checks that were armed before, not an
    // empty set.
    EXPECT_EQ(debugger.enabledChecks, stop::pcCompare | stop::sCompare);
    const std::uint8_t before = cpu.a();
    EXPECT_GT(run(), 0);
    EXPECT_NE(cpu.a(), before);
}

TEST_F(Fixture, ManualBreakOnAStoppedMachineOnlyAddsAndRemovesItsBit) {
    // On a machine already stopped, the toggle only ORs its bit in and later takes it out. The
    // breakpoint reason and checks are left alone.
    debugger.stopReasons = stop::breakpoint;
    debugger.enabledChecks = stop::breakpoint;
    debugger.toggleManualBreak();
    EXPECT_EQ(debugger.stopReasons, stop::breakpoint | stop::manualBreak);
    debugger.toggleManualBreak();
    EXPECT_EQ(debugger.stopReasons, stop::breakpoint);
    EXPECT_EQ(debugger.enabledChecks, stop::breakpoint);
}

TEST_F(Fixture, RefreshTakesTheCpuRegisters) {
    cpu.d = 0x1234;
    cpu.x = 0x5678;
    cpu.sp = 0x4EF0;
    cpu.pc = 0x4321;
    cpu.cc = 0xD5;
    // The refresh copies the registers into the snapshot and splits D into A = $12 and B = $34.
    refreshDebugWindows(*system);
    const RegisterSnapshot& s = debugger.snapshot;
    EXPECT_EQ(s.a, 0x12);
    EXPECT_EQ(s.b, 0x34);
    EXPECT_EQ(s.d, 0x1234);
    EXPECT_EQ(s.x, 0x5678);
    EXPECT_EQ(s.sp, 0x4EF0);
    EXPECT_EQ(s.pc, 0x4321);
    EXPECT_EQ(s.cc, 0xD5);
}

// --- Breakpoint list -------------------------------------------------------------------

std::vector<std::int32_t> usedSlots(const BreakpointList& list) {
    // Copies only the first count slots. Later slots are checked separately against the -1 empty
    // marker.
    return {list.slots.begin(), list.slots.begin() + list.count};
}

TEST(BreakpointListTest, HoldsAtMost31) {
    BreakpointList list;
    // The addresses are 0, $100, and so on up to $1E00 (30 × $100), which fills all 31 slots.
    for (std::int32_t i = 0; i < 31; ++i) list.add(0x100 * i);
    // A 32nd add on a full list is ignored, and so is the toggle below. slots[31] still holds the
    // -1 marker, so the array is longer than the usable count.
    list.add(0xFFFF);
    EXPECT_EQ(list.count, 31);
    EXPECT_FALSE(list.contains(0xFFFF));
    EXPECT_EQ(list.slots[30], 0x1E00);
    EXPECT_EQ(list.slots[31], -1);
    list.toggle(0xFFFF);
    EXPECT_EQ(list.count, 31);
}

TEST(BreakpointListTest, KeepsInsertionOrderWithoutDuplicates) {
    BreakpointList list;
    // Repeated adds are ignored and the first order is kept, so the three unique addresses remain.
    for (std::int32_t address : {0x4000, 0x1000, 0x4000, 0xE000, 0x1000}) list.add(address);
    EXPECT_EQ(usedSlots(list), (std::vector<std::int32_t>{0x4000, 0x1000, 0xE000}));
    EXPECT_EQ(list.slots[3], -1);
}

TEST(BreakpointListTest, RemovalShiftsLaterEntriesDown) {
    BreakpointList list;
    for (std::int32_t address : {10, 20, 30, 40}) list.add(address);
    // Removal closes the gap and puts -1 in the freed last slot. Removing an absent address
    // changes nothing.
    list.remove(20);
    EXPECT_EQ(usedSlots(list), (std::vector<std::int32_t>{10, 30, 40}));
    EXPECT_EQ(list.slots[3], -1);
    list.remove(99);
    EXPECT_EQ(usedSlots(list), (std::vector<std::int32_t>{10, 30, 40}));
    list.remove(40);
    list.remove(10);
    EXPECT_EQ(usedSlots(list), (std::vector<std::int32_t>{30}));
    EXPECT_EQ(list.slots[1], -1);
}

TEST(BreakpointListTest, RemovingFromAFullListFreesASlot) {
    BreakpointList list;
    for (std::int32_t i = 0; i < 31; ++i) list.add(i);
    // Removing the first entry shifts the 30 others down, and the freed slot 30 can take a new
    // address.
    list.remove(0);
    EXPECT_EQ(list.count, 30);
    EXPECT_EQ(list.slots[0], 1);
    EXPECT_EQ(list.slots[29], 30);
    EXPECT_EQ(list.slots[30], -1);
    list.add(100);
    EXPECT_EQ(list.slots[30], 100);
}

struct ToggleCase {
    std::int32_t address;
    bool accepted;
};

class BreakpointToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(BreakpointToggle, AddsThenRemovesOnlyMachineAddresses) {
    BreakpointList list;
    list.add(0x4000);
    // Toggling adds an address only in the range 0..$FFFF, and toggling again removes it. -1 and
    // $10000 are refused, so the list keeps only $4000.
    list.toggle(GetParam().address);
    EXPECT_EQ(list.contains(GetParam().address), GetParam().accepted);
    EXPECT_EQ(list.count, GetParam().accepted ? 2 : 1);
    list.toggle(GetParam().address);
    EXPECT_FALSE(list.contains(GetParam().address));
    EXPECT_EQ(usedSlots(list), std::vector<std::int32_t>{0x4000});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Addresses, BreakpointToggle,
                         ::testing::Values(ToggleCase{0, true}, ToggleCase{0xFFFF, true},
                                           ToggleCase{-1, false}, ToggleCase{0x10000, false}));
// clang-format on

}  // namespace
}  // namespace quillon
