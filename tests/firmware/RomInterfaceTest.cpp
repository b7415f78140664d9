// The ROM interface machine-code programs call: small 6803 programs (tests/firmware/
// programs, assembled at build time) are placed in a machine that booted the built-in
// firmware, call one entry point the way MC-10 programs do and leave the registers,
// flags and memory they saw for the checks; the ways back to BASIC are checked by
// what the user can do afterwards.

#include "cassette/TapeImages.h"
#include "firmware/FirmwareRig.h"
#include "firmware/FirmwareRun.h"
#include "support/MachineRig.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

constexpr std::uint16_t result = 0x4C00;  // where the programs leave what they saw
constexpr std::uint16_t regA = result, regB = result + 1, regX = result + 2, regCC = result + 4, regSP = result + 5;
constexpr std::uint16_t more = result + 8;
constexpr std::uint8_t ccC = 0x01, ccZ = 0x04, ccN = 0x08;
constexpr std::uint8_t shiftKey = 0x10;

struct Expect {
    std::uint16_t at;
    std::vector<std::uint8_t> bytes;
};

struct EntryCase {
    const char* name;
    const char* program;
    bool alice;
    const char* keys;     // typed by QuickType while the program runs
    bool holdShift;       // the host holds SHIFT while it runs
    std::uint8_t ccMask;  // the flags checked, and their values
    std::uint8_t ccValue;
    std::vector<Expect> memory;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class RomEntries : public ::testing::TestWithParam<EntryCase> {};

std::vector<std::uint8_t> bigEndian(std::uint16_t word) {
    return {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

TEST_P(RomEntries, LeaveTheRegistersFlagsAndMemoryProgramsRelyOn) {
    const EntryCase& c = GetParam();
    FirmwareRig rig(c.alice);
    if (c.holdShift) {
        rig.host.press(shiftKey);
        rig.runFrames(3);  // the machine sees host keys at its frame steps
    }
    if (c.keys[0] != 0) rig.system->quickType.start(c.keys);
    ASSERT_TRUE(rig.run(c.program)) << "the program did not finish\n" << rig.screen();
    EXPECT_EQ(rig.mem(regCC) & c.ccMask, c.ccValue) << "flags " << std::hex << int(rig.mem(regCC));
    for (const Expect& e : c.memory)
        for (std::size_t i = 0; i < e.bytes.size(); ++i)
            EXPECT_EQ(rig.mem(static_cast<std::uint16_t>(e.at + i)), e.bytes[i]) << "at $" << std::hex << e.at + i;
}

const EntryCase entryCases[] = {
    // A = 'Q', B and X kept, the hook called, column 1's row copy shows row 2 down.
    {"KeyPollThroughFFDC",
     "pollpointer",
     false,
     "Q",
     false,
     ccN | ccZ | ccC,
     0,
     {{regA, {'Q', 0x5A, 0xF8, 0x83}}, {more + 1, {0xFB}}}},
    // The Alice legends: its Q key sits where the MC-10 has A (row 0 of column 1).
    {"KeyPollThroughFFDCOnTheAlice",
     "pollpointer",
     true,
     "Q",
     false,
     ccN | ccZ | ccC,
     0,
     {{regA, {'Q', 0x5A, 0xF8, 0x83}}, {more + 1, {0xFE}}}},
    {"KeyPollWithoutHook", "pollplain", false, "7", false, ccN | ccZ | ccC, 0, {{regA, {'7', 0xA5, 0x12, 0x34}}}},
    {"KeyPollEnter", "pollplain", false, "\r", false, ccN | ccZ | ccC, 0, {{regA, {0x0D, 0xA5, 0x12, 0x34}}}},
    // Upper case on: SHIFT+A (QuickType types block $89 so) gives that block in the colour at $4282 (0).
    {"KeyPollShiftLetterGivesItsBlock", "pollplain", false, "\x89", false, ccN | ccZ | ccC, ccN, {{regA, {0x89}}}},
    // Nothing down: the quick check says 0 at once; CONTROL reads up. SHIFT held: down.
    {"QuickCheckAndModifierLines",
     "quickkey",
     false,
     "",
     false,
     ccZ,
     ccZ,
     {{regA, {0, 0x33, 0x43, 0x21}}, {more, {0x00}}, {more + 2, {0x00}}, {more + 4, {0xFF, 0xFE}}}},
    {"ModifierLineWithShiftHeld", "quickkey", false, "", true, 0, 0, {{more, {0x00}}, {more + 2, {0xFF}}}},
    // X = 0, A and B kept; about 6100 cycles, and 1000 x 6 for the counted delay.
    {"Delays", "delay", false, "", false, 0, 0, {{regA, {0x11, 0x22, 0x00, 0x00}}}},
    // "HI", back space, "a" (inverse A), "!", a block, a bell (nothing), ENTER, "Z".
    {"CharacterOutputThroughFFDE",
     "charout",
     false,
     "",
     false,
     0,
     0,
     {{0x40E0, {0x48, 0x01, 0x61, 0x9F, 0x60, 0x60}},  // one row up: the last character scrolled
      {0x40FF, {0x60, 0x5A, 0x60}},
      {more + 1, {0x41, 0x21}},
      {0x41C5, {'M'}},
      {0x41DF, {'E', 0x60}},
      {0x41FF, {0x60}},
      {0x4280, {0x41, 0xE0}},
      {more, {11}},
      {regA, {'Q', 0x66, 0xF9, 0xC6}}}},
    {"CharacterOutputTail",
     "chartail",
     false,
     "",
     false,
     0,
     0,
     {{regA, {'Z', 0x9B, 0x13, 0x57}}, {0x4000, {'Z'}}, {0x4280, {0x40, 0x01}}}},
    {"ClearScreen",
     "cls",
     false,
     "",
     false,
     0,
     0,
     {{regA, {0x77, 0x60, 0x42, 0x00}}, {0x4280, {0x40, 0x00}}, {0x41FF, {0x60}}}},
    {"ClearScreenToAColour",
     "clscolour",
     false,
     "",
     false,
     0,
     0,
     {{regB, {0xAF, 0x42, 0x00}}, {0x4000, {0xAF}}, {0x41FF, {0xAF}}, {more, {0x80, 0x80}}, {0x4280, {0x40, 0x00}}}},
    // Per point: X, B, A and $423C. Then a text cell and a semigraphic cell set in colour 3.
    {"PointCellsAndSettingPoints",
     "point",
     false,
     "",
     false,
     0,
     0,
     {{more, {0x40, 0x00, 0x08, 0xFF, 0x08, 0x40, 0x00, 0x04, 0xFF, 0x04, 0x40, 0x00, 0x02, 0xFF, 0x02,
              0x40, 0x00, 0x01, 0xFF, 0x01, 0x41, 0xFF, 0x01, 0xFF, 0x01, 0x40, 0x45, 0x02, 0xFF, 0x02}},
      {more + 0x20, {0xB2, 0x5C, 0x40, 0x45}},
      {more + 0x24, {0xBC, 0x5D, 0x40, 0x46}},
      {0x4045, {0xB2, 0xBC}}}},
    // D past the copy; the ROM's one-entry table holds one RTS.
    {"Copy",
     "copy",
     false,
     "",
     false,
     0,
     0,
     {{more, {'C', 'O', 'P', 'Y'}}, {more + 8, {0x39}}, {more + 12, bigEndian(more + 9)}}},
    // $E2F5 and $E3CF return with the stack as it was; $E3EE moves it to the top of RAM.
    {"WaysBackThatReturn",
     "stackreset",
     false,
     "",
     false,
     0,
     0,
     {{more, {0x4A, 0x00, 0x4A, 0x00}}, {regSP, {0x4F, 0xFF}}}},
};

INSTANTIATE_TEST_SUITE_P(Programs, RomEntries, ::testing::ValuesIn(entryCases),
                         [](const ::testing::TestParamInfo<EntryCase>& c) { return std::string(c.param.name); });

TEST(RomEntries, DelaysLastAsLongAsProgramsCountOn) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.run("delay"));
    const int shortDelay = rig.word(more);
    const int counted = rig.word(more + 2);
    EXPECT_GE(shortDelay, 6050);
    EXPECT_LE(shortDelay, 6200);
    EXPECT_GE(counted, 6000);
    EXPECT_LE(counted, 6030);
}

TEST(RomEntries, ClearScreenFillsEveryCell) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.run("cls"));
    for (std::uint16_t at = 0x4000; at < 0x4200; ++at) ASSERT_EQ(rig.mem(at), 0x60) << std::hex << at;
}

