/*
 * Turns the speed settings into per-frame cycle budgets and a frame rate. Each host step, it
 * decides from the host's nanosecond clock whether a frame runs and whether to redraw.
 * applyTimingSettings must run before initCounter, which divides by the rate it sets. markStarted
 * sets the first deadline, and frameDue moves it on by one period per frame. Running is forced in
 * fast mode and, with file speed-up on, while files are busy. While the debugger holds the
 * machine, the step runs no cycles. A 16-frame ring of times and cycle counts gives the speed
 * percentage.
 */
#include "system/FrameScheduler.h"

#include "settings/Settings.h"
#include "system/Emulator.h"

namespace quillon {

namespace {

// Cycle budgets for the visible picture and for the blanking, plus the frame rate for one speed
// mode.
struct Timing {
    std::int32_t activeScan;
    std::int32_t blank;
    std::int32_t framesPerSecond;
};

Timing timingFor(const Settings& s) {
    switch (speedMode(s)) {
        // PAL scales both budgets by the percent setting, with integer division. At 100 the
        // budgets are 13,637 and 4,261; at 200 they are 27,274 and 8,522; the rate stays 50.
        case SpeedMode::Pal: return {13637 * s.palmultiplierpct / 100, 4261 * s.palmultiplierpct / 100, 50};
        case SpeedMode::Custom: return {s.activescancust, s.vblankcust, s.fpscust};
        // Fast mode uses the plain NTSC budgets and ignores the multiplier; pacing is skipped
        // elsewhere.
        case SpeedMode::Fast: return {11364, 3551, 60};
        case SpeedMode::Ntsc: break;
    }
    // NTSC, and any mode the switch does not name, scales the NTSC budgets by ntscmultiplierpct.
    return {11364 * s.ntscmultiplierpct / 100, 3551 * s.ntscmultiplierpct / 100, 60};
}

bool unpaced(const Settings& settings) { return speedMode(settings) == SpeedMode::Fast; }

}  // namespace

void FrameScheduler::applyTimingSettings() {
    Settings& settings = system.settings;
    // An unknown code is written back as the NTSC it runs as.
    setSpeedMode(settings, speedMode(settings));
    const Timing timing = timingFor(settings);
    activeScanCycles = timing.activeScan;
    blankCycles = timing.blank;
    // A custom rate of zero or below falls back to 60, which keeps the division in initCounter and
    // setFramePeriodTicks defined.
    framesPerSecond = timing.framesPerSecond > 0 ? timing.framesPerSecond : 60;
}

void FrameScheduler::initCounter() {
    useHighResCounter = true;
    counterFrequency = 1'000'000'000;
    // At 60 frames per second one frame lasts 16,666,666 ns.
    framePeriodTicks = counterFrequency / framesPerSecond;
}

void FrameScheduler::setFramePeriodTicks(int bytesPerFrame) {
    if (!useHighResCounter) return;
    // The frame lasts as long as its audio bytes take to play: 1,470 bytes gives 1,470 × 10^9 /
    // 88,200 = 16,666,666 ns.
    framePeriodTicks = static_cast<std::int64_t>(bytesPerFrame) * counterFrequency / audioBytesPerSecond;
}

void FrameScheduler::markStarted() {
    emulationStarted = true;
    // The deadline starts at the present moment, so the first step after a start or reset runs a
    // frame at once.
    if (useHighResCounter) nextFrameDeadline = static_cast<std::int64_t>(system.host.clockNanoseconds());
}

bool FrameScheduler::frameDue(std::int64_t now) {
    // Each due frame moves the deadline on by one period. For example, a deadline of 100 with
    // period 16 becomes 116. If the clock is already past that, say at 150, the deadline becomes
    // 166 and no catch-up burst follows.
    if (now < nextFrameDeadline) return false;
    nextFrameDeadline += framePeriodTicks;
    // A host that fell more than a frame behind drops the lost time.
    if (now >= nextFrameDeadline) nextFrameDeadline = now + framePeriodTicks;
    return true;
}

bool FrameScheduler::redrawDue(std::int64_t now, bool frameRuns) {
    const Settings& settings = system.settings;
    // Without a fixed redraw rate, a redraw happens exactly when a frame runs.
    if (!settings.usevideoupdatepsflag) return frameRuns;
    const std::int64_t interval = counterFrequency / settings.videoupdatesps;
    // The interval is the counter frequency over the redraws per second; at 30 per second it is
    // 33,333,333 ns. A redraw is due when the deadline has passed, or whenever the clock still
    // reads less than two intervals.
    if (now >= nextVideoDeadline || now < 2 * interval) {
        nextVideoDeadline = now + interval;
        return true;
    }
    return false;
}

bool FrameScheduler::runFrameStep() {
    const std::uint32_t startCycle = cycleCount(system.machine);
    const auto now = static_cast<std::int64_t>(system.host.clockNanoseconds());
    const auto nowMs = static_cast<std::uint32_t>(now / 1'000'000);

    bool run = frameDue(now);
    if (unpaced(system.settings)) run = true;
    bool redraw = redrawDue(now, run);
    // Redraws were already decided from the pacing, so frames forced by busy files do not each
    // bring a redraw.
    if (system.settings.speedupfilesflag && fileActivityInProgress(system)) run = true;

    if (system.debugger.stopReasons) {
        redraw = stoppedStep(redraw);
    } else {
        // Remembers that the machine ran, so the first stopped step after this gives one final
        // refresh.
        wasRunning = true;
        if (run) runFrame(startCycle, nowMs);
    }
    if (!redraw) return false;
    refreshDebugWindows(system);
    return true;
}

// While the debugger holds the machine: no cycles, sound suspended, one last refresh.
bool FrameScheduler::stoppedStep(bool redraw) {
    // A pending redraw under halt-and-catch-fire is dropped. Otherwise only the first stopped step
    // after running redraws, and later ones do not.
    if (redraw && (system.debugger.stopReasons & stop::haltAndCatchFire)) {
        wasRunning = false;
        redraw = false;
    } else if (wasRunning) {
        wasRunning = false;
        redraw = true;
    } else {
        redraw = false;
    }
    system.sound.soundSuspend();
    return redraw;
}

void FrameScheduler::runFrame(std::uint32_t startCycle, std::uint32_t nowMs) {
    // The sound frame is given the starting cycle and the full budget of both parts.
    system.sound.soundFrameStart(startCycle, activeScanCycles + blankCycles);
    std::int32_t cyclesRun = 0;
    // Each budget is executed only when it is nonzero; cyclesRun adds up the counts execute
    // returns.
    if (activeScanCycles) cyclesRun += system.cpu.execute(activeScanCycles);
    if (blankCycles) cyclesRun += system.cpu.execute(blankCycles);
    finishDevicesFrame();
    ++framesRun;
    recordSpeed(nowMs, cyclesRun);
}

// The devices' end of frame, after the processor's runs.
void FrameScheduler::finishDevicesFrame() {
    // Sound closes its frame before the host keys are scanned and before the tape, recorder,
    // printer and script take their turns.
    system.sound.soundFrameEnd();
    system.keyboard.scanHost();
    system.cassette.frameIdleCheck();
    system.port2Output.recorderIdleCheck();
    system.port2Output.printerIdleCheck();
    system.script.frameStep();
}

// The current slot gets this frame's time and cycles, and the cycles of the other 15 slots are
// summed. The index then moves to the oldest slot, so `elapsed` spans 15 frames. The percent is
// recomputed only when the index wraps to 0, once every 16 frames. For example, 223,725 cycles in
// 250 ms is 894,900 cycles per second, times 100, over cpuCyclesPerSecond.
void FrameScheduler::recordSpeed(std::uint32_t nowMs, std::int32_t cyclesRun) {
    const auto slot = static_cast<std::size_t>(speedIndex);
    speedTimes[slot] = nowMs;
    speedCycles[slot] = cyclesRun;
    std::int64_t otherCycles = 0;
    for (int i = 1; i < 16; ++i) otherCycles += speedCycles[static_cast<std::size_t>((speedIndex + i) % 16)];
    speedIndex = (speedIndex + 1) % 16;
    const std::uint32_t elapsed = nowMs - speedTimes[static_cast<std::size_t>(speedIndex)];
    if (elapsed != 0 && speedIndex == 0)
        speedPercent = static_cast<std::int32_t>(((otherCycles * 1000 / elapsed) * 100) / cpuCyclesPerSecond);
}

// Zero means the next step has work to do now. Otherwise the result is the time to the nearer of
// the frame and redraw deadlines, never below zero.
std::int64_t FrameScheduler::nanosecondsUntilDue() const {
    if (unpaced(system.settings)) return 0;
    if (system.settings.speedupfilesflag && fileActivityInProgress(system)) return 0;
    const auto now = static_cast<std::int64_t>(system.host.clockNanoseconds());
    std::int64_t due = nextFrameDeadline;
    if (system.settings.usevideoupdatepsflag && nextVideoDeadline < due) due = nextVideoDeadline;
    return due > now ? due - now : 0;
}

// QuickType typing, or any cassette-activity bit set, counts as file activity.
bool fileActivityInProgress(const Emulator& system) {
    return system.quickType.isActive() || system.cassetteActivity.any();
}

}  // namespace quillon
