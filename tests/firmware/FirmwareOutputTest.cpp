// The firmware's tape and printer output in headless runs that name no frame limit: the
// run waits for the output to finish, saves soon after one another give files of their
// own, and a printout and a tape in one line stay apart.

#include "cassette/TapeImages.h"
#include "firmware/FirmwareRun.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quillon {
namespace {

using testsupport::Bytes;

// Types `text` in `dir` and runs until the typing and its output are done.
testsupport::ProgramRun typeAndWait(const testsupport::TempDirectory& dir, const std::string& text,
                                    const std::vector<std::string>& options) {
    dir.writeText("typed.txt", text);
    dir.writeText("run.ini", "");
    return testsupport::runQuillon(
        dir.path(),
        testsupport::concat({"--headless", "--fast", "--ini", "run.ini", "--quicktype", "typed.txt"}, options));
}

Bytes fileBytes(const std::string& path) {
    const std::string text = testsupport::readFile(path);
    return Bytes(text.begin(), text.end());
}

// The tape CSAVEM writes for `first`..`last` of the memory image `ram`.
Bytes csavemTape(const std::string& name, const Bytes& ram, std::size_t first, std::size_t last) {
    const Bytes data(ram.begin() + static_cast<std::ptrdiff_t>(first),
                     ram.begin() + static_cast<std::ptrdiff_t>(last + 1));
    return testsupport::tapeFile(name, static_cast<std::uint16_t>(first), data, 0);
}

// About 12 s of tape: the run used to end a second after the typing, in the middle of it.
TEST(FirmwareOutput, ALongCsavemIsRecordedWholeBeforeTheRunEnds) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    const auto run =
        typeAndWait(dir, "CSAVEM \"BIG\",57344,59391,0\n", {"--record-dir", "tapes", "--save-ram", "ram.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes ram = fileBytes(dir.file("ram.bin"));
    ASSERT_EQ(ram.size(), 65536u);
    EXPECT_EQ(fileBytes(dir.file("tapes/BIG.C10")), csavemTape("BIG", ram, 0xE000, 0xE7FF));
}

// The second save begins at once, well inside the first one's idle time; it used to be
// decoded one write out of step into the first file, and a second file would have
// replaced it.
TEST(FirmwareOutput, BackToBackSavesOfOneNameGiveTwoWholeFiles) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    const auto run = typeAndWait(dir, "CSAVEM \"TWICE\",57344,57599,0:CSAVEM \"TWICE\",57600,57855,0\n",
                                 {"--record-dir", "tapes", "--save-ram", "ram.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes ram = fileBytes(dir.file("ram.bin"));
    ASSERT_EQ(ram.size(), 65536u);
    EXPECT_EQ(fileBytes(dir.file("tapes/TWICE.C10")), csavemTape("TWICE", ram, 0xE000, 0xE0FF));
    EXPECT_EQ(fileBytes(dir.file("tapes/TWICE_1.C10")), csavemTape("TWICE", ram, 0xE100, 0xE1FF));
}

// Each output used to take every write until its idle time ran out, so the tape went to
// the printer and the second printout to the tape.
TEST(FirmwareOutput, APrintoutAndATapeInOneLineStayApart) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    const auto run = typeAndWait(dir, "LPRINT \"BEFORE\":CSAVEM \"MIX\",57344,57599,0:LPRINT \"AFTER\"\n",
                                 {"--record-dir", "tapes", "--printer", "out.txt", "--save-ram", "ram.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testsupport::readFile(dir.file("out.txt")), "BEFORE\r\nAFTER\r\n");
    const Bytes ram = fileBytes(dir.file("ram.bin"));
    ASSERT_EQ(ram.size(), 65536u);
    EXPECT_EQ(fileBytes(dir.file("tapes/MIX.C10")), csavemTape("MIX", ram, 0xE000, 0xE0FF));
}

TEST(FirmwareOutput, AFortyLineListingReachesThePrinterFileWhole) {
    testsupport::TempDirectory dir;
    std::string program;
    std::string listing;
    for (int line = 1; line <= 40; ++line) {
        const std::string text = std::to_string(line * 10) + " REM LINE " + std::to_string(line);
        program += text + "\n";
        listing += text + "\r\n";
    }
    const auto run = typeAndWait(dir, program + "LLIST\n", {"--printer", "out.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testsupport::readFile(dir.file("out.txt")), listing);
}

}  // namespace
}  // namespace quillon
