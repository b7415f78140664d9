/*
 * Tests the emulated memory map for each of the four memory configurations. A per-configuration
 * table of access words is checked against every address, along with the backing pointer each word
 * requires. The code pages and fetch limits used for instruction fetches are checked against what
 * peekByte reads. Point tests then pin down unmapped reads, RAM images, latch images, ROM images
 * and writable ROM. They also cover fixed on-chip register reads, port behaviour, resets,
 * cycle-count deltas across wraparound and where setExecAddress stores its address.
 */
#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon {
namespace {

using Config = MemoryConfiguration;

// MachineRig built for one configuration, optionally with writable ROM; map() hands back the
// system's memory map so tests can call readByte, writeByte, peekByte and fetchOpcode on it
// directly.
struct MapRig : testsupport::MachineRig {
    explicit MapRig(Config config, bool writeRom = false) : MachineRig(config, writeRom) {}
    MemoryMap& map() { return system->memory; }
};

// Gives each parameterised test instance a readable suffix; "?" is only reached for a value
// outside the four listed enumerators.
std::string configName(Config config) {
    switch (config) {
        case Config::Standard: return "Standard";
        case Config::Expansion16K: return "Expansion16K";
        case Config::Expansion40K: return "Expansion40K";
        case Config::Enhanced: return "Enhanced";
    }
    return "?";
}

// The access word every address must carry, range by range, for one configuration.
struct RangeWord {
    // Inclusive bounds: first and last both carry word, so a single address has first == last.
    unsigned first;
    unsigned last;
    std::uint32_t word;
};

struct LayoutCase {
    Config config;
    std::vector<RangeWord> ranges;
};

using namespace access;

// Each configuration's ranges must run in ascending order with no gap or overlap from 0x0000
// through 0xFFFF, because the layout test walks them and asserts each one starts where the
// previous ended.
const std::vector<LayoutCase> layouts = {
    {Config::Standard,
     {{0x0000, 0x0001, chipRegisterWord},
      {0x0002, 0x0002, port1DataWord},
      {0x0003, 0x001F, chipRegisterWord},
      {0x0020, 0x007F, unmappedWord},
      {0x0080, 0x00FF, ramWord},
      {0x0100, 0x3FFF, unmappedWord},
      {0x4000, 0x4FFF, ramWord},
      {0x5000, 0x5FFF, readOnlyRamImageWord},
      {0x6000, 0x6FFF, readWriteRamImageWord},
      {0x7000, 0x7FFF, readOnlyRamImageWord},
      {0x8000, 0xBFFE, portImageWord},
      {0xBFFF, 0xBFFF, portWord},
      {0xC000, 0xDFFF, romImageWord},
      {0xE000, 0xFFFF, romWord}}},
    {Config::Expansion16K,
     {{0x0000, 0x0001, chipRegisterWord},
      {0x0002, 0x0002, port1DataWord},
      {0x0003, 0x001F, chipRegisterWord},
      {0x0020, 0x007F, unmappedWord},
      {0x0080, 0x00FF, ramWord},
      {0x0100, 0x3FFF, unmappedWord},
      {0x4000, 0x8FFF, ramWord},
      {0x9000, 0xBFFE, portImageWord},
      {0xBFFF, 0xBFFF, portWord},
      {0xC000, 0xDFFF, romImageWord},
      {0xE000, 0xFFFF, romWord}}},
    {Config::Expansion40K,
     {{0x0000, 0x0001, chipRegisterWord},
      {0x0002, 0x0002, port1DataWord},
      {0x0003, 0x001F, chipRegisterWord},
      {0x0020, 0x007F, unmappedWord},
      {0x0080, 0x00FF, ramWord},
      {0x0100, 0x0FFF, unmappedWord},
      {0x1000, 0x9FFF, ramWord},
      {0xA000, 0xBFFE, portImageWord},
      {0xBFFF, 0xBFFF, portWord},
      {0xC000, 0xDFFF, ramWord},
      {0xE000, 0xFFFF, romWord}}},
    {Config::Enhanced,
     {{0x0000, 0x0001, chipRegisterWord},
      {0x0002, 0x0002, port1DataWord},
      {0x0003, 0x001F, chipRegisterWord},
      {0x0020, 0xBEFF, ramWord},
      {0xBF00, 0xBFFE, portImageWord},
      {0xBFFF, 0xBFFF, portWord},
      {0xC000, 0xDFFF, ramWord},
      {0xE000, 0xFFFF, romWord}}},
};

class MemoryLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MemoryLayout, EveryAddressCarriesItsWordAndAValidPointer) {
    const LayoutCase& layout = GetParam();
    MapRig rig(layout.config);
    // Kept as unsigned so that 0xFFFF + 1 becomes 0x10000 instead of wrapping to zero, which the
    // closing check relies on.
    unsigned expectedNext = 0;
    for (const RangeWord& range : layout.ranges) {
        ASSERT_EQ(range.first, expectedNext) << "the table must cover every address";
        for (unsigned address = range.first; address <= range.last; ++address) {
            ASSERT_EQ(rig.map().accessClass[address], range.word) << std::hex << address;
            // An address counts as direct if either its read half or its write half (shifted up by
            // writeShift) has the Direct bit; it then needs a backing pointer, and otherwise the
            // pointer must be null.
            const bool direct = (range.word & Direct) || (range.word & (Direct << writeShift));
            ASSERT_EQ(rig.map().backingPointer[address] != nullptr, direct) << std::hex << address;
        }
        expectedNext = range.last + 1;
    }
    EXPECT_EQ(expectedNext, 0x10000u);
}

