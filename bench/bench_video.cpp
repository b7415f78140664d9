// Cost of drawing one whole frame from video memory: a text screen (512 glyph cells) and
// the largest graphics mode (6,144 bytes, mode 7).

#include "host/HeadlessHost.h"
#include "system/Emulator.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace {

using quillon::Emulator;

void renderLoop(benchmark::State& state, std::uint8_t latch) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = std::make_unique<Emulator>(host);
    quillon::loadRomImages(*system);
    auto& memory = system->machine.memoryImage;
    // Varied bytes, so every frame touches many different table entries.
    for (int i = 0; i < 0x1800; ++i) memory[0x4000 + i] = static_cast<std::uint8_t>(i * 37 + (i >> 7));
    memory[quillon::ioLatchAddress] = latch;
    for (auto _ : state) {
        system->video.renderFrame();
        benchmark::DoNotOptimize(system->video.frameBitmap.data());
        benchmark::ClobberMemory();
    }
}

void BM_RenderTextFrame(benchmark::State& state) { renderLoop(state, 0x00); }
void BM_RenderGraphicsFrameMode7(benchmark::State& state) { renderLoop(state, 0x3C); }

BENCHMARK(BM_RenderTextFrame);
BENCHMARK(BM_RenderGraphicsFrameMode7);

}  // namespace
