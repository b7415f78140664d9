/*
 * Checks the FrameScheduler against a machine from MachineRig. A table test on an unstarted rig
 * shows how the speed option and its percentages set the cycles per frame and the frame rate. The
 * fixture tests start a running machine whose host clock the test moves by hand. They check that a
 * frame runs only when a full period has passed and that a stall yields one frame, not a burst.
 * They also cover Fast mode with its own redraw rate, a stopped machine that refreshes once, and
 * the speed meter.
 */
#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

// One row: the speed option, both percentages, and the active-scan cycles, blank cycles and frame
// rate the scheduler must then hold.
struct TimingCase {
    int cpuspeedopt;
    int ntscPercent;
    int palPercent;
    std::int32_t active;
    std::int32_t blank;
    std::int32_t framesPerSecond;
};

TEST(FrameScheduler, TimingFollowsTheSpeedSettings) {
    // Option 0 scales by the NTSC percentage, 11364 × 2.5 = 28410 and 3551 × 2.5 = 8877 after
    // truncation. Option 1 scales by the PAL one: at 1 per cent, 13637 gives 136 and 4261 gives
    // 42. Option 2 takes the custom figures set below. Option 3 with 1000 per cent, like the
    // out-of-range rows -1 and 7, expects the NTSC figures at 100 per cent.
    const TimingCase cases[] = {
        {0, 100, 100, 11364, 3551, 60},  {0, 250, 100, 28410, 8877, 60},   {1, 100, 1, 136, 42, 50},
        {1, 100, 100, 13637, 4261, 50},  {3, 1000, 1000, 11364, 3551, 60}, {7, 100, 100, 11364, 3551, 60},
        {-1, 100, 100, 11364, 3551, 60}, {2, 100, 100, 24, 30, 600},
    };
    testsupport::MachineRig rig(testsupport::MachineStart::AsBuilt);
    const std::unique_ptr<Emulator>& system = rig.system;
    // The custom figures are set once, before the loop; only the option-2 row expects them back.
    system->settings.activescancust = 24;
    system->settings.vblankcust = 30;
    system->settings.fpscust = 600;
    for (const TimingCase& c : cases) {
        system->settings.cpuspeedopt = c.cpuspeedopt;
        system->settings.ntscmultiplierpct = c.ntscPercent;
        system->settings.palmultiplierpct = c.palPercent;
        system->scheduler.applyTimingSettings();
        EXPECT_EQ(system->scheduler.activeScanCycles, c.active) << c.cpuspeedopt;
        EXPECT_EQ(system->scheduler.blankCycles, c.blank) << c.cpuspeedopt;
        EXPECT_EQ(system->scheduler.framesPerSecond, c.framesPerSecond) << c.cpuspeedopt;
        if (c.cpuspeedopt < 0 || c.cpuspeedopt > 3) {
            EXPECT_EQ(system->settings.cpuspeedopt, 0) << "an out-of-range choice becomes NTSC";
        }
    }
}

// A powered-on machine on the built-in firmware, with a clock the test moves by hand.
class SchedulerFixture : public ::testing::Test, protected testsupport::MachineRig {
protected:
    // Running applies the timing settings and sets the frame counter against this clock, which
    // starts at a nonzero time.
    SchedulerFixture()
        : MachineRig(testsupport::MachineStart::Running, [](MachineRig& rig) { rig.host.now = 5'000'000'000; }) {}
    FrameScheduler& scheduler() { return system->scheduler; }
    std::int64_t period() { return scheduler().framePeriodTicks; }
    void advance(std::int64_t nanoseconds) { host.now += static_cast<std::uint64_t>(nanoseconds); }
};

TEST_F(SchedulerFixture, AFrameRunsOnlyWhenDueAndRedrawsWithIt) {
    EXPECT_TRUE(scheduler().runFrameStep());
    EXPECT_EQ(scheduler().framesRun, 1u);
    const std::uint32_t cycles = system->machine.cycleCounter;
    EXPECT_GT(cycles, 0u);

    // Half a period is not enough: the step returns false and the cycle counter stays where it
    // was.
    advance(period() / 2);
    EXPECT_FALSE(scheduler().runFrameStep()) << "no frame due, no redraw";
    EXPECT_EQ(system->machine.cycleCounter, cycles);

    advance(period() / 2);
    EXPECT_TRUE(scheduler().runFrameStep());
    EXPECT_EQ(scheduler().framesRun, 2u);
}

TEST_F(SchedulerFixture, AStallRunsOneFrameAndDropsTheLostTime) {
    scheduler().runFrameStep();
    // Seven periods pass at once, yet only one frame runs. Steps with no further time run nothing,
    // and a single added period brings the next frame.
    advance(period() * 7);
    scheduler().runFrameStep();
    EXPECT_EQ(scheduler().framesRun, 2u);
    for (int i = 0; i < 5; ++i) scheduler().runFrameStep();
    EXPECT_EQ(scheduler().framesRun, 2u) << "no burst of catch-up frames";
    advance(period());
    scheduler().runFrameStep();
    EXPECT_EQ(scheduler().framesRun, 3u) << "the rhythm resumes from the stall";
}

TEST_F(SchedulerFixture, FastRunsEveryStepAndRedrawsFollowTheirOwnRate) {
    setSpeedMode(system->settings, SpeedMode::Fast);
    system->settings.usevideoupdatepsflag = true;
    system->settings.videoupdatesps = 10;
    int redraws = 0;
    for (int i = 0; i < 100; ++i) {
        if (scheduler().runFrameStep()) ++redraws;
        // A redraw rate of 10 per second over 100 one-millisecond steps allows one redraw, while
        // all 100 steps still run a frame.
        advance(1'000'000);  // 1 ms a step: 100 ms in all
    }
    EXPECT_EQ(scheduler().framesRun, 100u);
    EXPECT_EQ(redraws, 1) << "10 redraws a second over 100 ms";
}

TEST_F(SchedulerFixture, AStoppedMachineRunsNothingAndRefreshesOnce) {
    scheduler().runFrameStep();
    const std::uint32_t cycles = system->machine.cycleCounter;
    // Once the stop reason is set, the next step returns true for a single refresh. Later steps
    // return false and leave the cycle counter and framesRun unchanged.
    system->debugger.stopReasons = stop::manualBreak;
    advance(period());
    EXPECT_TRUE(scheduler().runFrameStep()) << "one refresh when the machine has just stopped";
    EXPECT_TRUE(system->sound.suspended || !system->sound.enabled);
    for (int i = 0; i < 3; ++i) {
        advance(period());
        EXPECT_FALSE(scheduler().runFrameStep());
    }
    EXPECT_EQ(system->machine.cycleCounter, cycles);
    EXPECT_EQ(scheduler().framesRun, 1u);
}

TEST_F(SchedulerFixture, SpeedMeterShowsOneHundredAtRealSpeedEvery16Frames) {
    for (int frame = 0; frame < 15; ++frame) {
        scheduler().runFrameStep();
        advance(period());
        EXPECT_EQ(scheduler().speedPercent, 100) << "unchanged until the 16th frame";
    }
    // From here each frame gets half a period, so 32 frames take the time of 16. The meter then
    // reads about 200, with one point either way allowed for rounding.
    setSpeedMode(system->settings, SpeedMode::Fast);  // now twice as many frames in the same time
    for (int frame = 0; frame < 32; ++frame) {
        scheduler().runFrameStep();
        advance(period() / 2);
    }
    EXPECT_GE(scheduler().speedPercent, 199);
    EXPECT_LE(scheduler().speedPercent, 201);
}

}  // namespace
}  // namespace quillon
