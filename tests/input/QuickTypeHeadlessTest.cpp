// `quillon --headless --type / --quicktype` end to end, on small test ROMs that log every
// key as the keyboard delivers it (the built-in firmware's own typing is tested with it).

#include "QuickTypeRig.h"
#include "cli/CommandLine.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testing::runQuillon;
using testing::testProgram;

std::string screenRow(const std::string& screen, int row) { return screen.substr(static_cast<std::size_t>(row) * 33, 32); }

std::string padded(const std::string& text) { return text + std::string(32 - text.size(), ' '); }

TEST(QuickTypeCommandLine, TypeTurnsBackslashNIntoEnterAndAddsUp) {
    const auto line = parseCommandLine({"--type", "LIST\\nRUN\\n", "--type", "a\\b\\", "--quicktype", "prog.txt"});
    EXPECT_TRUE(line.error.empty()) << line.error;
    EXPECT_EQ(line.typeText, "LIST\rRUN\ra\\b\\");
    EXPECT_EQ(line.quickTypePath, "prog.txt");
    EXPECT_EQ(parseCommandLine({"--type"}).error, "--type needs a value");
}

TEST(QuickTypeHeadless, TypedTextReachesTheScreenAndTheRunEnds) {
    testing::TempDirectory dir;
    // No --frames: the run ends a little after the text is typed.
    const auto run = runQuillon(dir.path(), "--headless --fast --rom '" + testProgram("keylog") +
                                                "' --type '10 PRINT \"Hi\"\\nRun\\n' --screen-text");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.output.size(), 16u * 33u) << run.output;
    EXPECT_EQ(screenRow(run.output, 0), padded("10 PRINT \"Hi\""));
    EXPECT_EQ(screenRow(run.output, 1), padded("Run"));
    EXPECT_EQ(screenRow(run.output, 2), padded(""));
}

TEST(QuickTypeHeadless, QuickTypeFileIsTypedBeforeTheTypeText) {
    testing::TempDirectory dir;
    dir.writeText("prog.txt", "PRINT 1\r\nLIST\r\n");
    const auto run = runQuillon(dir.path(), "--headless --fast --rom '" + testProgram("keylog") +
                                                "' --type 'RUN\\n' --quicktype prog.txt --screen-text");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(screenRow(run.output, 0), padded("PRINT 1"));
    EXPECT_EQ(screenRow(run.output, 1), padded("LIST"));
    EXPECT_EQ(screenRow(run.output, 2), padded("RUN"));
}

TEST(QuickTypeHeadless, UnreadableTextFileIsAnError) {
    testing::TempDirectory dir;
    const auto run = runQuillon(dir.path(), "--headless --fast --frames 5 --quicktype gone.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "quillon: cannot read the text file gone.txt\n");
}

TEST(QuickTypeHeadless, ProgramThatNeverReadsTheKeyboardGivesTheTextUp) {
    testing::TempDirectory dir;
    const auto run =
        runQuillon(dir.path(), "--headless --fast --rom '" + testProgram("idle") + "' --type 'LIST\\n'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "quillon: typing given up: the program read no keys for 600 frames\n");
}

}  // namespace
}  // namespace quillon
