// Emulated 6803 speed: Cpu6803::execute on a loop of loads, stores, indexed arithmetic,
// branches and a subroutine call, with history recording on (it always is) and no
// debugger check armed. "cycles_per_second" counts emulated cycles per host second;
// "realtime_ratio" is that over the MC-10's 894,900 cycles per second.

#include "host/HeadlessHost.h"
#include "system/Emulator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <memory>

namespace {

using quillon::Emulator;

constexpr double realCyclesPerSecond = 894900.0;

// Assembled at $4000, standard memory map (RAM $4000-$4FFF, direct page $80-$FF).
constexpr std::uint8_t mixedLoop[] = {
    0xCE, 0x48, 0x00,  // start: ldx  #$4800
    0xA6, 0x00,        // loop:  ldaa 0,x
    0xAB, 0x01,        //        adda 1,x
    0xA7, 0x02,        //        staa 2,x
    0xD6, 0x90,        //        ldab $90
    0xCB, 0x03,        //        addb #3
    0xD7, 0x90,        //        stab $90
    0xBD, 0x40, 0x1A,  //        jsr  sub
    0x08,              //        inx
    0x8C, 0x49, 0x00,  //        cpx  #$4900
    0x26, 0xEB,        //        bne  loop
    0x20, 0xE6,        //        bra  start
    0x36,              // sub:   psha
    0xB6, 0x4A, 0x00,  //        ldaa $4A00
    0x88, 0x55,        //        eora #$55
    0xB7, 0x4A, 0x00,  //        staa $4A00
    0x32,              //        pula
    0x39,              //        rts
};

// Half a video frame, as the frame scheduler hands it over.
constexpr std::int32_t budget = 7458;

void BM_ExecuteMixedLoop(benchmark::State& state) {
    quillon::HeadlessHost host(std::cerr, false);
    auto system = std::make_unique<Emulator>(host);
    quillon::loadRomImages(*system);
    quillon::powerOn(*system);
    for (std::size_t i = 0; i < sizeof mixedLoop; ++i) system->machine.memoryImage[0x4000 + i] = mixedLoop[i];
    quillon::Cpu6803& cpu = system->cpu;
    cpu.pc = 0x4000;
    cpu.sp = 0x4FFF;

    std::int64_t cycles = 0;
    for (auto _ : state) cycles += cpu.execute(budget);
    if (cpu.pc < 0x4000 || cpu.pc >= 0x4000 + sizeof mixedLoop) state.SkipWithError("the loop left its code");

    const auto emulated = static_cast<double>(cycles);
    state.counters["cycles_per_second"] = benchmark::Counter(emulated, benchmark::Counter::kIsRate);
    state.counters["realtime_ratio"] = benchmark::Counter(emulated / realCyclesPerSecond, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ExecuteMixedLoop);

}  // namespace
