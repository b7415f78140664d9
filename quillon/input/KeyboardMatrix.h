#pragma once
// The emulated keyboard of the MC-10 and the Alice. The emulated program drives column
// lines on Port 1, reads six row bits at the keyboard port and reads SHIFT, CONTROL and
// BREAK through Port 2 bit 1; this holds which emulated keys are down and answers those
// reads. Once a frame it rebuilds the keys from the host keyboard (in the emulated or the
// sensible mapping), the joysticks and the on-screen keyboard; while QuickType types,
// QuickType owns the keys instead.

#include "host/HostServices.h"
#include "input/KeyTables.h"

#include <array>
#include <cstdint>

namespace quillon {

struct Emulator;

// What the on-screen keyboard holds down; the shell sets it from mouse clicks.
struct OnScreenKeys {
    bool shift = false;    // sticky
    bool control = false;  // sticky
    bool breakKey = false;
    int matrixFlag = -1;  // the flag index of the matrix key held, or -1
};

struct KeyboardMatrix {
    // Selects the model of `systemRef.settings`, which must already exist.
    explicit KeyboardMatrix(Emulator& systemRef);
    KeyboardMatrix(const KeyboardMatrix&) = delete;
    KeyboardMatrix& operator=(const KeyboardMatrix&) = delete;

    Emulator& system;

    // One flag per key (see keyflag), non-zero while the key is down.
    std::array<std::uint8_t, keyflag::count> keyDown{};
    OnScreenKeys onScreen;
    // The model whose tables selectModel chose.
    bool alice = false;
    BindingLookup bindings;

    // A CPU read of the keyboard port or one of its images: the row bits that the pressed
    // keys of the selected columns (Port 1 bit 0 and direction bit 1) pull low.
    std::uint8_t readRows(std::uint8_t port1Data, std::uint8_t port1Direction, std::uint16_t address);
    // A CPU read of Port 2 data: serial input, cassette level and SHIFT/BREAK/CONTROL on
    // bit 1; with P12 low it also paces QuickType.
    // A CPU read; `advance` false gives the same value without moving QuickType on
    // (the debugger's memory windows look without touching).
    std::uint8_t readPort2(std::uint8_t port1Data, bool advance = true);
    // Once per frame, after the CPU has run.
    void scanHost();
    // Takes the current model's tables from the settings and rebuilds the binding lookup.
    void selectModel();
    void clearKeys() { keyDown.fill(0); }
    // Presses what a sensible code names: CONTROL, SHIFT and the matrix key (if any).
    void pressSensibleCode(std::uint8_t code);

private:
    void scanEmulated(const HostKeyboardState& keys);
    void scanSensible(const HostKeyboardState& keys);
    void pressHostCode(int hostCode);
    void mergeOnScreenKeys();
};

}  // namespace quillon