// Four code bytes loaded at once from any offset up to a page's fetch limit are the four
// bytes the map reads from there on; a page is never loaded from while its limit is -1.
// The limits run to a page's end wherever the next page follows in storage, and trap
// pages are left to the bus while the traps are armed.
void expectWholeWordLoadsReadAsTheMapDoes(MemoryMap& map) {
    // Counts pages whose limit is 0xFF, so the run proves that at least one four-byte load reaches
    // three bytes into the following page.
    int pagesRunningOn = 0;
    // Arming and then disarming again checks that disarming gives back the trap pages' original
    // limits, not just that arming clears them.
    for (bool armed : {false, true, false}) {
        map.armTrapPages(armed);
        for (unsigned page = 0; page < 0x100; ++page) {
            const std::int32_t limit = map.fetchLimit[page];
            const bool trapPage =
                page >= (MemoryMap::firstTrapAddress >> 8) && page <= (MemoryMap::lastTrapAddress >> 8);
            // A limit of -1 must line up exactly with the page having no code pointer or being an
            // armed trap page; any other page must allow loads.
            ASSERT_EQ(limit == -1, !map.codePages[page] || (armed && trapPage)) << std::hex << page;
            if (limit == 0xFF) ++pagesRunningOn;
            // Every offset up to the limit inclusive is tried, and each load spans offset to
            // offset+3; at 0xFF the last three bytes come from the next page. The uint16 cast
            // wraps addresses past 0xFFFF.
            for (std::int32_t offset = 0; offset <= limit; ++offset) {
                const auto address = static_cast<unsigned>(page << 8) + static_cast<unsigned>(offset);
                for (unsigned i = 0; i < 4; ++i)
                    ASSERT_EQ(map.codePages[page][offset + i], map.peekByte(static_cast<std::uint16_t>(address + i)))
                        << std::hex << address << "+" << i;
            }
        }
    }
    EXPECT_GT(pagesRunningOn, 0);
}

