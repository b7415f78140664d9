// Small 6803 programs (tests/cpu/programs, assembled at build time) run in frame-sized
// slices, checked by the memory they leave and the cycles they took.

#include "CpuRig.h"
#include "host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::codeStart;
using testsupport::CpuRig;

// Places the assembled program `name` at the code start and points PC there.
void loadProgram(Emulator& system, const char* name) {
    const std::string path = std::string(QUILLON_PROGRAM_DIR) + "/" + name + ".bin";
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(bytes.empty()) << path;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        system.machine.memoryImage[codeStart + i] = static_cast<std::uint8_t>(bytes[i]);
    system.cpu.pc = codeStart;
}

struct ProgramRig : CpuRig {
    ProgramRig(const char* name, bool writeRom) : CpuRig(MemoryConfiguration::Enhanced, writeRom) {
        loadProgram(*system, name);
    }

    // Runs slices of `slice` cycles until `cycles` have run or the machine stops;
    // returns the cycles run.
    std::int64_t runFor(std::int64_t cycles, std::int32_t slice = 7000) {
        std::int64_t total = 0;
        while (total < cycles && system->debugger.stopReasons == 0)
            total += cpu.execute(static_cast<std::int32_t>(std::min<std::int64_t>(slice, cycles - total)));
        return total;
    }

    bool halted() const { return (system->debugger.stopReasons & stop::haltAndCatchFire) != 0; }
};

TEST(CpuPrograms, OutputCompareInterruptsFallEveryPeriod) {
    ProgramRig rig("timer", false);  // the vector goes through the ROM's jump slot
    constexpr int period = 4096;
    constexpr int setupCycles = 47;
    constexpr int handlerCycles = 12 + 3 + 31;  // the entry, the slot's JMP, the routine
    constexpr int loopCycles = 16;
    const std::int64_t total = rig.runFor(20 * period + period / 2);

    EXPECT_EQ(rig.mem(0x4400), 20);
    EXPECT_EQ(rig.cpu.peekInternal(0x0B) << 8 | rig.cpu.peekInternal(0x0C), (21 * period) & 0xFFFF);
    EXPECT_EQ(rig.cpu.counter & 0xFFFF, static_cast<std::uint32_t>(total & 0xFFFF));
    // The machine's cycle count takes every cycle run, the entries' 12 included.
    EXPECT_EQ(rig.cycles(), static_cast<std::uint64_t>(total));
    // The main loop got the rest.
    const std::int64_t loops = (total - setupCycles - 20 * handlerCycles) / loopCycles;
    EXPECT_GE(rig.word(0x4402), loops - 1);
    EXPECT_LE(rig.word(0x4402), loops);
    EXPECT_EQ(rig.cpu.sp, 0x7FFF);
    EXPECT_EQ(rig.cpu.cc & ccbit::I, 0);
}

TEST(CpuPrograms, WaiSleepsUntilEachOutputCompare) {
    ProgramRig rig("wai", true);  // the program writes its own vector at $FFF4
    const std::int64_t total = rig.runFor(10 * 1000 + 500);

    EXPECT_EQ(rig.mem(0x4401), 10);  // interrupts
    EXPECT_EQ(rig.mem(0x4400), 10);  // wakes
    EXPECT_TRUE(rig.cpu.waitingForInterrupt);
    EXPECT_EQ(rig.cpu.sp, 0x7FFF - 7);  // stacked by the WAI, waiting again
    EXPECT_EQ(rig.cpu.counter & 0xFFFF, static_cast<std::uint32_t>(total & 0xFFFF));
    // Cycles spent asleep and on entries count on the machine's cycle count too.
    EXPECT_EQ(rig.cycles(), static_cast<std::uint64_t>(total));
}

TEST(CpuPrograms, TimerOverflowFlagClearSequence) {
    ProgramRig rig("tof", false);
    rig.runFor(100000);
    ASSERT_TRUE(rig.halted());
    EXPECT_EQ(rig.mem(0x4404), 10);    // polls until the counter passed $FFFF
    EXPECT_EQ(rig.mem(0x4400), 0x60);  // TOF, and OCF (the compare register is at $FFFF)
    EXPECT_EQ(rig.mem(0x4401), 0x40);  // TOF cleared by TCSR read + counter read
    EXPECT_EQ(rig.mem(0x4402), 0x60);  // a counter read alone leaves it
    EXPECT_EQ(rig.mem(0x4403), 0x40);
    EXPECT_EQ(rig.cycles(), 302u);
    EXPECT_EQ(rig.cpu.pc, 0x4034);
}

