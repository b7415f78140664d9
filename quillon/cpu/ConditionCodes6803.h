#pragma once
// The bits of the MC6803's condition-code register. Only <cstdint> here: the flag rules
// and the debugger's register window need these without the whole processor.

#include <cstdint>

namespace quillon::ccbit {

constexpr std::uint8_t C = 0x01;          // carry / borrow
constexpr std::uint8_t V = 0x02;          // overflow
constexpr std::uint8_t Z = 0x04;          // zero
constexpr std::uint8_t N = 0x08;          // negative
constexpr std::uint8_t I = 0x10;          // interrupt mask
constexpr std::uint8_t H = 0x20;          // half carry
constexpr std::uint8_t alwaysSet = 0xC0;  // bits 7 and 6 read as 1

}  // namespace quillon::ccbit
