/*
 * Free functions through which the processor and machine core reach the rest of the emulator: each
 * takes the Emulator and forwards to one of its subsystems, so a caller needs nothing but that
 * reference. Reads come in pairs. The read form reports the access to the cassette deck and calls
 * updateInput. The peek form does neither: it calls peekInput and passes false to the keyboard
 * calls. Port 2's input byte is built from three parts: the lines of the chosen serial device, the
 * keyboard's key line and the cassette bit. The other hooks forward per-frame device work,
 * debugger checks and the stop calls that resetPeripherals also makes.
 */
#include "machine/DeviceHooks.h"

#include "cpu/ChipRegisters6803.h"
#include "machine/Port2.h"
#include "system/Emulator.h"

namespace quillon {

std::uint8_t cpuReadInternal(Emulator& system, std::uint8_t reg) { return system.cpu.readInternal(reg); }

std::uint8_t cpuPeekInternal(Emulator& system, std::uint8_t reg) { return system.cpu.peekInternal(reg); }

void cpuWriteInternal(Emulator& system, std::uint8_t reg, std::uint8_t value) {
    system.cpu.writeInternal(reg, value);
}

void cpuReset(Emulator& system) { system.cpu.reset(); }

// The cassette deck is told of the keyboard read before the rows are read, so each real read
// reaches the deck exactly once.
std::uint8_t readRows(Emulator& system, std::uint8_t port1Data, std::uint8_t port1Direction,
                      std::uint16_t address) {
    system.cassette.noteKeyboardRead();
    return system.keyboard.readRows(port1Data, port1Direction, address);
}

// The peek form skips the deck notice and adds a false final argument that readRows leaves out
// above.
std::uint8_t peekRows(Emulator& system, std::uint8_t port1Data, std::uint8_t port1Direction,
                      std::uint16_t address) {
    return system.keyboard.readRows(port1Data, port1Direction, address, false);
}

namespace {

// Bits 0, 2 and 3 as the device chosen for the serial port drives them.
std::uint8_t serialDeviceLines(Emulator& system) {
    // Code 1 always reports the printer as ready. Code 2 is the serial joystick. Code 0 and any
    // other code leave the lines idle.
    switch (system.settings.connected) {
        case 1: return port2::printerReady;
        case 2: {
            // The serial joystick answers only while the program holds P20 low, and is
            // left alone while QuickType owns the keys.
            const bool polled = !(system.machine.memoryImage[chipreg::port2Data] & port2::serialOut);
            if (polled && !system.quickType.isActive()) return serialJoystickLines(system.joysticks.portValue);
            return port2::serialIdle;
        }
        default: return port2::serialIdle;
    }
}

}  // namespace

// The serial lines are read first, then the cassette bit is updated, and the three parts are
// combined by composePort2.
std::uint8_t readPort2(Emulator& system, std::uint8_t port1Data) {
    const std::uint8_t serial = serialDeviceLines(system);
    const std::uint8_t cassette = cassetteInputBit(system);
    return composePort2(serial, system.keyboard.keyLineLow(port1Data), cassette);
}

// Uses the same serial lines as readPort2, but calls peekInput and passes false to keyLineLow.
std::uint8_t peekPort2(Emulator& system, std::uint8_t port1Data) {
    const std::uint8_t serial = serialDeviceLines(system);
    const std::uint8_t cassette = peekCassetteInputBit(system);
    return composePort2(serial, system.keyboard.keyLineLow(port1Data, false), cassette);
}

std::uint8_t cassetteInputBit(Emulator& system) { return system.cassette.updateInput(); }

std::uint8_t peekCassetteInputBit(Emulator& system) { return system.cassette.peekInput(); }

void onPort2Write(Emulator& system, std::uint8_t value) { system.port2Output.onPort2Write(value); }

void onSpeakerWrite(Emulator& system, std::uint32_t cycle, int level) { system.sound.onSpeakerWrite(cycle, level); }

void debuggerCheckRead(Emulator& system, std::uint16_t address, std::uint32_t readClass) {
    system.debugger.checkRead(address, readClass);
}

void debuggerCheckWrite(Emulator& system, std::uint16_t address, std::uint8_t value, std::uint32_t writeClass) {
    system.debugger.checkWrite(address, value, writeClass);
}

// The deck decides whether this fetch is trapped; when it returns true, it has written the opcode
// to use through the reference.
bool offerTrapFetch(Emulator& system, std::uint16_t address, std::uint8_t& opcode) {
    return system.cassette.trapFetch(address, opcode);
}

void switchOffWavCasLogger(Emulator& system) { system.cassette.switchOffLogger(); }

void markStarted(Emulator& system) { system.scheduler.markStarted(); }

// True while QuickType is typing or while any cassette-activity bit is set.
bool fileActivityInProgress(const Emulator& system) {
    return system.quickType.isActive() || system.cassetteActivity.any();
}
bool cassettePlaying(const Emulator& system) { return system.cassette.isPlaying(); }
bool scriptPlaying(const Emulator& system) { return system.script.isPlaying(); }
void presentScreenNow(Emulator&) {}
void soundFrameStart(Emulator& system, std::uint32_t frameStartCycle, std::int32_t cyclesPerFrame) {
    system.sound.soundFrameStart(frameStartCycle, cyclesPerFrame);
}
void soundFrameEnd(Emulator& system) { system.sound.soundFrameEnd(); }
void soundSuspend(Emulator& system) { system.sound.soundSuspend(); }
void scanHost(Emulator& system) { system.keyboard.scanHost(); }
// The deck's idle check runs before the recorder's, in the same order as the scheduler's
// end-of-frame work.
void cassetteIdleCheck(Emulator& system) {
    system.cassette.frameIdleCheck();
    system.port2Output.recorderIdleCheck();
}
void printerIdleCheck(Emulator& system) { system.port2Output.printerIdleCheck(); }
void scriptFrameStep(Emulator& system) { system.script.frameStep(); }

// These five stop hooks are the same calls resetPeripherals makes, and in the same order.
void stopQuickType(Emulator& system) { system.quickType.stop(); }
void stopCassettePlayback(Emulator& system) { system.cassette.stopPlayback(); }
void stopCassetteRecording(Emulator& system) { system.port2Output.stopRecording(); }
void closePrinter(Emulator& system) { system.port2Output.closePrinter(); }
void freeCassetteImage(Emulator& system) { system.cassette.freeImage(); }

}  // namespace quillon
