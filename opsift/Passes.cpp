#include "Passes.h"

#include <cstdio>

#include "Cpu.h"
#include "Image.h"
#include "Listing.h"
#include "Numbers.h"
#include "Session.h"
#include "Symbols.h"

namespace {

bool hasCodeSymbol(uint32_t address) {
  const Symbol* symbol = findSymbol(address);
  return symbol != nullptr && symbol->type == kCodeSymbol;
}

// An instruction stands when all its bytes are code and none but the first is a code label.
bool instructionStands(uint32_t address, const Decoded& decoded) {
  for (uint32_t i = 1; i < decoded.entry.length; ++i)
    if (classAt(address + i) != kCode || hasCodeSymbol(address + i)) return false;
  return isValid(decoded.entry);
}

bool isRecord(const Symbol* symbol) {
  return symbol != nullptr && symbol->length > 0 &&
         (symbol->type == kByteSymbol || symbol->type == kWordSymbol || symbol->type == kStringSymbol);
}

// Lines after a record's first show the labels of their own address too: a name that
// points into a table must stay defined in the output.
uint32_t writeByteRecord(uint32_t address, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (i > 0) writeLabels(address + i);
    writeItem(address + i, 1, "db", {formatText("$%02X", byteAt(address + i)), {}});
  }
  return length;
}

uint32_t writeWordRecord(uint32_t address, uint32_t length) {
  uint32_t i = 0;
  for (; i + 1 < length; i += 2) {
    if (i > 0) writeLabels(address + i);
    writeItem(address + i, 2, "dw", {addressText(wordAt(address + i, session.cpu->byteOrder)), {}});
  }
  if (i < length) writeItem(address + i, 1, "db", {formatText("$%02X", byteAt(address + i)), {}});
  return length;
}

uint32_t writeStringRecord(uint32_t address, uint32_t length) {
  std::string text = "\"";
  for (uint32_t i = 0; i < length && i < 256; ++i) {
    const uint8_t value = byteAt(address + i);
    text += value >= 0x20 && value <= 0x7E ? std::string(1, static_cast<char>(value)) : formatText("\\x%02X", value);
  }
  text += "\"";
  writeItem(address, length, "db", {text, {}});
  return length;
}

uint32_t writeRecord(uint32_t address, const Symbol& symbol) {
  const uint32_t length = std::min(symbol.length, fileEnd() - address);
  writeSeparatorIfDue(false, false);
  writeLabels(address);
  switch (symbol.type) {
    case kByteSymbol:
      return writeByteRecord(address, length);
    case kWordSymbol:
      return writeWordRecord(address, length);
    default:
      return writeStringRecord(address, length);
  }
}

bool continuesDataRun(uint32_t address) {
  return address < fileEnd() && classAt(address) != kCode && classAt(address) != kSkip &&
         findSymbol(address) == nullptr;
}

uint32_t writeDataBytes(uint32_t address) {
  uint32_t count = 1;
  while (count < 4 && continuesDataRun(address + count)) ++count;
  std::string operand;
  for (uint32_t i = 0; i < count; ++i) operand += formatText(i == 0 ? "$%02X" : ", $%02X", byteAt(address + i));
  writeSeparatorIfDue(false, false);
  writeLabels(address);
  writeItem(address, count, "db", {operand, {}});
  return count;
}

uint32_t writeInstruction(uint32_t address, const Decoded& decoded) {
  const CpuDescriptor& cpu = *session.cpu;
  writeSeparatorIfDue(true, (decoded.entry.flags & kEndsThread) != 0);
  writeLabels(address);
  const OperandText operand = cpu.formatOperand(cpu, address, decoded);
  const char* mnemonic = operand.mnemonic.empty() ? decoded.entry.mnemonic : operand.mnemonic.c_str();
  writeItem(address, decoded.entry.length, mnemonic, operand);
  return decoded.entry.length;
}

uint32_t writeItemAt(uint32_t address) {
  const Symbol* symbol = findSymbol(address);
  if (isRecord(symbol)) return writeRecord(address, *symbol);
  if (classAt(address) == kCode) {
    const Decoded decoded = session.cpu->decode(*session.cpu, address);
    if (instructionStands(address, decoded)) return writeInstruction(address, decoded);
  }
  return writeDataBytes(address);
}

int percentOf(uint32_t count, uint32_t total) { return total == 0 ? 0 : static_cast<int>(count * 100 / total); }

}  // namespace

void runPass1() {
  const CpuDescriptor& cpu = *session.cpu;
  uint32_t address = image.origin;
  while (address < fileEnd()) {
    if (classAt(address) != kCode) {
      ++address;
      continue;
    }
    const Decoded decoded = cpu.decode(cpu, address);
    // Labels only for what pass 2 will write as an instruction; anything else is one data byte.
    if (!instructionStands(address, decoded)) {
      ++address;
      continue;
    }
    cpu.makeLabels(cpu, address, decoded);
    address += decoded.entry.length;
  }
}

void runPass2() {
  bool newBlock = true;
  uint32_t address = image.origin;
  while (address < fileEnd()) {
    if (classAt(address) == kSkip) {
      newBlock = true;
      ++address;
      continue;
    }
    if (newBlock) {
      writeBlockStart(address);
      newBlock = false;
    }
    address += writeItemAt(address);
  }
}

void printStatistics() {
  uint32_t code = 0, data = 0, skipped = 0;
  for (uint32_t address = image.origin; address < fileEnd(); ++address) {
    const uint8_t byteClass = classAt(address);
    code += byteClass == kCode;
    data += byteClass >= kByteData;
    skipped += byteClass == kSkip;
  }
  const uint32_t counted = image.length - skipped;
  const int codePercent = percentOf(code, counted);
  const int dataPercent = percentOf(data, counted);
  const int unknownPercent = counted == 0 ? 0 : 100 - codePercent - dataPercent;
  std::printf("Total code bytes:\t%u (%d%%)\n", code, codePercent);
  std::printf("Total data bytes:\t%u (%d%%)\n", data, dataPercent);
  std::printf("Total unknown bytes:\t%u (%d%%)\n", image.length - code - data, unknownPercent);
  std::printf("Total skipped bytes:\t%u\n", skipped);
}
