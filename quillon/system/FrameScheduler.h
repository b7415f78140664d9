#pragma once
// Paces the emulation against host time in video frames: each frame gives the processor
// the visible-picture budget and the border/blanking budget, then lets the devices
// finish their frame. It also decides when the screen is redrawn and measures speed.

#include "machine/Machine.h"

#include <array>
#include <cstdint>

namespace quillon {

struct Emulator;

constexpr std::int64_t audioBytesPerSecond = 88200;  // 16-bit mono at 44,100 Hz

struct FrameScheduler {
    explicit FrameScheduler(Emulator& systemRef) : system(systemRef) {}
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    Emulator& system;

    bool emulationStarted = false;
    bool useHighResCounter = false;
    std::int64_t counterFrequency = 0;
    std::int64_t framePeriodTicks = 0;
    std::int64_t nextFrameDeadline = 0;
    std::int64_t nextVideoDeadline = 0;
    std::int32_t activeScanCycles = 0;
    std::int32_t blankCycles = 0;
    std::int32_t framesPerSecond = 60;
    bool wasRunning = true;
    std::array<std::uint32_t, 16> speedTimes{};
    std::array<std::int32_t, 16> speedCycles{};
    int speedIndex = 0;
    std::int32_t speedPercent = 100;
    std::uint64_t framesRun = 0;  // frames whose processor runs happened, since start

    void applyTimingSettings();
    // The host clock counts nanoseconds, so the counter is always available.
    void initCounter();
    // Makes one frame last exactly one frame of audio samples.
    void setFramePeriodTicks(int bytesPerFrame);
    void markStarted();
    // Runs a frame if one is due; returns whether the screen should be redrawn now.
    bool runFrameStep();
    // How long the caller may sleep before the next step has anything to do.
    std::int64_t nanosecondsUntilDue() const;

private:
    bool frameDue(std::int64_t now);
    bool redrawDue(std::int64_t now, bool frameRuns);
    bool stoppedStep(bool redraw);
    void runFrame(std::uint32_t startCycle, std::uint32_t nowMs);
    void finishDevicesFrame();
    void recordSpeed(std::uint32_t nowMs, std::int32_t cyclesRun);
};

// QuickType typing, or the tape or the printer busy: what "speed up files" hurries.
bool fileActivityInProgress(const Emulator& system);

}  // namespace quillon
