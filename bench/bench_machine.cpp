// The whole machine headless in Fast!: frames back to back through the frame scheduler,
// with sound synthesis and the redraws the scheduler asks for, as `quillon --headless
// --fast` runs them. "realtime_ratio" is emulated time over host time.

#include "host/HeadlessHost.h"
#include "system/Emulator.h"
#include "system/Presentation.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace {

using quillon::Emulator;

std::unique_ptr<Emulator> fastMachine(quillon::HeadlessHost& host) {
    host.soundRecording().setKeeping(false);
    auto system = std::make_unique<Emulator>(host);
    quillon::loadRomImages(*system);
    system->settings.cpuspeedopt = 3;
    system->scheduler.applyTimingSettings();
    system->scheduler.initCounter();
    if (system->sound.init(system->scheduler.framesPerSecond))
        system->scheduler.setFramePeriodTicks(system->sound.bytesPerFrame());
    quillon::powerOn(*system);
    return system;
}

// A busy loop of loads, stores, arithmetic, branches and a call, in RAM at $4000.
constexpr std::uint8_t busyLoop[] = {
    0xCE, 0x48, 0x00, 0xA6, 0x00, 0xAB, 0x01, 0xA7, 0x02, 0xD6, 0x90, 0xCB, 0x03, 0xD7, 0x90, 0xBD,
    0x40, 0x1A, 0x08, 0x8C, 0x49, 0x00, 0x26, 0xEB, 0x20, 0xE6, 0x36, 0xB6, 0x4A, 0x00, 0x88, 0x55,
    0xB7, 0x4A, 0x00, 0x32, 0x39,
};

void runFrames(benchmark::State& state, Emulator& system, quillon::HeadlessHost& host) {
    const auto frameBytes = static_cast<std::size_t>(system.sound.bytesPerFrame());
    for (auto _ : state) {
        if (system.scheduler.runFrameStep())
            quillon::presentFrame(system);
        host.advanceSound(frameBytes);
    }
    // Each step is one 60 Hz frame of emulated time.
    state.counters["realtime_ratio"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

void BM_FastIdleFirmware(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = fastMachine(host);
    runFrames(state, *system, host);
}

void BM_FastBusyProgram(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = fastMachine(host);
    for (std::size_t i = 0; i < sizeof busyLoop; ++i) system->machine.memoryImage[0x4000 + i] = busyLoop[i];
    system->cpu.pc = 0x4000;
    system->cpu.sp = 0x4FFF;
    runFrames(state, *system, host);
}

BENCHMARK(BM_FastIdleFirmware);
BENCHMARK(BM_FastBusyProgram);

}  // namespace
