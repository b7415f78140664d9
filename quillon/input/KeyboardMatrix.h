#pragma once
// The emulated keyboard of the MC-10 and the Alice. The emulated program drives column
// lines on Port 1, reads six row bits at the keyboard port and reads SHIFT, CONTROL and
// BREAK through Port 2 bit 1; this holds which emulated keys are down and answers for
// those lines (the machine composes the rest of Port 2). Once a frame it rebuilds the keys from the host keyboard (in
// the emulated or the sensible mapping), the joysticks and the on-screen keyboard; while QuickType types, QuickType
// owns the keys instead.

#include "host/HostServices.h"
#include "input/Joystick.h"
#include "input/OnScreenKeyboard.h"
#include "settings/KeyTables.h"
#include "machine/Machine.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>

namespace quillon {

struct Emulator;
struct QuickType;

struct KeyboardMatrix {
    // Selects the model of `settings`, which must already be read.
    KeyboardMatrix(Emulator& systemRef, const Machine& machineRef, const Settings& settingsRef, HostServices& hostRef,
                   Joysticks& joysticksRef, QuickType& quickTypeRef);
    KeyboardMatrix(const KeyboardMatrix&) = delete;
    KeyboardMatrix& operator=(const KeyboardMatrix&) = delete;

    Emulator& system;  // only handed to the bus hooks
    const Machine& machine;
    const Settings& settings;
    HostServices& host;
    Joysticks& joysticks;
    QuickType& quickType;

    // One flag per key (see keyflag), non-zero while the key is down.
    std::array<std::uint8_t, keyflag::count> keyDown{};
    // The keyboard window's mouse and sticky keys; the window feeds it, scanHost reads it.
    OnScreenKeyboard onScreen;
    // The model whose tables selectModel chose.
    bool alice = false;
    BindingLookup bindings;

    // A read of the keyboard port or one of its images: the row bits that the pressed keys
    // of the selected columns (Port 1 bit 0 and direction bit 1) pull low. `cpuRead` false
    // (the debugger's windows) gives the same value without counting towards QuickType's
    // stall watchdog.
    std::uint8_t readRows(std::uint8_t port1Data, std::uint8_t port1Direction, std::uint16_t address,
                          bool cpuRead = true);
    // Whether SHIFT, BREAK or CONTROL pulls Port 2 bit 1 low for these Port 1 lines. A CPU
    // read with P12 low also paces QuickType; `cpuRead` false only looks.
    bool keyLineLow(std::uint8_t port1Data, bool cpuRead = true);
    // Once per frame, after the CPU has run.
    void scanHost();
    // Takes the current model's tables from the settings and rebuilds the binding lookup.
    void selectModel();
    void clearKeys() { keyDown.fill(0); }
    // Presses what a sensible code names: CONTROL, SHIFT and the matrix key (if any).
    void pressSensibleCode(std::uint8_t code);

private:
    [[gnu::noinline]] std::uint8_t rowsWithKeysDown(std::uint8_t value, unsigned selected, bool cpuRead);
    void scanEmulated(const HostKeyboardState& keys);
    void scanSensible(const HostKeyboardState& keys);
    void pressHostCode(int hostCode);
    void mergeOnScreenKeys();
};

}  // namespace quillon
