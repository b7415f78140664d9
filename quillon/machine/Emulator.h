#pragma once
// The whole emulator: one instance of every subsystem's record, wired together by
// reference at construction. There are no globals; tests build a fresh one, and two can
// live side by side. It is large (the memory tables), so make it on the heap.

#include "debugger/Debugger.h"
#include "host/HostServices.h"
#include "machine/Machine.h"
#include "machine/MemoryMap.h"
#include "settings/Settings.h"

#include <string>

namespace quillon {

struct Emulator {
    explicit Emulator(HostServices& hostRef) : host(hostRef) {}
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    HostServices& host;
    Settings settings;
    std::string settingsPath;  // every read and write of the settings file uses this
    Debugger debugger;
    Machine machine;
    MemoryMap memory{machine, debugger, *this};
};

// Finds the settings file (MC10.INI, or `iniOverride` when given) and reads every
// section in order, loading the ROM images on the way.
void readAllSettings(Emulator& system, const std::string& iniOverride = {});

// Loads the BASIC ROM and character images named by the settings, or the built-in ones;
// a missing or empty file is reported and the built-in image stays.
void loadRomImages(Emulator& system);

void resetPeripherals(Emulator& system);
void softReset(Emulator& system);
void hardReset(Emulator& system);
void powerOn(Emulator& system);

}  // namespace quillon
