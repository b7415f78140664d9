// A WAV that tapewright makes from a .C10 loads in the emulator through its WAV input,
// bit by bit, into the bytes of the image: the two programs agree on the tape.

#include "CassetteRig.h"
#include "TapeImages.h"
#include "support/RunProgram.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace quillon {
namespace {

using namespace testsupport;

TEST(TapewrightTape, ConvertedWavLoadsIntoTheImagesBytes) {
    const Bytes data = pattern(600, 4);
    const struct {
        const char* rate;
        const char* shape;
        const char* wav;
    } cases[] = {
        {"44", "square", "GAME_4Q.WAV"},
        {"44", "sine", "GAME_4N.WAV"},
        {"22", "square", "GAME_2Q.WAV"},
        {"22", "sine", "GAME_2N.WAV"},
    };
    for (const auto& c : cases) {
        TempDirectory dir;
        dir.write("GAME.C10", tapeFile("GAME", 0x4200, data));
        SCOPED_TRACE(std::string(c.rate) + " kHz, " + c.shape);
        const auto converted =
            runProgram(TAPEWRIGHT_BINARY, {"--rate", c.rate, "--shape", c.shape, "GAME.C10"}, dir.path());
        ASSERT_EQ(converted.status, 0) << converted.err;
        const auto run = runQuillon(dir.path(), {"--headless", "--fast", "--rom", program("bitloader"), "--cassette",
                                                 c.wav, "--save-ram", "ram.bin"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Bytes memory = readBytes(dir.file("ram.bin"));
        ASSERT_EQ(memory.size(), 65536u);
        EXPECT_EQ(memory[0x4180], 1) << "every checksum matched";
        EXPECT_EQ(Bytes(memory.begin() + 0x4200, memory.begin() + 0x4200 + 600), data);
    }
}

}  // namespace
}  // namespace quillon
