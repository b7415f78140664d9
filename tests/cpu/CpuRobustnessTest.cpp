// Random memory images run as code in every memory configuration: nothing may fault,
// and what must always hold still holds after every run.

#include "CpuRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace quillon {
namespace {

using testsupport::CpuRig;
using testsupport::hex4;

// One memory setup to run random code under: a memory configuration and whether its top is
// writable.
struct ConfigCase {
    const char* name;
    MemoryConfiguration config;
    bool writeRom;
};

// Parameter names in failure messages instead of bytes.
void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.name; }

// Read-only tops let the test check that the ROM bytes never change; the writable enhanced case
// skips that check.
const ConfigCase configCases[] = {
    {"Standard", MemoryConfiguration::Standard, false},
    {"Expansion16K", MemoryConfiguration::Expansion16K, false},
    {"Expansion40K", MemoryConfiguration::Expansion40K, false},
    {"Enhanced", MemoryConfiguration::Enhanced, false},
    {"EnhancedWritableRom", MemoryConfiguration::Enhanced, true},
};

constexpr std::int32_t maxBudget = 20000;
// Counted in history entries, so the limit is on instructions run, not on execute calls.
constexpr int instructionsPerImage = 1000000;

class CpuRobustness : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(CpuRobustness, RandomImagesRunWithoutBreakingInvariants) {
    const ConfigCase& c = GetParam();
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        // ROM hacks are on, unlike the rig's default, so the cassette traps run under random code
        // as well.
        CpuRig rig(c.config, c.writeRom, true);
        Emulator& system = *rig.system;
        Cpu6803& cpu = rig.cpu;
        Debugger& debugger = system.debugger;
        // Mixing in the configuration and writeRom gives each case and each seed its own stream;
        // seed 2 with writeRom on starts at 2001 plus ten times the configuration's value.
        std::mt19937 random(seed * 1000 + static_cast<unsigned>(c.config) * 10 + c.writeRom);

        for (auto& byte : system.machine.memoryImage) byte = static_cast<std::uint8_t>(random());
        // Taken before any code runs: from $E000 to the end of memory is what must stay unchanged
        // when the top is read-only.
        const std::vector<std::uint8_t> rom(system.machine.memoryImage.begin() + 0xE000,
                                            system.machine.memoryImage.end());
        cpu.pc = static_cast<std::uint16_t>(random());
        cpu.sp = static_cast<std::uint16_t>(random());
        cpu.x = static_cast<std::uint16_t>(random());
        cpu.d = static_cast<std::uint16_t>(random());
        // Only bits 5-0 of CC are random; bits 7 and 6 start set because the checks below require
        // them set.
        cpu.cc = static_cast<std::uint8_t>(ccbit::alwaysSet | (random() & 0x3F));

        long instructions = 0;
        int halts = 0;
        while (instructions < instructionsPerImage) {
            const std::uint32_t historyBefore = debugger.history.count;
            const std::uint32_t cyclesBefore = system.machine.cycleCounter;
            // Mostly frame-sized runs, now and then tiny ones.
            const std::int32_t budget = random() % 8 == 0 ? static_cast<std::int32_t>(1 + random() % 16) : maxBudget;
            const std::int32_t ran = cpu.execute(budget);
            // The history count is a ring index, always below capacity, so entries added is the
            // difference modulo capacity: from 10 to 3 gives 3 + capacity - 10.
            const std::uint32_t entries =
                (debugger.history.count + HistoryRing::capacity - historyBefore) % HistoryRing::capacity;
            // Unsigned subtraction still gives the run's cycles when cycleCounter wraps.
            const std::uint32_t counted = system.machine.cycleCounter - cyclesBefore;
            const bool halted = (debugger.stopReasons & stop::haltAndCatchFire) != 0;
            instructions += entries;

            ASSERT_LT(debugger.history.count, HistoryRing::capacity);
            ASSERT_EQ(debugger.stopReasons & ~stop::haltAndCatchFire, 0u);
            // A run ends on its budget unless the machine stopped; every cycle it ran,
            // eaten and interrupt-entry cycles included, reaches the cycle counter.
            if (!halted) {
                // A run may overrun its budget to finish its last instruction, but it stops short
                // of the budget only on a halt.
                ASSERT_GE(ran, budget);
            }
            ASSERT_EQ(counted, static_cast<std::uint32_t>(ran));
            // Each instruction takes at least two cycles.
            ASSERT_GE(counted, 2 * entries);
            for (std::uint32_t i = 0; i < entries; ++i) {
                const HistoryEntry& e = debugger.history.entries[(historyBefore + i) % HistoryRing::capacity];
                ASSERT_EQ(e.cc & 0xFFFFFF00u, 0u);
                ASSERT_EQ(e.cc & ccbit::alwaysSet, ccbit::alwaysSet) << "at " << hex4(e.pcBefore);
                ASSERT_LE(std::max({e.pcBefore, e.pcAfter, e.d, e.x, e.sp}), 0xFFFFu);
            }
            ASSERT_EQ(cpu.cc & ccbit::alwaysSet, ccbit::alwaysSet);
            // TCSR bits 4-2 are the enables of flags 7-5, and shifting left by 3 puts each enable
            // under its flag. TCSR $48 gives ($48 & $FC) << 3 = $240, and $240 & $48 = $40, so
            // only OCF is pending.
            ASSERT_EQ(cpu.pendingTimerIrqs, static_cast<std::uint8_t>(((cpu.tcsr & 0xFC) << 3) & cpu.tcsr));
            ASSERT_EQ(cpu.pendingTcsr & ~(timer::ICF | timer::OCF | timer::TOF), 0);
            ASSERT_EQ(cpu.extraCycles, 0);
            if (!c.writeRom) {
                ASSERT_TRUE(std::equal(rom.begin(), rom.end(), system.machine.memoryImage.begin() + 0xE000))
                    << "the CPU wrote into ROM";
            }
            // Every byte of the open-bus page holds its own index; any other value there means a
            // write landed in it.
            for (unsigned i = 0; i < system.memory.openBusPage.size(); ++i)
                ASSERT_EQ(system.memory.openBusPage[i], i) << "the CPU wrote into unmapped space";

            if (halted) {
                ++halts;
                debugger.clearHaltAndCatchFire();
            }
            // Asleep with nothing logged in the whole run means no interrupt woke it, so reset.
            // The new random PC replaces the reset vector's.
            if (cpu.waitingForInterrupt && entries == 0) cpu.reset();  // asleep for good: reset
            // Random code soon settles into some small loop; start it somewhere new.
            cpu.pc = static_cast<std::uint16_t>(random());
        }
        // Random code is expected to hit a halting opcode at least once per image; each halt was
        // cleared above so execution went on.
        EXPECT_GT(halts, 0);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cpu, CpuRobustness, ::testing::ValuesIn(configCases),
                         [](const ::testing::TestParamInfo<ConfigCase>& test) { return std::string(test.param.name); });
// clang-format on

}  // namespace
}  // namespace quillon
