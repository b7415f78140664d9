/*
 * Gives every hook its unattached effect: on-chip register reads and peeks return the byte last
 * stored in the memory image, and the keyboard rows and Port 2 read as $FF with every line high.
 * The trap offer declines, so the fetch falls through to an ordinary read. The write, reset,
 * scheduler and shutdown hooks do nothing.
 */
#include "machine/DeviceHooks.h"

#include "machine/Emulator.h"

namespace quillon {

std::uint8_t cpuReadInternal(Emulator& system, std::uint8_t reg) {
    return system.machine.memoryImage[reg];
}

std::uint8_t cpuPeekInternal(Emulator& system, std::uint8_t reg) {
    return system.machine.memoryImage[reg];
}

void cpuWriteInternal(Emulator&, std::uint8_t, std::uint8_t) {}

void cpuReset(Emulator&) {}

std::uint8_t readRows(Emulator&, std::uint8_t, std::uint8_t, std::uint16_t) { return 0xFF; }

std::uint8_t readPort2(Emulator&, std::uint8_t) { return 0xFF; }

void onPort2Write(Emulator&, std::uint8_t) {}

void onSpeakerWrite(Emulator&, std::uint32_t, int) {}

void debuggerCheckRead(Emulator&, std::uint16_t, std::uint32_t) {}

void debuggerCheckWrite(Emulator&, std::uint16_t, std::uint8_t, std::uint32_t) {}

bool offerTrapFetch(Emulator&, std::uint16_t, std::uint8_t&) { return false; }

void switchOffWavCasLogger(Emulator&) {}

void markStarted(Emulator&) {}

void stopQuickType(Emulator&) {}
void stopCassettePlayback(Emulator&) {}
void stopCassetteRecording(Emulator&) {}
void closePrinter(Emulator&) {}
void freeWavCassette(Emulator&) {}

}  // namespace quillon
