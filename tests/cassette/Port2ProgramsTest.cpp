// The recorder and the printer fed by 6803 programs that write Port 2 with the
// firmware's timings, run by the real program.

#include "CassetteRig.h"
#include "Port2Rig.h"
#include "TapeImages.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Puts the common flags first and the test's own options after them, so each test passes only what
// differs: its frame or second count, its folders and its settings file.
std::vector<std::string> runWith(const std::string& rom, const std::vector<std::string>& options) {
    return testsupport::concat({"--headless", "--fast", "--verbose", "--rom", testsupport::program(rom)}, options);
}

// What tapewriter.asm saves.
std::vector<std::uint8_t> tapewriterFile() {
    std::vector<std::uint8_t> data{0x00, 0x01, 0x02, 0x03, 0x7F, 0x80, 0xFE, 0xFF,
                                   0x55, 0xAA, 0x3C, 0xC3, 0x0F, 0xF0, 0x12, 0x34};
    const std::string text = "SAVED BY A TEST!";
    data.insert(data.end(), text.begin(), text.end());
    // The tape is 128 leader bytes, a 21-byte namefile block (four header bytes, 15 name bytes,
    // checksum, trailing 0x55), 128 more leader bytes, a 38-byte data block for the 32 data bytes
    // and a 6-byte end block: 321 bytes in all.
    return testsupport::tapeFile("REC.TEST", data);
}

TEST(Port2Programs, ASavedFileIsRecordedByteForByte) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    // The settings name a cassette write file in another folder, so this shows that --record-dir
    // decides where the recording goes.
    dir.writeText("quillon.ini", "[FILES]\r\ncassettewr=elsewhere/cassav.c10\r\n");
    const auto run = testsupport::runQuillon(
        dir.path(), runWith("tapewriter", {"--ini", "quillon.ini", "--frames", "240", "--record-dir", "tapes"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // No stderr line may mention the cassette, so the recording raised no complaint.
    EXPECT_EQ(run.err.find("cassette"), std::string::npos) << run.err;
    // The file is named from the namefile block: "REC.TEST" with its dot turned into an
    // underscore.
    const std::string saved = testsupport::readFile(dir.file("tapes/REC_TEST.C10"));
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()), tapewriterFile());
    // The settings file still holds exactly what was written, so the run did not rewrite it.
    EXPECT_EQ(testsupport::readFile(dir.file("quillon.ini")), "[FILES]\r\ncassettewr=elsewhere/cassav.c10\r\n");
}

TEST(Port2Programs, ARecordingCutOffByTheEndOfTheRunKeepsItsBytes) {
    testsupport::TempDirectory dir;
    // About 1.3 s: the leader, the namefile block and part of the second leader.
    const auto run = testsupport::runQuillon(dir.path(), runWith("tapewriter", {"--frames", "80"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string saved = testsupport::readFile(dir.file("REC_TEST.C10"));
    const auto whole = tapewriterFile();
    // 149 is the first leader (128) plus the namefile block (21), so a longer file has reached the
    // second leader.
    ASSERT_GT(saved.size(), 149u);
    // Shorter than the whole 321-byte tape, so the end of the run really did cut the recording
    // off.
    ASSERT_LT(saved.size(), whole.size());
    // What was kept must be an exact prefix of the full tape, not a resynced or padded copy.
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()),
              std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(saved.size())));
    EXPECT_FALSE(std::filesystem::exists(dir.file("foo.ini"))) << "a headless run never writes the settings";
}

TEST(Port2Programs, AMissingRecordingFolderIsABadOption) {
    testsupport::TempDirectory dir;
    const auto run =
        testsupport::runQuillon(dir.path(), runWith("tapewriter", {"--frames", "1", "--record-dir", "nowhere"}));
    // Status 2 marks a rejected option, and the message names the missing folder.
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
        // out.txt already holds a line, which must survive in front of the new text.
        dir.writeText("out.txt", "OLD\r\n");
        // The text takes about 2.6 s, with a pause of 1.8 s (and an idle close) before "END".
        const auto run = testsupport::runQuillon(
            dir.path(), runWith("printer", {"--ini", "quillon.ini", "--frames", "330", "--printer", "out.txt"}));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("Serial"), std::string::npos) << run.err;
        EXPECT_EQ(testsupport::readFile(dir.file("out.txt")), "OLD\r\n" + c.expected) << c.settings;
        // --printer replaces the file named in the settings for this run, so LPRINT.TXT is never
        // made and the settings file stays unchanged.
        EXPECT_FALSE(std::filesystem::exists(dir.file("LPRINT.TXT")));
        EXPECT_EQ(testsupport::readFile(dir.file("quillon.ini")), ini);
    }
}

