/*
 * Turns one MC6803 instruction into debugger text and answers the debugger's questions about an
 * opcode, all from opcodeInfoTable and mnemonicTable. disassemble6803 picks the operand format
 * from the addressing mode, pads the text and packs the length with the call and return flags. The
 * predicates and instructionLength read the same table entry and recognise calls and returns by
 * mnemonic indices fixed at compile time.
 */
#include "cpu/Disassembler6803.h"

#include <cstdio>

namespace quillon {

namespace {

using opcodes6803::mnemonicIndex;

// Each index is found in constant evaluation, so a name missing from mnemonicNames stops the build
// instead of matching nothing.
constexpr std::uint8_t jsrIndex = mnemonicIndex("jsr");
constexpr std::uint8_t bsrIndex = mnemonicIndex("bsr");
constexpr std::uint8_t rtsIndex = mnemonicIndex("rts");
constexpr std::uint8_t rtiIndex = mnemonicIndex("rti");

}  // namespace

std::uint32_t disassemble6803(std::string& text, std::uint16_t address, std::uint8_t opcode, std::uint8_t byte1,
                              std::uint8_t byte2) {
    const OpcodeInfo& info = opcodeInfoTable[opcode];
    char buffer[32];
    int length = 1;
    if (info.illegal) {
        std::snprintf(buffer, sizeof buffer, "IL%02X", static_cast<unsigned>(opcode));
    } else {
        // Two-byte operands are big-endian: byte1 is the high byte, so bytes $12 $34 print as
        // 1234.
        const unsigned word = static_cast<unsigned>(byte1) << 8 | byte2;
        const char* mnemonic = mnemonicTable[info.mnemonic];
        length = info.length;
        switch (info.mode) {
            case ModeRelative: {
                // The offset is signed and counted from the byte after the two-byte branch,
                // wrapping at 16 bits: at $1000 an offset of $FE gives $1000 again.
                const auto target = static_cast<std::uint16_t>(address + 2 + static_cast<std::int8_t>(byte1));
                std::snprintf(buffer, sizeof buffer, "%-5s%04x", mnemonic, static_cast<unsigned>(target));
                break;
            }
            case ModeImmediate8:
                std::snprintf(buffer, sizeof buffer, "%-5s#%02x", mnemonic, static_cast<unsigned>(byte1));
                break;
            case ModeDirect:
                std::snprintf(buffer, sizeof buffer, "%-5s%02x", mnemonic, static_cast<unsigned>(byte1));
                break;
            case ModeIndexed:
                std::snprintf(buffer, sizeof buffer, "%-5s%02x,x", mnemonic, static_cast<unsigned>(byte1));
                break;
            case ModeImmediate16: std::snprintf(buffer, sizeof buffer, "%-5s#%04x", mnemonic, word); break;
            case ModeExtended: std::snprintf(buffer, sizeof buffer, "%-5s%04x", mnemonic, word); break;
            // Inherent, stack-relative and both bit modes land here and print the mnemonic alone.
            default: std::snprintf(buffer, sizeof buffer, "%-5s", mnemonic); break;
        }
    }
    text = buffer;
    // Padding to 11 characters keeps columns aligned: "ldaa #3f" is eight characters and gets
    // three spaces.
    if (text.size() < 11) text.append(11 - text.size(), ' ');

    // The length is at most 3, so it fits in lengthMask, below the flag bits.
    std::uint32_t result = disassembledFlag | static_cast<std::uint32_t>(length);
    if (info.mnemonic == jsrIndex || info.mnemonic == bsrIndex) result |= callFlag;
    if (info.mnemonic == rtsIndex || info.mnemonic == rtiIndex) result |= returnFlag;
    return result;
}

bool isSubroutineCall(std::uint8_t opcode) {
    const std::uint8_t mnemonic = opcodeInfoTable[opcode].mnemonic;
    return mnemonic == jsrIndex || mnemonic == bsrIndex;
}

int callLength(std::uint8_t opcode) {
    if (!isSubroutineCall(opcode)) return -1;
    // With the table as shown, bsr (relative) and jsr direct or indexed give 2, and jsr extended
    // gives 3.
    switch (opcodeInfoTable[opcode].mode) {
        case ModeImmediate16:
        case ModeBitDirect:
        case ModeExtended:
        case ModeBitIndexed: return 3;
        case ModeStackRelative: return 1;
        case ModeRelative:
        case ModeImmediate8:
        case ModeDirect:
        case ModeIndexed: return 2;
        default: return -1;
    }
}

bool isReturn(std::uint8_t opcode) {
    const std::uint8_t mnemonic = opcodeInfoTable[opcode].mnemonic;
    return mnemonic == rtsIndex || mnemonic == rtiIndex;
}

bool isIllegalOpcode(std::uint8_t opcode) { return opcodeInfoTable[opcode].illegal; }

int instructionLength(std::uint8_t opcode) { return opcodeInfoTable[opcode].length; }

}  // namespace quillon
