/*
 * Checks how the firmware and character images are chosen, sized and copied into the machine for
 * both models. Images come from the built-in data or from files named in the settings. Each test
 * changes the settings, calls loadRomImages to fill romImage, charRom and extCharRom, and calls
 * hardReset when it needs the ROM in memoryImage. A file that cannot be read raises one host
 * message and leaves the built-in image in place. The fixture starts the machine as built, so
 * nothing is loaded until a test asks for it.
 */
#include "BuiltinImages.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillon {
namespace {

// Each byte is seed + 7·i + i/256, cut to 8 bits, so bytes a page apart still differ. For example,
// with seed 0x31, byte 0 is 0x31 and byte 256 is 0x31 + 1792 + 1 = 0x32 mod 256. A copy that slips
// by a whole page therefore fails the comparison.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

// The machine as built: each test reads the images itself.
class RomImages : public ::testing::Test, protected testsupport::MachineRig {
protected:
    // AsBuilt leaves the images unloaded and memory unset until the test calls loadRomImages and
    // hardReset.
    RomImages() : MachineRig(testsupport::MachineStart::AsBuilt) {}

    testsupport::TempDirectory dir;
    Machine& machine() { return system->machine; }

    // The built-in flag must be cleared, otherwise the path in ROMfilename is not used.
    void useRomFile(const std::string& path) {
        settings.usebuiltinromflag = false;
        settings.ROMfilename = path;
    }
    // The high byte comes from 0xFFFE and the low byte from 0xFFFF, so bytes 0xE0, 0x10 give
    // 0xE010.
    std::uint16_t resetVector() const {
        const auto& memory = system->machine.memoryImage;
        return static_cast<std::uint16_t>(memory[0xFFFE] << 8 | memory[0xFFFF]);
    }
};

// Runs once for the MC-10 image and once for the Alice image. Each must be 8192 bytes, start below
// its reset vector in 0xE000–0xFFFF, and hold seven big-endian vectors at 0xFFF0–0xFFFD spaced
// three apart. For example, slot 2 reads 0xFFF4/0xFFF5 and must hold 0x4206.
TEST_F(RomImages, BuiltInFirmwareKeepsTheVectorLayout) {
    for (bool alice : {false, true}) {
        settings.IsAlice = alice;
        loadRomImages(*system);
        hardReset(*system);
        EXPECT_EQ(machine().romSize, 8192);
        EXPECT_GE(resetVector(), 0xE000);
        for (int slot = 0; slot < 7; ++slot) {
            const auto& memory = machine().memoryImage;
            const int vector = memory[0xFFF0 + 2 * slot] << 8 | memory[0xFFF1 + 2 * slot];
            EXPECT_EQ(vector, 0x4200 + 3 * slot) << "slot " << slot;
        }
    }
    // Built-in images read no files, so neither model may raise a message.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(RomImages, BothModelsHaveTheirOwnFirmware) {
    const auto mc10 = builtinMc10Rom();
    const auto alice = builtinAliceRom();
    // A single differing byte inside the MC-10 image's length is enough to pass.
    EXPECT_FALSE(std::equal(mc10.begin(), mc10.end(), alice.begin()));
}

struct RomSizeCase {
    std::size_t fileSize;
    int romSize;
};

class RomFileSizes : public RomImages, public ::testing::WithParamInterface<RomSizeCase> {};

// For a 1-byte file: romSize is 8192, the ROM starts at 0xE000, one byte is shown and
// 0xE001–0xFFFF must be zero. For a 20480-byte file: only 16384 bytes are kept, filling
// 0xC000–0xFFFF, so nothing is left over to be zero.
TEST_P(RomFileSizes, FileSizeDecidesTheRomSizeAndTheRestIsZero) {
    const auto bytes = pattern(GetParam().fileSize, 0x31);
    useRomFile(dir.write("basic.rom", bytes));
    loadRomImages(*system);
    hardReset(*system);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(machine().romSize, GetParam().romSize);
    const std::size_t kept = std::min<std::size_t>(bytes.size(), 16384);
    // A 16K ROM is placed at 0xC000 and an 8K ROM at 0xE000, so both end at 0xFFFF.
    const auto base = machine().memoryImage.begin() + (GetParam().romSize == 16384 ? 0xC000 : 0xE000);
    const std::size_t shown = std::min<std::size_t>(kept, static_cast<std::size_t>(GetParam().romSize));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<long>(shown), base));
    EXPECT_TRUE(std::all_of(base + static_cast<long>(shown), machine().memoryImage.end(),
                            [](std::uint8_t b) { return b == 0; }));
    // The access class of 0xC000 tells the two layouts apart: romWord when the 16K ROM covers it,
    // romImageWord otherwise.
    const std::uint32_t wordAtC000 = system->memory.accessClass[0xC000];
    EXPECT_EQ(wordAtC000, GetParam().romSize == 16384 ? access::romWord : access::romImageWord);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, RomFileSizes,
                         ::testing::Values(RomSizeCase{1, 8192}, RomSizeCase{4096, 8192}, RomSizeCase{8192, 8192},
                                           RomSizeCase{8193, 16384}, RomSizeCase{12288, 16384},
                                           RomSizeCase{16384, 16384}, RomSizeCase{20480, 16384}));
