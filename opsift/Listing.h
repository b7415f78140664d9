#pragma once

#include <cstdint>
#include <string>

#include "Cpu.h"

// The line forms of the listing (.lst) and of assembler source (-a, .asm).

void openOutput(const std::string& name);  // fatal when it cannot be created
void closeOutput();

void writeHeader();
void writeBlockStart(uint32_t address);
void writeSeparatorIfDue(bool isCode, bool endsThread);
void writeLabels(uint32_t address);
// One item: the first line carries mnemonic and operand, continuation lines the rest of the
// bytes (listing only).
void writeItem(uint32_t address, uint32_t byteCount, const char* mnemonic, const OperandText& operand);
void writeSymbolTable();

extern const char* const kTitle;
extern const char* const kNotice;
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 20;
extern const char* const kBuildDate;
