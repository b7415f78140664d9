// The Rugg/Feldman BASIC benchmarks BM1..BM8 in the built-in firmware's BASIC, each
// statement on its own numbered line (BM8 100 passes, the others 1000), started with
// CLS:RUN. "frames" counts the video frames (1/60 s of machine time) from the frame in
// which "S" stands on the top row to the one in which "E" stands below it; "mc10_frames"
// is what the MC-10 with Micro Color BASIC 1.0 takes, "ratio" frames over that. The
// benchmark's own time is the host time of the run from "S" to "E". A benchmark whose "E"
// does not come within ten times the MC-10's frames reports that it did not finish.
// QUILLON_BASIC_ROM=FILE runs a BASIC ROM image instead of the built-in firmware.

#include "support/BasicCases.h"
#include "system/Emulator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using quillon::basic::BasicMachine;
using quillon::basic::Screen;
using Program = std::map<int, std::string>;  // line number: statement

constexpr int runCapFactor = 10;

quillon::basic::MachineOptions machineOptions() {
    quillon::basic::MachineOptions options;
    if (const char* rom = std::getenv("QUILLON_BASIC_ROM")) options.romFile = rom;
    return options;
}
constexpr std::size_t rowBytes = 32;

Program with(Program program, const Program& lines) {
    for (const auto& [number, statement] : lines) program[number] = statement;
    return program;
}

const Program bm2 = {{100, "PRINT \"S\""},        {200, "K=0"},         {300, "K=K+1"},
                     {500, "IF K<1000 THEN 300"}, {600, "PRINT \"E\""}, {700, "END"}};
const Program bm4 = with(bm2, {{400, "A=K/2*3+4-5"}});
const Program bm5 = with(bm4, {{410, "GOSUB 820"}, {820, "RETURN"}});
const Program bm6 = with(bm5, {{250, "DIM M(5)"}, {420, "FOR L=1 TO 5"}, {430, "NEXT L"}});

struct Benchmark {
    Program program;
    int mc10Frames;
};

const std::vector<Benchmark> benchmarks = {
    {{{100, "PRINT \"S\""}, {200, "FOR K=1 TO 1000"}, {300, "NEXT K"}, {400, "PRINT \"E\""}, {500, "END"}}, 74},
    {bm2, 523},
    {with(bm2, {{400, "A=K/K*K+K-K"}}), 1011},
    {bm4, 1104},
    {bm5, 1192},
    {bm6, 1770},
    {with(bm6, {{430, "M(L)=A"}, {440, "NEXT L"}}), 2611},
    {{{100, "PRINT \"S\""},
      {200, "K=0"},
      {300, "K=K+1"},
      {330, "A=K^2"},
      {340, "B=LOG(K)"},
      {350, "C=SIN(K)"},
      {500, "IF K<100 THEN 300"},
      {600, "PRINT \"E\""},
      {700, "END"}},
     658},
};

// The row holds `letter` and nothing else: not the typed "CLS:RUN" nor an error.
bool rowShows(const Screen& screen, std::size_t row, char letter) {
    const std::size_t start = row * rowBytes;
    if (screen[start] != static_cast<std::uint8_t>(letter)) return false;
    for (std::size_t i = start + 1; i < start + rowBytes; ++i)
        if (screen[i] != 0x60) return false;
    return true;
}

bool rowBlank(const Screen& screen, std::size_t row) {
    for (std::size_t i = row * rowBytes; i < (row + 1) * rowBytes; ++i)
        if (screen[i] != 0x60) return false;
    return true;
}

std::string rowText(const Screen& screen, std::size_t row) {
    const std::string text = quillon::basic::screenRows(screen)[row];
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Runs until the top row shows "S" (before that it holds what CLS has not yet cleared).
bool runUntilStarted(BasicMachine& machine, int cap) {
    for (int i = 0; i < cap && !rowShows(machine.screen(), 0, 'S'); ++i) machine.runFrame();
    return rowShows(machine.screen(), 0, 'S');
}

// Runs until the second row shows "E": empty then, else why not (something else came
// there, such as an error message, or `cap` frames passed).
std::string runUntilEnded(BasicMachine& machine, int cap) {
    for (int i = 0; i <= cap; ++i) {
        const Screen screen = machine.screen();
        if (rowShows(screen, 1, 'E')) return {};
        if (!rowBlank(screen, 1)) return "stopped with \"" + rowText(screen, 1) + "\"";
        machine.runFrame();
    }
    return "did not finish within " + std::to_string(cap) + " frames";
}

void BM_RuggFeldman(benchmark::State& state, std::size_t index) {
    const Benchmark& bm = benchmarks[index];
    const int cap = runCapFactor * bm.mc10Frames;
    double frames = 0;
    for (auto _ : state) {
        BasicMachine machine(machineOptions());
        for (const auto& [number, statement] : bm.program) machine.typeLine(std::to_string(number) + " " + statement);
        machine.emulator().quickType.start("CLS:RUN\r");
        if (!runUntilStarted(machine, cap)) {
            state.SkipWithError("did not start: no \"S\"");
            break;
        }
        const std::uint64_t started = machine.frames();
        const auto hostStart = std::chrono::steady_clock::now();
        const std::string why = runUntilEnded(machine, cap);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count());
        if (!why.empty()) {
            state.SkipWithError(why.c_str());
            break;
        }
        frames = static_cast<double>(machine.frames() - started);
    }
    state.counters["frames"] = frames;
    state.counters["mc10_frames"] = bm.mc10Frames;
    state.counters["ratio"] = frames / bm.mc10Frames;
}
// clang-format off
BENCHMARK_CAPTURE(BM_RuggFeldman, BM1, 0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RuggFeldman, BM2, 1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RuggFeldman, BM3, 2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RuggFeldman, BM4, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RuggFeldman, BM5, 4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RuggFeldman, BM6, 5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RuggFeldman, BM7, 6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RuggFeldman, BM8, 7)->UseManualTime()->Unit(benchmark::kMillisecond);
// clang-format on

}  // namespace
