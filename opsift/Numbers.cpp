/*
 * Parses unsigned numbers in C notation and formats printf-style text into a std::string.
 */
#include "Numbers.h"

#include <cstdarg>
#include <cstdio>

namespace opsift {

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above every base, so any other character makes the parse fail.
  return 99;
}

}  // namespace

bool parseNumber(const char* text, uint32_t& value) {
  uint32_t base = 10;
  const char* p = text;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (p[0] == '0' && p[1] != '\0') {
    base = 8;
    ++p;
  }
  // A prefix with no digits, such as "0x", and an empty text are both rejected.
  if (*p == '\0') return false;
  uint64_t result = 0;
  for (; *p != '\0'; ++p) {
    const int digit = digitValue(*p);
    if (digit >= static_cast<int>(base)) return false;
    result = result * base + static_cast<uint64_t>(digit);
    // Checked after each digit in 64 bits, so "4294967296" fails before it can wrap.
    if (result > 0xFFFFFFFFu) return false;
  }
  value = static_cast<uint32_t>(result);
  return true;
}

std::string formatText(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // Output longer than 511 characters is cut off.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

}  // namespace opsift
