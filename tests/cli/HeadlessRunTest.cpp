// End-to-end runs of `quillon --headless` on small ROMs assembled from tests/cli/programs.

#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Each test runs the emulator headless inside a fresh temporary directory through runQuillon,
// naming its output files relative to that directory, and then checks the exit status, the text on
// standard error or standard output, and the files left behind. program() builds the path of a
// test ROM, and wavSamples turns a written sound file back into samples. Runs that finish are
// expected to exit with 0, while refused options and files that cannot be read or written are
// expected to exit with 2 and a message found somewhere in standard error. Every run passes
// --fast, and most fix the number of frames so that their outputs repeat.
std::string program(const std::string& name) { return std::string(QUILLON_PROGRAM_DIR) + "/" + name + ".bin"; }

// Skips a fixed 44-byte header and reads little-endian pairs, so bytes 0x2B 0xF5 give 0xF52B,
// which the int16_t cast makes -2773; an odd last byte fails the i + 1 check and is dropped.
std::vector<std::int16_t> wavSamples(const std::vector<std::uint8_t>& wav) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8));
    return samples;
}

TEST(HeadlessRun, AudioOutHoldsTheClicksWhereTheProgramMadeThem) {
    testsupport::TempDirectory dir;
    const auto run = testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--frames", "10", "--rom",
                                                          program("clicker"), "--audio-out", "clicks.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto samples = wavSamples(testsupport::readBytes(dir.file("clicks.wav")));
    // One frame is 735 samples, and the file holds exactly the ten frames run, from the
    // first. The toggles at cycles 5 and 6012 of the 14915-cycle frame fall on samples 0
    // and 296 of it; half volume halves the click.
    const std::size_t frameStart = 0;
    // Ten frames of 735 samples give 7350 samples, so a file that began late or held an extra
    // frame would fail here before any click is checked.
    ASSERT_EQ(samples.size(), 10u * 735u);
    EXPECT_EQ(samples[frameStart], 2599 / 2);
    // By sample 59 the first click has already died away, and it stays silent until the second
    // toggle.
    EXPECT_EQ(samples[frameStart + 59], 0);
    EXPECT_EQ(samples[frameStart + 60], 0);
    EXPECT_EQ(samples[frameStart + 295], 0);
    // Cycle 6012 of 14915 maps to 6012 × 735 / 14915 ≈ 296.3, which lands on sample 296; the click
    // then swings further, to -8548 / 2, one sample later.
    EXPECT_EQ(samples[frameStart + 296], -(2599 / 2));
    EXPECT_EQ(samples[frameStart + 297], -(8548 / 2));
    // Everything from sample 356 to the end of the tenth frame is silent, so the two toggles in
    // the first frame are the only clicks in the run; ASSERT stops at the first loud index instead
    // of reporting thousands.
    for (std::size_t i = frameStart + 356; i < samples.size(); ++i) ASSERT_EQ(samples[i], 0) << i;
}