// The ROM bytes programs read: the pointers and the signature, the interrupt slot's high
// byte, and filler that is varied (no runs of $FF, all eight low-three-bit values).
TEST(RomEntries, RomBytesProgramsRead) {
    for (bool alice : {false, true}) {
        FirmwareRig rig(alice);
        EXPECT_EQ(rig.word(0xFFDC), 0xF883);
        EXPECT_EQ(rig.word(0xFFDE), 0xF9C6);
        EXPECT_EQ(rig.word(0xFFDA), 0x6843);
        EXPECT_EQ(rig.mem(0xF956), 0x40);
        EXPECT_EQ(rig.mem(0xFFF4), 0x42);
        int longestFF = 0;
        int run = 0;
        for (unsigned at = 0xE000; at <= 0xFFFF; ++at) {
            run = rig.mem(static_cast<std::uint16_t>(at)) == 0xFF ? run + 1 : 0;
            longestFF = std::max(longestFF, run);
        }
        EXPECT_LE(longestFF, 2) << "alice " << alice;
        // $E001-$E4FF: the bytes programs index with a counter.
        std::vector<int> lowBits(8);
        for (unsigned at = 0xE001; at <= 0xE4FF; ++at) ++lowBits[rig.mem(static_cast<std::uint16_t>(at)) & 7];
        for (int count : lowBits) EXPECT_GT(count, 60);
    }
}

