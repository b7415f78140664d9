// Recordings of real tapes played into the cassette input.

#include "CassetteRig.h"
#include "TapeWaves.h"
#include "cassette/WavTape.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace quillon {
namespace {

using namespace testsupport;

TEST(WavTape, LevelFollowsTheSampleAgainstTheMidpoint) {
    testsupport::TempDirectory dir;
    Bytes wav = wavFile({0, 0, 0}, {22050, 8, 1});
    wav[44] = 0x80;
    wav[45] = 0x81;
    wav[46] = 0xFF;
    WavTape tape;
    ASSERT_EQ(tape.open(dir.write("two.wav", wav)), "");
    bool ended = false;
    EXPECT_FALSE(tape.levelAt(41, ended)) << "$80 is silence";
    EXPECT_FALSE(ended);
    EXPECT_TRUE(tape.levelAt(82, ended)) << "$81 is above it";
    EXPECT_FALSE(ended);
    EXPECT_FALSE(tape.levelAt(200, ended)) << "the last sample ends the recording, and it reads low";
    EXPECT_TRUE(ended);
}

TEST(WavTape, ConsumesSamplesAtTheRecordingsRate) {
    testsupport::TempDirectory dir;
    std::vector<int> levels(30000, -1);
    levels[22049] = 1;
    WavTape tape;
    ASSERT_EQ(tape.open(dir.write("rate.wav", wavFile(levels, {22050, 16, 1}))), "");
    bool ended = false;
    EXPECT_FALSE(tape.levelAt(894899, ended));
    EXPECT_TRUE(tape.levelAt(894900, ended)) << "one emulated second is 22050 samples";
}

TEST(WavTape, FilesThatAreNoRecordingGetTheirMessage) {
    testsupport::TempDirectory dir;
    Bytes aiff = wavFile({1, -1}, {});
    std::copy_n("AIFF", 4, aiff.begin() + 8);
    Bytes empty = wavFile({}, {});
    const struct {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"text.wav", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, "Cannot read input WAV file"},
        {"short.wav", Bytes{'R', 'I', 'F', 'F'}, "Cannot read input WAV file"},
        {"form.wav", aiff, "Input file must be an 8-bit Mono WAV file"},
        {"empty.wav", empty, "Input file must be an 8-bit Mono WAV file"},
    };
    for (const auto& c : cases) {
        WavTape tape;
        EXPECT_EQ(tape.open(dir.write(c.name, c.bytes)), c.message) << c.name;
        EXPECT_FALSE(tape.isOpen()) << c.name;
    }
}

