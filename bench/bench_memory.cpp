// Cost of one emulated memory access through the map, with no debugger check armed.
// Each iteration makes 256 accesses; the "per_access" counter is the time of one.

#include "host/HeadlessHost.h"
#include "system/Emulator.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace {

using quillon::Emulator;

// Loads the ROM images before power-on, so accesses from $E000 up go through the firmware's part
// of the map rather than an unloaded one.
std::unique_ptr<Emulator> poweredMachine(quillon::HostServices& host) {
    auto system = std::make_unique<Emulator>(host);
    quillon::loadRomImages(*system);
    quillon::powerOn(*system);
    return system;
}

constexpr int accessesPerIteration = 256;

// Seconds per single access, printed with an SI prefix (e.g. "1.1n" is 1.1 ns).
void reportPerAccess(benchmark::State& state) {
    // kIsIterationInvariantRate turns 256 per iteration into accesses per second, and kInvert
    // flips that into seconds per access: 256 accesses in 282 ns gives 1.1 ns.
    state.counters["per_access"] = benchmark::Counter(
        accessesPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void readLoop(benchmark::State& state, std::uint16_t base) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = poweredMachine(host);
    auto& map = system->memory;
    // Kept across iterations with an odd stride of 37, so the masked offset walks all 4,096
    // addresses of base..base+$FFF before repeating; 4070 steps to 4107, masked to 11.
    std::uint16_t offset = 0;
    for (auto _ : state) {
        unsigned sum = 0;
        for (int i = 0; i < accessesPerIteration; ++i) {
            sum += map.readByte(static_cast<std::uint16_t>(base + (offset & 0x0FFF)));
            offset = static_cast<std::uint16_t>(offset + 37);
        }
        // Using the sum keeps the compiler from dropping reads whose results are otherwise unused.
        benchmark::DoNotOptimize(sum);
    }
    reportPerAccess(state);
}

void writeLoop(benchmark::State& state, std::uint16_t base) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = poweredMachine(host);
    auto& map = system->memory;
    std::uint16_t offset = 0;
    for (auto _ : state) {
        for (int i = 0; i < accessesPerIteration; ++i) {
            map.writeByte(static_cast<std::uint16_t>(base + (offset & 0x0FFF)), static_cast<std::uint8_t>(i));
            offset = static_cast<std::uint16_t>(offset + 37);
        }
        // Nothing reads these writes back, so this keeps the compiler from discarding them.
        benchmark::ClobberMemory();
    }
    reportPerAccess(state);
}

void BM_ReadRam(benchmark::State& state) { readLoop(state, 0x4000); }
void BM_ReadRom(benchmark::State& state) { readLoop(state, 0xE000); }
void BM_WriteRam(benchmark::State& state) { writeLoop(state, 0x4000); }
void BM_WriteRom(benchmark::State& state) { writeLoop(state, 0xE000); }

BENCHMARK(BM_ReadRam);
BENCHMARK(BM_ReadRom);
BENCHMARK(BM_WriteRam);
BENCHMARK(BM_WriteRom);

}  // namespace
