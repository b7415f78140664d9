/*
 * Drives the serial printer through Port2Rig: each test writes Port 2 bits spaced by
 * printerBitTime, closes the printer through the output decoder and reads back the file in a
 * temporary folder. The tests cover column counting, width breaks and line feeds, appending and
 * the idle close, framing-error reports, failed writes and the choice of output path. All tests
 * share a fixture whose SetUp points the printer's file setting into the test's own folder.
 */
#include "Port2Rig.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testsupport::Port2Rig;
using testsupport::printerBitTime;

class Printer : public ::testing::Test {
protected:
    testsupport::TempDirectory dir;
    Port2Rig rig;

    // SetUp runs before each test, so every test starts with the settings' file inside its own
    // temporary folder.
    void SetUp() override { rig.settings.filename = dir.file("LPRINT.TXT"); }
    std::string printed() const { return testsupport::readFile(dir.file("LPRINT.TXT")); }
};

TEST_F(Printer, ColumnsLineFeedsAndWidth) {
    struct Case {
        bool autoLineFeed;
        bool fixed;
        int width;
        std::string sent;
        std::string expected;
    };
    const std::string stars(140, '*');
    // A line is broken as soon as the column reaches the width. In the 10-wide case, "BC" takes
    // columns 9 and 10, so a CR LF follows the C even though no CR was sent.
    const Case cases[] = {
        {true, false, 132, "AB\r", "AB\r\n"},
        {false, false, 132, "AB\r", "AB\r"},
        {true, true, 10, "A\tBC", "A\tBC\r\n"},  // the TAB leaves the column at 8
        {false, true, 16, "\t\tX", "\t\t\rX"},   // a TAB at column 8 reaches 16
        {true, true, 132, stars, std::string(132, '*') + "\r\n" + std::string(8, '*')},
        {true, false, 132, stars, stars},
        {true, true, 0, stars, stars},  // a width below 1 is no width
        {false, true, 3,
         "AB\x01\x02"
         "C\x80",
         "AB\x01\x02"
         "C\r\x80"},  // control bytes take no column
    };
    for (const Case& c : cases) {
        rig.settings.autolinefeedflag = c.autoLineFeed;
        rig.settings.fixedwidthflag = c.fixed;
        rig.settings.width = c.width;
        rig.print(c.sent);
        rig.output.closePrinter();
        EXPECT_EQ(printed(), c.expected) << c.sent;
        // The rig is shared by every case, so the file is removed and the column reset to keep one
        // case's text and position out of the next.
        std::filesystem::remove(dir.file("LPRINT.TXT"));
        rig.printer.column = 0;
    }
    // No case may produce any report line.
    EXPECT_TRUE(rig.host.debugLines.empty());
}

TEST_F(Printer, AppendsAndReopensAfterTheIdleClose) {
    testsupport::writeFile(dir.file("LPRINT.TXT"), "OLD\r\n");
    rig.print("ONE\r");
    EXPECT_EQ(printed(), "OLD\r\nONE\r\n") << "a line end reaches the file at once";
    // The printer must still be active exactly printerIdleCycles after the last bit; one cycle
    // more and the idle check closes it.
    rig.wait(printerIdleCycles);
    rig.output.printerIdleCheck();
    EXPECT_TRUE(rig.printer.isActive());
    rig.wait(1);
    rig.output.printerIdleCheck();
    EXPECT_FALSE(rig.printer.isActive());
    EXPECT_EQ(rig.printer.printerFile, nullptr);
    // The idle close also disarms the decoder, so a 0 is not taken as a start bit until print's
    // resting 1 arms it again.
    EXPECT_FALSE(rig.output.armed);

    rig.write(printerBitTime, 0);  // not armed: no start bit
    EXPECT_FALSE(rig.printer.isActive());
    rig.print("TWO");
    rig.output.closePrinter();
    // The reopened file is appended to, so "TWO" follows the earlier text.
    EXPECT_EQ(printed(), "OLD\r\nONE\r\nTWO");
}

TEST_F(Printer, ActivityLastsFromTheLastBit) {
    rig.print("A");
    rig.write(printerBitTime, 0);  // the next start bit
    // The idle time counts from the start bit written one bit time after "A", not from the end of
    // "A" itself.
    rig.wait(printerIdleCycles);
    rig.output.printerIdleCheck();
    EXPECT_TRUE(rig.printer.isActive());
}

