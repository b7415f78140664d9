// Loading and parsing a 1 MiB assembler listing (file read, tab expansion, line cutting,
// address maps), and finding the PC's line across eight loaded listings.

#include "debugger/LstFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t listingBytes = 1 << 20;

// Lines shaped like an assembler's: line number, address at column 7, bytes, a tab.
std::string makeListing() {
    std::string text;
    char line[96];
    for (unsigned n = 0; text.size() < listingBytes; ++n) {
        std::snprintf(line, sizeof line, "%05u  %04X 86 2A\t\tLABEL%u\tLDAA #$2A ; comment\r\n", n % 100000,
                      (0x4000 + n * 2) & 0xFFFF, n);
        text += line;
    }
    text.resize(listingBytes);
    return text;
}

std::string writeListing() {
    const std::string path = (std::filesystem::temp_directory_path() / "quillon-bench-listing.lst").string();
    std::ofstream(path, std::ios::binary) << makeListing();
    return path;
}

void BM_LoadAndParseOneMiBListing(benchmark::State& state) {
    const std::string path = writeListing();
    for (auto _ : state) {
        quillon::LstFileSet set;
        benchmark::DoNotOptimize(set.load(path));
        benchmark::DoNotOptimize(set.file(0).lineCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(listingBytes));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAndParseOneMiBListing)->Unit(benchmark::kMillisecond);

void BM_LocatePcInEightListings(benchmark::State& state) {
    const std::string path = writeListing();
    quillon::LstFileSet set;
    for (int i = 0; i < quillon::LstFileSet::maxFiles; ++i) set.load(path);
    std::uint16_t pc = 0;
    for (auto _ : state) {
        set.locatePc(pc);
        pc = static_cast<std::uint16_t>(pc + 7);
        benchmark::DoNotOptimize(set.currentLine);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LocatePcInEightListings);

}  // namespace
