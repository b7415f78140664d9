#pragma once
// A machine running the keylog ROM (tests/input/programs/keylog.asm): it scans the
// keyboard the ROM's way, keeps the case bit and the semigraphic colour, and logs every
// keystroke it sees at $4400 as a sensible code.

#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillon::testsupport {

inline std::string testProgram(const std::string& name) {
    return std::string(QUILLON_PROGRAM_DIR) + "/" + name + ".bin";
}

struct KeylogRig : MachineRig {
    static constexpr std::uint16_t noFlip = 0x4300;
    static constexpr std::uint16_t logEnd = 0x4302;
    static constexpr std::uint16_t logStart = 0x4400;

    explicit KeylogRig(const std::function<void(Settings&)>& adjust = {})
        : MachineRig(MachineStart::Running, [&](MachineRig& rig) {
              rig.settings.usebuiltinromflag = false;
              rig.settings.ROMfilename = testProgram("keylog");
              setSpeedMode(rig.settings, SpeedMode::Fast);  // every frame step runs a frame
              if (adjust) adjust(rig.settings);
          }) {
        EXPECT_TRUE(host.messages.empty()) << "the keylog ROM did not load";
    }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) system->scheduler.runFrameStep();
    }

    // Types `text`, the program's case bit set as given, and runs until QuickType is done
    // (or a generous limit passes).
    void type(const std::string& text, int caseBit = 1) {
        runFrames(2);  // past the cold start
        mem(caseFlagAddress) = static_cast<std::uint8_t>(caseBit);
        system->quickType.start(text);
        for (int frame = 0; frame < 2000 && system->quickType.isActive(); ++frame) runFrames(1);
        EXPECT_FALSE(system->quickType.isActive()) << "the text was never finished";
    }

    std::vector<std::uint8_t> log() {
        const unsigned end = static_cast<unsigned>(mem(logEnd) << 8 | mem(logEnd + 1));
        std::vector<std::uint8_t> keys;
        for (unsigned address = logStart; address < end && address < 0x4F00; ++address)
            keys.push_back(mem(static_cast<std::uint16_t>(address)));
        return keys;
    }
};

}  // namespace quillon::testsupport
