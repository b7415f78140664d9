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

// The access words that occur: (write class << 16) | read class.
constexpr std::uint32_t ramWord = 0x00030003;
constexpr std::uint32_t unmappedWord = 0x01000101;
constexpr std::uint32_t chipRegisterWord = 0x00100010;
constexpr std::uint32_t readOnlyRamImageWord = 0x00040005;
constexpr std::uint32_t readWriteRamImageWord = 0x00050005;
constexpr std::uint32_t portImageWord = 0x00800080;
constexpr std::uint32_t portWord = 0x00400040;
constexpr std::uint32_t romImageWord = 0x00080009;
constexpr std::uint32_t romWord = 0x00200021;

constexpr std::uint32_t questionableReadMask = 0x018C;
constexpr std::uint32_t questionableWriteMask = 0x01AC0000;
}  // namespace access

}  // namespace quillon