// What power-on leaves in the RAM programs read, and how soon "OK" shows: under 20 ms
// of emulated time (17,898 cycles).
TEST(PowerOn, SetsTheProgramInterfaceAndReachesOKWithin20ms) {
    for (bool alice : {false, true}) {
        testsupport::MachineRig rig(testsupport::MachineStart::PowerOn,
                                    [alice](testsupport::MachineRig& r) { r.settings.IsAlice = alice; });
        const auto okShown = [&] { return rig.mem(0x4040) == 'O' && rig.mem(0x4041) == 'K'; };
        while (!okShown() && rig.system->machine.cycleCounter < 100'000) rig.system->cpu.execute(16);
        EXPECT_LT(rig.system->machine.cycleCounter, 17'898u) << "alice " << alice;
        EXPECT_EQ(rig.mem(0x421C), 0xFF);
        EXPECT_EQ(rig.mem(0x421D) << 8 | rig.mem(0x421E), 0x045E);
        EXPECT_EQ(rig.mem(0x00EA), 0x55);
        EXPECT_EQ(rig.mem(static_cast<std::uint16_t>(rig.mem(0x4221) << 8 | rig.mem(0x4222))), 0x01) << "NOP";
        for (int hook : {0x4288, 0x42A9, 0x42AC})
            EXPECT_EQ(rig.mem(static_cast<std::uint16_t>(hook)), 0x39) << std::hex << hook;
        EXPECT_EQ(rig.mem(0x4206), 0x7E);
        EXPECT_EQ(rig.mem(0x427F), 0);
    }
}

// ---------------------------------------------------------------------------------------
// The ways back to BASIC: the program typed before survives and the prompt takes commands.

struct WayBackCase {
    const char* name;
    std::uint16_t address;
    std::uint8_t b;
    const char* shows;  // on the screen after the program
};

void PrintTo(const WayBackCase& c, std::ostream* out) { *out << c.name; }

class WaysBack : public ::testing::TestWithParam<WayBackCase> {};

TEST_P(WaysBack, LeaveAWorkingPrompt) {
    const WayBackCase& c = GetParam();
    FirmwareRig rig;
    rig.type("10 PRINT 6*7\r");
    rig.place("backtobasic", 0x4800);
    rig.mem(0x4C40) = static_cast<std::uint8_t>(c.address >> 8);
    rig.mem(0x4C41) = static_cast<std::uint8_t>(c.address);
    rig.mem(0x4C42) = c.b;
    rig.system->cpu.pc = 0x4800;
    rig.runFrames(30);
    EXPECT_NE(rig.screen().find(c.shows), std::string::npos) << rig.screen();
    rig.type("RUN\rPRINT 1+1\r");
    const std::string screen = rig.screen();
    EXPECT_NE(screen.find("RUN" + std::string(29, ' ') + "\n 42"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" 2" + std::string(30, ' ') + "\nOK"), std::string::npos) << screen;
}

const WayBackCase wayBackCases[] = {
    {"BackToOK", 0xF7AA, 0, "OK"},
    {"ErrorNumber", 0xE238, 2, "?SN ERROR"},
    {"ErrorNumberOutOfRange", 0xE238, 200, "??? ERROR"},
};

INSTANTIATE_TEST_SUITE_P(Programs, WaysBack, ::testing::ValuesIn(wayBackCases),
                         [](const ::testing::TestParamInfo<WayBackCase>& c) { return std::string(c.param.name); });

// RTS back to EXEC after using the direct page: the statement and the program go on.
TEST(WaysBack, ReturnFromExecAfterUsingTheDirectPage) {
    FirmwareRig rig;
    rig.place("scribble", 0x4800);
    rig.type("10 EXEC 18432:PRINT 6*7;\r20 PRINT 2\rRUN\r");
    EXPECT_NE(rig.screen().find(" 42  2"), std::string::npos) << rig.screen();
}

TEST(WaysBack, FullRestartStartsBasicAfresh) {
    FirmwareRig rig;
    rig.type("10 PRINT 6*7\r");
    rig.place("backtobasic", 0x4800);
    rig.mem(0x4C40) = 0xF7;
    rig.mem(0x4C41) = 0x9D;
    rig.system->cpu.pc = 0x4800;
    rig.runFrames(30);
    EXPECT_EQ(tidyScreen(rig.screen()), "QUILLON MC-10 BASIC 1.0\n2841 BYTES FREE\nOK\n");
    rig.type("LIST\r");
    EXPECT_EQ(tidyScreen(rig.screen()), "QUILLON MC-10 BASIC 1.0\n2841 BYTES FREE\nOK\nLIST\nOK\n");
}

// A soft reset takes the warm restart: the program stays; a program's own entry is taken
// when it arms one; with $EA cleared the reset is a cold start.
TEST(WarmRestart, KeepsTheProgramAfterASoftReset) {
    FirmwareRig rig;
    rig.type("10 PRINT 6*7\r");
    EXPECT_EQ(rig.mem(0xEA), 0x55);
    softReset(*rig.system);
    rig.runFrames(20);
    rig.type("RUN\r");
    EXPECT_NE(rig.screen().find("RUN" + std::string(29, ' ') + "\n 42"), std::string::npos) << rig.screen();
}

TEST(WarmRestart, TakesTheProgramsOwnEntry) {
    FirmwareRig rig;
    ASSERT_TRUE(rig.run("warmentry", 0x4800));
    softReset(*rig.system);
    rig.runFrames(5);
    EXPECT_EQ(rig.mem(more), 0x5A);
}

TEST(WarmRestart, ClearedFlagMeansAColdStart) {
    FirmwareRig rig;
    rig.type("10 PRINT 6*7\rPOKE 234,0\r");
    softReset(*rig.system);
    rig.runFrames(20);
    EXPECT_EQ(tidyScreen(rig.screen()), "QUILLON MC-10 BASIC 1.0\n2841 BYTES FREE\nOK\n");
}

// ---------------------------------------------------------------------------------------
// End to end through the tape: CLOADM and EXEC, as a user runs a game.

testsupport::Bytes tapeOf(const std::string& name, const std::string& program) {
    const auto bytes = programBytes(program);
    return testsupport::tapeFile(name, 0x4346, bytes, 0x4346);
}

std::vector<std::int16_t> wavSamples(const std::string& wav) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[i]) | wav[i + 1] << 8));
    return samples;
}

