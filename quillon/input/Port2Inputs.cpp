/*
 * Builds the Port 2 byte the processor reads by handing composePort2 three sources: the serial
 * device's lines, the keyboard's key-line bits for the given Port 1 value, and the tape level.
 * read and peek differ only in how they ask the keyboard.
 */
#include "input/Port2Inputs.h"

#include "machine/ChipRegisters6803.h"
#include "input/Joystick.h"
#include "input/KeyboardMatrix.h"
#include "input/QuickType.h"
#include "machine/Machine.h"
#include "machine/Port2.h"
#include "settings/Settings.h"

namespace quillon {

std::uint8_t Port2Inputs::read(std::uint8_t port1Data, std::uint8_t tapeLevel) {
    // Sampled before the keyboard read, so the keyboard's stepping in keyLineLow cannot change the
    // joystick decision for this read.
    const std::uint8_t serial = serialDeviceLines();
    return composePort2(serial, keyboard.keyLineLow(port1Data), tapeLevel);
}

std::uint8_t Port2Inputs::peek(std::uint8_t port1Data, std::uint8_t tapeLevel) const {
    return composePort2(serialDeviceLines(), keyboard.keyLineLow(port1Data, false), tapeLevel);
}

std::uint8_t Port2Inputs::serialDeviceLines() const {
    switch (serialDevice(settings)) {
        case SerialDevice::Printer: return port2::printerReady;
        case SerialDevice::Joystick: {
            // The serial joystick answers only while the program holds P20 low, and is
            // left alone while QuickType owns the keys.
            const bool polled = !(machine.memoryImage[chipreg::port2Data] & port2::serialOut);
            if (polled && !quickType.isActive()) return serialJoystickLines(joysticks.portValue);
            return port2::serialIdle;
        }
        case SerialDevice::None: break;
    }
    // Also covers any device value the switch does not list, which then reads as an idle line.
    return port2::serialIdle;
}

}  // namespace quillon
