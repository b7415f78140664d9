// Loading a 16 KiB machine-code tape with the built-in firmware's CLOADM, as users do it:
// the tape put in at the prompt, then CLOADM typed. Bit by bit (the fast-load traps off)
// and through the traps, frames run unpaced as "speed up when accessing files" does.
// "emulated_s" is the emulated time from power-on to the last byte loaded; the
// benchmark's own time is the host time that took. "first_read_ms" is the emulated time
// from the frame in which the typing ended (ENTER) to the deck starting to play.

#include "automation/MemoryTransfer.h"
#include "host/HeadlessHost.h"
#include "machine/Machine.h"
#include "settings/Settings.h"
#include "system/Emulator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using quillon::Emulator;

constexpr std::uint16_t loadAddress = 0x4C00;
constexpr std::size_t programBytes = 16384;

// A CSAVEM-style tape of 16 KiB of varied bytes, written once to a temporary file.
std::string sixteenKilobyteTape() {
    static const std::string path = "/tmp/quillon-bench-16k-" + std::to_string(::getpid()) + ".c10";
    auto memory = std::make_unique<std::array<std::uint8_t, 65536>>();
    for (std::size_t i = 0; i < programBytes; ++i) (*memory)[loadAddress + i] = static_cast<std::uint8_t>(i * 7 + 3);
    const auto lastAddress = static_cast<std::uint16_t>(loadAddress + programBytes - 1);
    const quillon::CsavemRange range{loadAddress, lastAddress, loadAddress, "BIG"};
    quillon::writeCsavemFile(path, *memory, range);
    return path;
}

struct LoadFigures {
    double emulatedSeconds = -1;  // -1: the load did not finish
    double firstReadMs = 0;
};

// Powers on with the 16K expansion, mounts the tape, types CLOADM and runs until the
// last byte is in memory.
LoadFigures loadOnce(bool fastLoad) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = std::make_unique<Emulator>(host);
    system->settings.expandertype = 1;
    system->settings.enableromhacksflag = fastLoad;
    setSpeedMode(system->settings, quillon::SpeedMode::Fast);  // unpaced, one frame per step
    quillon::loadRomImages(*system);
    system->scheduler.applyTimingSettings();
    system->scheduler.initCounter();
    quillon::powerOn(*system);
    const std::string tape = sixteenKilobyteTape();
    if (!system->cassette.openImage(tape)) return {};
    system->quickType.start("CLOADM\r");
    const auto& memory = system->machine.memoryImage;
    const auto lastByte = static_cast<std::uint8_t>((programBytes - 1) * 7 + 3);
    LoadFigures figures;
    // The start of the frame in which the typing ended: ENTER went down in it.
    std::uint32_t typedAt = 0;
    bool typed = false;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        const std::uint32_t frameStart = system->machine.cycleCounter;
        system->scheduler.runFrameStep();
        if (!typed && !system->quickType.isActive()) {
            typed = true;
            typedAt = frameStart;
        }
        if (figures.firstReadMs == 0 && system->cassette.started)
            figures.firstReadMs = (system->cassette.startedAt - typedAt) * 1000.0 / quillon::cpuCyclesPerSecond;
        if (memory[loadAddress + programBytes - 1] == lastByte) {
            figures.emulatedSeconds = system->machine.cycleCounter / double(quillon::cpuCyclesPerSecond);
            break;
        }
    }
    return figures;
}

void BM_Load16KiB(benchmark::State& state, bool fastLoad) {
    LoadFigures figures;
    for (auto _ : state) figures = loadOnce(fastLoad);
    if (figures.emulatedSeconds < 0) state.SkipWithError("the program did not load");
    state.counters["emulated_s"] = figures.emulatedSeconds;
    state.counters["first_read_ms"] = figures.firstReadMs;
}
BENCHMARK_CAPTURE(BM_Load16KiB, bitByBit, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Load16KiB, fastLoadTraps, true)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
