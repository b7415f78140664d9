#pragma once
// Port 2 ($03) as the processor reads it, put together from the lines wired to it.

#include <cstdint>

namespace quillon {

namespace port2 {
constexpr std::uint8_t serialOut = 0x01;      // P20: printer and cassette output; serial joystick line
constexpr std::uint8_t keyLine = 0x02;        // P21: SHIFT, CONTROL, BREAK (low while held)
constexpr std::uint8_t printerBusy = 0x04;    // P22: low when the printer is ready
constexpr std::uint8_t serialIn = 0x08;       // P23: serial input, high at rest
constexpr std::uint8_t cassetteIn = 0x10;     // P24: the tape's level
constexpr std::uint8_t operatingMode = 0x40;  // P25-P27: mode 2 (010), latched at reset
constexpr std::uint8_t serialLines = serialOut | printerBusy | serialIn;
// Nothing on the serial port: every line rests high.
constexpr std::uint8_t serialIdle = serialLines;
constexpr std::uint8_t printerReady = serialOut | serialIn;
}  // namespace port2

// `serial` gives bits 0, 2 and 3 as the device on the serial port drives them,
// `keyLineLow` whether a held SHIFT, CONTROL or BREAK pulls bit 1 low, `cassetteLevel`
// the tape input (0 or cassetteIn).
constexpr std::uint8_t composePort2(std::uint8_t serial, bool keyLineLow, std::uint8_t cassetteLevel) {
    std::uint8_t value = port2::operatingMode;
    value |= serial & port2::serialLines;
    if (!keyLineLow) value |= port2::keyLine;
    value |= cassetteLevel & port2::cassetteIn;
    return value;
}

}  // namespace quillon
