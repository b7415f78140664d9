#include "Listing.h"

#include <ctime>

#include "Diagnostics.h"
#include "Image.h"
#include "OutputFile.h"
#include "Session.h"
#include "Symbols.h"

const char* const kTitle = "Opsift object code disassembler";
const char* const kNotice = "Part of the Quillon suite for the MC-10 and Alice";
const char* const kBuildDate = "Apr  2 1998";

namespace {

OutputFile output;
bool lastWasCode = false;
bool lastEndedThread = false;

bool listing() { return !session.assemblerOutput; }

// Lines that hold only a comment are indented past the listing's columns.
void writeCommentIndent() {
  if (listing()) output.write("\t\t\t\t");
}

void writeCommentLine() {
  writeCommentIndent();
  output.write(";\n");
}

std::string dateText() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "";
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", std::localtime(&now));
  return text;
}

void writeByteColumns(uint32_t address, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) output.print("%02X ", byteAt(address + i));
  output.write(count <= 2 ? "\t\t\"" : "\t\"");
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t value = byteAt(address + i);
    const char shown = value >= 0x20 && value <= 0x7E ? static_cast<char>(value) : ' ';
    output.write(std::string_view(&shown, 1));
  }
  output.write("\"");
}

void writeAssemblerText(const char* mnemonic, const OperandText& operand) {
  output.write("\t");
  output.write(mnemonic);
  if (!operand.text.empty()) {
    output.write("\t");
    output.write(operand.text);
  }
  if (!operand.comment.empty()) {
    const size_t size = operand.text.size();
    output.write(operand.text.empty() ? "\t\t\t" : size < 8 ? "\t\t" : "\t");
    output.write(";INFO: ");
    output.write(operand.comment);
  }
  output.write("\n");
}

void writeDashLine() {
  output.write(";");
  output.write(std::string(62, '-'));
}

}  // namespace

void openOutput(const std::string& name) {
  if (!output.create(name)) fatal("unable to create file \"%s\"", name.c_str());
}

void closeOutput() { output.close(); }

void writeHeader() {
  const CpuDescriptor& cpu = *session.cpu;
  writeCommentIndent();
  output.write(";\n");
  writeCommentIndent();
  output.write(";\tDisassembled by:\n");
  writeCommentIndent();
  output.print(";\t\t%s\n", kTitle);
  writeCommentIndent();
  output.print(";\t\t%s\n", kNotice);
  writeCommentIndent();
  output.print(";\t\tVersion %d.%02d (%s)\n", kVersionMajor, kVersionMinor, kBuildDate);
  writeCommentIndent();
  output.write(";\n");
  writeCommentIndent();
  output.write(";\tFile:\t" + session.objectName + "\n");
  writeCommentIndent();
  output.write(";\tDate:\t" + dateText() + "\n");
  writeCommentIndent();
  output.print(";\tCPU:\t%s %s (%s family)\n", cpu.manufacturer, cpu.name, cpu.family);
}

void writeBlockStart(uint32_t address) {
  writeCommentLine();
  writeCommentLine();
  output.print(listing() ? "\t\t\t\t\t%s\t$%04X\n" : "\t%s\t$%04X\n", "org", address);
}

void writeSeparatorIfDue(bool isCode, bool endsThread) {
  if (isCode != lastWasCode || (lastEndedThread && !endsThread)) writeCommentLine();
  lastWasCode = isCode;
  lastEndedThread = endsThread;
}

void writeLabels(uint32_t address) {
  forEachSymbolAt(address, [&](const Symbol& symbol) {
    if (listing()) output.print("%04X\t\t\t\t", address);
    output.write(symbolName(symbol));
    output.write(":\n");
  });
}

void writeItem(uint32_t address, uint32_t byteCount, const char* mnemonic, const OperandText& operand) {
  if (!listing()) {
    writeAssemblerText(mnemonic, operand);
    return;
  }
  const uint32_t first = std::min<uint32_t>(byteCount, 4);
  output.print("%04X : ", address);
  writeByteColumns(address, first);
  output.write("\t");
  writeAssemblerText(mnemonic, operand);
  for (uint32_t done = first; done < byteCount; done += 4) {
    output.write("       ");
    writeByteColumns(address + done, std::min<uint32_t>(byteCount - done, 4));
    output.write("\n");
  }
}

void writeSymbolTable() {
  output.write("\n");
  writeDashLine();
  output.write("\nSymbol table\n============\n\nValue\tType\tName\n-----\t----\t----\n");
  for (const Symbol* symbol : symbolsByValue()) {
    output.print("%04X\t %02X\t", symbol->value, symbol->classByte);
    output.write(symbolName(*symbol));
    output.write("\n");
  }
  output.print("\nNumber of symbols:\t\t\t%d\n\n", symbolCount());
  writeDashLine();
}
