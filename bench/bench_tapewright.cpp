// Time to convert a 16 KiB .C10 image (one saved file, its data in full 255-byte blocks)
// into a 44 kHz WAV, written to a file in the temporary folder as the program does.

#include "Conversion.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each block is its data plus 6 framing bytes: 0x55, 0x3C, type, length, checksum, 0x55. The
// checksum is type + length + data, taken modulo 256.
void appendBlock(Bytes& image, std::uint8_t type, const Bytes& data) {
    auto sum = static_cast<std::uint8_t>(type + data.size());
    for (std::uint8_t byte : data) sum = static_cast<std::uint8_t>(sum + byte);
    image.insert(image.end(), {0x55, 0x3C, type, static_cast<std::uint8_t>(data.size())});
    image.insert(image.end(), data.begin(), data.end());
    image.insert(image.end(), {sum, 0x55});
}

// Leader, namefile block, leader, data blocks and end block: exactly 16384 bytes.
Bytes sixteenKibImage() {
    constexpr std::size_t imageBytes = 16384;
    // The 21 bytes are the 15-byte namefile plus 6 framing bytes, and the 6 bytes are the empty
    // end block.
    constexpr std::size_t framing = 128 + 21 + 128 + 6;  // leaders, namefile and end blocks
    Bytes image(128, 0x55);
    appendBlock(image, 0x00, {'B', 'E', 'N', 'C', 'H', ' ', ' ', ' ', 2, 0, 0, 0x40, 0, 0x40, 0});
    image.insert(image.end(), 128, 0x55);
    // This leaves 16384 − 283 = 16,101 bytes for the data blocks, framing included.
    std::size_t dataLeft = imageBytes - framing;
    for (std::uint8_t seed = 1; dataLeft > 0; ++seed) {
        // Each full block uses 261 bytes, so 61 of them use 15,921, and the 180 left become one
        // last block of 174 data bytes.
        const std::size_t length = std::min<std::size_t>(255, dataLeft - 6);
        Bytes data(length);
        // The seed differs per block, so no two blocks carry the same data.
        for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(i * 37 + seed);
        appendBlock(image, 0x01, data);
        dataLeft -= length + 6;
    }
    appendBlock(image, 0xFF, {});
    return image;
}

std::string writeImage(const Bytes& image) {
    const auto path = (std::filesystem::temp_directory_path() / "tapewright-bench.C10").string();
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // conversion reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return path;
}

void convert(benchmark::State& state, tapewright::WaveShape shape, bool writeLog) {
    const Bytes image = sixteenKibImage();
    // This guards the framing arithmetic above; any change to the block layout that misses 16384
    // bytes shows up here.
    if (image.size() != 16384) state.SkipWithError("the image is not 16 KiB");
    const std::string input = writeImage(image);
    const tapewright::ConversionSettings settings{tapewright::SampleRate::Khz44, shape, writeLog};
    std::uint32_t samples = 0;
    for (auto _ : state) {
        const auto result = tapewright::convertImage(input, settings);
        // A checksum mismatch counts as a failure too, since the image's checksums are built to be
        // right.
        if (result.outcome != tapewright::ConversionOutcome::Converted || result.checksumMismatches != 0)
            state.SkipWithError("the conversion failed");
        samples = result.sampleCount;
    }
    state.counters["samples"] = samples;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 16384);
    // The output paths are derived from the input and the settings. When there is no log, removing
    // the missing file just returns false.
    std::filesystem::remove(tapewright::wavPathFor(input, settings));
    std::filesystem::remove(tapewright::logPathFor(input, settings));
    std::filesystem::remove(input);
}

// Square against sine isolates the cost of the wave shape, and the third variant adds the cost of
// writing the log.
void BM_Convert16KiB_44kHzSquare(benchmark::State& state) { convert(state, tapewright::WaveShape::Square, false); }
void BM_Convert16KiB_44kHzSine(benchmark::State& state) { convert(state, tapewright::WaveShape::Sine, false); }
void BM_Convert16KiB_44kHzSquareWithLog(benchmark::State& state) {
    convert(state, tapewright::WaveShape::Square, true);
}

BENCHMARK(BM_Convert16KiB_44kHzSquare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert16KiB_44kHzSine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert16KiB_44kHzSquareWithLog)->Unit(benchmark::kMillisecond);

}  // namespace
