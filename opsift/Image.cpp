/*
 * Reads words from the image with 16-bit wraparound and sets byte classes, clipped at the top of
 * the address space.
 */
#include "Image.h"

namespace opsift {

uint16_t Image::wordAt(uint32_t address, ByteOrder order) const {
  // Each address wraps to 16 bits, so a word at $FFFF takes its second byte from $0000.
  const uint32_t first = byteAt(address & 0xFFFF);
  const uint32_t second = byteAt((address + 1) & 0xFFFF);
  return static_cast<uint16_t>(order == ByteOrder::HighFirst ? (first << 8) | second : (second << 8) | first);
}

void Image::setClass(uint32_t address, uint32_t count, ByteClass byteClass) {
  for (uint32_t i = 0; i < count && address + i <= 0xFFFF; ++i) classes[address + i] = byteClass;
}

}  // namespace opsift
