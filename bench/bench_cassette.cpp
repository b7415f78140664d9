// Loading a 16 KiB machine-code tape with the built-in firmware's CLOADM: bit by bit (the
// fast-load traps off) and through the traps, frames run unpaced as "speed up when
// accessing files" does. "emulated_s" is the emulated time from CLOADM being typed to the
// tape's end; the benchmark's own time is the host time that took.

#include "automation/MemoryTransfer.h"
#include "host/HeadlessHost.h"
#include "machine/Machine.h"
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

// Powers on with the 16K expansion, types CLOADM, then plays the tape to its end; returns
// the emulated seconds from the first frame, or -1 when the load did not finish.
double loadOnce(bool fastLoad) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = std::make_unique<Emulator>(host);
    system->settings.expandertype = 1;
    system->settings.enableromhacksflag = fastLoad;
    system->settings.cpuspeedopt = 3;  // unpaced, one frame per step
    quillon::loadRomImages(*system);
    system->scheduler.applyTimingSettings();
    system->scheduler.initCounter();
    quillon::powerOn(*system);
    system->quickType.start("CLOADM\r");
    const std::string tape = sixteenKilobyteTape();
    bool mounted = false;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        system->scheduler.runFrameStep();
        if (!mounted && !system->quickType.isActive()) mounted = system->cassette.openImage(tape);
        if (mounted && !system->cassette.isPlaying()) break;
    }
    const auto& memory = system->machine.memoryImage;
    const bool loaded = memory[loadAddress + programBytes - 1] == static_cast<std::uint8_t>((programBytes - 1) * 7 + 3);
    return loaded ? system->machine.cycleCounter / double(quillon::cpuCyclesPerSecond) : -1;
}

void BM_Load16KiB(benchmark::State& state, bool fastLoad) {
    double emulated = 0;
    for (auto _ : state) emulated = loadOnce(fastLoad);
    if (emulated < 0) state.SkipWithError("the program did not load");
    state.counters["emulated_s"] = emulated;
}
BENCHMARK_CAPTURE(BM_Load16KiB, bitByBit, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Load16KiB, fastLoadTraps, true)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
