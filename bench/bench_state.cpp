// Save states: making one in memory, loading one (every check, then the apply), and the
// same through a file, which the atomic writer syncs to the disk. "bytes" is the state's
// size; "tape_kib" the embedded tape's.

#include "BenchMachines.h"
#include "system/SaveState.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using quillon::Emulator;

// A tape of `kib` KiB in the deck (0: none): the image is embedded in the state.
void mountTape(Emulator& system, int kib) {
    // Zero KiB means no tape is mounted, so the state carries no embedded image.
    if (kib == 0) return;
    // The image starts with 128 bytes of 0x55, followed by a namefile block laid out as 0x55,
    // 0x3C, type 0x00, length 0x0F and then the 15 data bytes.
    std::vector<std::uint8_t> image(128, 0x55);
    const std::uint8_t name[] = {0x55, 0x3C, 0x00, 0x0F, 'B', 'E', 'N', 'C',  'H', ' ',
                                 ' ',  ' ',  2,    0,    0,   0,   0,   0x50, 0};
    image.insert(image.end(), std::begin(name), std::end(name));
    unsigned sum = 0;
    // The checksum starts at index 2, skipping 0x55 and 0x3C, so it covers the type, the length
    // and the 15 data bytes, truncated to one byte.
    for (std::size_t i = 2; i < sizeof name; ++i) sum += name[i];
    image.push_back(static_cast<std::uint8_t>(sum));
    image.push_back(0x55);
    image.insert(image.end(), 128, 0x55);
    // Four 255-byte blocks per KiB give 1,020 data bytes per KiB; an argument of 64 makes 256
    // blocks holding 65,280 data bytes.
    for (int block = 0; block < kib * 4; ++block) {
        std::vector<std::uint8_t> data{0x55, 0x3C, 0x01, 0xFF};
        // The sum is seeded with the type and length, 0x01 + 0xFF = 256, and is only truncated
        // when it is pushed.
        unsigned blockSum = 0x01 + 0xFF;
        for (int i = 0; i < 255; ++i) {
            // The product wraps modulo 256, so block 1 begins 1, 8, 15.
            const auto byte = static_cast<std::uint8_t>(i * 7 + block);
            data.push_back(byte);
            blockSum += byte;
        }
        data.push_back(static_cast<std::uint8_t>(blockSum));
        data.push_back(0x55);
        image.insert(image.end(), data.begin(), data.end());
    }
    // The end block has type 0xFF and length 0, so its checksum is 0xFF.
    const std::uint8_t end[] = {0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55};
    image.insert(image.end(), std::begin(end), std::end(end));
    // Aborting here keeps a refused image from being measured silently as a state with no tape.
    if (!system.cassette.mountImage(image, "bench.c10")) std::abort();
}

void BM_SaveStateInMemory(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = quillon::bench::fastMachine(host);
    mountTape(*system, static_cast<int>(state.range(0)));
    // Only the size from the last iteration is reported; every iteration saves the same machine.
    std::size_t size = 0;
    for (auto _ : state) {
        const auto saved = quillon::saveState(*system);
        size = saved.bytes.size();
        benchmark::DoNotOptimize(saved.bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["tape_kib"] = static_cast<double>(state.range(0));
}

void BM_LoadStateInMemory(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = quillon::bench::fastMachine(host);
    mountTape(*system, static_cast<int>(state.range(0)));
    // The state is saved once outside the loop, so each iteration loads the same bytes; a
    // non-empty result is an error message and stops the run.
    const auto saved = quillon::saveState(*system);
    for (auto _ : state)
        if (!quillon::loadState(*system, saved.bytes).empty()) std::abort();
    state.counters["bytes"] = static_cast<double>(saved.bytes.size());
    state.counters["tape_kib"] = static_cast<double>(state.range(0));
}

void BM_SaveAndLoadStateFile(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = quillon::bench::fastMachine(host);
    // One fixed path is reused by every iteration and removed once the loop ends.
    const std::string path = (std::filesystem::temp_directory_path() / "quillon-bench.qst").string();
    for (auto _ : state) {
        if (!quillon::saveStateFile(*system, path).empty()) std::abort();
        if (!quillon::loadStateFile(*system, path).empty()) std::abort();
    }
    std::filesystem::remove(path);
}

}  // namespace

// Arguments 0 and 64 compare a state without a tape against one embedding a 64 KiB tape.
BENCHMARK(BM_SaveStateInMemory)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadStateInMemory)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAndLoadStateFile)->Unit(benchmark::kMillisecond);
