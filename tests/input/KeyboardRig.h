#pragma once
// A fresh emulator whose host keyboard and joysticks the test sets, for driving the
// keyboard matrix directly.

#include "input/KeyboardMatrix.h"
#include "settings/VirtualKeys.h"
#include "support/MachineRig.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace quillon::testsupport {

struct KeyboardRig : MachineRig {
    // No ROM images unless asked for: the matrix is driven directly.
    explicit KeyboardRig(MachineStart start = MachineStart::AsBuilt) : MachineRig(start) {}

    KeyboardMatrix& keyboard = system->keyboard;

    // Holds exactly these host keys and scans one frame.
    void hold(std::initializer_list<std::uint8_t> keys) {
        host.releaseAll();
        for (std::uint8_t key : keys) host.press(key);
        keyboard.scanHost();
    }

    // The flags that are down, in index order.
    std::vector<int> flagsDown() const {
        std::vector<int> flags;
        for (int i = 0; i < keyflag::count; ++i)
            if (keyboard.keyDown[static_cast<std::size_t>(i)]) flags.push_back(i);
        return flags;
    }

    static int flagOf(int code) { return flagIndexOfCode(code); }
};

// Key codes the tests name.
namespace key {
constexpr int A = 1;
constexpr int H = 8;
constexpr int Q = 17;
constexpr int S = 19;
constexpr int W = 23;
constexpr int Z = 26;
constexpr int Enter = 30;
constexpr int Space = 31;
constexpr int Digit0 = 32;
}  // namespace key

}  // namespace quillon::testsupport
