// A WAV that tapewright makes from a .C10 loads in the emulator through its WAV input,
// bit by bit, into the bytes of the image: the two programs agree on the tape.

#include "CassetteRig.h"
#include "TapeImages.h"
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
        const char* options;
        const char* wav;
    } cases[] = {
        {"--rate 44 --shape square", "GAME_4Q.WAV"},
        {"--rate 44 --shape sine", "GAME_4N.WAV"},
        {"--rate 22 --shape square", "GAME_2Q.WAV"},
        {"--rate 22 --shape sine", "GAME_2N.WAV"},
    };
    for (const auto& c : cases) {
        TempDirectory dir;
        dir.write("GAME.C10", tapeFile("GAME", 0x4200, data));
        const std::string convert =
            "cd '" + dir.path().string() + "' && '" + TAPEWRIGHT_BINARY + "' " + c.options + " GAME.C10 > /dev/null";
        ASSERT_EQ(std::system(convert.c_str()), 0) << c.options;
        const auto run = runQuillon(dir.path(), "--headless --fast --rom '" + program("bitloader") + "' --cassette " +
                                                    c.wav + " --save-ram ram.bin");
        ASSERT_EQ(run.status, 0) << c.options << ": " << run.output;
        const Bytes memory = readBytes(dir.file("ram.bin"));
        ASSERT_EQ(memory.size(), 65536u) << c.options;
        EXPECT_EQ(memory[0x4180], 1) << c.options << ": every checksum matched";
        EXPECT_EQ(Bytes(memory.begin() + 0x4200, memory.begin() + 0x4200 + 600), data) << c.options;
    }
}

}  // namespace
}  // namespace quillon
