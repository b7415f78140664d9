/*
 * Walks the image twice. runPass1 decodes each standing instruction among the code bytes and lets
 * the CPU make labels for it. runPass2 walks the same range and opens an org block after every run
 * of skipped bytes. At each address it writes a data record named by a symbol, an instruction, or
 * up to four loose data bytes, then advances by what was written. instructionStands is the test
 * both passes share, so labels are made only for what pass 2 writes as an instruction.
 * printStatistics then reports how the bytes split by class.
 */
#include "Passes.h"

#include <algorithm>
#include <cstdio>

#include "Context.h"
#include "Numbers.h"

namespace opsift {

namespace {

bool hasCodeSymbol(const Context& context, uint32_t address) {
  const Symbol* symbol = context.symbols.find(address);
  // Only a code symbol breaks an instruction; a data symbol inside it does not.
  return symbol != nullptr && symbol->type == kCodeSymbol;
}

// An instruction stands when all its bytes are code and none but the first is a code label.
bool instructionStands(const Context& context, uint32_t address, const Decoded& decoded) {
  for (uint32_t i = 1; i < decoded.entry.length; ++i)
    if (context.image.classAt(address + i) != kCode || hasCodeSymbol(context, address + i)) return false;
  // The decoded entry must also be valid; an instruction that fails any of these tests becomes one
  // data byte in both passes.
  return isValid(decoded.entry);
}

bool isRecord(const Symbol* symbol) {
  // A symbol with zero length or another type is only a name, not a record.
  return symbol != nullptr && symbol->length > 0 &&
         (symbol->type == kByteSymbol || symbol->type == kWordSymbol || symbol->type == kStringSymbol);
}

std::string byteText(const Context& context, uint32_t address) {
  return formatText("$%02X", context.image.byteAt(address));
}

bool forSource(const Context& context) { return context.session.assemblerOutput; }

// Lines after a record's first show the labels of their own address too: a name that
// points into a table must stay defined in the output.
uint32_t writeByteRecord(Context& context, uint32_t address, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    // The record's first address had its labels written by writeRecord.
    if (i > 0) writeLabels(context, address + i);
    writeItem(context, address + i, 1, byteDirective(context), {byteText(context, address + i), {}});
  }
  return length;
}

// In source a name at the odd byte of a word splits that word into two bytes, so that the
// name is defined.
uint32_t writeWordRecord(Context& context, uint32_t address, uint32_t length) {
  const ByteOrder order = context.cpu().byteOrder;
  uint32_t i = 0;
  for (; i + 1 < length; i += 2) {
    if (i > 0) writeLabels(context, address + i);
    // E.g. a name at address+3 splits the word at address+2 into two byte lines, with the label
    // line between them.
    if (forSource(context) && context.symbols.find(address + i + 1) != nullptr) {
      writeItem(context, address + i, 1, byteDirective(context), {byteText(context, address + i), {}});
      writeLabels(context, address + i + 1);
      writeItem(context, address + i + 1, 1, byteDirective(context), {byteText(context, address + i + 1), {}});
      continue;
    }
    // Each word is read in the CPU's byte order and written through addressText.
    writeItem(context, address + i, 2, wordDirective(context),
              {context.symbols.addressText(context.image.wordAt(address + i, order)), {}});
  }
  // An odd length leaves a last byte written on its own; e.g. length 5 gives two words and one
  // byte.
  if (i < length) {
    if (i > 0) writeLabels(context, address + i);
    writeItem(context, address + i, 1, byteDirective(context), {byteText(context, address + i), {}});
  }
  return length;
}

// The listing shows a string as one quoted text, 256 bytes a line.
void writeListedString(Context& context, uint32_t address, uint32_t length) {
  // E.g. a 300-byte string gives lines of 256 and 44 bytes.
  for (uint32_t start = 0; start < length; start += 256) {
    const uint32_t count = std::min<uint32_t>(length - start, 256);
    std::string text = "\"";
    for (uint32_t i = start; i < start + count; ++i) {
      const uint8_t value = context.image.byteAt(address + i);
      // Unprintable bytes appear as \x escapes with two hex digits inside the quotes.
      text += value >= 0x20 && value <= 0x7E ? std::string(1, static_cast<char>(value)) : formatText("\\x%02X", value);
    }
    text += "\"";
    writeItem(context, address + start, count, "db", {text, {}});
  }
}

// Source strings: quoted runs of plain characters, every other byte (quote and backslash
// too, which assemblers read differently) a number; short lines, a new one at every name.
constexpr uint32_t kSourceStringLine = 32;

bool quotable(uint8_t value) { return value >= 0x20 && value <= 0x7E && value != '"' && value != '\\'; }

void writeSourceString(Context& context, uint32_t address, uint32_t length) {
  uint32_t i = 0;
  while (i < length) {
    if (i > 0) writeLabels(context, address + i);
    const uint32_t start = i;
    std::string text;
    bool inQuote = false;
    do {
      const uint8_t value = context.image.byteAt(address + i);
      if (quotable(value)) {
        // A new quoted run that follows numbers is joined to them with a comma.
        if (!inQuote) text += text.empty() ? "\"" : ",\"";
        inQuote = true;
        text += static_cast<char>(value);
      } else {
        if (inQuote) text += "\"";
        inQuote = false;
        text += formatText(text.empty() ? "$%02X" : ",$%02X", value);
      }
      ++i;
    } while (i < length && i - start < kSourceStringLine && context.symbols.find(address + i) == nullptr);
    if (inQuote) text += "\"";
    writeItem(context, address + start, i - start, byteDirective(context), {text, {}});
  }
}

uint32_t writeStringRecord(Context& context, uint32_t address, uint32_t length) {
  if (forSource(context))
    writeSourceString(context, address, length);
  else
    writeListedString(context, address, length);
  return length;
}

uint32_t writeRecord(Context& context, uint32_t address, const Symbol& symbol) {
  // Clipped so a record running past the file stops at fileEnd; e.g. a 16-byte record 4 bytes
  // before fileEnd writes 4 bytes.
  const uint32_t length = std::min(symbol.length, context.image.fileEnd() - address);
  writeSeparatorIfDue(context, false, false);
  writeLabels(context, address);
  switch (symbol.type) {
    case kByteSymbol:
      return writeByteRecord(context, address, length);
    case kWordSymbol:
      return writeWordRecord(context, address, length);
    default:
      // Any other record type is written as a string; isRecord admits only byte, word and string
      // types.
      return writeStringRecord(context, address, length);
  }
}

bool continuesDataRun(const Context& context, uint32_t address) {
  const Image& image = context.image;
  return address < image.fileEnd() && image.classAt(address) != kCode && image.classAt(address) != kSkip &&
         context.symbols.find(address) == nullptr;
}

uint32_t writeDataBytes(Context& context, uint32_t address) {
  uint32_t count = 1;
  while (count < 4 && continuesDataRun(context, address + count)) ++count;
  std::string operand;
  for (uint32_t i = 0; i < count; ++i) operand += (i == 0 ? "" : ", ") + byteText(context, address + i);
  writeSeparatorIfDue(context, false, false);
  writeLabels(context, address);
  writeItem(context, address, count, byteDirective(context), {operand, {}});
  return count;
}

uint32_t writeInstruction(Context& context, uint32_t address, const Decoded& decoded) {
  // An item flagged kEndsThread sets the state that puts a separator after it.
  writeSeparatorIfDue(context, true, (decoded.entry.flags & kEndsThread) != 0);
  writeLabels(context, address);
  const OperandText operand = context.cpu().formatOperand(context, address, decoded);
  // formatOperand may replace the table's mnemonic with its own text.
  const char* mnemonic = operand.mnemonic.empty() ? decoded.entry.mnemonic : operand.mnemonic.c_str();
  // In source, such instructions are written as data bytes with the instruction as their comment;
  // a listing shows them as usual.
  if (operand.asBytes && forSource(context))
    writeBytesOf(context, address, decoded.entry.length, mnemonic, operand);
  else
    writeItem(context, address, decoded.entry.length, mnemonic, operand);
  return decoded.entry.length;
}

uint32_t writeItemAt(Context& context, uint32_t address) {
  const Symbol* symbol = context.symbols.find(address);
  // A record's type describes data; bytes decoded as code stay instructions (a 2650 pointer
  // label may name an address that is also code).
  if (isRecord(symbol) && context.image.classAt(address) != kCode) return writeRecord(context, address, *symbol);
  if (context.image.classAt(address) == kCode) {
    const Decoded decoded = context.cpu().decode(context, address);
    // A code byte whose instruction does not stand falls through to data, the same choice runPass1
    // made.
    if (instructionStands(context, address, decoded)) return writeInstruction(context, address, decoded);
  }
  return writeDataBytes(context, address);
}

// An integer percentage, rounded down; an empty total gives 0.
int percentOf(uint32_t count, uint32_t total) { return total == 0 ? 0 : static_cast<int>(count * 100 / total); }

}  // namespace

