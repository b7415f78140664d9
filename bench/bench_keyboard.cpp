// Cost of the emulated program's keyboard reads with no key down: a row read at the
// keyboard port as the ROM's scan makes it (one column low at a time), and a Port 2 read.
// Each iteration makes 256 reads; the "per_read" counter is the time of one.

#include "machine/BusHooks.h"
#include "host/HeadlessHost.h"
#include "system/Emulator.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace {

constexpr int readsPerIteration = 256;

void reportPerRead(benchmark::State& state) {
    state.counters["per_read"] = benchmark::Counter(
        readsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadRows(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = std::make_unique<quillon::Emulator>(host);
    auto& keyboard = system->keyboard;
    for (auto _ : state) {
        unsigned sum = 0;
        for (int i = 0; i < readsPerIteration; ++i) {
            const auto column = static_cast<std::uint8_t>(~(1u << (i & 7)));
            sum += keyboard.readRows(column, 0xFF, 0xBFFF);
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerRead(state);
}

void BM_ReadPort2(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = std::make_unique<quillon::Emulator>(host);
    for (auto _ : state) {
        unsigned sum = 0;
        for (int i = 0; i < readsPerIteration; ++i) {
            const auto column = static_cast<std::uint8_t>(~(1u << (i & 7)));
            sum += quillon::readPort2(*system, column);
        }
        benchmark::DoNotOptimize(sum);
    }
    reportPerRead(state);
}

BENCHMARK(BM_ReadRows);
BENCHMARK(BM_ReadPort2);

}  // namespace
