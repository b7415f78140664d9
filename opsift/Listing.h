#pragma once

#include <cstdint>
#include <string>

#include "Cpu.h"
#include "OutputFile.h"

namespace opsift {

struct Context;

// The line forms of the listing (.lst) and of assembler source (-a, .asm).

struct ListingOutput {
  OutputFile file;
  bool lastWasCode = false;
  bool lastEndedThread = false;
};

void openOutput(Context& context, const std::string& name);  // fatal when it cannot be created
void closeOutput(Context& context);

void writeHeader(Context& context);
void writeBlockStart(Context& context, uint32_t address);
void writeSeparatorIfDue(Context& context, bool isCode, bool endsThread);
void writeLabels(Context& context, uint32_t address);
// One item: the first line carries mnemonic and operand, continuation lines the rest of the
// bytes (listing only).
void writeItem(Context& context, uint32_t address, uint32_t byteCount, const char* mnemonic,
               const OperandText& operand);
void writeSymbolTable(Context& context);

extern const char* const kTitle;
extern const char* const kNotice;
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 20;
extern const char* const kBuildDate;

}  // namespace opsift