TEST(WavTape, DeckShowsTheProblemInABoxAndStaysStopped) {
    testsupport::MachineRig rig(testsupport::MachineStart::PowerOn);
    testsupport::TempDirectory dir;
    RecordingHost& host = rig.host;
    Emulator& system = *rig.system;
    EXPECT_FALSE(system.cassette.openImage(
        dir.write("NOTE.WAV", Bytes{'n', 'o', 't', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '})));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "MC-10");
    EXPECT_EQ(host.messages[0].text, "Cannot read input WAV file");
    EXPECT_FALSE(system.cassette.isPlaying());
}

// What users' recordings are: the same tape at several widths, rates and channel counts
// loads the same bytes through a loader that times every bit.
TEST(WavTape, RecordingsOfATapeLoadBitByBit) {
    const Bytes data = pattern(300, 9);
    const Bytes image = tapeFile("WAVE", 0x4200, data);
    const WavShape shapes[] = {{44100, 8, 1}, {22050, 8, 1}, {44100, 16, 1}, {48000, 16, 2}};
    for (const WavShape& shape : shapes) {
        testsupport::TempDirectory dir;
        dir.write("tape.wav", wavFile(tapeLevels(image, shape.rate), shape));
        const auto run = testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--rom", program("bitloader"),
                                                              "--cassette", "tape.wav", "--save-ram", "ram.bin"});
        const std::string name = std::to_string(shape.rate) + " Hz, " + std::to_string(shape.bits) + " bits, " +
                                 std::to_string(shape.channels) + " channels";
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        const Bytes memory = readBytes(dir.file("ram.bin"));
        ASSERT_EQ(memory.size(), 65536u) << name;
        EXPECT_EQ(memory[0x4180], 1) << name;
        EXPECT_EQ(Bytes(memory.begin() + 0x4200, memory.begin() + 0x4200 + static_cast<std::ptrdiff_t>(data.size())),
                  data)
            << name;
    }
}

// A recording's DC offset and noise are small beside the wave's swing: the midpoint still
// decides every sample of the wave the way it was recorded; only the gaps chatter.
TEST(WavTape, OffsetAndNoiseLeaveTheWaveAsRecorded) {
    const std::vector<int> levels = recordedLevels({block(0x01, pattern(20))}, 22050, 3132);
    const WavShape shapes[] = {{22050, 8, 1}, {22050, 16, 2}};
    for (const WavShape& shape : shapes) {
        testsupport::TempDirectory dir;
        WavTape tape;
        ASSERT_EQ(tape.open(dir.write("noisy.wav", noisyWavFile(levels, shape, Noise{}))), "");
        int wrong = 0;
        bool ended = false;
        for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
            // the middle of sample i
            const auto at = static_cast<std::uint32_t>((static_cast<double>(i) + 1.5) * 894900.0 / shape.rate);
            const bool high = tape.levelAt(at, ended);
            if (levels[i] != 0 && high != (levels[i] > 0)) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << shape.bits << " bits";
    }
}

// With the fast I/O routines in place, the logger writes what the byte reader reads.
TEST(WavTape, LoggerWritesTheBlocksTheRomReads) {
    testsupport::BuiltinRomRig rig("traploader");
    testsupport::TempDirectory dir;
    const std::unique_ptr<Emulator>& system = rig.system;
    ASSERT_TRUE(system->machine.romHacksActive);
    system->cassette.toggleLogger();
    const Bytes image = tapeFile("LOG", 0x4200, pattern(40));
    ASSERT_TRUE(system->cassette.openImage(dir.write("rec.wav", wavFile(tapeLevels(image, 44100), {}))));
    for (int frame = 0; frame < 200 && system->cassette.status().state != TapeState::AtEnd; ++frame) {
        system->cpu.execute(14915);
        system->cassette.frameIdleCheck();
    }
    EXPECT_EQ(system->cassette.status().state, TapeState::AtEnd) << "the recording ended";
    const Bytes log = readBytes(dir.file("rec_T.CAS"));
    ASSERT_GT(log.size(), 20u);
    const auto sync = std::find(log.begin(), log.end(), 0x3C);
    ASSERT_NE(sync, log.end());
    EXPECT_GT(sync - log.begin(), 0) << "leader bytes first";
    EXPECT_TRUE(std::all_of(log.begin(), sync, [](std::uint8_t b) { return b == 0x55; }));
    EXPECT_EQ(*(sync + 1), 0x00) << "then the namefile's block type";
    EXPECT_EQ(Bytes(sync + 1, sync + 1 + 19), Bytes(image.begin() + 130, image.begin() + 149))
        << "and the block as read";
}

// The recording of a tape's files, then half a second of what a recorder leaves after it;
// the wave swings +-`swing`.
std::vector<int> filesThenSilence(const Bytes& image, int rate, int swing) {
    std::vector<int> levels;
    for (int level : tapeLevels(image, rate)) levels.push_back(level * swing);
    levels.resize(levels.size() + static_cast<std::size_t>(rate / 2), 0);
    return levels;
}

// A loader stops reading when its file is in, with the recording's silent tail unplayed:
// that tape is at its end, as an image is after its last byte, and a state can be saved.
// With a wave still ahead the tape is only waiting, and the state is refused.
TEST(WavTape, ARecordingWithOnlySilenceLeftIsAtItsEndAndAStateIsSaved) {
    const Bytes data = pattern(200, 5);
    // Above our firmware's work area and below its stack, on the 4K machine.
    const std::uint16_t load = 0x4800;
    const Bytes image = tapeFile("TAIL", load, data);
    Bytes twoFiles = image;
    append(twoFiles, tapeFile("MORE", 0x4400, pattern(200, 6)));
    const WavShape shape{22050, 8, 1};
    const std::vector<std::string> bitLoader{"--rom", program("bitloader")};
    const std::vector<std::string> firmware{"--type", "CLOADM\n"};
    const struct {
        const char* name;
        Bytes wav;
        std::vector<std::string> loader;
        bool saved;
    } cases[] = {
        {"silent tail, ROM-like loader", wavFile(filesThenSilence(image, 22050, 1), shape), bitLoader, true},
        {"silent tail, our firmware", wavFile(filesThenSilence(image, 22050, 1), shape), firmware, true},
        {"hissing tail, ROM-like loader", noisyWavFile(filesThenSilence(image, 22050, 64), shape, Noise{}), bitLoader,
         true},
        {"a second file ahead", wavFile(filesThenSilence(twoFiles, 22050, 1), shape), bitLoader, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDirectory dir;
        dir.write("tape.wav", c.wav);
        const auto saving = testsupport::runQuillon(
            dir.path(),
            concat({"--headless", "--fast", "--cassette", "tape.wav", "--save-state", "tape.qst"}, c.loader));
        if (!c.saved) {
            EXPECT_EQ(saving.status, 2);
            EXPECT_NE(saving.err.find("A WAV recording is playing"), std::string::npos) << saving.err;
            continue;
        }
        ASSERT_EQ(saving.status, 0) << saving.err;
        std::vector<std::string> loading{"--headless",   "--fast",   "--frames",   "1",
                                         "--load-state", "tape.qst", "--save-ram", "ram.bin"};
        if (c.loader == bitLoader) loading = concat(loading, bitLoader);
        const auto loaded = testsupport::runQuillon(dir.path(), loading);
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        const Bytes memory = readBytes(dir.file("ram.bin"));
        ASSERT_EQ(memory.size(), 65536u);
        EXPECT_EQ(Bytes(memory.begin() + load, memory.begin() + load + static_cast<std::ptrdiff_t>(data.size())), data);
    }
}

}  // namespace
}  // namespace quillon
