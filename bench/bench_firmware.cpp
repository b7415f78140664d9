// The built-in firmware's own speed, in emulated time: power-on to the "OK" prompt, and a
// FOR loop of 1,000 iterations with an assignment and a PRINT (from the end of typing RUN
// to the "OK" after the loop). "emulated_ms" is the emulated time; the benchmark's own
// time is the host time the emulation took.

#include "host/HeadlessHost.h"
#include "system/Emulator.h"
#include "video/ScreenText.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>

namespace {

using quillon::Emulator;

constexpr double cyclesPerMs = 894.9;
constexpr std::int32_t slice = 200;

std::unique_ptr<Emulator> poweredOn(quillon::HeadlessHost& host) {
    auto system = std::make_unique<Emulator>(host);
    quillon::loadRomImages(*system);
    quillon::powerOn(*system);
    return system;
}

bool screenHas(const Emulator& system, const std::string& text) {
    return quillon::screenText(system.machine).find(text) != std::string::npos;
}

// Runs the processor in small slices until the screen shows `text`; false after `limit`
// cycles.
bool runUntilShown(Emulator& system, const std::string& text, std::uint32_t limit) {
    const std::uint32_t start = system.machine.cycleCounter;
    while (!screenHas(system, text)) {
        if (system.machine.cycleCounter - start > limit) return false;
        system.cpu.execute(slice);
    }
    return true;
}

void BM_PowerOnToPrompt(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    double emulatedMs = 0;
    for (auto _ : state) {
        auto system = poweredOn(host);
        if (!runUntilShown(*system, "\nOK ", 10'000'000)) state.SkipWithError("no OK prompt");
        emulatedMs = system->machine.cycleCounter / cyclesPerMs;
    }
    state.counters["emulated_ms"] = emulatedMs;
}
BENCHMARK(BM_PowerOnToPrompt)->Unit(benchmark::kMillisecond);

void BM_ForLoopOf1000WithPrint(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    double emulatedMs = 0;
    for (auto _ : state) {
        auto system = poweredOn(host);
        runUntilShown(*system, "\nOK ", 10'000'000);
        system->quickType.start("10 FOR I=1 TO 1000:A=I:PRINT A:NEXT\rRUN\r");
        while (system->quickType.isActive()) system->cpu.execute(slice);
        const std::uint32_t start = system->machine.cycleCounter;
        if (!runUntilShown(*system, " 1000" + std::string(27, ' ') + "\nOK ", 100'000'000))
            state.SkipWithError("the loop did not end");
        emulatedMs = (system->machine.cycleCounter - start) / cyclesPerMs;
    }
    state.counters["emulated_ms"] = emulatedMs;
}
BENCHMARK(BM_ForLoopOf1000WithPrint)->Unit(benchmark::kMillisecond);

}  // namespace
