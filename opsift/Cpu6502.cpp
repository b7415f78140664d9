/*
 * Decodes and formats 6502 instructions. table6502 maps each opcode byte to a mnemonic, optional
 * template text, an addressing mode with flow flags, and a length; invalid(1) fills the
 * undocumented slots. decode looks the byte up through decodeOneByte, then withTarget attaches a
 * target address and kind derived from the mode, reading 16-bit operands low byte first.
 * formatOperand later turns that Decoded value into operand text, an optional comment and an
 * optional replacement mnemonic, using assembler-friendly spellings when forAssembler(context)
 * holds. formatOperand reads the target that withTarget filled in, so it depends on a value
 * produced by decode.
 */
#include <cstdio>

#include "Context.h"
#include "Cpu.h"
#include "Numbers.h"

// MOS Technology 6502: the 151 documented opcodes; addresses low byte first.

namespace opsift {

namespace family6502 {

namespace {

// Each table entry's flags hold one of these modes with kEndsThread or kCodeOperand OR-ed on top;
// modeOf recovers the mode alone, so every switch below compares only the mode. Values 1, 2, 4, 5
// and 6 are the same numbers the 6800 and 6809 files give their inherent, relative, extended,
// direct and 8-bit immediate modes.
enum Mode : uint16_t {
  kImplied = 1,
  kRelative = 2,
  kAbsolute = 4,
  kZeroPage = 5,
  kImmediate = 6,
  kIndexedIndirect = 24,  // (zp,x)
  kIndirectIndexed = 25,  // (zp),y
  kZeroPageX = 26,
  kZeroPageY = 27,
  kAbsoluteX = 28,
  kAbsoluteY = 29,
  kIndirect = 30,  // jmp (pointer)
};

// Reads the two operand bytes at operandPosition as one address, low byte first: bytes $34 $12
// give $1234.
uint32_t operandWord(const Image& image, const Decoded& decoded) {
  return image.wordAt(decoded.operandPosition, ByteOrder::LowFirst);
}
// Reads the single operand byte; zero-page modes use it directly as an address from $00 to $FF.
uint32_t operandByte(const Image& image, const Decoded& decoded) { return image.byteAt(decoded.operandPosition); }

}  // namespace

// Indexed by opcode byte, each of the 256 entries gives mnemonic, template text, mode with flags,
// and total length including the opcode. Undocumented opcodes are invalid(1), so each is consumed
// as a single byte. jmp, rts and rti carry kEndsThread while jsr and brk do not; branches, jsr and
// jmp carry kCodeOperand. Only the four accumulator shifts and rotates have template text, the "a"
// that listings print.
const OpcodeTable table6502 = {{
    /* 00 */ {"brk", nullptr, kImplied, 1},
    /* 01 */ {"ora", nullptr, kIndexedIndirect, 2},
    /* 02 */ invalid(1),
    /* 03 */ invalid(1),
    /* 04 */ invalid(1),
    /* 05 */ {"ora", nullptr, kZeroPage, 2},
    /* 06 */ {"asl", nullptr, kZeroPage, 2},
    /* 07 */ invalid(1),
    /* 08 */ {"php", nullptr, kImplied, 1},
    /* 09 */ {"ora", nullptr, kImmediate, 2},
    /* 0A */ {"asl", "a", kImplied, 1},
    /* 0B */ invalid(1),
    /* 0C */ invalid(1),
    /* 0D */ {"ora", nullptr, kAbsolute, 3},
    /* 0E */ {"asl", nullptr, kAbsolute, 3},
    /* 0F */ invalid(1),
    /* 10 */ {"bpl", nullptr, kRelative | kCodeOperand, 2},
    /* 11 */ {"ora", nullptr, kIndirectIndexed, 2},
    /* 12 */ invalid(1),
    /* 13 */ invalid(1),
    /* 14 */ invalid(1),
    /* 15 */ {"ora", nullptr, kZeroPageX, 2},
    /* 16 */ {"asl", nullptr, kZeroPageX, 2},
    /* 17 */ invalid(1),
    /* 18 */ {"clc", nullptr, kImplied, 1},
    /* 19 */ {"ora", nullptr, kAbsoluteY, 3},
    /* 1A */ invalid(1),
    /* 1B */ invalid(1),
    /* 1C */ invalid(1),
    /* 1D */ {"ora", nullptr, kAbsoluteX, 3},
    /* 1E */ {"asl", nullptr, kAbsoluteX, 3},
    /* 1F */ invalid(1),
    /* 20 */ {"jsr", nullptr, kAbsolute | kCodeOperand, 3},
    /* 21 */ {"and", nullptr, kIndexedIndirect, 2},
    /* 22 */ invalid(1),
    /* 23 */ invalid(1),
    /* 24 */ {"bit", nullptr, kZeroPage, 2},
    /* 25 */ {"and", nullptr, kZeroPage, 2},
    /* 26 */ {"rol", nullptr, kZeroPage, 2},
    /* 27 */ invalid(1),
    /* 28 */ {"plp", nullptr, kImplied, 1},
    /* 29 */ {"and", nullptr, kImmediate, 2},
    /* 2A */ {"rol", "a", kImplied, 1},
    /* 2B */ invalid(1),
    /* 2C */ {"bit", nullptr, kAbsolute, 3},
    /* 2D */ {"and", nullptr, kAbsolute, 3},
    /* 2E */ {"rol", nullptr, kAbsolute, 3},
    /* 2F */ invalid(1),
    /* 30 */ {"bmi", nullptr, kRelative | kCodeOperand, 2},
    /* 31 */ {"and", nullptr, kIndirectIndexed, 2},
    /* 32 */ invalid(1),
    /* 33 */ invalid(1),
    /* 34 */ invalid(1),
    /* 35 */ {"and", nullptr, kZeroPageX, 2},
    /* 36 */ {"rol", nullptr, kZeroPageX, 2},
    /* 37 */ invalid(1),
    /* 38 */ {"sec", nullptr, kImplied, 1},
    /* 39 */ {"and", nullptr, kAbsoluteY, 3},
    /* 3A */ invalid(1),
    /* 3B */ invalid(1),
    /* 3C */ invalid(1),
    /* 3D */ {"and", nullptr, kAbsoluteX, 3},
    /* 3E */ {"rol", nullptr, kAbsoluteX, 3},
    /* 3F */ invalid(1),
    /* 40 */ {"rti", nullptr, kImplied | kEndsThread, 1},
    /* 41 */ {"eor", nullptr, kIndexedIndirect, 2},
    /* 42 */ invalid(1),
    /* 43 */ invalid(1),
    /* 44 */ invalid(1),
    /* 45 */ {"eor", nullptr, kZeroPage, 2},
    /* 46 */ {"lsr", nullptr, kZeroPage, 2},
    /* 47 */ invalid(1),
    /* 48 */ {"pha", nullptr, kImplied, 1},
    /* 49 */ {"eor", nullptr, kImmediate, 2},
    /* 4A */ {"lsr", "a", kImplied, 1},
    /* 4B */ invalid(1),
    /* 4C */ {"jmp", nullptr, kAbsolute | kEndsThread | kCodeOperand, 3},
    /* 4D */ {"eor", nullptr, kAbsolute, 3},
    /* 4E */ {"lsr", nullptr, kAbsolute, 3},
    /* 4F */ invalid(1),
    /* 50 */ {"bvc", nullptr, kRelative | kCodeOperand, 2},
    /* 51 */ {"eor", nullptr, kIndirectIndexed, 2},
    /* 52 */ invalid(1),
    /* 53 */ invalid(1),
    /* 54 */ invalid(1),
    /* 55 */ {"eor", nullptr, kZeroPageX, 2},
    /* 56 */ {"lsr", nullptr, kZeroPageX, 2},
    /* 57 */ invalid(1),
    /* 58 */ {"cli", nullptr, kImplied, 1},
    /* 59 */ {"eor", nullptr, kAbsoluteY, 3},
    /* 5A */ invalid(1),
    /* 5B */ invalid(1),
    /* 5C */ invalid(1),
    /* 5D */ {"eor", nullptr, kAbsoluteX, 3},
    /* 5E */ {"lsr", nullptr, kAbsoluteX, 3},
    /* 5F */ invalid(1),
    /* 60 */ {"rts", nullptr, kImplied | kEndsThread, 1},
    /* 61 */ {"adc", nullptr, kIndexedIndirect, 2},
    /* 62 */ invalid(1),
    /* 63 */ invalid(1),
    /* 64 */ invalid(1),
    /* 65 */ {"adc", nullptr, kZeroPage, 2},
    /* 66 */ {"ror", nullptr, kZeroPage, 2},
    /* 67 */ invalid(1),
    /* 68 */ {"pla", nullptr, kImplied, 1},
    /* 69 */ {"adc", nullptr, kImmediate, 2},
    /* 6A */ {"ror", "a", kImplied, 1},
    /* 6B */ invalid(1),
    /* 6C */ {"jmp", nullptr, kIndirect | kEndsThread | kCodeOperand, 3},
    /* 6D */ {"adc", nullptr, kAbsolute, 3},
    /* 6E */ {"ror", nullptr, kAbsolute, 3},
    /* 6F */ invalid(1),
    /* 70 */ {"bvs", nullptr, kRelative | kCodeOperand, 2},
    /* 71 */ {"adc", nullptr, kIndirectIndexed, 2},
    /* 72 */ invalid(1),
    /* 73 */ invalid(1),
    /* 74 */ invalid(1),
    /* 75 */ {"adc", nullptr, kZeroPageX, 2},
    /* 76 */ {"ror", nullptr, kZeroPageX, 2},
    /* 77 */ invalid(1),
    /* 78 */ {"sei", nullptr, kImplied, 1},
    /* 79 */ {"adc", nullptr, kAbsoluteY, 3},
    /* 7A */ invalid(1),
    /* 7B */ invalid(1),
    /* 7C */ invalid(1),
    /* 7D */ {"adc", nullptr, kAbsoluteX, 3},
    /* 7E */ {"ror", nullptr, kAbsoluteX, 3},
    /* 7F */ invalid(1),
    /* 80 */ invalid(1),
    /* 81 */ {"sta", nullptr, kIndexedIndirect, 2},
    /* 82 */ invalid(1),
    /* 83 */ invalid(1),
    /* 84 */ {"sty", nullptr, kZeroPage, 2},
    /* 85 */ {"sta", nullptr, kZeroPage, 2},
    /* 86 */ {"stx", nullptr, kZeroPage, 2},
    /* 87 */ invalid(1),
    /* 88 */ {"dey", nullptr, kImplied, 1},
    /* 89 */ invalid(1),
    /* 8A */ {"txa", nullptr, kImplied, 1},
    /* 8B */ invalid(1),
    /* 8C */ {"sty", nullptr, kAbsolute, 3},
    /* 8D */ {"sta", nullptr, kAbsolute, 3},
    /* 8E */ {"stx", nullptr, kAbsolute, 3},
    /* 8F */ invalid(1),
    /* 90 */ {"bcc", nullptr, kRelative | kCodeOperand, 2},
    /* 91 */ {"sta", nullptr, kIndirectIndexed, 2},
    /* 92 */ invalid(1),
    /* 93 */ invalid(1),
    /* 94 */ {"sty", nullptr, kZeroPageX, 2},
    /* 95 */ {"sta", nullptr, kZeroPageX, 2},
    /* 96 */ {"stx", nullptr, kZeroPageY, 2},
    /* 97 */ invalid(1),
    /* 98 */ {"tya", nullptr, kImplied, 1},
    /* 99 */ {"sta", nullptr, kAbsoluteY, 3},
    /* 9A */ {"txs", nullptr, kImplied, 1},
    /* 9B */ invalid(1),
    /* 9C */ invalid(1),
    /* 9D */ {"sta", nullptr, kAbsoluteX, 3},
    /* 9E */ invalid(1),
    /* 9F */ invalid(1),
    /* A0 */ {"ldy", nullptr, kImmediate, 2},
    /* A1 */ {"lda", nullptr, kIndexedIndirect, 2},
    /* A2 */ {"ldx", nullptr, kImmediate, 2},
    /* A3 */ invalid(1),
    /* A4 */ {"ldy", nullptr, kZeroPage, 2},
    /* A5 */ {"lda", nullptr, kZeroPage, 2},
    /* A6 */ {"ldx", nullptr, kZeroPage, 2},
    /* A7 */ invalid(1),
    /* A8 */ {"tay", nullptr, kImplied, 1},
    /* A9 */ {"lda", nullptr, kImmediate, 2},
    /* AA */ {"tax", nullptr, kImplied, 1},
    /* AB */ invalid(1),
    /* AC */ {"ldy", nullptr, kAbsolute, 3},
    /* AD */ {"lda", nullptr, kAbsolute, 3},
    /* AE */ {"ldx", nullptr, kAbsolute, 3},
    /* AF */ invalid(1),
    /* B0 */ {"bcs", nullptr, kRelative | kCodeOperand, 2},
    /* B1 */ {"lda", nullptr, kIndirectIndexed, 2},
    /* B2 */ invalid(1),
    /* B3 */ invalid(1),
    /* B4 */ {"ldy", nullptr, kZeroPageX, 2},
    /* B5 */ {"lda", nullptr, kZeroPageX, 2},
    /* B6 */ {"ldx", nullptr, kZeroPageY, 2},
    /* B7 */ invalid(1),
    /* B8 */ {"clv", nullptr, kImplied, 1},
    /* B9 */ {"lda", nullptr, kAbsoluteY, 3},
    /* BA */ {"tsx", nullptr, kImplied, 1},
    /* BB */ invalid(1),
    /* BC */ {"ldy", nullptr, kAbsoluteX, 3},
    /* BD */ {"lda", nullptr, kAbsoluteX, 3},
    /* BE */ {"ldx", nullptr, kAbsoluteY, 3},
    /* BF */ invalid(1),
    /* C0 */ {"cpy", nullptr, kImmediate, 2},
    /* C1 */ {"cmp", nullptr, kIndexedIndirect, 2},
    /* C2 */ invalid(1),
    /* C3 */ invalid(1),
    /* C4 */ {"cpy", nullptr, kZeroPage, 2},
    /* C5 */ {"cmp", nullptr, kZeroPage, 2},
    /* C6 */ {"dec", nullptr, kZeroPage, 2},
    /* C7 */ invalid(1),
    /* C8 */ {"iny", nullptr, kImplied, 1},
    /* C9 */ {"cmp", nullptr, kImmediate, 2},
    /* CA */ {"dex", nullptr, kImplied, 1},
    /* CB */ invalid(1),
    /* CC */ {"cpy", nullptr, kAbsolute, 3},
    /* CD */ {"cmp", nullptr, kAbsolute, 3},
    /* CE */ {"dec", nullptr, kAbsolute, 3},
    /* CF */ invalid(1),
    /* D0 */ {"bne", nullptr, kRelative | kCodeOperand, 2},
    /* D1 */ {"cmp", nullptr, kIndirectIndexed, 2},
    /* D2 */ invalid(1),
    /* D3 */ invalid(1),
    /* D4 */ invalid(1),
    /* D5 */ {"cmp", nullptr, kZeroPageX, 2},
    /* D6 */ {"dec", nullptr, kZeroPageX, 2},
    /* D7 */ invalid(1),
    /* D8 */ {"cld", nullptr, kImplied, 1},
    /* D9 */ {"cmp", nullptr, kAbsoluteY, 3},
    /* DA */ invalid(1),
    /* DB */ invalid(1),
    /* DC */ invalid(1),
    /* DD */ {"cmp", nullptr, kAbsoluteX, 3},
    /* DE */ {"dec", nullptr, kAbsoluteX, 3},
    /* DF */ invalid(1),
    /* E0 */ {"cpx", nullptr, kImmediate, 2},
    /* E1 */ {"sbc", nullptr, kIndexedIndirect, 2},
    /* E2 */ invalid(1),
    /* E3 */ invalid(1),
    /* E4 */ {"cpx", nullptr, kZeroPage, 2},
    /* E5 */ {"sbc", nullptr, kZeroPage, 2},
    /* E6 */ {"inc", nullptr, kZeroPage, 2},
    /* E7 */ invalid(1),
    /* E8 */ {"inx", nullptr, kImplied, 1},
    /* E9 */ {"sbc", nullptr, kImmediate, 2},
    /* EA */ {"nop", nullptr, kImplied, 1},
    /* EB */ invalid(1),
    /* EC */ {"cpx", nullptr, kAbsolute, 3},
    /* ED */ {"sbc", nullptr, kAbsolute, 3},
    /* EE */ {"inc", nullptr, kAbsolute, 3},
    /* EF */ invalid(1),
    /* F0 */ {"beq", nullptr, kRelative | kCodeOperand, 2},
    /* F1 */ {"sbc", nullptr, kIndirectIndexed, 2},
    /* F2 */ invalid(1),
    /* F3 */ invalid(1),
    /* F4 */ invalid(1),
    /* F5 */ {"sbc", nullptr, kZeroPageX, 2},
    /* F6 */ {"inc", nullptr, kZeroPageX, 2},
    /* F7 */ invalid(1),
    /* F8 */ {"sed", nullptr, kImplied, 1},
    /* F9 */ {"sbc", nullptr, kAbsoluteY, 3},
    /* FA */ invalid(1),
    /* FB */ invalid(1),
    /* FC */ invalid(1),
    /* FD */ {"sbc", nullptr, kAbsoluteX, 3},
    /* FE */ {"inc", nullptr, kAbsoluteX, 3},
    /* FF */ invalid(1),
}};

namespace {

// Fills in the target address and its kind from the mode alone, except for absolute mode; every
// other field of the decoded value comes back as it went in.
Decoded withTarget(const Image& image, const Decoded& decoded) {
  switch (modeOf(decoded.entry)) {
    case kRelative:
      // Each relative branch targets the address shortBranchTarget derives from its signed offset
      // byte.
      return targeting(decoded, TargetKind::kBranch, shortBranchTarget(image, decoded));
    case kAbsolute:
      // This is the only case where the kind depends on more than the mode: jumpOrData chooses it
      // from the entry, and the address is the 16-bit operand.
      return targeting(decoded, jumpOrData(decoded.entry), operandWord(image, decoded));
    case kZeroPage:
    case kIndexedIndirect:
    case kIndirectIndexed:
    case kZeroPageX:
    case kZeroPageY:
      // The target is the raw operand byte without the X or Y index, which is unknown at decode
      // time; for (zp,x) and (zp),y it is the zero-page location of the pointer, not the final
      // address.
      return targeting(decoded, TargetKind::kData, operandByte(image, decoded));
    case kAbsoluteX:
    case kAbsoluteY:
      // Indexed absolute modes likewise record only the base address, here a full word.
      return targeting(decoded, TargetKind::kData, operandWord(image, decoded));
    case kIndirect:
      // For jmp (pointer) the target is the pointer's own address, marked as a vector jump; the
      // destination is the word stored there.
      return targeting(decoded, TargetKind::kVectorJump, operandWord(image, decoded));
    default:
      // Implied and immediate instructions name no address and come back unchanged.
      return decoded;
  }
}

}  // namespace

// One table lookup, then target extraction; the returned Decoded is the form formatOperand
// expects.
Decoded decode(const Context& context, uint32_t address) {
  return withTarget(context.image, decodeOneByte(context, address));
}

namespace {

// Below $0100 the assembler would pick the shorter zero-page form; ".w" keeps it absolute.
std::string absoluteMnemonic(const Context& context, const Decoded& decoded) {
  // An empty string means the mnemonic is left as it is; this happens in listing mode or when the
  // target is $0100 or above. Example: AD 42 00 in assembler mode yields "lda.w", so reassembly
  // keeps the three-byte form.
  if (!forAssembler(context) || decoded.target >= 0x100) return {};
  return std::string(decoded.entry.mnemonic) + ".w";
}

}  // namespace

// Builds the operand column for one instruction: text first, then an optional comment, then an
// optional replacement mnemonic. address is used only in the page-boundary message.
OperandText formatOperand(const Context& context, uint32_t address, const Decoded& decoded) {
  const Image& image = context.image;
  const OpcodeEntry& entry = decoded.entry;
  switch (modeOf(entry)) {
    // Listings print the entry's template text, the "a" of the accumulator forms.
    case kImplied:
      // dasm reads the "a" of the accumulator forms as a name; the bare mnemonic is the same.
      return {forAssembler(context) ? "" : templateText(entry)};
    case kImmediate:
      // Immediates are shown as two hex digits, never as symbols: A9 07 gives "#$07".
      return {formatText("#$%02X", operandByte(image, decoded))};
    case kRelative:
      // In assembler mode, a branch that shortBranchWraps reports as wrapping past the ends of the
      // address space goes through writtenAsBytes instead of being written as a plain branch.
      if (forAssembler(context) && shortBranchWraps(decoded, image))
        return writtenAsBytes({context.symbols.addressText(decoded.target)});
      // Otherwise the branch shows its resolved target through the symbol table's address text.
      return {context.symbols.addressText(decoded.target)};
    case kAbsolute:
      // Absolute forms take the ".w" mnemonic from absoluteMnemonic when it applies; the empty
      // second field means no comment.
      return {context.symbols.addressText(decoded.target), {}, absoluteMnemonic(context, decoded)};
    case kZeroPage:
      // Zero-page targets are already below $0100, so no width marker is needed.
      return {context.symbols.addressText(decoded.target)};
    case kIndexedIndirect:
      // Index syntax wraps the symbolic base: a target of $20 shows as the address text of $20
      // inside "(…,x)".
      return {"(" + context.symbols.addressText(decoded.target) + ",x)"};
    case kIndirectIndexed:
      return {"(" + context.symbols.addressText(decoded.target) + "),y"};
    case kZeroPageX:
      return {context.symbols.addressText(decoded.target) + ",x"};
    case kAbsoluteX:
      return {context.symbols.addressText(decoded.target) + ",x", {}, absoluteMnemonic(context, decoded)};
    case kZeroPageY:
      return {context.symbols.addressText(decoded.target) + ",y"};
    case kAbsoluteY:
      return {context.symbols.addressText(decoded.target) + ",y", {}, absoluteMnemonic(context, decoded)};
    case kIndirect: {
      // The 6502 takes the high byte of a pointer at $xxFF from $xx00, not from the next page.
      const uint32_t pointer = decoded.target;
      // Example: pointer $10FF has low byte $FF and takes the warning path, while $10FE is printed
      // plainly.
      if ((pointer & 0xFF) != 0xFF) return {"(" + context.symbols.addressText(pointer) + ")"};
      // The message goes to standard output each time this operand is formatted, in addition to
      // the comment attached below.
      std::printf("Indirect jump across page boundary at %04X\n", address);
      return {"(" + context.symbols.addressText(pointer) + ")", "indirect jump across page boundary"};
    }
    default:
      // Any other mode yields an empty OperandText.
      return {};
  }
}

}  // namespace family6502

}  // namespace opsift
