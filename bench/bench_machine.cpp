// The whole machine headless in Fast!: frames back to back through the frame scheduler,
// with sound synthesis and the redraws the scheduler asks for, as `quillon --headless
// --fast` runs them. "realtime_ratio" is emulated time over host time.

#include "BenchMachines.h"
#include "system/Presentation.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace {

using quillon::Emulator;

void runFrames(benchmark::State& state, Emulator& system, quillon::HeadlessHost& host) {
    const auto frameBytes = static_cast<std::size_t>(system.sound.bytesPerFrame());
    for (auto _ : state) {
        if (system.scheduler.runFrameStep()) quillon::presentFrame(system);
        host.advanceSound(frameBytes);
    }
    // Each step is one 60 Hz frame of emulated time.
    state.counters["realtime_ratio"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

void BM_FastIdleFirmware(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = quillon::bench::fastMachine(host);
    runFrames(state, *system, host);
}

void BM_FastBusyProgram(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = quillon::bench::fastMachine(host);
    quillon::bench::startMixedLoop(*system);
    runFrames(state, *system, host);
}

void BM_FastKeyboardPoll(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = quillon::bench::fastMachine(host);
    quillon::bench::startKeyboardPoll(*system);
    runFrames(state, *system, host);
}

BENCHMARK(BM_FastIdleFirmware);
BENCHMARK(BM_FastBusyProgram);
BENCHMARK(BM_FastKeyboardPoll);

}  // namespace