TEST_F(Printer, FramingErrorsAreReportedAndDecodingStaysInStep) {
    rig.write(5000, 1);
    rig.write(printerBitTime, 0);
    for (int bit = 0; bit < 8; ++bit) rig.write(printerBitTime, ('H' >> bit) & 1);
    rig.write(printerBitTime, 0);  // stop bit
    rig.write(printerBitTime, 0);  // second stop bit
    rig.write(printerBitTime, 1);  // start bit
    for (int bit = 0; bit < 8; ++bit) rig.write(printerBitTime, ('i' >> bit) & 1);
    rig.output.closePrinter();
    EXPECT_EQ(printed(), "Hi");
    // Each bad framing bit is reported, yet both characters still reach the file because decoding
    // keeps to the bit times.
    EXPECT_EQ(rig.host.debugLines, (std::vector<std::string>{"Serial stop bit is 0!?\n", "Serial start bit 1 is 0!?\n",
                                                             "Serial start bit 2 is 1!?\n"}));
}

TEST_F(Printer, AFileThatCannotBeWrittenIsReported) {
    rig.settings.filename = dir.file("missing/LPRINT.TXT");
    rig.print("AB");
    // The folder does not exist, so each of the two characters gives its own report, and the
    // printer stays active.
    EXPECT_EQ(rig.linesContaining("Could not write serial byte\n"), 2);
    EXPECT_TRUE(rig.printer.isActive());
    rig.output.closePrinter();

    rig.host.debugLines.clear();
    // /dev/full opens but refuses data, so "A\r" fails as a write, and its two characters give
    // only one report.
    rig.printer.outputPathOverride = "/dev/full";
    rig.print("A\r");
    EXPECT_EQ(rig.linesContaining("Could not write serial byte\n"), 1);
}

TEST_F(Printer, FilesThatLoseCharactersAreNamedOnceForTheRunToReport) {
    rig.printer.outputPathOverride = dir.file("missing/out.txt");
    rig.print("AB");
    rig.output.closePrinter();
    rig.printer.outputPathOverride = "/dev/full";
    rig.print("A\rB\r");
    rig.output.closePrinter();
    // Each failing path is listed once, in the order it failed, however many characters were lost
    // there.
    EXPECT_EQ(rig.printer.unwrittenPaths, (std::vector<std::string>{dir.file("missing/out.txt"), "/dev/full"}));

    Port2Rig fine;
    fine.printer.outputPathOverride = dir.file("fine.txt");
    fine.print("OK\r");
    fine.output.closePrinter();
    EXPECT_TRUE(fine.printer.unwrittenPaths.empty());
}

// A relative name lands in the printouts' folder (made at the first printout), whatever the
// current directory is; an absolute name stays where it points.
TEST_F(Printer, ARelativeNameLandsInThePrintoutsFolder) {
    const std::filesystem::path previous = std::filesystem::current_path();
    testsupport::TempDirectory elsewhere;
    // The current directory is moved elsewhere to show that a relative name does not follow it;
    // "documents" exists but "quillon" does not, so the first printout has to create that folder.
    std::filesystem::current_path(elsewhere.path());
    rig.printer.folder = dir.file("documents/quillon");
    std::filesystem::create_directory(dir.file("documents"));
    rig.settings.filename = "LPRINT.TXT";
    EXPECT_EQ(rig.printer.outputPath(), dir.file("documents/quillon/LPRINT.TXT"));
    rig.print("R\r");
    rig.output.closePrinter();
    // The current directory is restored before the checks, so later tests run from where they
    // started.
    std::filesystem::current_path(previous);
    EXPECT_EQ(testsupport::readFile(dir.file("documents/quillon/LPRINT.TXT")), "R\r\n");
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("LPRINT.TXT")));

    rig.settings.filename = dir.file("mine.txt");
    EXPECT_EQ(rig.printer.outputPath(), dir.file("mine.txt"));
    EXPECT_EQ(printerFilePath("/abs/p.txt", "/docs"), "/abs/p.txt");
    // An empty folder leaves a relative name unchanged.
    EXPECT_EQ(printerFilePath("p.txt", ""), "p.txt");
}

TEST_F(Printer, AFileForThisRunReplacesTheSetting) {
    // The path for this run takes precedence over settings.filename, which is left pointing at
    // LPRINT.TXT.
    rig.printer.outputPathOverride = dir.file("run.txt");
    rig.print("Q");
    rig.output.closePrinter();
    EXPECT_EQ(testsupport::readFile(dir.file("run.txt")), "Q");
    EXPECT_FALSE(std::filesystem::exists(dir.file("LPRINT.TXT")));
}

}  // namespace
}  // namespace quillon
