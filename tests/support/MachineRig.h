#pragma once
// A whole machine for a test: a recording host, an Emulator on it with its settings, the
// ROM images loaded and a reset, as the emulator starts one. The other rigs start here.

#include "machine/MemoryMap.h"
#include "settings/Settings.h"
#include "support/RecordingHost.h"
#include "system/Emulator.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

namespace quillon::testsupport {

enum class MachineStart {
    AsBuilt,    // as the Emulator is constructed: no ROM images read, no reset
    HardReset,  // ROM images read, then a hard reset
    PowerOn,    // ROM images read, then powered on
    Running,    // as a front-end starts it: timing settings applied, frame clock set, powered on
};

struct MachineRig {
    // Runs before the ROM images are read: settings, the host's clock.
    using Prepare = std::function<void(MachineRig&)>;

    explicit MachineRig(MachineStart start = MachineStart::HardReset, const Prepare& prepare = {}) {
        if (prepare) prepare(*this);
        if (start == MachineStart::AsBuilt) return;
        loadRomImages(*system);
        system->keyboard.selectModel();  // the settings may have changed the model
        if (start == MachineStart::Running) {
            system->scheduler.applyTimingSettings();
            system->scheduler.initCounter();
        }
        if (start == MachineStart::HardReset) hardReset(*system);
        else powerOn(*system);
    }

    // A hard-reset machine with this memory map; `writeRom` lets code write the ROM area.
    MachineRig(MemoryConfiguration config, bool writeRom, const Prepare& prepare = {})
        : MachineRig(MachineStart::HardReset, [&](MachineRig& rig) {
              applyMemoryConfiguration(rig.settings, config);
              rig.settings.writeROMflag = writeRom;
              if (prepare) prepare(rig);
          }) {}

    MachineRig(const MachineRig&) = delete;
    MachineRig& operator=(const MachineRig&) = delete;

    RecordingHost host;
    std::unique_ptr<Emulator> system = std::make_unique<Emulator>(host);
    Settings& settings = system->settings;

    std::uint8_t& mem(std::uint16_t address) { return system->machine.memoryImage[address]; }

    // Places `bytes` in memory from `at` on, past the map (no hooks, ROM included).
    void load(std::uint16_t at, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t byte : bytes) mem(at++) = byte;
    }
};

}  // namespace quillon::testsupport
