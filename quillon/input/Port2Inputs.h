#pragma once
// Port 2 ($03) as the processor reads it, one source per line: the device chosen for the
// serial port drives bits 0, 2 and 3, the keyboard's SHIFT, CONTROL and BREAK pull bit 1
// low, and the tape gives bit 4 (the cassette deck hands its level in).

#include <cstdint>

namespace quillon {

struct Joysticks;
struct KeyboardMatrix;
struct Machine;
struct QuickType;
struct Settings;

struct Port2Inputs {
    const Settings& settings;
    const Machine& machine;
    const Joysticks& joysticks;
    const QuickType& quickType;
    KeyboardMatrix& keyboard;

    // The processor's read: reading the key line is QuickType's clock.
    std::uint8_t read(std::uint8_t port1Data, std::uint8_t tapeLevel);
    // The same value, and nothing steps.
    std::uint8_t peek(std::uint8_t port1Data, std::uint8_t tapeLevel) const;

    // Bits 0, 2 and 3 as the device chosen for the serial port drives them.
    std::uint8_t serialDeviceLines() const;
};

}  // namespace quillon
