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

using testsupport::runQuillon;
using testsupport::testProgram;

std::string screenRow(const std::string& screen, int row) {
    return screen.substr(static_cast<std::size_t>(row) * 33, 32);
}

std::string padded(const std::string& text) { return text + std::string(32 - text.size(), ' '); }

TEST(QuickTypeCommandLine, TypeTurnsBackslashNIntoEnterAndAddsUp) {
    const auto line = parseCommandLine({"--type", "LIST\\nRUN\\n", "--type", "a\\b\\", "--quicktype", "prog.txt"});
    EXPECT_TRUE(line.error.empty()) << line.error;
    EXPECT_EQ(line.typeText, "LIST\rRUN\ra\\b\\");
    EXPECT_EQ(line.quickTypePath, "prog.txt");
    EXPECT_EQ(parseCommandLine({"--type"}).error, "--type needs a value");
}

TEST(QuickTypeHeadless, TypedTextReachesTheScreenAndTheRunEnds) {
    testsupport::TempDirectory dir;
    // No --frames: the run ends a little after the text is typed.
    const auto run = runQuillon(dir.path(), {"--headless", "--fast", "--rom", testProgram("keylog"), "--type",
                                             "10 PRINT \"Hi\"\\nRun\\n", "--screen-text"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 16u * 33u) << run.out;
    EXPECT_EQ(screenRow(run.out, 0), padded("10 PRINT \"Hi\""));
    EXPECT_EQ(screenRow(run.out, 1), padded("Run"));
    EXPECT_EQ(screenRow(run.out, 2), padded(""));
}

TEST(QuickTypeHeadless, QuickTypeFileIsTypedBeforeTheTypeText) {
    testsupport::TempDirectory dir;
    dir.writeText("prog.txt", "PRINT 1\r\nLIST\r\n");
    const auto run = runQuillon(dir.path(), {"--headless", "--fast", "--rom", testProgram("keylog"), "--type", "RUN\\n",
                                             "--quicktype", "prog.txt", "--screen-text"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(screenRow(run.out, 0), padded("PRINT 1"));
    EXPECT_EQ(screenRow(run.out, 1), padded("LIST"));
    EXPECT_EQ(screenRow(run.out, 2), padded("RUN"));
}

TEST(QuickTypeLineEnds, LoneLineFeedsPressEnter) {
    const struct {
        std::string host;
        std::string typed;
    } cases[] = {
        {"A\nB\n", "A\rB\r"}, {"A\r\nB\r\n", "A\r\nB\r\n"}, {"\nA", "\rA"},
        {"A\rB", "A\rB"},     {"A\n\nB", "A\r\rB"},         {"A\r\n\nB", "A\r\n\rB"},
    };
    for (const auto& c : cases) EXPECT_EQ(pressEnterAtLineEnds(c.host), c.typed) << c.host;
}

TEST(QuickTypeHostText, UnicodePunctuationFoldsToAsciiOneCharacterEach) {
    const struct {
        std::string host;
        std::string typed;
    } cases[] = {
        {"PRINT \u201cHI\u201d", "PRINT \"HI\""},    // curly double quotes
        {"IT\u2019S", "IT'S"},                       // curly apostrophe
        {"A\u2013B\u2014C\u2212D", "A-B-C-D"},       // en, em and minus dashes
        {"10\u00a0PRINT\u202f1", "10 PRINT 1"},      // non-breaking spaces
        {"CAF\u00c9 \u2192 \U0001F600!", "CAF  !"},  // others are dropped
        {"\xef\xbb\xbf"
         "10 END",
         "10 END"},                                // a byte-order mark
        {"\x80\x8f\xff", "\x80\x8f\xff"},          // not UTF-8: semigraphic codes
        {"\xe2\x80\x9c\xff", "\xe2\x80\x9c\xff"},  // broken UTF-8 is not folded
        {"\xc0\xaf", "\xc0\xaf"},                  // an overlong form is not UTF-8
        {"PLAIN\r\n", "PLAIN\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(foldToAscii(c.host), c.typed) << c.host;
}

// A listing saved on Linux types line by line, exactly as the same listing with CR LF.
TEST(QuickTypeHeadless, UnixAndDosLineEndsTypeTheSameScreen) {
    testsupport::TempDirectory dir;
    dir.writeText("unix.txt", "10 PRINT 1\n20 GOTO 10\nLIST\n");
    dir.writeText("dos.txt", "10 PRINT 1\r\n20 GOTO 10\r\nLIST\r\n");
    const std::vector<std::string> options{"--headless",          "--fast",        "--rom",
                                           testProgram("keylog"), "--screen-text", "--quicktype"};
    const auto unix = runQuillon(dir.path(), testsupport::concat(options, {"unix.txt"}));
    const auto dos = runQuillon(dir.path(), testsupport::concat(options, {"dos.txt"}));
    ASSERT_EQ(unix.status, 0) << unix.err;
    EXPECT_EQ(unix.out, dos.out);
    EXPECT_EQ(screenRow(unix.out, 1), padded("20 GOTO 10"));
    EXPECT_EQ(screenRow(unix.out, 2), padded("LIST"));

    // A real newline inside --type is ENTER too.
    const auto typed = runQuillon(dir.path(), {"--headless", "--fast", "--rom", testProgram("keylog"), "--screen-text",
                                               "--type", "10 PRINT 1\n20 GOTO 10\nLIST\n"});
    EXPECT_EQ(typed.out, unix.out);
}

TEST(QuickTypeHeadless, UnreadableTextFileIsAnError) {
    testsupport::TempDirectory dir;
    const auto run = runQuillon(dir.path(), {"--headless", "--fast", "--frames", "5", "--quicktype", "gone.txt"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quillon: cannot read the text file gone.txt\n");
    EXPECT_EQ(run.out, "");
}

TEST(QuickTypeHeadless, ProgramThatNeverReadsTheKeyboardGivesTheTextUp) {
    testsupport::TempDirectory dir;
    const auto run =
        runQuillon(dir.path(), {"--headless", "--fast", "--rom", testProgram("idle"), "--type", "LIST\\n"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quillon: typing given up: the program read no keys for 600 frames\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace quillon