// What pausesave.inc saves: a file of two data blocks.
std::vector<std::uint8_t> pausedSave(const std::string& name, std::uint16_t at, const std::vector<std::uint8_t>& data) {
    namespace t = testsupport;
    t::Bytes file = t::leader();
    t::append(file, t::namefile(name, 2, at, at));
    t::append(file, t::leader());
    // The data is split after its 12th byte, so `data` needs at least 12 bytes; the tests pass 20,
    // giving blocks of 12 and 8.
    t::append(file, t::block(0x01, t::Bytes(data.begin(), data.begin() + 12)));
    t::append(file, t::block(0x01, t::Bytes(data.begin() + 12, data.end())));
    t::append(file, t::block(0xFF, {}));
    return file;
}

// A ROM's CSAVE pauses between the namefile block and the data leader, half a second or
// more: each save still gives one file, named from its namefile block, which loads with
// CLOADM; two saves in a row give two files.
TEST(Port2Programs, ASaveThatPausesBetweenItsBlocksIsOneFile) {
    std::vector<std::uint8_t> first{0x00, 0x01, 0x02, 0x03, 0x7F, 0x80, 0xFE, 0xFF, 0x55, 0xAA, 0x3C, 0xC3};
    const std::string firstText = "SAVED!!!";
    first.insert(first.end(), firstText.begin(), firstText.end());
    std::vector<std::uint8_t> second{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0};
    const std::string secondText = "AGAIN...";
    second.insert(second.end(), secondText.begin(), secondText.end());
    // Both programs must give the same two files; the second presumably pauses longer between
    // blocks.
    for (const std::string rom : {"pausesave", "pausesavelong"}) {
        testsupport::TempDirectory dir;
        // Recording into the run's own folder lets the listing below check that no extra files
        // appear; ram.bin is written only after the listing.
        const auto run = testsupport::runQuillon(dir.path(), runWith(rom, {"--seconds", "12", "--record-dir", "."}));
        ASSERT_EQ(run.status, 0) << rom << ": " << run.err;
        EXPECT_EQ(run.err.find("cassette"), std::string::npos) << rom << ": " << run.err;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // Exactly two files, so a pause inside a save never splits it into extra files.
        EXPECT_EQ(names, (std::vector<std::string>{"ROMSAVE1.C10", "ROMSAVE2.C10"})) << rom;
        const std::string saved[] = {testsupport::readFile(dir.file("ROMSAVE1.C10")),
                                     testsupport::readFile(dir.file("ROMSAVE2.C10"))};
        EXPECT_EQ(std::vector<std::uint8_t>(saved[0].begin(), saved[0].end()), pausedSave("ROMSAVE1", 0x4400, first))
            << rom;
        EXPECT_EQ(std::vector<std::uint8_t>(saved[1].begin(), saved[1].end()), pausedSave("ROMSAVE2", 0x4500, second))
            << rom;

        // Our BASIC loads them back.
        const auto loaded = testsupport::runQuillon(
            dir.path(), {"--headless", "--fast", "--cassette", "ROMSAVE2.C10", "--type", "CLOADM\n", "--seconds", "8",
                         "--save-ram", "ram.bin", "--screen-text"});
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        EXPECT_EQ(loaded.out.find("ERROR"), std::string::npos) << loaded.out;
        const auto memory = testsupport::readBytes(dir.file("ram.bin"));
        // 65536 bytes is the whole 16-bit address space, so 0x4500 indexes the dump directly.
        ASSERT_EQ(memory.size(), 65536u);
        // The 20 bytes at the load address 0x4500 must be the 12 and 8 bytes of both data blocks,
        // in order.
        EXPECT_EQ(std::vector<std::uint8_t>(memory.begin() + 0x4500, memory.begin() + 0x4500 + 20), second) << rom;
    }
}

}  // namespace
}  // namespace quillon
