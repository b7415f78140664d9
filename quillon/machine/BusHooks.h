#pragma once
// The calls that leave the machine for a part that sits above it: the memory map, the
// processor and the input layer declare here what they need, and system/BusWiring.cpp,
// beside the Emulator that owns every part, wires each one to its subsystem with one
// direct call. Everything else the system does it calls directly.

#include <cstdint>

namespace quillon {

struct Emulator;

// --- The memory map.

// Processor on-chip registers ($00, $08-$0E read; $00, $01, $08-$0C, $14 written).
std::uint8_t cpuReadInternal(Emulator& system, std::uint8_t reg);
std::uint8_t cpuPeekInternal(Emulator& system, std::uint8_t reg);
void cpuWriteInternal(Emulator& system, std::uint8_t reg, std::uint8_t value);

// $BFFF and its images: the keyboard rows. The peek forms give the same value and
// change nothing (no QuickType step, no tape movement).
std::uint8_t readRows(Emulator& system, std::uint8_t port1Data, std::uint8_t port1Direction, std::uint16_t address);
std::uint8_t peekRows(Emulator& system, std::uint8_t port1Data, std::uint8_t port1Direction, std::uint16_t address);
// Port 2 as the processor reads it (see input/Port2Inputs.h).
std::uint8_t readPort2(Emulator& system, std::uint8_t port1Data);
std::uint8_t peekPort2(Emulator& system, std::uint8_t port1Data);

// Port 2 output to cassette recorder and printer; latch bit 7 to the speaker.
void onPort2Write(Emulator& system, std::uint8_t value);
void onSpeakerWrite(Emulator& system, std::uint32_t cycle, int level);

// Debugger watches (called only while a watch is armed).
void debuggerCheckRead(Emulator& system, std::uint16_t address, std::uint32_t readClass);
void debuggerCheckWrite(Emulator& system, std::uint16_t address, std::uint8_t value, std::uint32_t writeClass);

// Cassette fast-load traps: returns true and sets `opcode` when the cassette answers a
// fetch at one of the ROM entry points itself.
bool offerTrapFetch(Emulator& system, std::uint16_t address, std::uint8_t& opcode);

// --- The processor (called only while a debugger check is armed).

void debuggerAfterInstruction(Emulator& system);
void debuggerInterruptTaken(Emulator& system, const char* logText);

// --- The input layer: QuickType and the keyboard hold back while these play.

bool cassettePlaying(const Emulator& system);
bool scriptPlaying(const Emulator& system);
// A tape being read, a recording or a printout under way: the machine is busy with a file.
bool busyWithFiles(const Emulator& system);

}  // namespace quillon
