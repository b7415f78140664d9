#pragma once
// One 6803 instruction as text, and what the debugger asks of the opcode table: lengths,
// calls, returns and opcodes the MC6803 lacks.

#include "cpu/Opcodes6803.h"

#include <cstdint>
#include <string>

namespace quillon {

// Result bits of disassemble6803.
constexpr std::uint32_t disassembledFlag = 0x80000000u;
constexpr std::uint32_t returnFlag = 0x40000000u;  // rts, rti
constexpr std::uint32_t callFlag = 0x20000000u;    // jsr, bsr
constexpr std::uint32_t lengthMask = 0x3u;

// Writes the instruction at `address` (its opcode and the two bytes after it) into
// `text`, at least 11 characters wide; returns the flags above and the length.
std::uint32_t disassemble6803(std::string& text, std::uint16_t address, std::uint8_t opcode, std::uint8_t byte1,
                              std::uint8_t byte2);

bool isSubroutineCall(std::uint8_t opcode);
int callLength(std::uint8_t opcode);  // -1 when the opcode is not a call
bool isReturn(std::uint8_t opcode);
bool isIllegalOpcode(std::uint8_t opcode);
int instructionLength(std::uint8_t opcode);

}  // namespace quillon
