/*
 * Free functions that the bus hooks call, each forwarding to one part of the Emulator. The read
 * variants update or notify the cassette as they go. The peek variants skip that, use the
 * cassette's peekInput, and pass false to the keyboard. Speaker writes, debugger checks and the
 * deck's fetch trap are routed here, as are the status queries about tape and script playback.
 */
#include "machine/BusHooks.h"

#include "system/Emulator.h"

namespace quillon {

std::uint8_t cpuReadInternal(Emulator& system, std::uint8_t reg) { return system.cpu.readInternal(reg); }

std::uint8_t cpuPeekInternal(Emulator& system, std::uint8_t reg) { return system.cpu.peekInternal(reg); }

void cpuWriteInternal(Emulator& system, std::uint8_t reg, std::uint8_t value) { system.cpu.writeInternal(reg, value); }

// The deck hears of every row read: a tape routine polls Port 2 with none between.
std::uint8_t readRows(Emulator& system, std::uint8_t port1Data, std::uint8_t port1Direction, std::uint16_t address) {
    system.cassette.noteKeyboardRead();
    return system.keyboard.readRows(port1Data, port1Direction, address);
}

std::uint8_t peekRows(Emulator& system, std::uint8_t port1Data, std::uint8_t port1Direction, std::uint16_t address) {
    return system.keyboard.readRows(port1Data, port1Direction, address, false);
}

std::uint8_t readPort2(Emulator& system, std::uint8_t port1Data) {
    // The tape input is updated first, so Port 2 combines the current tape level with the other
    // input bits.
    const std::uint8_t tapeLevel = system.cassette.updateInput();
    return system.port2Inputs.read(port1Data, tapeLevel);
}

std::uint8_t peekPort2(Emulator& system, std::uint8_t port1Data) {
    return system.port2Inputs.peek(port1Data, system.cassette.peekInput());
}

void onPort2Write(Emulator& system, std::uint8_t value) { system.port2Output.onPort2Write(value); }

void onSpeakerWrite(Emulator& system, std::uint32_t cycle, int level) { system.sound.onSpeakerWrite(cycle, level); }

void debuggerCheckRead(Emulator& system, std::uint16_t address, std::uint32_t readClass) {
    system.debugger.checkRead(address, readClass);
}

void debuggerCheckWrite(Emulator& system, std::uint16_t address, std::uint8_t value, std::uint32_t writeClass) {
    system.debugger.checkWrite(address, value, writeClass);
}

bool offerTrapFetch(Emulator& system, std::uint16_t address, std::uint8_t& opcode) {
    return system.cassette.trapFetch(address, opcode);
}

void debuggerAfterInstruction(Emulator& system) {
    Debugger& debugger = system.debugger;
    if (debugger.enabledChecks & stop::trace) {
        // The interrupt entries' cycles are owed to the machine's count until the run ends.
        const std::uint32_t cycles = system.machine.cycleCounter + static_cast<std::uint32_t>(system.cpu.extraCycles);
        if (!debugger.trace.record(debugger.history.newest(), cycles, system.scheduler.framesRun))
            debugger.enabledChecks &= ~stop::trace;
    }
    debugger.afterInstruction();
}

void debuggerInterruptTaken(Emulator& system, const char* logText) { system.debugger.onInterruptTaken(logText); }

bool cassettePlaying(const Emulator& system) { return system.cassette.isPlaying(); }

bool scriptPlaying(const Emulator& system) { return system.script.isPlaying(); }

// Reports busy while the cassette plays or while any cassette activity is flagged, even if
// playback has stopped.
bool busyWithFiles(const Emulator& system) { return system.cassette.isPlaying() || system.cassetteActivity.any(); }

}  // namespace quillon