// clang-format on

TEST_F(RomImages, MissingEmptyOrDirectoryRomFileIsReportedAndBuiltInStays) {
    // Covers three failures: a path that does not exist, a zero-length file and a directory. Each
    // must give exactly one "File Missing" message naming the path, and must keep the 8K built-in
    // MC-10 image.
    const std::string empty = dir.write("empty.rom", {});
    for (const std::string& path : {dir.file("nothere.rom"), empty, dir.path().string()}) {
        // Messages are cleared for each path, so the count of one belongs to that path alone.
        host.messages.clear();
        useRomFile(path);
        loadRomImages(*system);
        ASSERT_EQ(host.messages.size(), 1u) << path;
        EXPECT_EQ(host.messages[0].title, "Quillon - File Missing");
        EXPECT_EQ(host.messages[0].text, "Could not load in ROM OS file\n " + path + "\n  See Configuration/Memory.");
        EXPECT_EQ(machine().romSize, 8192);
        const auto builtin = builtinMc10Rom();
        EXPECT_TRUE(std::equal(builtin.begin(), builtin.end(), machine().romImage.begin()));
    }
}

// The plain character file is shorter than charRom, so its 100 bytes are copied and the rest is
// zero. The missing extended file is reported alone. extCharRom then keeps its default, in which
// row 0 and row 11 of the 16-byte cell for 0x41 both hold 0x41.
TEST_F(RomImages, CharacterFilesReplaceTheImagesOrAreReported) {
    const auto shortChars = pattern(100, 0x10);
    settings.usebuiltincharflag = false;
    settings.CHARfilename = dir.write("chars.bin", shortChars);
    settings.usebuiltincharxflag = false;
    settings.CHARXfilename = dir.file("missing-ext.bin");
    loadRomImages(*system);

    EXPECT_TRUE(std::equal(shortChars.begin(), shortChars.end(), machine().charRom.begin()));
    EXPECT_TRUE(
        std::all_of(machine().charRom.begin() + 100, machine().charRom.end(), [](std::uint8_t b) { return b == 0; }));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Could not load in Extended Character ROM file\n " + settings.CHARXfilename +
                                         "\n  See Configuration/Memory.");
    // The default external set shows each code as its own bit pattern.
    EXPECT_EQ(machine().extCharRom[0x41 * 16 + 0], 0x41);
    EXPECT_EQ(machine().extCharRom[0x41 * 16 + 11], 0x41);
}

// The comparison spans the whole of extCharRom, so every byte of it comes from the head of the
// 5000-byte file, and the tail beyond it is not copied in.
TEST_F(RomImages, ExternalCharacterFileIsReadUpTo4K) {
    const auto big = pattern(5000, 0x22);
    settings.usebuiltincharxflag = false;
    settings.CHARXfilename = dir.write("ext.bin", big);
    loadRomImages(*system);
    EXPECT_TRUE(std::equal(machine().extCharRom.begin(), machine().extCharRom.end(), big.begin()));
}

// The same 8K file is named in every case, so only the two flags change. The traps become active
// only when both the hack option and the built-in ROM are chosen.
TEST_F(RomImages, TrapsAreActiveOnlyWithTheBuiltInRomAndTheOptionOn) {
    const std::string romFile = dir.write("basic.rom", pattern(8192, 1));
    struct Case {
        bool hacks;
        bool builtin;
        bool active;
    };
    for (const Case& c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}, Case{false, false, false}}) {
        settings.enableromhacksflag = c.hacks;
        settings.usebuiltinromflag = c.builtin;
        settings.ROMfilename = romFile;
        loadRomImages(*system);
        EXPECT_EQ(machine().romHacksActive, c.active) << c.hacks << c.builtin;
    }
}

// XOR with 0xFF guarantees the file's byte differs from the old one. Loading alone must leave
// memoryImage[0xE000] unchanged, and only hardReset copies the new ROM in.
TEST_F(RomImages, RomContentsReachMemoryOnlyAtTheNextHardReset) {
    loadRomImages(*system);
    hardReset(*system);
    const std::uint8_t before = machine().memoryImage[0xE000];
    useRomFile(dir.write("basic.rom", std::vector<std::uint8_t>(8192, static_cast<std::uint8_t>(before ^ 0xFF))));
    loadRomImages(*system);
    EXPECT_EQ(machine().memoryImage[0xE000], before);
    hardReset(*system);
    EXPECT_EQ(machine().memoryImage[0xE000], before ^ 0xFF);
}

}  // namespace
}  // namespace quillon
