#pragma once
// The cassette tests' 6803 programs: where they are, and putting one in place of the
// built-in ROM (so that the fast-load traps, which only the built-in ROM gets, apply).

#include "support/MachineRig.h"
#include "support/TempDirectory.h"

#include <algorithm>
#include <string>

namespace quillon::testsupport {

inline std::string program(const std::string& name) { return std::string(QUILLON_PROGRAM_DIR) + "/" + name + ".bin"; }

inline void installAsBuiltinRom(Emulator& system, const std::string& name) {
    loadRomImages(system);
    const auto rom = readBytes(program(name));
    std::copy(rom.begin(), rom.end(), system.machine.romImage.begin());
    std::copy(rom.begin(), rom.end(), system.machine.romImage.begin() + 8192);
    hardReset(system);
}

// A machine whose built-in ROM is the named test program.
struct BuiltinRomRig : MachineRig {
    explicit BuiltinRomRig(const std::string& name) : MachineRig(MachineStart::AsBuilt) {
        installAsBuiltinRom(*system, name);
    }
};

}  // namespace quillon::testsupport