// The frames written ahead of the play cursor reach the file too.
TEST(HeadlessRun, AudioOutOfOneFrameHoldsItsClick) {
    testsupport::TempDirectory dir;
    const auto run = testsupport::runQuillon(
        dir.path(), {"--headless", "--fast", "--frames", "1", "--rom", program("clicker"), "--audio-out", "one.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto samples = wavSamples(testsupport::readBytes(dir.file("one.wav")));
    // With one frame the file holds exactly that frame, and both clicks sit at the same samples as
    // in the ten-frame run.
    ASSERT_EQ(samples.size(), 735u);
    EXPECT_EQ(samples[0], 2599 / 2);
    EXPECT_EQ(samples[296], -(2599 / 2));
}

TEST(HeadlessRun, AudioOutWithTheSpeakerOffSaysSo) {
    testsupport::TempDirectory dir;
    // The settings file uses CRLF line ends; clickerflag=0 switches the speaker off, and the run
    // still succeeds but warns.
    dir.writeText("quiet.ini", "[SOUND]\r\nclickerflag=0\r\n");
    const auto run = testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--frames", "2", "--ini", "quiet.ini",
                                                          "--rom", program("clicker"), "--audio-out", "quiet.wav"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("speaker is switched off"), std::string::npos) << run.err;
}

TEST(HeadlessRun, ScreenTextShowsNormalInverseAndSemigraphicCodes) {
    testsupport::TempDirectory dir;
    const auto run = testsupport::runQuillon(
        dir.path(), {"--headless", "--fast", "--frames", "3", "--screen-text", "--rom", program("screen")});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GE(run.out.size(), 33u);
    // A screen row is 32 characters plus a newline: the six visible characters and 26 spaces make
    // the 33 bytes compared.
    EXPECT_EQ(run.out.substr(0, 33), "HIhi# " + std::string(26, ' ') + "\n");
}

TEST(HeadlessRun, ScreenshotAndMemoryImageAreWritten) {
    testsupport::TempDirectory dir;
    const auto run =
        testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--frames", "3", "--rom", program("screen"),
                                             "--screenshot", "shot.bmp", "--save-ram", "ram.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto bmp = testsupport::readBytes(dir.file("shot.bmp"));
    // The screenshot's size is fixed, and the signal test in HeadlessEndingsTest checks the same
    // 61558 bytes.
    ASSERT_EQ(bmp.size(), 61558u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    const auto ram = testsupport::readBytes(dir.file("ram.bin"));
    ASSERT_EQ(ram.size(), 65536u);
    const auto rom = testsupport::readBytes(program("screen"));
    // The ROM's bytes must appear unchanged from address 0xE000 in the 64 KiB memory image.
    EXPECT_TRUE(std::equal(rom.begin(), rom.end(), ram.begin() + 0xE000));
    // The byte at 0x4000 shows that the image also holds what the program wrote, not only the ROM.
    EXPECT_EQ(ram[0x4000], 0x48);
}

TEST(HeadlessRun, UnreadableInputsAndUnwritableOutputsExitWithStatus2) {
    testsupport::TempDirectory dir;
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each case adds one option to a one-frame run; the folder nowhere does not exist, and
    // /dev/null exists but is empty, which gives a different message from the missing state file.
    const Case cases[] = {
        {{"--rom", "missing.rom"}, "quillon: cannot read the ROM file missing.rom"},
        {{"--save-ram", "nowhere/ram.bin"}, "quillon: cannot write the memory image nowhere/ram.bin"},
        {{"--screenshot", "nowhere/shot.bmp"}, "quillon: cannot write the screenshot nowhere/shot.bmp"},
        {{"--audio-out", "nowhere/sound.wav"}, "quillon: cannot write the sound nowhere/sound.wav"},
        {{"--save-state", "nowhere/a.qst"},
         "quillon: cannot save the state nowhere/a.qst: Cannot write the state file"},
        {{"--load-state", "missing.qst"},
         "quillon: cannot load the state missing.qst: There is no state file missing.qst."},
        {{"--load-state", "/dev/null"}, "quillon: cannot load the state /dev/null: Cannot read the state file"},
    };
    for (const Case& c : cases) {
        const auto run = testsupport::runQuillon(
            dir.path(), testsupport::concat({"--headless", "--fast", "--frames", "1"}, c.arguments));
        // The message is searched for rather than compared, so other text around it on standard
        // error does not matter.
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// These used to be accepted: the tape was read for ever (or the run blocked on the pipe),
// and the logger silently logged nothing.
TEST(HeadlessRun, OptionsThatCannotWorkAreRefusedWithStatus2) {
    testsupport::TempDirectory dir;
    // A FIFO, like the character device /dev/zero, is refused as a cassette because it is not a
    // regular file.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // With enableromhacksflag=0, as with a ROM of the test's own, the fast I/O that --wav-log
    // needs is not there.
    dir.writeText("notraps.ini", "[MEMORY]\r\nenableromhacksflag=0\r\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--cassette", "/dev/zero"}, "quillon: cannot read the cassette file /dev/zero: not a regular file"},
        {{"--cassette", "pipe"}, "quillon: cannot read the cassette file pipe: not a regular file"},
        {{"--wav-log", "--ini", "notraps.ini"}, "quillon: --wav-log needs the built-in ROM's fast I/O"},
        {{"--wav-log", "--rom", program("screen")}, "quillon: --wav-log needs the built-in ROM's fast I/O"},
    };
    for (const Case& c : cases) {
        const auto run = testsupport::runQuillon(
            dir.path(), testsupport::concat({"--headless", "--fast", "--frames", "1"}, c.arguments));
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // --wav-log alone, with the built-in ROM and its default settings, is accepted, so the
    // refusals above come from the ROM or the settings and not from the option.
    const auto fine = testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--frames", "1", "--wav-log"});
    EXPECT_EQ(fine.status, 0) << fine.err;
}

// Without --verbose nobody saw the debug line, and the run ended with status 0.
TEST(HeadlessRun, OutputFilesThatCannotBeWrittenExitWithStatus2) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    // A name that leads nowhere: even a privileged run cannot create the file.
    std::filesystem::create_symlink(dir.file("gone/X.C10"), dir.file("tapes/X.C10"));
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--printer", "nodir/x.txt", "--type", "LPRINT 1\n"}, "quillon: cannot write the printer file nodir/x.txt\n"},
        {{"--record-dir", "tapes", "--type", "CSAVE \"X\"\n"},
         "quillon: cannot write the cassette recording tapes/X.C10\n"},
    };
    for (const Case& c : cases) {
        const auto run =
            testsupport::runQuillon(dir.path(), testsupport::concat({"--headless", "--fast"}, c.arguments));
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// A run split by a state file ends as the run in one piece does: the split falls while the
// command is still being typed, and the program it starts runs on in the second half.
TEST(HeadlessRun, ARunSplitByAStateEndsAsTheWholeRun) {
    testsupport::TempDirectory dir;
    const std::vector<std::string> common{"--headless", "--fast", "--screen-text"};
    // The loop prints 1 to 3000 and is still running when the frames run out, so the screen
    // depends on exactly how many frames were run.
    const std::string typed = "FOR I=1 TO 3000:PRINT I;:NEXT\n";
    const auto whole = testsupport::runQuillon(
        dir.path(), testsupport::concat(common, {"--frames", "240", "--type", typed, "--save-ram", "whole.bin"}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto first = testsupport::runQuillon(
        dir.path(), testsupport::concat(common, {"--frames", "10", "--type", typed, "--save-state", "half.qst"}));
    ASSERT_EQ(first.status, 0) << first.err;
    // Ten frames plus 230 frames equal the 240 of the whole run, so the screens and memory images
    // of the two can be compared.
    const auto second = testsupport::runQuillon(
        dir.path(),
        testsupport::concat(common, {"--frames", "230", "--load-state", "half.qst", "--save-ram", "split.bin"}));
    ASSERT_EQ(second.status, 0) << second.err;
    // The first half's screen differs from the whole run's, so the split really falls before the
    // end.
    EXPECT_NE(first.out, whole.out);
    EXPECT_EQ(second.out, whole.out);
    // The memory image must match byte for byte, not only the text that is visible on the screen.
    EXPECT_EQ(testsupport::readBytes(dir.file("split.bin")), testsupport::readBytes(dir.file("whole.bin")));
}

}  // namespace
}  // namespace quillon
