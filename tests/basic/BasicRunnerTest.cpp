// The runner the BASIC checks stand on: it must see BASIC waiting without mistaking a
// running program for it, compare screens but the blinking cursor, and show a failure so
// that the difference is plain.

#include "machine/Machine.h"
#include "support/BasicCases.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon::basic {
namespace {

constexpr std::uint16_t cursorAt = textScreenAddress + 33;  // row 1, column 1

// A screen seen frame after frame: what changes between two frames.
enum class Change { Nothing, CursorCell, OtherCell, CursorMoves };

struct WatchCase {
    const char* name;
    std::vector<Change> frames;
    bool waits;  // after the last frame
};

void PrintTo(const WatchCase& c, std::ostream* out) { *out << c.name; }

class PromptWatchFrames : public ::testing::TestWithParam<WatchCase> {};

TEST_P(PromptWatchFrames, SeeBasicWaitingOnlyWhenTheCursorBlinksOnAStillScreen) {
    auto machine = std::make_unique<Machine>();
    auto& memory = machine->memoryImage;
    auto setCursor = [&](std::uint16_t at) {
        memory[cursorAddress] = static_cast<std::uint8_t>(at >> 8);
        memory[cursorAddress + 1] = static_cast<std::uint8_t>(at & 0xFF);
    };
    setCursor(cursorAt);
    PromptWatch watch;
    watch.restart(*machine);
    bool waits = false;
    for (const Change change : GetParam().frames) {
        if (change == Change::CursorCell) memory[cursorAt] ^= 0xFF;
        if (change == Change::OtherCell) ++memory[textScreenAddress + 200];
        if (change == Change::CursorMoves) setCursor(static_cast<std::uint16_t>(cursorAt + 1));
        waits = watch.afterFrame(*machine);
    }
    EXPECT_EQ(waits, GetParam().waits);
}

using enum Change;
const WatchCase watchCases[] = {
    {"StillScreenWithoutABlink", {Nothing, Nothing, Nothing, Nothing, Nothing, Nothing}, false},
    {"BlinkOnAStillScreen", {Nothing, CursorCell, Nothing}, true},
    {"BlinkTooSoonAfterOutput", {OtherCell, CursorCell, Nothing}, false},
    {"OutputAfterTheBlink", {Nothing, CursorCell, Nothing, OtherCell}, false},
    {"CursorMovedBeforeTheBlink", {Nothing, CursorMoves, CursorCell, Nothing}, false},
    {"OutputInTheMiddle", {CursorCell, Nothing, OtherCell, Nothing, Nothing}, false},
};

INSTANTIATE_TEST_SUITE_P(Frames, PromptWatchFrames, ::testing::ValuesIn(watchCases),
                         [](const ::testing::TestParamInfo<WatchCase>& param) { return param.param.name; });

Screen blankScreen() {
    Screen screen;
    screen.fill(0x60);
    return screen;
}

TEST(CompareScreens, IgnoresOnlyTheCursorsCell) {
    const Screen expected = blankScreen();
    Screen actual = expected;
    actual[33] = 0xAF;
    EXPECT_EQ(compareScreens(expected, actual, cursorAt).differingCells, 0);
    const ScreenComparison elsewhere = compareScreens(expected, actual, cursorAt + 1);
    EXPECT_EQ(elsewhere.differingCells, 1);
    EXPECT_EQ(elsewhere.rows, std::vector<int>{1});
}

TEST(CompareScreens, ReportShowsBothScreensAndNamesTheCell) {
    const Screen expected = blankScreen();
    Screen actual = expected;
    actual[32 * 3 + 2] = 0x71;  // '1'
    const ScreenComparison comparison = compareScreens(expected, actual, 0x4000);
    EXPECT_NE(comparison.report.find(">  3 |" + std::string(32, ' ') + "| |  1" + std::string(29, ' ') + "|"),
              std::string::npos)
        << comparison.report;
    EXPECT_NE(comparison.report.find("row 3 column 2: expected $60 ' ', got $71 '1'"), std::string::npos)
        << comparison.report;
}

// A silent loop: the next line must wait for it, or BASIC's BREAK checks eat its keys.
TEST(BasicMachine, TypesTheNextLineOnlyOnceBasicWaits) {
    BasicMachine machine;
    machine.typeLine("10 FOR I=1 TO 2000:NEXT");
    EXPECT_TRUE(machine.typeLine("CLS:RUN"));
    EXPECT_TRUE(machine.typeLine("PRINT 6*7"));
    const std::vector<std::string> rows = screenRows(machine.screen());
    EXPECT_EQ(rows[1].substr(0, 9), "PRINT 6*7") << rows[1];
    EXPECT_EQ(rows[2].substr(0, 3), " 42") << rows[2];
}

// The runner against a screen it made itself: the same lines give the same screen, and a
// screen one cell off fails with both screens shown.
TEST(BasicMachine, ACaseFailsOnOneWrongCellAndShowsWhere) {
    BasicCase c{"hello", {"CLS:PRINT \"HELLO\""}, {}};
    std::uint16_t cursor = 0;
    c.screen = screenAfter(c.lines, {}, cursor);
    EXPECT_TRUE(runCase(c).passed);

    c.screen[1] = 0x4F;  // "HOLLO"
    const CheckResult result = runCase(c);
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.summary, "1 cells differ, rows 0");
    EXPECT_NE(result.details.find(">  0 |HOLLO"), std::string::npos) << result.details;
    EXPECT_NE(result.details.find("| |HELLO"), std::string::npos) << result.details;
}

// The tape checks against a tape this firmware saved itself: whatever its BASIC, its own
// tape loads, lists as typed and saves again to the same bytes, with the traps and without.
TEST(BasicMachine, ATapeItSavedPassesEveryTapeCheck) {
    const testsupport::TempDirectory dir;
    const BasicCase program{"own", {"10 PRINT \"OWN\"", "20 GOTO 10"}, {}};
    const std::string tape = dir.file("own.C10");
    {
        BasicMachine machine;
        for (const std::string& line : program.lines) machine.typeLine(line);
        machine.recordNextSaveTo(tape);
        machine.typeLine("CSAVE\"OWN\"", 20 * framesPerSecond);
        ASSERT_TRUE(machine.finishRecording());
    }
    const auto bytes = readBytes(tape);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(tapeHeaderName(*bytes), "OWN");
    for (const char* mode : tapeModes) {
        const CheckResult result = runTape(tape, program, mode);
        EXPECT_TRUE(result.passed) << mode << ": " << result.summary << "\n" << result.details;
    }
}

}  // namespace
}  // namespace quillon::basic