// The sample indexes where the speaker's clicks change sign: one per toggle.
std::vector<std::size_t> toggles(const std::vector<std::int16_t>& samples) {
    std::vector<std::size_t> at;
    int sign = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int s = samples[i] > 0 ? 1 : samples[i] < 0 ? -1 : 0;
        if (s != 0 && s != sign) {
            at.push_back(i);
            sign = s;
        }
    }
    return at;
}

TEST(TypicalGame, LoadsRunsAndEndsAtOK) {
    testsupport::TempDirectory dir;
    dir.write("game.c10", tapeOf("GAME", "game"));
    const auto typed = typeIn(dir, "CLOADM\rEXEC\rX", {"--cassette", "game.c10", "--audio-out", "game.wav"}, "");
    ASSERT_EQ(typed.status, 0) << typed.screen;
    EXPECT_EQ(typed.screen, "GAME XT\nOK\n\n\n\n\n\n\n\n\n##\n  ##\n    ##\n      ##\n");
    EXPECT_GT(toggles(wavSamples(testsupport::readFile(dir.file("game.wav")))).size(), 100u);
}

// CLOADM over the BASIC program clears it rather than leave half a program; an image
// that would reach the processor stack stops with ?OM ERROR instead of crashing.
TEST(Cloadm, GuardsTheProgramAndTheStack) {
    struct Case {
        const char* name;
        std::uint16_t load;
        std::size_t size;
        const char* tail;
    };
    for (const Case& c : {Case{"over the program", 0x4346, 300, "LIST\nOK\n"},
                          Case{"beside the program", 0x4800, 300, "LIST\n10 PRINT 5\nOK\n"},
                          Case{"into the stack", 0x4E80, 300, "?OM ERROR\nOK\nLIST\n10 PRINT 5\nOK\n"}}) {
        testsupport::TempDirectory dir;
        dir.write("image.c10", testsupport::tapeFile("IMAGE", c.load, testsupport::pattern(c.size)));
        const auto typed = typeIn(dir, "10 PRINT 5\rCLOADM\rLIST\r", {"--cassette", "image.c10"}, "");
        ASSERT_EQ(typed.status, 0) << typed.screen;
        const std::string tail = c.tail;
        EXPECT_EQ(typed.screen.substr(typed.screen.size() - std::min(tail.size(), typed.screen.size())), tail)
            << c.name << "\n"
            << typed.screen;
    }
}

