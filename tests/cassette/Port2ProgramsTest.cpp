// The recorder and the printer fed by 6803 programs that write Port 2 with the
// firmware's timings, run by the real program.

#include "CassetteRig.h"
#include "Port2Rig.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillon {
namespace {

std::vector<std::string> runWith(const std::string& rom, const std::vector<std::string>& options) {
    return testsupport::concat({"--headless", "--fast", "--verbose", "--rom", testsupport::program(rom)}, options);
}

// What tapewriter.asm saves.
std::vector<std::uint8_t> tapewriterFile() {
    std::vector<std::uint8_t> data{0x00, 0x01, 0x02, 0x03, 0x7F, 0x80, 0xFE, 0xFF,
                                   0x55, 0xAA, 0x3C, 0xC3, 0x0F, 0xF0, 0x12, 0x34};
    const std::string text = "SAVED BY A TEST!";
    data.insert(data.end(), text.begin(), text.end());
    return testsupport::tapeFile("REC.TEST", data);
}

TEST(Port2Programs, ASavedFileIsRecordedByteForByte) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    dir.writeText("quillon.ini", "[FILES]\r\ncassettewr=elsewhere/cassav.c10\r\n");
    const auto run = testsupport::runQuillon(
        dir.path(), runWith("tapewriter", {"--ini", "quillon.ini", "--frames", "240", "--record-dir", "tapes"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("cassette"), std::string::npos) << run.err;
    const std::string saved = testsupport::readFile(dir.file("tapes/REC_TEST.C10"));
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()), tapewriterFile());
    EXPECT_EQ(testsupport::readFile(dir.file("quillon.ini")), "[FILES]\r\ncassettewr=elsewhere/cassav.c10\r\n");
}

TEST(Port2Programs, ARecordingCutOffByTheEndOfTheRunKeepsItsBytes) {
    testsupport::TempDirectory dir;
    // About 1.3 s: the leader, the namefile block and part of the second leader.
    const auto run = testsupport::runQuillon(dir.path(), runWith("tapewriter", {"--frames", "80"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string saved = testsupport::readFile(dir.file("REC_TEST.C10"));
    const auto whole = tapewriterFile();
    ASSERT_GT(saved.size(), 149u);
    ASSERT_LT(saved.size(), whole.size());
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()),
              std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(saved.size())));
    EXPECT_FALSE(std::filesystem::exists(dir.file("foo.ini"))) << "a headless run never writes the settings";
}

TEST(Port2Programs, AMissingRecordingFolderIsABadOption) {
    testsupport::TempDirectory dir;
    const auto run =
        testsupport::runQuillon(dir.path(), runWith("tapewriter", {"--frames", "1", "--record-dir", "nowhere"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("nowhere"), std::string::npos) << run.err;
}

TEST(Port2Programs, PrintedTextIsAppendedToTheFileForThisRun) {
    struct Case {
        std::string settings;
        std::string expected;
    };
    const std::string stars124(124, '*');
    const Case cases[] = {
        {"autolinefeedflag=1\r\nfixedwidthflag=1\r\nwidth=132\r\n", "X\tY\r\n\t" + stars124 + "\r\n******\r\nEND\r\n"},
        {"autolinefeedflag=0\r\nfixedwidthflag=0\r\n", "X\tY\r\t" + std::string(130, '*') + "\rEND\r"},
    };
    for (const Case& c : cases) {
        testsupport::TempDirectory dir;
        const std::string ini = "[PRINTER]\r\nfilename=LPRINT.TXT\r\n" + c.settings;
        dir.writeText("quillon.ini", ini);
        dir.writeText("out.txt", "OLD\r\n");
        // The text takes about 2.6 s, with a pause of 1.8 s (and an idle close) before "END".
        const auto run = testsupport::runQuillon(
            dir.path(), runWith("printer", {"--ini", "quillon.ini", "--frames", "330", "--printer", "out.txt"}));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("Serial"), std::string::npos) << run.err;
        EXPECT_EQ(testsupport::readFile(dir.file("out.txt")), "OLD\r\n" + c.expected) << c.settings;
        EXPECT_FALSE(std::filesystem::exists(dir.file("LPRINT.TXT")));
        EXPECT_EQ(testsupport::readFile(dir.file("quillon.ini")), ini);
    }
}

}  // namespace
}  // namespace quillon
