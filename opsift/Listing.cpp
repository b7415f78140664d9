/*
 * Writes every line form of the output in one of two modes chosen by the session. One mode is a
 * listing with addresses, hex bytes and a printable-character column. The other is assembler
 * source whose directives follow a dialect picked from the CPU's table. In source mode, beginBody
 * holds the body in memory and starts tracking symbol use, and writeLabels marks each value a
 * label line defines. endBody then writes an equ line for every used but undefined name ahead of
 * the held body. ListingOutput keeps the state that writeSeparatorIfDue uses across calls.
 */
#include "Listing.h"

#include <ctime>

#include "Context.h"
#include "Numbers.h"

namespace opsift {

const char* const kTitle = "Opsift object code disassembler";
const char* const kNotice = "Part of the Quillon suite for the MC-10 and Alice";
const char* const kBuildDate = "Apr  2 1998";

namespace {

bool listing(const Context& context) { return !context.session.assemblerOutput; }

// Lines that hold only a comment are indented past the listing's columns.
void writeCommentIndent(Context& context) {
  // Only the listing needs the indent; in source mode comment lines start at column one.
  if (listing(context)) context.output.file.write("\t\t\t\t");
}

void writeCommentLine(Context& context) {
  writeCommentIndent(context);
  context.output.file.write(";\n");
}

// Header lines: comments indented like the others.
void writeHeaderLine(Context& context, const std::string& text) {
  writeCommentIndent(context);
  context.output.file.write(text);
}

std::string dateText() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "";
  // The %e field pads a one-digit day of the month with a space.
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", std::localtime(&now));
  return text;
}

void writeByteColumns(Context& context, uint32_t address, uint32_t count) {
  OutputFile& output = context.output.file;
  const Image& image = context.image;
  for (uint32_t i = 0; i < count; ++i) output.print("%02X ", image.byteAt(address + i));
  // Fewer hex columns need an extra tab so the quoted characters line up: 1 or 2 bytes take two
  // tabs, 3 or 4 take one.
  output.write(count <= 2 ? "\t\t\"" : "\t\"");
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t value = image.byteAt(address + i);
    // Bytes outside printable ASCII 0x20 to 0x7E show as a space, so the column keeps one
    // character per byte.
    const char shown = value >= 0x20 && value <= 0x7E ? static_cast<char>(value) : ' ';
    output.write(std::string_view(&shown, 1));
  }
  output.write("\"");
}

void writeAssemblerText(OutputFile& output, const char* mnemonic, const OperandText& operand) {
  output.write("\t");
  output.write(mnemonic);
  if (!operand.text.empty()) {
    output.write("\t");
    output.write(operand.text);
  }
  if (!operand.comment.empty()) {
    const size_t size = operand.text.size();
    // The tabs bring the INFO comment to one column: three with no operand, two for an operand
    // shorter than 8 characters, one otherwise.
    output.write(operand.text.empty() ? "\t\t\t" : size < 8 ? "\t\t" : "\t");
    output.write(";INFO: ");
    output.write(operand.comment);
  }
  output.write("\n");
}

void writeDashLine(OutputFile& output) {
  output.write(";");
  output.write(std::string(62, '-'));
}

}  // namespace

void openOutput(Context& context, const std::string& name) {
  if (!context.output.file.create(name)) fatal("unable to create file \"%s\"", name.c_str());
}

void closeOutput(Context& context) { context.output.file.close(); }

void writeHeader(Context& context) {
  const CpuDescriptor& cpu = context.cpu();
  writeHeaderLine(context, ";\n");
  writeHeaderLine(context, ";\tDisassembled by:\n");
  writeHeaderLine(context, formatText(";\t\t%s\n", kTitle));
  writeHeaderLine(context, formatText(";\t\t%s\n", kNotice));
  writeHeaderLine(context, formatText(";\t\tVersion %d.%02d (%s)\n", kVersionMajor, kVersionMinor, kBuildDate));
  writeHeaderLine(context, ";\n");
  writeHeaderLine(context, ";\tFile:\t" + context.session.objectName + "\n");
  writeHeaderLine(context, ";\tDate:\t" + dateText() + "\n");
  writeHeaderLine(context, formatText(";\tCPU:\t%s %s (%s family)\n", cpu.manufacturer, cpu.name, cpu.family));
}

const SourceDialect& sourceDialect(const CpuDescriptor& cpu) {
  // dasm: its own data directives; an address below $0100 is kept long by ".w".
  static const SourceDialect dasm6803{"\tprocessor 6803\n", "dc.b", "dc.w"};
  static const SourceDialect dasm6502{"\tprocessor 6502\n", "dc.b", "dc.w"};
  static const SourceDialect common{nullptr, "db", "dw"};
  // The dialect is chosen by the identity of the CPU's decode table, not by its name; both
  // family6800 tables share one processor line.
  if (cpu.table == &family6800::table6800 || cpu.table == &family6800::table6801) return dasm6803;
  if (cpu.table == &family6502::table6502) return dasm6502;
  return common;
}

const char* byteDirective(const Context& context) {
  // A listing always uses db and dw whatever the CPU; only source follows the dialect.
  return listing(context) ? "db" : sourceDialect(context.cpu()).byteDirective;
}

