#pragma once
// The built-in firmware booted to "OK" in a machine of the test's own, run frame by
// frame: small 6803 programs placed in it, text typed into it, its memory and picture
// looked at directly.

#include "settings/Settings.h"
#include "support/MachineRig.h"
#include "video/ScreenText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillon {

// A test program assembled at build time (tests/firmware/programs).
inline std::vector<std::uint8_t> programBytes(const std::string& name) {
    const std::string path = std::string(QUILLON_PROGRAM_DIR) + "/" + name + ".bin";
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(bytes.empty()) << path;
    return bytes;
}

struct FirmwareRig : testsupport::MachineRig {
    explicit FirmwareRig(bool alice = false, MemoryConfiguration config = MemoryConfiguration::Standard)
        : MachineRig(testsupport::MachineStart::Running, [alice, config](MachineRig& rig) {
              rig.host.now = 1'000'000'000;
              rig.settings.IsAlice = alice;
              applyMemoryConfiguration(rig.settings, config);
          }) {
        runFrames(40);
    }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            host.now += static_cast<std::uint64_t>(system->scheduler.framePeriodTicks);
            system->scheduler.runFrameStep();
        }
    }

    std::uint16_t word(std::uint16_t at) { return static_cast<std::uint16_t>(mem(at) << 8 | mem(at + 1)); }
    std::string screen() const { return screenText(system->machine); }

    // Where the programs mark their end (probe.inc's DONE): $AA once they got there.
    static constexpr std::uint16_t done = 0x4C3F;

    // Places the program at `at` and runs it until it marks its end.
    bool run(const std::string& name, std::uint16_t at = 0x4346, int frames = 300) {
        place(name, at);
        system->cpu.pc = at;
        for (int i = 0; i < frames && mem(done) != 0xAA; ++i) runFrames(1);
        return mem(done) == 0xAA;
    }

    void place(const std::string& name, std::uint16_t at) {
        for (std::uint8_t byte : programBytes(name)) mem(at++) = byte;
    }

    void type(const std::string& text) {
        system->quickType.start(text);
        for (int i = 0; i < 600 && system->quickType.isActive(); ++i) runFrames(1);
        runFrames(20);
    }
};

}  // namespace quillon
