#pragma once

#include <array>
#include <cstdint>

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
};

extern Image image;

inline uint32_t fileEnd() { return image.origin + image.length; }

// Past $FFFF there is nothing: no bytes, and the class is skip.
inline uint8_t byteAt(uint32_t address) { return address <= 0xFFFF ? image.bytes[address] : 0; }
inline uint8_t classAt(uint32_t address) { return address <= 0xFFFF ? image.classes[address] : uint8_t{kSkip}; }
inline bool inFile(uint32_t address) { return classAt(address) != kSkip; }

uint16_t wordAt(uint32_t address, ByteOrder order);
void setClass(uint32_t address, uint32_t count, ByteClass byteClass);
