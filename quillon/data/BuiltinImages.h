#pragma once
// The images the emulator ships with: our own 6803 firmware for each model and our own
// 64-glyph character generator (see quillon/data).

#include <array>
#include <cstdint>
#include <span>

namespace quillon {

std::span<const std::uint8_t, 8192> builtinMc10Rom();
std::span<const std::uint8_t, 8192> builtinAliceRom();
std::span<const std::uint8_t, 768> builtinCharset();

}  // namespace quillon
