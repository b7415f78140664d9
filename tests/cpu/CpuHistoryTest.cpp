// What the history records of each instruction's code: the bytes the processor ran,
// as the memory map shows them, also where that is not the memory image's own byte.

#include "CpuRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace quillon {
namespace {

using testsupport::CpuRig;
using testsupport::hex4;

// LDAA #$12; NOP; NOP
constexpr std::uint8_t code[] = {0x86, 0x12, 0x01, 0x01};
constexpr std::uint32_t codeWord = 0x01011286;  // first byte lowest

TEST(CpuHistory, CodeRunThroughAnImageIsRecordedAsItRan) {
    const struct {
        const char* what;
        std::uint16_t pc;
        std::uint16_t stored[4];  // where the four bytes live in the memory image
    } cases[] = {
        {"RAM seen again at $5000", 0x5000, {0x4000, 0x4001, 0x4002, 0x4003}},
        {"the end of RAM running on into its image", 0x4FFE, {0x4FFE, 0x4FFF, 0x4000, 0x4001}},
        {"the ROM seen again at $C000", 0xC000, {0xE000, 0xE001, 0xE002, 0xE003}},
    };
    for (const auto& c : cases) {
        CpuRig rig(MemoryConfiguration::Standard, false);
        for (std::uint16_t a = 0; a < 4; ++a) rig.mem(static_cast<std::uint16_t>(c.pc + a)) = 0xEE;
        for (std::size_t i = 0; i < 4; ++i) rig.mem(c.stored[i]) = code[i];
        rig.cpu.pc = c.pc;
        rig.step();
        ASSERT_EQ(rig.cpu.a(), 0x12) << c.what;  // it did run these bytes
        EXPECT_EQ(rig.lastEntry().pcBefore, c.pc) << c.what;
        EXPECT_EQ(rig.lastEntry().codeBytes, codeWord) << c.what << ": " << std::hex << rig.lastEntry().codeBytes;
    }
}

TEST(CpuHistory, CodeRunFromUnmappedSpaceIsRecordedAsTheOpenBusBytes) {
    CpuRig rig(MemoryConfiguration::Standard, false);
    rig.cpu.pc = 0x2086;  // reads back its own low address byte: LDAA #$87
    rig.step();
    EXPECT_EQ(rig.cpu.a(), 0x87);
    EXPECT_EQ(rig.lastEntry().codeBytes, 0x89888786u);
}

// The execute loop reads the four bytes with one load inside pages the map backs with
// contiguous storage; that must give what four single reads give, at every address of
// every map, reached in order or by jumps.
TEST(CpuHistory, TheOneLoadReadOfCodeBytesAgreesWithSingleReadsEverywhere) {
    const struct {
        MemoryConfiguration config;
        bool writeRom;
    } cases[] = {
        {MemoryConfiguration::Standard, false},     {MemoryConfiguration::Expansion16K, false},
        {MemoryConfiguration::Expansion40K, false}, {MemoryConfiguration::Enhanced, false},
        {MemoryConfiguration::Enhanced, true},
    };
    std::mt19937 random(7);
    for (const auto& c : cases) {
        CpuRig rig(c.config, c.writeRom);
        for (auto& byte : rig.system->machine.memoryImage) byte = static_cast<std::uint8_t>(random());
        const MemoryMap& map = rig.system->memory;
        const std::uint8_t* image = rig.system->machine.memoryImage.data();
        int mismatches = 0;
        auto check = [&](unsigned address) {
            const auto pc = static_cast<std::uint16_t>(address);
            std::uint32_t single = 0;
            for (unsigned i = 4; i-- > 0;)
                single = single << 8 | storedByte(map, image, static_cast<std::uint16_t>(pc + i));
            if (storedCodeBytes(map, image, pc) != single && ++mismatches <= 5)
                ADD_FAILURE() << "config " << static_cast<int>(c.config) << " at " << hex4(pc);
        };
        for (unsigned pc = 0; pc <= 0xFFFF; ++pc) check(pc);
        for (int i = 0; i < 65536; ++i) check(random() & 0xFFFF);
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
}  // namespace quillon