TEST(CpuPrograms, SubroutinesAndTheStack) {
    ProgramRig rig("stack", false);
    rig.runFor(100000);
    ASSERT_TRUE(rig.halted());
    EXPECT_EQ(rig.mem(0x4400), 0x42);     // the stacked $21, doubled
    EXPECT_EQ(rig.mem(0x4401), 55);       // 10 + 9 + ... + 1
    EXPECT_EQ(rig.word(0x4402), 0x7FDD);  // ten levels of 3 bytes below the first call
    EXPECT_EQ(rig.word(0x4404), 0x1234);  // X back from PSHX/PULX
    EXPECT_EQ(rig.word(0x4406), 0x7FFF);  // everything pulled again
    EXPECT_EQ(rig.mem(0x4408), 0x5A);     // the routine called through X ran
    EXPECT_EQ(rig.mem(0x7FFE), 0x12);     // PSHX put the high byte lower
    EXPECT_EQ(rig.mem(0x7FFF), 0x34);
    EXPECT_EQ(rig.cpu.x, 0x1234);
    EXPECT_EQ(rig.cpu.d, 55 << 8 | 0x5A);
    EXPECT_EQ(rig.cycles(), 495u);
}

// The tone program with the speaker's clicks recorded: a headless host gives the sound a
// buffer, so each toggle is kept with its cycle count.
struct ToneRig {
    explicit ToneRig(bool sleep) {
        Settings& settings = system->settings;
        settings.enhancedflag = true;
        settings.writeROMflag = true;  // the program writes its own vector at $FFF4
        settings.enableromhacksflag = false;
        loadRomImages(*system);
        hardReset(*system);
        loadProgram(*system, "tone");
        system->machine.memoryImage[0x4400] = sleep ? 1 : 0;
        EXPECT_TRUE(system->sound.init(60));
        system->sound.soundFrameStart(system->machine.cycleCounter, 0);
    }

    // Runs `count` half frames, as the frame scheduler hands them over.
    std::int64_t runHalfFrames(int count) {
        std::int64_t total = 0;
        for (int i = 0; i < count; ++i) total += system->cpu.execute(7458);
        return total;
    }

    std::vector<std::int64_t> toggleSpacings() const {
        const std::vector<SpeakerToggle>& toggles = system->sound.toggles;
        std::vector<std::int64_t> spacings;
        for (std::size_t i = 1; i < toggles.size(); ++i)
            spacings.push_back(static_cast<std::int64_t>(toggles[i].cycles) - toggles[i - 1].cycles);
        return spacings;
    }

    std::ostringstream errors;
    HeadlessHost host{errors, false};
    std::unique_ptr<Emulator> system = std::make_unique<Emulator>(host);
};

// Cycles spent in a branch to itself, asleep in WAI and on interrupt entry pass on the
// machine's cycle count as on the timer, so the clicks of a timer-driven tone fall one
// period apart across run ends too. The waiting instruction eats up to the event before
// its own cycles count, so a run end inside the wait shifts one click by those cycles.
TEST(CpuPrograms, ATimerToneClicksEvenlyWhetherTheMainLoopSpinsOrSleeps) {
    constexpr std::int64_t period = 900;
    const struct {
        const char* loop;
        bool sleep;
        std::int64_t waitCycles;
    } cases[] = {{"BRA *", false, 3}, {"WAI", true, 9}};
    for (const auto& c : cases) {
        ToneRig rig(c.sleep);
        const std::int64_t total = rig.runHalfFrames(30);
        EXPECT_EQ(rig.system->machine.cycleCounter, static_cast<std::uint32_t>(total)) << c.loop;
        const std::vector<std::int64_t> spacings = rig.toggleSpacings();
        ASSERT_GE(spacings.size(), static_cast<std::size_t>(total / period - 2)) << c.loop;
        for (std::int64_t spacing : spacings) {
            EXPECT_GE(spacing, period - c.waitCycles) << c.loop;
            EXPECT_LE(spacing, period + c.waitCycles) << c.loop;
        }
        // No drift: the shifts cancel out.
        const std::vector<SpeakerToggle>& toggles = rig.system->sound.toggles;
        const std::int64_t span = static_cast<std::int64_t>(toggles.back().cycles) - toggles.front().cycles;
        EXPECT_LE(std::abs(span - period * static_cast<std::int64_t>(spacings.size())), c.waitCycles) << c.loop;
    }
}

}  // namespace
}  // namespace quillon
