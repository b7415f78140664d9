#pragma once
// What the processor and whole-machine benchmarks share: the CPU-bound loop they run and
// a machine powered on in headless Fast!.

#include "cli/HeadlessRun.h"
#include "host/HeadlessHost.h"
#include "settings/Settings.h"
#include "system/Emulator.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::bench {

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

// Puts the loop at $4000 and the processor at its start.
inline void startMixedLoop(Emulator& system) {
    for (std::size_t i = 0; i < sizeof mixedLoop; ++i) system.machine.memoryImage[0x4000 + i] = mixedLoop[i];
    system.cpu.pc = 0x4000;
    system.cpu.sp = 0x4FFF;
}

#ifdef QUILLON_BENCH_PROGRAM_DIR
// The ROM-style keyboard poll of programs/keyboardpoll.asm: eight column writes to Port 1,
// each with a row read at $BFFF, two Port 2 reads, a call through a RAM vector and a short
// delay, over and over. Loaded at $4000 with the processor at its start.
inline void startKeyboardPoll(Emulator& system) {
    const std::string path = std::string(QUILLON_BENCH_PROGRAM_DIR) + "/keyboardpoll.bin";
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty()) throw std::runtime_error("no benchmark program at " + path);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        system.machine.memoryImage[0x4000 + i] = static_cast<std::uint8_t>(bytes[i]);
    system.cpu.pc = 0x4000;
}
#endif

// The built-in firmware powered on at Fast! speed with sound synthesis on, as
// `quillon --headless --fast` runs it; the host keeps none of the sound.
inline std::unique_ptr<Emulator> fastMachine(HeadlessHost& host) {
    host.soundRecording().setKeeping(false);
    auto system = std::make_unique<Emulator>(host);
    loadRomImages(*system);
    setSpeedMode(system->settings, SpeedMode::Fast);
    system->scheduler.applyTimingSettings();
    powerOnHeadless(*system);
    return system;
}

}  // namespace quillon::bench