// The execute loop reads whole instructions from the code pages: a page is listed exactly
// when all its bytes read straight from storage, and what it lists is what a read finds.
TEST_P(MemoryLayout, CodePagesAreThePlainPagesAndReadAsTheMapDoes) {
    const LayoutCase& layout = GetParam();
    // Both writeRom settings are tried, since writable ROM may change the ROM area's access words
    // and therefore which pages are plain.
    for (bool writeRom : {false, true}) {
        MapRig rig(layout.config, writeRom);
        for (unsigned address = 0; address <= 0xFFFF; ++address)
            rig.mem(static_cast<std::uint16_t>(address)) = static_cast<std::uint8_t>(address * 7 + (address >> 8));
        const MemoryMap& map = rig.map();
        for (unsigned page = 0; page < 0x100; ++page) {
            bool plain = true;
            for (unsigned offset = 0; offset < 0x100; ++offset)
                plain = plain && (map.accessClass[page << 8 | offset] & Direct);
            const std::uint8_t* bytes = map.codePages[page];
            ASSERT_EQ(bytes != nullptr, plain) << std::hex << page;
            for (unsigned offset = 0; bytes && offset < 0x100; ++offset) {
                const auto address = static_cast<std::uint16_t>(page << 8 | offset);
                ASSERT_EQ(bytes[offset], rig.map().peekByte(address)) << std::hex << address;
            }
        }
        expectWholeWordLoadsReadAsTheMapDoes(rig.map());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AllConfigurations, MemoryLayout, ::testing::ValuesIn(layouts),
                         [](const auto& param) { return configName(param.param.config); });
// clang-format on

TEST(MemoryMap, UnmappedSpaceReadsTheLowAddressByteAndDropsWrites) {
    MapRig rig(Config::Standard);
    // Unmapped space reads back the low byte of its own address: 0x1234 reads 0x34.
    EXPECT_EQ(rig.map().readByte(0x0050), 0x50);
    EXPECT_EQ(rig.map().readByte(0x1234), 0x34);
    rig.map().writeByte(0x0050, 0x99);
    EXPECT_EQ(rig.map().readByte(0x0050), 0x50);
    // The dropped write leaves the underlying storage untouched as well, not just the value read
    // back.
    EXPECT_EQ(rig.mem(0x0050), 0x00);
}

TEST(MemoryMap, StandardRamImagesFollowTheRamAt4000) {
    MapRig rig(Config::Standard);
    // 0x6000–0x6FFF is a writable image of the RAM at 0x4000. 0x5000 and 0x7000 mirror it for
    // reads only, so their writes are discarded and the raw byte at 0x5123 stays zero.
    rig.map().writeByte(0x6123, 0xAA);
    EXPECT_EQ(rig.map().readByte(0x4123), 0xAA);
    rig.map().writeByte(0x5123, 0x11);
    rig.map().writeByte(0x7123, 0x22);
    EXPECT_EQ(rig.map().readByte(0x4123), 0xAA);
    EXPECT_EQ(rig.map().readByte(0x5123), 0xAA);
    EXPECT_EQ(rig.map().readByte(0x7123), 0xAA);
    EXPECT_EQ(rig.mem(0x5123), 0x00);
}

struct LatchCase {
    Config config;
    std::uint16_t address;
};

class LatchImages : public ::testing::TestWithParam<LatchCase> {};

TEST_P(LatchImages, WriteActsLikeAWriteToTheLatch) {
    MapRig rig(GetParam().config);
    Machine& machine = rig.system->machine;
    // 0x84 sets bit 7, which shows up in speakerBit as 0x80. Writing 0x04 next clears it, while
    // the full value is still kept in the latch.
    rig.map().writeByte(GetParam().address, 0x84);
    EXPECT_EQ(machine.ioLatch(), 0x84);
    EXPECT_EQ(machine.speakerBit, 0x80);
    rig.map().writeByte(GetParam().address, 0x04);
    EXPECT_EQ(machine.ioLatch(), 0x04);
    EXPECT_EQ(machine.speakerBit, 0x00);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Images, LatchImages,
    ::testing::Values(LatchCase{Config::Standard, 0x8000}, LatchCase{Config::Standard, 0x9000},
                      LatchCase{Config::Expansion16K, 0x9000}, LatchCase{Config::Standard, 0xBF80},
                      LatchCase{Config::Expansion16K, 0xBF80}, LatchCase{Config::Expansion40K, 0xBF80},
                      LatchCase{Config::Enhanced, 0xBF80}, LatchCase{Config::Enhanced, 0xBFFF}));
// clang-format on

TEST(MemoryMap, EightKRomIsSeenAgainAtC000AndCannotBeWritten) {
    // In Standard, 0xC000–0xDFFF repeats the 8K ROM at 0xE000, so 0xC123 reads what 0xE123 holds.
    // Writes to either area are ignored.
    MapRig rig(Config::Standard);
    const std::uint8_t romByte = rig.mem(0xE123);
    EXPECT_EQ(rig.map().readByte(0xC123), romByte);
    rig.map().writeByte(0xC123, static_cast<std::uint8_t>(romByte ^ 0xFF));
    rig.map().writeByte(0xE123, static_cast<std::uint8_t>(romByte ^ 0xFF));
    EXPECT_EQ(rig.map().readByte(0xC123), romByte);
    EXPECT_EQ(rig.map().readByte(0xE123), romByte);
}

TEST(MemoryMap, WritableRomSurvivesSoftResetButNotHardReset) {
    // With Enhanced and writeRom, a soft reset keeps a patched ROM byte, while a hard reset puts
    // the ROM image back.
    MapRig rig(Config::Enhanced, /*writeRom=*/true);
    const std::uint8_t original = rig.map().readByte(0xE000);
    rig.map().writeByte(0xE000, static_cast<std::uint8_t>(original ^ 0x5A));
    EXPECT_EQ(rig.map().readByte(0xE000), original ^ 0x5A);
    softReset(*rig.system);
    EXPECT_EQ(rig.map().readByte(0xE000), original ^ 0x5A);
    hardReset(*rig.system);
    EXPECT_EQ(rig.map().readByte(0xE000), original);
}

TEST(MemoryMap, WriteRomFlagMeansNothingWithoutTheEnhancedMap) {
    // Expansion40K ignores the writeRom flag, so the ROM at 0xE000 stays read-only.
    MapRig rig(Config::Expansion40K, /*writeRom=*/true);
    const std::uint8_t original = rig.map().readByte(0xE000);
    rig.map().writeByte(0xE000, static_cast<std::uint8_t>(original ^ 0x5A));
    EXPECT_EQ(rig.map().readByte(0xE000), original);
}

struct RegisterReadCase {
    std::uint16_t address;
    std::uint8_t expected;
};

TEST(MemoryMap, OnChipRegistersWithoutAProcessorMeaningReadFixedValues) {
    MapRig rig(Config::Standard);
    // Whatever 0xA5 write precedes it, each register reads its listed value: several read 0xFF,
    // while 0x04, 0x07 and 0x0F read back their own low address byte.
    const RegisterReadCase cases[] = {
        {0x0011, 0x20}, {0x0012, 0x00}, {0x0014, 0x7F}, {0x0001, 0xFF}, {0x0010, 0xFF}, {0x0013, 0xFF},
        {0x0015, 0xFF}, {0x001F, 0xFF}, {0x0004, 0x04}, {0x0007, 0x07}, {0x000F, 0x0F},
    };
    for (const auto& c : cases) {
        rig.map().writeByte(c.address, 0xA5);
        EXPECT_EQ(rig.map().readByte(c.address), c.expected) << std::hex << c.address;
    }
}

TEST(MemoryMap, Port1DataReadsBackAndPort2WritesAreNotStored) {
    MapRig rig(Config::Standard);
    // Port 1 data at 0x0002 keeps what was written; a write to 0x0003 does not reach storage.
    rig.map().writeByte(0x0002, 0xFE);
    EXPECT_EQ(rig.map().readByte(0x0002), 0xFE);
    rig.map().writeByte(0x0003, 0x5A);
    EXPECT_EQ(rig.mem(0x0003), 0x00);
}

TEST(MemoryMap, OpcodeFetchesAndPeeksSeeWhatReadsSee) {
    MapRig rig(Config::Standard);
    // The ROM hacks must be active so that the agreement below also holds with them in effect.
    ASSERT_TRUE(rig.system->machine.romHacksActive);
    for (unsigned address : {0xFEC4u, 0xFF4Eu, 0xFF13u, 0xE000u, 0x4000u, 0x1234u, 0xBFFFu}) {
        const auto a = static_cast<std::uint16_t>(address);
        EXPECT_EQ(rig.map().fetchOpcode(a), rig.map().readByte(a)) << std::hex << address;
        EXPECT_EQ(rig.map().peekByte(a), rig.map().readByte(a)) << std::hex << address;
    }
}

TEST(MemoryMap, NoAddressFailsInAnyConfiguration) {
    for (Config config : {Config::Standard, Config::Expansion16K, Config::Expansion40K, Config::Enhanced}) {
        MapRig rig(config, /*writeRom=*/true);
        // In every configuration with writable ROM, each address is read, written with value+1,
        // peeked and fetched; the test passes if none of these calls fail.
        for (unsigned address = 0; address < 0x10000; ++address) {
            const auto a = static_cast<std::uint16_t>(address);
            const std::uint8_t value = rig.map().readByte(a);
            rig.map().writeByte(a, static_cast<std::uint8_t>(value + 1));
            (void)rig.map().peekByte(a);
            (void)rig.map().fetchOpcode(a);
        }
    }
}

TEST(Machine, HardResetClearsMemoryAndPlacesTheRom) {
    MapRig rig(Config::Enhanced);
    rig.map().writeByte(0x4000, 0x12);
    rig.map().writeByte(0xBFFF, 0x80);
    hardReset(*rig.system);
    EXPECT_EQ(rig.mem(0x4000), 0x00);
    EXPECT_EQ(rig.system->machine.ioLatch(), 0x00);
    const auto& rom = rig.system->machine.romImage;
    // After a hard reset, the first 8192 bytes of romImage sit at 0xE000.
    EXPECT_TRUE(std::equal(rom.begin(), rom.begin() + 8192, rig.system->machine.memoryImage.begin() + 0xE000));
}

TEST(Machine, SoftResetKeepsMemoryAndClearsTheCycleCount) {
    MapRig rig(Config::Standard);
    Machine& machine = rig.system->machine;
    rig.map().writeByte(0x4100, 0x77);
    machine.cycleCounter = 1000;
    // stopReasons mixes the haltAndCatchFire bit with 0x1; the soft reset removes only
    // haltAndCatchFire, leaving 0x1, and enabledChecks ends at zero.
    rig.system->debugger.stopReasons = stop::haltAndCatchFire | 0x1;
    rig.system->debugger.enabledChecks = stop::haltAndCatchFire;
    softReset(*rig.system);
    EXPECT_EQ(rig.mem(0x4100), 0x77);
    EXPECT_EQ(machine.cycleCounter, 0u);
    EXPECT_EQ(rig.system->debugger.stopReasons, 0x1u);
    EXPECT_EQ(rig.system->debugger.enabledChecks, 0u);
}

TEST(Machine, CyclesSinceLastQueryCountsFromThePreviousQuery) {
    MapRig rig(Config::Standard);
    Machine& machine = rig.system->machine;
    std::uint32_t delta = 99;
    machine.cycleCounter = 500;
    // The first query returns the full 500 cycles and also writes that delta through the out
    // parameter.
    EXPECT_EQ(cyclesSinceLastQuery(machine, delta), 500u);
    EXPECT_EQ(delta, 500u);
    machine.cycleCounter = 20;  // wrapped past 2^32
    // Across the 32-bit wrap, 20 − 0xFFFFFFF0 modulo 2^32 is 20 + 16 = 36 (0x24). cycleCount still
    // reports the raw counter of 20.
    machine.lastCycleQuery = 0xFFFFFFF0u;
    cyclesSinceLastQuery(machine, delta);
    EXPECT_EQ(delta, 0x24u);
    EXPECT_EQ(cycleCount(machine), 20u);
}

TEST(Machine, SetExecAddressStoresItBigEndianWhereBasicLooks) {
    MapRig rig(Config::Standard);
    // 0x4CFF is stored high byte first: 0x4C at 0x421F and 0xFF at 0x4220.
    setExecAddress(rig.system->machine, 0x4CFF);
    EXPECT_EQ(rig.mem(0x421F), 0x4C);
    EXPECT_EQ(rig.mem(0x4220), 0xFF);
}

}  // namespace
}  // namespace quillon
