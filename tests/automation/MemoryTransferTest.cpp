// Raw files into memory, memory ranges out as cassette images, and the whole memory
// image out as ram.bin.

#include "automation/MemoryTransfer.h"
#include "cassette/TapeImages.h"
#include "machine/Machine.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"
#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quillon {
namespace {

using testsupport::Bytes;

// One bounds case: a file of `size` pattern bytes loaded at `address`, and whether the load must
// succeed.
struct LoadCase {
    std::size_t size;
    std::uint16_t address;
    bool loads;
};

// The cases straddle the top of memory. 16384 bytes at $C000 end exactly at $10000 and load, but
// not one address higher. 65536 bytes fit only at 0, and 65537 never fit. An empty file is
// refused, while one byte at $FFFF fits.
class LoadBinaryBounds : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadBinaryBounds, LoadsWhatFitsAndLeavesMemoryAloneOtherwise) {
    const LoadCase& c = GetParam();
    testsupport::TempDirectory dir;
    auto machine = std::make_unique<Machine>();
    // Filling with 0xEE makes any write by a refused load show up in the whole-memory comparison.
    machine->memoryImage.fill(0xEE);
    const Bytes bytes = testsupport::pattern(c.size);
    const std::string path = dir.write("file.bin", bytes);
    EXPECT_EQ(loadBinaryFile(*machine, path, c.address), c.loads);
    const auto& memory = machine->memoryImage;
    if (c.loads) {
        EXPECT_EQ(Bytes(memory.begin() + c.address, memory.begin() + c.address + static_cast<long>(c.size)), bytes);
    } else {
        EXPECT_EQ(Bytes(memory.begin(), memory.end()), Bytes(65536, 0xEE));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bounds, LoadBinaryBounds,
                         ::testing::Values(LoadCase{16384, 0xC000, true}, LoadCase{16384, 0xC001, false},
                                           LoadCase{65536, 0, true}, LoadCase{65536, 1, false},
                                           LoadCase{65537, 0, false}, LoadCase{0, 0x4000, false},
                                           LoadCase{1, 0xFFFF, true}));
// clang-format on

// The dialog shows why: each refusal names the file and its fault.
TEST(LoadBinary, ARefusalSaysWhy) {
    testsupport::TempDirectory dir;
    auto machine = std::make_unique<Machine>();
    // A file whose reading fails whoever reads it (its first page is never mapped).
    const std::string unreadable = "/proc/self/mem";
    struct Case {
        std::string path;
        std::uint16_t address;
        std::string problem;
    };
    // One case for each refusal: a missing file, a folder, an empty file, a file larger than
    // memory, a file that runs past $FFFF from its address, and a read error.
    const Case cases[] = {
        {dir.file("missing.bin"), 0x4000,
         "There is no file " + dir.file("missing.bin") + ": No such file or directory"},
        {dir.path().string(), 0x4000, dir.path().string() + " is a folder or a device, not a file"},
        {dir.write("empty.bin", {}), 0x4000, dir.file("empty.bin") + " is empty"},
        {dir.write("big.bin", testsupport::pattern(65537)), 0,
         dir.file("big.bin") + " holds more than the 65536 bytes of the memory"},
        {dir.write("k16.bin", testsupport::pattern(16384)), 0xC001,
         dir.file("k16.bin") + " holds 16384 bytes: from $C001 only 16383 fit below $10000"},
        {unreadable, 0x4000, "Cannot read /proc/self/mem: Input/output error"},
    };
    // The path is streamed into the failure message so that a mismatch names its case.
    for (const Case& c : cases) EXPECT_EQ(loadBinaryFileProblem(*machine, c.path, c.address), c.problem) << c.path;
}

// A memory range to save, inclusive at both ends, and the name written to the tape.
struct CsavemCase {
    std::uint16_t start;
    std::uint16_t end;
    std::string tapeName;
};

// The ranges are one byte, 600 bytes, 510 bytes (two blocks of 255) and the last 256 bytes of
// memory up to $FFFF.
class CsavemImages : public ::testing::TestWithParam<CsavemCase> {};

// The image matches one built block by block from the format itself.
TEST_P(CsavemImages, MatchTheCassetteFormat) {
    const CsavemCase& c = GetParam();
    std::array<std::uint8_t, 65536> memory{};
    const Bytes fill = testsupport::pattern(65536);
    std::copy(fill.begin(), fill.end(), memory.begin());
    const Bytes image = csavemImage(memory, {c.start, c.end, 0x4811, c.tapeName});
    // c.end + 1 because the range is inclusive; at $FFFF this reaches exactly the end of the
    // 65536-byte fill.
    const Bytes data(fill.begin() + c.start, fill.begin() + c.end + 1);
    EXPECT_EQ(image, testsupport::tapeFile(c.tapeName, c.start, data, 0x4811));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, CsavemImages,
                         ::testing::Values(CsavemCase{0x4800, 0x4800, "ONE"}, CsavemCase{0x4800, 0x4800 + 599, "SPLIT"},
                                           CsavemCase{0x4800, 0x4800 + 509, "EXACTLY8"},
                                           CsavemCase{0xFF00, 0xFFFF, "TOP"}));
// clang-format on

TEST(Csavem, BlocksSplitAt255AndTheNameIsPaddedWithBlanks) {
    std::array<std::uint8_t, 65536> memory{};
    // 600 bytes should split into blocks of 255, 255 and 90.
    const Bytes image = csavemImage(memory, {0x4800, 0x4800 + 599, 0x4800, "ABC"});
    // The name block's data starts after the leader and its four framing bytes.
    EXPECT_EQ(std::string(image.begin() + 132, image.begin() + 140), "ABC     ");
    // Each full block takes 261 bytes, its 255 data bytes plus 6 more, and the checks find the
    // length 3 bytes into each block.
    const std::size_t firstData = 128 + 21 + 128;
    EXPECT_EQ(image[firstData + 3], 255);
    EXPECT_EQ(image[firstData + 261 + 3], 255);
    EXPECT_EQ(image[firstData + 2 * 261 + 3], 90);
    EXPECT_EQ(Bytes(image.end() - 6, image.end()), (Bytes{0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55}));
    // 277 + 2 × 261 + 96 + 6 = 901: two full blocks, the 90-byte block with its 6 extra bytes, and
    // the closing 6-byte block.
    EXPECT_EQ(image.size(), firstData + 2 * 261 + 96 + 6);
}

TEST(Csavem, StartAboveEndWritesNoDataBlock) {
    std::array<std::uint8_t, 65536> memory{};
    const Bytes image = csavemImage(memory, {0x5000, 0x4800, 0x4800, "NONE"});
    // 128 + 21 + 128 + 6 = 283: leader, name block, leader and the closing block only.
    EXPECT_EQ(image.size(), 128u + 21 + 128 + 6);
}

TEST(Csavem, TheWrittenImageLoadsBackThroughTheDeckAndTheFirmware) {
    testsupport::TempDirectory dir;
    testsupport::MachineRig rig(testsupport::MachineStart::AsBuilt);
    testsupport::RecordingHost& host = rig.host;
    const std::unique_ptr<Emulator>& system = rig.system;
    // Six bytes are placed at $4400 and saved over the inclusive range $4400 to $4405.
    const Bytes code{0x86, 0x2A, 0xB7, 0x46, 0x00, 0x39};
    std::copy(code.begin(), code.end(), system->machine.memoryImage.begin() + 0x4400);
    ASSERT_TRUE(writeCsavemFile(dir.file("code.c10"), system->machine.memoryImage, {0x4400, 0x4405, 0x4400, "CODE"}));
    // The written image must open in the emulated cassette deck without the host reporting any
    // message.
    EXPECT_TRUE(system->cassette.openImage(dir.file("code.c10")));
    EXPECT_TRUE(host.messages.empty());

    dir.writeText("s.txt", "KEYPRESS CLOADM\nQUICKTYPE 1\n\nCLOAD code.c10\nWAIT 30\n");
    // A separate headless run loads the image through the firmware's CLOADM and saves memory as
    // ram.bin, whose bytes at $4400 must equal the code.
    const auto run =
        testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--script", "s.txt", "--save-ram", "ram.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string memory = testsupport::readFile(dir.file("ram.bin"));
    ASSERT_EQ(memory.size(), 65536u);
    EXPECT_EQ(Bytes(memory.begin() + 0x4400, memory.begin() + 0x4406), code);
}

TEST(SaveRam, WritesTheWholeMemoryImageAsRamBin) {
    testsupport::TempDirectory dir;
    auto machine = std::make_unique<Machine>();
    // Marking the first and last bytes checks that the file covers all 65536 bytes in order.
    machine->memoryImage[0] = 1;
    machine->memoryImage[0xFFFF] = 2;
    ASSERT_TRUE(saveRam(*machine, dir.path().string()));
    const std::string saved = testsupport::readFile(dir.file("ram.bin"));
    ASSERT_EQ(saved.size(), 65536u);
    EXPECT_EQ(saved.front(), 1);
    EXPECT_EQ(saved.back(), 2);
    // A folder that does not exist makes saveRam return false.
    EXPECT_FALSE(saveRam(*machine, dir.file("no/such/folder")));
}

}  // namespace
}  // namespace quillon
