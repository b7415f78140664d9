// Emulated 6803 speed: Cpu6803::execute on a loop of loads, stores, indexed arithmetic,
// branches and a subroutine call, with history recording on (it always is) and no
// debugger check armed. "cycles_per_second" counts emulated cycles per host second;
// "realtime_ratio" is that over the MC-10's 894,900 cycles per second.

#include "BenchMachines.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <memory>

namespace {

using quillon::Emulator;

// Half a video frame, as the frame scheduler hands it over.
constexpr std::int32_t budget = 7458;

void BM_ExecuteMixedLoop(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = std::make_unique<Emulator>(host);
    quillon::loadRomImages(*system);
    quillon::powerOn(*system);
    quillon::bench::startMixedLoop(*system);
    quillon::Cpu6803& cpu = system->cpu;

    std::int64_t cycles = 0;
    for (auto _ : state) cycles += cpu.execute(budget);
    if (cpu.pc < 0x4000 || cpu.pc >= 0x4000 + sizeof quillon::bench::mixedLoop)
        state.SkipWithError("the loop left its code");

    const auto emulated = static_cast<double>(cycles);
    state.counters["cycles_per_second"] = benchmark::Counter(emulated, benchmark::Counter::kIsRate);
    state.counters["realtime_ratio"] =
        benchmark::Counter(emulated / double(quillon::cpuCyclesPerSecond), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ExecuteMixedLoop);

}  // namespace
