#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Cpu.h"
#include "OutputFile.h"

namespace opsift {

struct Context;

// The line forms of the listing (.lst) and of assembler source (-a, .asm).

struct ListingOutput {
  OutputFile file;
  bool lastWasCode = false;
  bool lastEndedThread = false;
  std::vector<bool> labelled;  // assembler source: the values some label line defines
};

// What assembler source is written for: the assembler its round trip is tested with, or,
// where there is none, the common spellings.
struct SourceDialect {
  const char* processorLine;  // nullptr: none
  const char* byteDirective;
  const char* wordDirective;
};
const SourceDialect& sourceDialect(const CpuDescriptor& cpu);

// The directives of data lines in this run's output.
const char* byteDirective(const Context& context);
const char* wordDirective(const Context& context);

void openOutput(Context& context, const std::string& name);  // fatal when it cannot be created
void closeOutput(Context& context);

void writeHeader(Context& context);
// Assembler source: the body is held back until it is known which names no line defines;
// an equ line for each of them goes before it.
void beginBody(Context& context);
void endBody(Context& context);
void writeBlockStart(Context& context, uint32_t address);
void writeSeparatorIfDue(Context& context, bool isCode, bool endsThread);
void writeLabels(Context& context, uint32_t address);
// One item: the first line carries mnemonic and operand, continuation lines the rest of the
// bytes (listing only).
void writeItem(Context& context, uint32_t address, uint32_t byteCount, const char* mnemonic,
               const OperandText& operand);
// Assembler source: the bytes as data, the instruction as their comment.
void writeBytesOf(Context& context, uint32_t address, uint32_t byteCount, const char* mnemonic,
                  const OperandText& operand);
void writeSymbolTable(Context& context);

extern const char* const kTitle;
extern const char* const kNotice;
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 20;
extern const char* const kBuildDate;

}  // namespace opsift
