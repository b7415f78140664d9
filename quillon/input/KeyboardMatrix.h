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
#include "input/QuickType.h"
#include "settings/KeyTables.h"
#include "machine/Machine.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace quillon {

struct Emulator;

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

    // What $BFFF itself reads with no key pulling a row low.
    static constexpr std::uint8_t latchRowsNoKey = 0xFF;
    // A read of the keyboard port or one of its images: the row bits that the pressed keys
    // of the selected columns (Port 1 bit 0 and direction bit 1) pull low. `cpuRead` false
    // (the debugger's windows) gives the same value without counting towards QuickType's
    // stall watchdog.
    std::uint8_t readRows(std::uint8_t port1Data, std::uint8_t port1Direction, std::uint16_t address,
                          bool cpuRead = true) {
        if (address != ioLatchAddress) return readImageRows(port1Data, port1Direction, address, cpuRead);
        return pullRows(latchRowsNoKey, port1Data, port1Direction, cpuRead);
    }
    // Whether SHIFT, BREAK or CONTROL pulls Port 2 bit 1 low for these Port 1 lines. A CPU
    // read with P12 low also paces QuickType; `cpuRead` false only looks.
    bool keyLineLow(std::uint8_t port1Data, bool cpuRead = true) {
        if (cpuRead && quickType.isActive()) return keyLineLowPacingQuickType(port1Data);
        return heldAndSelected(port1Data, shiftColumn, keyflag::Shift) ||
               heldAndSelected(port1Data, breakColumn, keyflag::Break) ||
               heldAndSelected(port1Data, controlColumn, keyflag::Control);
    }
    // Once per frame, after the CPU has run.
    void scanHost();
    // Takes the current model's tables from the settings and rebuilds the binding lookup.
    void selectModel();
    void clearKeys() { keyDown.fill(0); }
    // Presses what a sensible code names: CONTROL, SHIFT and the matrix key (if any).
    void pressSensibleCode(std::uint8_t code);

private:
    // The images of $BFFF read a few bits of their own, some of them on odd cycles only.
    std::uint8_t readImageRows(std::uint8_t port1Data, std::uint8_t port1Direction, std::uint16_t address,
                               bool cpuRead);
    // The rows read with no key down (`value`) with the held keys of the selected columns
    // pulled low.
    std::uint8_t pullRows(std::uint8_t value, std::uint8_t port1Data, std::uint8_t port1Direction, bool cpuRead) {
        // A column is selected by an output line driven low; an input line selects nothing.
        const unsigned selected = ~port1Data & port1Direction & 0xFFu;
        if (selected == 0 || !anyMatrixKeyDown()) return value;
        return rowsWithKeysDown(value, selected, cpuRead);
    }
    // A program waiting at its prompt scans the keyboard all the time with no key down: a
    // few word loads say so before any column is looked at.
    bool anyMatrixKeyDown() const {
        static_assert(matrixFlags % 8 == 0 && matrixFlags <= keyflag::count);
        std::uint64_t any = 0;
#pragma GCC unroll 6
        for (int i = 0; i < matrixFlags; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, keyDown.data() + i, sizeof word);
            any |= word;
        }
        return any != 0;
    }
    static constexpr int matrixFlags = 8 * 6;
    // The Port 1 lines that select SHIFT (P17), BREAK (P12) and CONTROL (P10) on the key line.
    static constexpr std::uint8_t shiftColumn = 0x80;
    static constexpr std::uint8_t breakColumn = 0x04;
    static constexpr std::uint8_t controlColumn = 0x01;
    bool heldAndSelected(std::uint8_t port1Data, std::uint8_t column, int flag) const {
        return !(port1Data & column) && keyDown[static_cast<std::size_t>(flag)];
    }
    bool keyLineLowPacingQuickType(std::uint8_t port1Data);
    [[gnu::noinline]] std::uint8_t rowsWithKeysDown(std::uint8_t value, unsigned selected, bool cpuRead);
    void scanEmulated(const HostKeyboardState& keys);
    void scanSensible(const HostKeyboardState& keys);
    void pressHostCode(int hostCode);
    void mergeOnScreenKeys();
};

}  // namespace quillon
