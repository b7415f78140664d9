#include "Threading.h"

#include <cstdio>

#include "Cpu.h"
#include "Diagnostics.h"
#include "Image.h"
#include "Session.h"

namespace {

constexpr int kEntryStackSize = 999;
uint32_t entryStack[kEntryStackSize];
int entryCount = 0;

void printInvalidInstruction(uint32_t address, uint32_t length) {
  if (length < 1 || length > 5) return;
  std::printf("Invalid %u byte instruction", length);
  for (uint32_t i = 0; i < length; ++i) std::printf(" %02X", byteAt(address + i));
  std::printf(" at address %04X\n", address);
}

bool operandBytesUnknown(uint32_t address, uint32_t length) {
  for (uint32_t i = 1; i < length; ++i)
    if (classAt(address + i) != kUnknown) return false;
  return true;
}

void followFrom(uint32_t address) {
  const CpuDescriptor& cpu = *session.cpu;
  for (;;) {
    if (classAt(address) == kCode) return;
    if (classAt(address) != kUnknown) {
      std::printf("Premature end of thread at address %04X\n", address);
      return;
    }
    const Decoded decoded = cpu.decode(cpu, address);
    const uint32_t length = decoded.entry.length;
    if (!operandBytesUnknown(address, length)) {
      std::printf("Premature end of thread at address %04X\n", address);
      return;
    }
    if (!isValid(decoded.entry)) {
      printInvalidInstruction(address, length);
      return;
    }
    setClass(address, length, kCode);
    cpu.followThread(cpu, address, decoded);
    if (decoded.entry.flags & kEndsThread) return;
    address += length;
  }
}

}  // namespace

void clearEntryStack() { entryCount = 0; }

void addEntryPoint(uint32_t address) {
  const uint8_t byteClass = classAt(address);
  if (byteClass == kCode) return;
  if (byteClass != kUnknown) {
    std::printf("Ignoring non-ROM code entry point %04X\n", address);
    return;
  }
  if (entryCount == kEntryStackSize) fatal("code threading entry table full");
  entryStack[entryCount++] = address;
}

void threadCode() {
  std::printf("Threading code...\n");
  if (entryCount == 0) fatal("need at least one code entry point");
  while (entryCount > 0) followFrom(entryStack[--entryCount]);
}
