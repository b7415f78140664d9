/*
 * Marks bytes as code by following execution from queued entry points. addEntryPoint pushes
 * addresses onto a fixed stack of 999, and threadCode pops them last-in first-out until the stack
 * is empty. Each thread decodes one instruction at a time with the CPU descriptor, marks its bytes
 * as code and hands it to the CPU's followThread, which may queue more entries. A thread stops at
 * code already marked, at bytes of another class, at an invalid instruction, or after an
 * instruction flagged as ending a thread.
 */
#include "Threading.h"

#include <cstdio>

#include "Context.h"

namespace opsift {

namespace {

void printInvalidInstruction(const Image& image, uint32_t address, uint32_t length) {
  // Lengths outside 1 to 5 print nothing.
  if (length < 1 || length > 5) return;
  std::printf("Invalid %u byte instruction", length);
  for (uint32_t i = 0; i < length; ++i) std::printf(" %02X", image.byteAt(address + i));
  std::printf(" at address %04X\n", address);
}

bool operandBytesUnknown(const Image& image, uint32_t address, uint32_t length) {
  // The opcode byte is not checked here; followFrom has already found it unknown.
  for (uint32_t i = 1; i < length; ++i)
    if (image.classAt(address + i) != kUnknown) return false;
  return true;
}

void followFrom(Context& context, uint32_t address) {
  const CpuDescriptor& cpu = context.cpu();
  Image& image = context.image;
  for (;;) {
    if (address > 0xFFFF) {
      std::printf("Premature end of thread: code runs past address FFFF\n");
      return;
    }
    // Reaching code already threaded ends the thread without a message.
    if (image.classAt(address) == kCode) return;
    if (image.classAt(address) != kUnknown) {
      std::printf("Premature end of thread at address %04X\n", address);
      return;
    }
    const Decoded decoded = cpu.decode(context, address);
    const uint32_t length = decoded.entry.length;
    // An instruction whose operands reach into bytes of another class is not marked, so data and
    // skip marks are never overwritten.
    if (!operandBytesUnknown(image, address, length)) {
      std::printf("Premature end of thread at address %04X\n", address);
      return;
    }
    if (!isValid(decoded.entry)) {
      printInvalidInstruction(image, address, length);
      return;
    }
    image.setClass(address, length, kCode);
    cpu.followThread(context, address, decoded);
    if (decoded.entry.flags & kEndsThread) return;
    address += length;
  }
}

}  // namespace

void addEntryPoint(Context& context, uint32_t address) {
  const uint8_t byteClass = context.image.classAt(address);
  if (byteClass == kCode) return;
  // Entry points on bytes of any class but unknown or code are refused with a message.
  if (byteClass != kUnknown) {
    std::printf("Ignoring non-ROM code entry point %04X\n", address);
    return;
  }
  EntryStack& entries = context.entries;
  // Fatal once 999 entries are pending.
  if (entries.count == static_cast<int>(entries.addresses.size())) fatal("code threading entry table full");
  entries.addresses[static_cast<size_t>(entries.count++)] = address;
}

void threadCode(Context& context) {
  std::printf("Threading code...\n");
  EntryStack& entries = context.entries;
  // Entries queued while following are taken by the same loop, so it runs until none are left.
  if (entries.count == 0) fatal("need at least one code entry point");
  while (entries.count > 0) followFrom(context, entries.addresses[static_cast<size_t>(--entries.count)]);
}

}  // namespace opsift
