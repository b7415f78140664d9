// Tapes loaded by 6803 programs: bit by bit as a real ROM's loader reads them, and
// through the fast-load traps of the built-in ROM's layout.

#include "CassetteRig.h"
#include "TapeImages.h"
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

constexpr std::uint16_t statusAddress = 0x4180;

Bytes slice(const Bytes& memory, std::size_t from, std::size_t count) {
    return Bytes(memory.begin() + static_cast<std::ptrdiff_t>(from),
                 memory.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// A real ROM's path: no traps (the ROM is not the built-in one), every bit timed by the
// program, the run ending by itself once the tape has stopped.
TEST(CassetteLoad, RomStyleLoaderReadsEveryBitFromTheCommandLine) {
    testsupport::TempDirectory dir;
    const Bytes data = pattern(700);
    dir.write("prog.c10", tapeFile("PROG", 0x4200, data));
    const auto run = testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--rom", program("bitloader"),
                                                          "--cassette", "prog.c10", "--save-ram", "ram.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes memory = readBytes(dir.file("ram.bin"));
    ASSERT_EQ(memory.size(), 65536u);
    EXPECT_EQ(memory[statusAddress], 1) << "every checksum matched";
    EXPECT_EQ(slice(memory, 0x4200, data.size()), data);
}

TEST(CassetteLoad, BadImageOnTheCommandLineEndsTheRun) {
    testsupport::TempDirectory dir;
    Bytes bad = tapeFile("BAD", 0x4200, pattern(20));
    bad[150] ^= 0x40;
    dir.write("bad.c10", bad);
    const auto run = testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--cassette", "bad.c10"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("ZUVIV32: This does not appear to be a good"), std::string::npos) << run.err;
    EXPECT_EQ(testsupport::runQuillon(dir.path(), {"--headless", "--cassette", "none.c10"}).status, 2);
}

// The trap loader placed where the built-in ROM's routines sit.
struct TrapRig : testsupport::BuiltinRomRig {
    testsupport::TempDirectory dir;

    explicit TrapRig(bool traps) : BuiltinRomRig("traploader") { system->machine.romHacksActive = traps; }
    // Runs frames until the program reports or `frames` have passed; returns the frames run.
    int runUntilDone(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            system->cpu.execute(14915);
            system->cassette.frameIdleCheck();
            const std::uint8_t status = system->machine.memoryImage[statusAddress];
            if (status == 2 || status == 0xEE) return frame + 1;
        }
        return frames;
    }
    Bytes memory(std::size_t from, std::size_t count) const {
        const auto& image = system->machine.memoryImage;
        return Bytes(image.begin() + static_cast<std::ptrdiff_t>(from),
                     image.begin() + static_cast<std::ptrdiff_t>(from + count));
    }
};

TEST(CassetteLoad, TrapsLoadBothFilesOfAnImageWithoutReopeningIt) {
    TrapRig rig(true);
    const Bytes first = pattern(600, 1);
    const Bytes second = pattern(100, 2);
    Bytes image = tapeFile("ONE", 0x4200, first);
    append(image, tapeFile("TWO", 0x4600, second));
    ASSERT_TRUE(rig.system->cassette.mountImage(image, "two.c10"));
    const int frames = rig.runUntilDone(100);
    EXPECT_EQ(rig.system->machine.memoryImage[statusAddress], 2);
    EXPECT_EQ(rig.memory(0x4200, first.size()), first);
    EXPECT_EQ(rig.memory(0x4600, second.size()), second);
    EXPECT_LT(frames, 5) << "whole bytes, not bits";
    EXPECT_FALSE(rig.system->cassette.rawImage.empty()) << "the image stays in the deck, to be rewound";
}

// The same routines, with the traps off, read both files bit by bit: the deck goes on
// to the image's next file as a tape would.
TEST(CassetteLoad, TrapRoutinesAlsoReadEveryFileBitByBit) {
    TrapRig rig(false);
    const Bytes first = pattern(300, 5);
    const Bytes second = pattern(10, 6);
    Bytes image = tapeFile("ONE", 0x4200, first);
    append(image, tapeFile("TWO", 0x4600, second));
    ASSERT_TRUE(rig.system->cassette.mountImage(image, "two.c10"));
    rig.runUntilDone(900);
    EXPECT_EQ(rig.memory(0x4200, first.size()), first);
    EXPECT_EQ(rig.memory(0x4600, second.size()), second);
    EXPECT_EQ(rig.system->machine.memoryImage[statusAddress], 2);
}

}  // namespace
}  // namespace quillon