const char* wordDirective(const Context& context) {
  return listing(context) ? "dw" : sourceDialect(context.cpu()).wordDirective;
}

void beginBody(Context& context) {
  if (listing(context)) return;
  const char* processorLine = sourceDialect(context.cpu()).processorLine;
  if (processorLine != nullptr) context.output.file.write(processorLine);
  // One flag per 16-bit value, reset at the start of each body, filled by writeLabels and read by
  // endBody.
  context.output.labelled.assign(0x10000, false);
  context.symbols.trackUse();
  // Holding starts last, so the processor line goes out ahead of the equ lines rather than being
  // held with the body.
  context.output.file.hold();
}

void endBody(Context& context) {
  if (listing(context)) return;
  OutputFile& output = context.output.file;
  // release turns holding off, so the equ lines and the body below go to the real buffer.
  const std::string body = output.release();
  bool first = true;
  for (uint32_t value = 0; value <= 0xFFFF; ++value) {
    // Only values that wasUsed reports and that no label line defined get an equ line.
    if (!context.symbols.wasUsed(value) || context.output.labelled[value]) continue;
    // The heading is written once, before the first such name, and not at all when there is none.
    if (first) output.write(";\n;\tNames used that no line below defines\n;\n");
    first = false;
    output.write(context.symbols.nameOf(*context.symbols.find(value)));
    output.print("\tequ\t$%04X\n", value);
  }
  output.write(body);
}

void writeBlockStart(Context& context, uint32_t address) {
  writeCommentLine(context);
  writeCommentLine(context);
  // A block opens with two comment lines and an org line; in a listing, the org is tabbed past the
  // address and byte columns.
  context.output.file.print(listing(context) ? "\t\t\t\t\t%s\t$%04X\n" : "\t%s\t$%04X\n", "org", address);
}

void writeSeparatorIfDue(Context& context, bool isCode, bool endsThread) {
  ListingOutput& output = context.output;
  // A separator goes between code and data, and after an item that ended a thread unless the next
  // item also ends one.
  if (isCode != output.lastWasCode || (output.lastEndedThread && !endsThread)) writeCommentLine(context);
  output.lastWasCode = isCode;
  output.lastEndedThread = endsThread;
}

void writeLabels(Context& context, uint32_t address) {
  OutputFile& output = context.output.file;
  // The address check keeps the index inside the 0x10000-entry vector.
  if (!listing(context) && address <= 0xFFFF) context.output.labelled[address] = true;
  // Every symbol at the address gets its own label line; in a listing each line is prefixed by the
  // address.
  context.symbols.forEachAt(address, [&](const Symbol& symbol) {
    if (listing(context)) output.print("%04X\t\t\t\t", address);
    output.write(context.symbols.nameOf(symbol));
    output.write(":\n");
  });
}

void writeItem(Context& context, uint32_t address, uint32_t byteCount, const char* mnemonic,
               const OperandText& operand) {
  OutputFile& output = context.output.file;
  if (!listing(context)) {
    writeAssemblerText(output, mnemonic, operand);
    return;
  }
  // The first line shows at most 4 bytes; e.g. a 10-byte item shows 4 there, then continuation
  // lines of 4 and 2.
  const uint32_t first = std::min<uint32_t>(byteCount, 4);
  output.print("%04X : ", address);
  writeByteColumns(context, address, first);
  output.write("\t");
  writeAssemblerText(output, mnemonic, operand);
  for (uint32_t done = first; done < byteCount; done += 4) {
    // Seven spaces match the width of the "%04X : " address prefix, so continuation bytes line up
    // under the first.
    output.write("       ");
    writeByteColumns(context, address + done, std::min<uint32_t>(byteCount - done, 4));
    output.write("\n");
  }
}

void writeBytesOf(Context& context, uint32_t address, uint32_t byteCount, const char* mnemonic,
                  const OperandText& operand) {
  std::string bytes;
  for (uint32_t i = 0; i < byteCount; ++i)
    bytes += formatText(i == 0 ? "$%02X" : ", $%02X", context.image.byteAt(address + i));
  std::string comment = mnemonic;
  if (!operand.text.empty()) comment += " " + operand.text;
  // The bytes become the operand and the instruction text becomes the INFO comment, so the line
  // reassembles to exactly these bytes.
  writeAssemblerText(context.output.file, byteDirective(context), {bytes, comment});
}

void writeSymbolTable(Context& context) {
  OutputFile& output = context.output.file;
  const SymbolTable& symbols = context.symbols;
  output.write("\n");
  writeDashLine(output);
  output.write("\nSymbol table\n============\n\nValue\tType\tName\n-----\t----\t----\n");
  // The class byte is printed as two hex digits beside each value.
  for (const Symbol* symbol : symbols.byValue()) {
    output.print("%04X\t %02X\t", symbol->value, symbol->classByte);
    output.write(symbols.nameOf(*symbol));
    output.write("\n");
  }
  output.print("\nNumber of symbols:\t\t\t%d\n\n", symbols.count());
  writeDashLine(output);
}

}  // namespace opsift
