#pragma once
// What kind of thing sits at an address, as the memory map, the debugger's questionable
// access checks and the map window see it.

#include <cstdint>

namespace quillon {

// Access class bits; the write class uses the same meanings shifted left by 16.
namespace access {
constexpr std::uint32_t Direct = 0x0001;
constexpr std::uint32_t Ram = 0x0002;
constexpr std::uint32_t RamMirror = 0x0004;
constexpr std::uint32_t RomMirror = 0x0008;
constexpr std::uint32_t ChipRegister = 0x0010;
constexpr std::uint32_t Rom = 0x0020;
constexpr std::uint32_t IoPort = 0x0040;
constexpr std::uint32_t IoMirror = 0x0080;
constexpr std::uint32_t Unmapped = 0x0100;

constexpr std::uint32_t writeShift = 16;

// An access word: what a read finds (low half) and what a write finds (high half).
constexpr std::uint32_t word(std::uint32_t readClass, std::uint32_t writeClass) {
    return writeClass << writeShift | readClass;
}

// The access words that occur. Reads and writes of plain memory go straight through the
// backing pointer (Direct); a read-only image or unmapped space drops writes.
constexpr std::uint32_t ramWord = word(Direct | Ram, Direct | Ram);
constexpr std::uint32_t unmappedWord = word(Direct | Unmapped, Unmapped);
constexpr std::uint32_t chipRegisterWord = word(ChipRegister, ChipRegister);
// Port 1's data register ($02) keeps what was written and reads it back, nothing more:
// its byte in the memory image serves as plain storage.
constexpr std::uint32_t port1DataWord = word(Direct | ChipRegister, Direct | ChipRegister);
constexpr std::uint32_t readOnlyRamImageWord = word(Direct | RamMirror, RamMirror);
constexpr std::uint32_t readWriteRamImageWord = word(Direct | RamMirror, Direct | RamMirror);
constexpr std::uint32_t portImageWord = word(IoMirror, IoMirror);
constexpr std::uint32_t portWord = word(IoPort, IoPort);
constexpr std::uint32_t romImageWord = word(Direct | RomMirror, RomMirror);
constexpr std::uint32_t romWord = word(Direct | Rom, Rom);

// What the debugger's questionable-access checks stop on: mirrors, the port's images and
// unmapped space when read; those and ROM when written.
constexpr std::uint32_t questionableReadMask = RamMirror | RomMirror | IoMirror | Unmapped;
constexpr std::uint32_t questionableWriteMask = (RamMirror | RomMirror | Rom | IoMirror | Unmapped) << writeShift;

static_assert(ramWord == 0x00030003 && unmappedWord == 0x01000101 && romImageWord == 0x00080009 &&
              readOnlyRamImageWord == 0x00040005 && readWriteRamImageWord == 0x00050005 && romWord == 0x00200021);
static_assert(questionableReadMask == 0x018C && questionableWriteMask == 0x01AC0000);
}  // namespace access

}  // namespace quillon
