#pragma once

#include <cstdint>
#include <string>

namespace opsift {

// C notation: decimal, 0x hexadecimal, leading-0 octal. The whole text must be a number
// that fits in 32 bits.
bool parseNumber(const char* text, uint32_t& value);

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace opsift