void runPass1(Context& context) {
  const CpuDescriptor& cpu = context.cpu();
  const Image& image = context.image;
  uint32_t address = image.origin;
  while (address < image.fileEnd()) {
    // Bytes that are not code get no labels from pass 1 and are stepped over one at a time.
    if (image.classAt(address) != kCode) {
      ++address;
      continue;
    }
    const Decoded decoded = cpu.decode(context, address);
    // Labels only for what pass 2 will write as an instruction; anything else is one data byte.
    if (!instructionStands(context, address, decoded)) {
      ++address;
      continue;
    }
    cpu.makeLabels(context, address, decoded);
    // Steps over the whole instruction, so its operand bytes are not decoded as instructions.
    address += decoded.entry.length;
  }
}

void runPass2(Context& context) {
  const Image& image = context.image;
  bool newBlock = true;
  uint32_t address = image.origin;
  while (address < image.fileEnd()) {
    // Skipped bytes are not written, and the next written byte opens a new org block.
    if (image.classAt(address) == kSkip) {
      newBlock = true;
      ++address;
      continue;
    }
    if (newBlock) {
      writeBlockStart(context, address);
      newBlock = false;
    }
    // Advances by the number of bytes the item covered.
    address += writeItemAt(context, address);
  }
}

void printStatistics(const Context& context) {
  const Image& image = context.image;
  uint32_t code = 0, data = 0, skipped = 0;
  for (uint32_t address = image.origin; address < image.fileEnd(); ++address) {
    const uint8_t byteClass = image.classAt(address);
    code += byteClass == kCode;
    // The byte, word and string data classes are the values from kByteData up.
    data += byteClass >= kByteData;
    skipped += byteClass == kSkip;
  }
  // Percentages are of the bytes not skipped; e.g. 1000 bytes with 200 skipped, 600 code and 100
  // data give 75% code and 12% data.
  const uint32_t counted = image.length - skipped;
  const int codePercent = percentOf(code, counted);
  const int dataPercent = percentOf(data, counted);
  // Unknown takes the remainder so the three percentages add up to 100; in the example above it
  // gets 13%.
  const int unknownPercent = counted == 0 ? 0 : 100 - codePercent - dataPercent;
  std::printf("Total code bytes:\t%u (%d%%)\n", code, codePercent);
  std::printf("Total data bytes:\t%u (%d%%)\n", data, dataPercent);
  std::printf("Total unknown bytes:\t%u (%d%%)\n", image.length - code - data, unknownPercent);
  std::printf("Total skipped bytes:\t%u\n", skipped);
}

}  // namespace opsift
