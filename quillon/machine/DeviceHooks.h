#pragma once
// Where the machine hands an access or an event to the chip or device that owns it. The
// machine and the devices declare their needs here; the system layer, which owns every
// subsystem, defines each hook as a direct call into its subsystem. A hook whose device
// is not built yet has the neutral effect noted beside it (nothing attached).

#include <cstdint>

namespace quillon {

struct Emulator;

// Processor on-chip registers ($00, $08-$0E read; $00, $01, $08-$0C, $14 written).
std::uint8_t cpuReadInternal(Emulator& system, std::uint8_t reg);
std::uint8_t cpuPeekInternal(Emulator& system, std::uint8_t reg);
void cpuWriteInternal(Emulator& system, std::uint8_t reg, std::uint8_t value);
void cpuReset(Emulator& system);

// Keyboard: the rows seen at $BFFF and its images. Port 2 as the processor reads it,
// composed from the keyboard line, the serial device and the cassette. The peek forms
// give the same value and change nothing (no QuickType step, no tape movement).
std::uint8_t readRows(Emulator& system, std::uint8_t port1Data, std::uint8_t port1Direction,
                      std::uint16_t address);
std::uint8_t peekRows(Emulator& system, std::uint8_t port1Data, std::uint8_t port1Direction,
                      std::uint16_t address);
std::uint8_t readPort2(Emulator& system, std::uint8_t port1Data);
std::uint8_t peekPort2(Emulator& system, std::uint8_t port1Data);

// The cassette input line as Port 2 bit 4 (0 or $10), after the cassette has brought its
// level up to date; the peek form gives the level as it stands. Unattached: the level
// last stored in the Port 2 register image.
std::uint8_t cassetteInputBit(Emulator& system);
std::uint8_t peekCassetteInputBit(Emulator& system);

// Port 2 output to cassette recorder and printer; latch bit 7 to the speaker.
void onPort2Write(Emulator& system, std::uint8_t value);
void onSpeakerWrite(Emulator& system, std::uint32_t cycle, int level);

// Debugger watch hooks (called only while a watch is armed).
void debuggerCheckRead(Emulator& system, std::uint16_t address, std::uint32_t readClass);
void debuggerCheckWrite(Emulator& system, std::uint16_t address, std::uint8_t value,
                        std::uint32_t writeClass);

// Cassette fast-load traps: returns true and sets `opcode` when the cassette answers a
// fetch at one of the ROM entry points itself.
bool offerTrapFetch(Emulator& system, std::uint16_t address, std::uint8_t& opcode);
void switchOffWavCasLogger(Emulator& system);

// Frame scheduler: a reset restarts its clock.
void markStarted(Emulator& system);

// The frame step's partners. Unattached: no file activity, nothing to do.
bool fileActivityInProgress(const Emulator& system);  // QuickType typing, tape or printer busy
bool cassettePlaying(const Emulator& system);
bool scriptPlaying(const Emulator& system);
void presentScreenNow(Emulator& system);              // the display, outside the redraw rhythm
void soundFrameStart(Emulator& system, std::uint32_t frameStartCycle, std::int32_t cyclesPerFrame);
void soundFrameEnd(Emulator& system);
void soundSuspend(Emulator& system);
void scanHost(Emulator& system);
void cassetteIdleCheck(Emulator& system);
void printerIdleCheck(Emulator& system);
void scriptFrameStep(Emulator& system);

// Peripheral shutdown steps of a reset, in the order they run.
void stopQuickType(Emulator& system);
void stopCassettePlayback(Emulator& system);
void stopCassetteRecording(Emulator& system);
void closePrinter(Emulator& system);
void freeCassetteImage(Emulator& system);

}  // namespace quillon