// Back at "OK" the image is still whole (the program area it covered is cleared only
// when BASIC next uses it), so the game runs again.
TEST(TypicalGame, RunsAgainFromTheOKItLeft) {
    testsupport::TempDirectory dir;
    dir.write("game.c10", tapeOf("GAME", "game"));
    const auto typed = typeIn(dir, "CLOADM\rEXEC\rXEXEC\rY", {"--cassette", "game.c10"}, "");
    ASSERT_EQ(typed.status, 0) << typed.screen;
    EXPECT_EQ(typed.screen.substr(0, 11), "GAME YT\nOK\n") << typed.screen;
}

struct ToneCase {
    int pitch;
    int duration;
};

void PrintTo(const ToneCase& c, std::ostream* out) { *out << c.pitch << "x" << c.duration; }

class Tone : public ::testing::TestWithParam<ToneCase> {};

// Half periods of 21 + 11 x (256 - pitch) cycles, for `duration` x 65536 cycles.
TEST_P(Tone, ClicksAtThePitchForTheDuration) {
    const ToneCase& c = GetParam();
    testsupport::TempDirectory dir;
    dir.write("tone.c10", tapeOf("TONE", "tone"));
    const auto typed = typeIn(
        dir, "CLOADM\rPOKE 19520," + std::to_string(c.pitch) + ":POKE 19521," + std::to_string(c.duration) + ":EXEC\r",
        {"--cassette", "tone.c10", "--audio-out", "tone.wav"}, "");
    ASSERT_EQ(typed.status, 0) << typed.screen;
    const auto at = toggles(wavSamples(testsupport::readFile(dir.file("tone.wav"))));
    const double cyclesPerSample = 14915.0 / 735.0;
    const double half = 21.0 + 11.0 * (256 - c.pitch);
    const double expectedToggles = c.duration * 65536.0 / half;
    ASSERT_GT(at.size(), 2u);
    EXPECT_NEAR(static_cast<double>(at.size()), expectedToggles, expectedToggles * 0.03 + 2);
    const double spacing = static_cast<double>(at.back() - at.front()) / static_cast<double>(at.size() - 1);
    EXPECT_NEAR(spacing * cyclesPerSample, half, half * 0.03);
}

INSTANTIATE_TEST_SUITE_P(Pitches, Tone, ::testing::Values(ToneCase{128, 2}, ToneCase{60, 1}, ToneCase{20, 1}));

}  // namespace
}  // namespace quillon
