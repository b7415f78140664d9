#pragma once

#include <array>
#include <cstdint>

namespace opsift {

// The 64 KiB target address space and the class of every byte in it.

enum ByteClass : uint8_t {
  kSkip = 0,
  kUnknown = 1,
  kCode = 2,
  kByteData = 4,
  kWordData = 5,
  kStringData = 6,
};

enum class ByteOrder { HighFirst, LowFirst };

struct Image {
  std::array<uint8_t, 65536> bytes{};
  std::array<uint8_t, 65536> classes{};
  uint32_t origin = 0xFFFF;
  uint32_t length = 0;

  uint32_t fileEnd() const { return origin + length; }

  // Past $FFFF there is nothing: no bytes, and the class is skip.
  uint8_t byteAt(uint32_t address) const { return address <= 0xFFFF ? bytes[address] : 0; }
  uint8_t classAt(uint32_t address) const { return address <= 0xFFFF ? classes[address] : uint8_t{kSkip}; }
  bool inFile(uint32_t address) const { return classAt(address) != kSkip; }
  bool wordInFile(uint32_t address) const { return inFile(address) && inFile((address + 1) & 0xFFFF); }

  uint16_t wordAt(uint32_t address, ByteOrder order) const;
  void setClass(uint32_t address, uint32_t count, ByteClass byteClass);
};

}  // namespace opsift
