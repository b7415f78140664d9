// Fixed amounts of emulation for counting host instructions: run under callgrind by
// bench/callgrind-per-instruction.sh, which takes the difference between the two sizes of
// each workload, so set-up costs cancel out. The CPU-bound mix of bench_cpu, and the
// built-in firmware's idle prompt (a keyboard-scanning loop) and the ROM-style keyboard poll
// of programs/keyboardpoll.asm run as headless Fast! frames.
// "instructions" counts emulated instructions (from the history ring's count).

#include "BenchMachines.h"
#include "system/Presentation.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <memory>

namespace {

using quillon::Emulator;
using quillon::HistoryRing;

// Runs stay under the ring's size, so each run's entries are the count's step.
std::uint32_t entriesSince(const Emulator& system, std::uint32_t before) {
    return (system.debugger.history.count + HistoryRing::capacity - before) % HistoryRing::capacity;
}

void BM_CpuMix(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = std::make_unique<Emulator>(host);
    quillon::loadRomImages(*system);
    quillon::powerOn(*system);
    quillon::bench::startMixedLoop(*system);
    std::uint64_t instructions = 0;
    for (auto _ : state) {
        for (std::int64_t run = 0; run < state.range(0); ++run) {
            const std::uint32_t before = system->debugger.history.count;
            system->cpu.execute(7458);
            instructions += entriesSince(*system, before);
        }
    }
    state.counters["instructions"] = static_cast<double>(instructions);
}

// Whole frames of the machine in Fast!, after `warmUpFrames`.
void countFrames(benchmark::State& state, Emulator& system, quillon::HeadlessHost& host, int warmUpFrames) {
    const auto frameBytes = static_cast<std::size_t>(system.sound.bytesPerFrame());
    auto frame = [&] {
        if (system.scheduler.runFrameStep()) quillon::presentFrame(system);
        host.advanceSound(frameBytes);
    };
    for (int i = 0; i < warmUpFrames; ++i) frame();
    std::uint64_t instructions = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            const std::uint32_t before = system.debugger.history.count;
            frame();
            instructions += entriesSince(system, before);
        }
    }
    state.counters["instructions"] = static_cast<double>(instructions);
}

void BM_IdlePrompt(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = quillon::bench::fastMachine(host);
    countFrames(state, *system, host, 120);  // to the prompt
}

void BM_KeyboardPoll(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = quillon::bench::fastMachine(host);
    quillon::bench::startKeyboardPoll(*system);
    countFrames(state, *system, host, 10);
}

BENCHMARK(BM_CpuMix)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdlePrompt)->Arg(300)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyboardPoll)->Arg(300)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
