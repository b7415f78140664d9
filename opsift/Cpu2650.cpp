/*
 * Describes the Signetics 2650 to the disassembler: a one-byte-opcode table plus the operations
 * that label, format and follow its operands. operandOf is the core that the labelling, formatting
 * and following operations call. It turns the operand bytes into a 15-bit address and an indirect
 * flag, keeping relative and absolute operands within the current 8 KiB page. makeLabels and
 * followThread treat an indirect operand as a pointer to a stored word. The pointer is labelled as
 * word data, its content is labelled as code or data, and the content becomes an entry point when
 * that word is in the image. formatOperand prefixes indirect operands with "*" and writes out the
 * index control of the absolute forms.
 */
#include <cstdio>

#include "Context.h"
#include "Cpu.h"
#include "Numbers.h"

// Signetics 2650: 15-bit addresses in four 8 KiB pages, addresses high byte first, operands
// with an indirect bit and, in the absolute forms, index control.

namespace opsift {

namespace family2650 {

namespace {

// Mode values are the low byte of an entry's flags. Each is non-zero, so isValid accepts every
// entry built from them, while invalid() entries have mode 0.
enum Mode : uint16_t {
  kInherent = 1,
  kRelative = 2,
  kAbsolute = 3,
  kImmediate = 6,
  // A branch with a full 15-bit address, not confined to the current page.
  kAbsoluteBranch = 56,
  kZeroRelative = 57,  // zbrr, zbsr: relative to address zero
};

}  // namespace

// Indexed by opcode byte. The absolute forms keep "%d" in the mnemonic for the register that
// absoluteOperand fills in later. kEndsThread marks the entries after which no code falls through.
const OpcodeTable table2650 = {{
    /* 00 */ invalid(1),
    /* 01 */ {"lodz,r1", nullptr, kInherent, 1},
    /* 02 */ {"lodz,r2", nullptr, kInherent, 1},
    /* 03 */ {"lodz,r3", nullptr, kInherent, 1},
    /* 04 */ {"lodi,r0", nullptr, kImmediate, 2},
    /* 05 */ {"lodi,r1", nullptr, kImmediate, 2},
    /* 06 */ {"lodi,r2", nullptr, kImmediate, 2},
    /* 07 */ {"lodi,r3", nullptr, kImmediate, 2},
    /* 08 */ {"lodr,r0", nullptr, kRelative, 2},
    /* 09 */ {"lodr,r1", nullptr, kRelative, 2},
    /* 0A */ {"lodr,r2", nullptr, kRelative, 2},
    /* 0B */ {"lodr,r3", nullptr, kRelative, 2},
    /* 0C */ {"loda,r%d", nullptr, kAbsolute, 3},
    /* 0D */ {"loda,r%d", nullptr, kAbsolute, 3},
    /* 0E */ {"loda,r%d", nullptr, kAbsolute, 3},
    /* 0F */ {"loda,r%d", nullptr, kAbsolute, 3},
    /* 10 */ invalid(1),
    /* 11 */ invalid(1),
    /* 12 */ {"spsu", nullptr, kInherent, 1},
    /* 13 */ {"spsl", nullptr, kInherent, 1},
    /* 14 */ {"retc,eq", nullptr, kInherent, 1},
    /* 15 */ {"retc,gt", nullptr, kInherent, 1},
    /* 16 */ {"retc,lt", nullptr, kInherent, 1},
    /* 17 */ {"retc,un", nullptr, kInherent | kEndsThread, 1},
    /* 18 */ {"bctr,eq", nullptr, kRelative | kCodeOperand, 2},
    /* 19 */ {"bctr,gt", nullptr, kRelative | kCodeOperand, 2},
    /* 1A */ {"bctr,lt", nullptr, kRelative | kCodeOperand, 2},
    /* 1B */ {"bctr,un", nullptr, kRelative | kEndsThread | kCodeOperand, 2},
    /* 1C */ {"bcta,eq", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 1D */ {"bcta,gt", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 1E */ {"bcta,lt", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 1F */ {"bcta,un", nullptr, kAbsoluteBranch | kEndsThread | kCodeOperand, 3},
    /* 20 */ {"eorz,r0", nullptr, kInherent, 1},
    /* 21 */ {"eorz,r1", nullptr, kInherent, 1},
    /* 22 */ {"eorz,r2", nullptr, kInherent, 1},
    /* 23 */ {"eorz,r3", nullptr, kInherent, 1},
    /* 24 */ {"eori,r0", nullptr, kImmediate, 2},
    /* 25 */ {"eori,r1", nullptr, kImmediate, 2},
    /* 26 */ {"eori,r2", nullptr, kImmediate, 2},
    /* 27 */ {"eori,r3", nullptr, kImmediate, 2},
    /* 28 */ {"eorr,r0", nullptr, kRelative, 2},
    /* 29 */ {"eorr,r1", nullptr, kRelative, 2},
    /* 2A */ {"eorr,r2", nullptr, kRelative, 2},
    /* 2B */ {"eorr,r3", nullptr, kRelative, 2},
    /* 2C */ {"eora,r%d", nullptr, kAbsolute, 3},
    /* 2D */ {"eora,r%d", nullptr, kAbsolute, 3},
    /* 2E */ {"eora,r%d", nullptr, kAbsolute, 3},
    /* 2F */ {"eora,r%d", nullptr, kAbsolute, 3},
    /* 30 */ {"redc,r0", nullptr, kInherent, 1},
    /* 31 */ {"redc,r1", nullptr, kInherent, 1},
    /* 32 */ {"redc,r2", nullptr, kInherent, 1},
    /* 33 */ {"redc,r3", nullptr, kInherent, 1},
    /* 34 */ {"rete,eq", nullptr, kInherent, 1},
    /* 35 */ {"rete,gt", nullptr, kInherent, 1},
    /* 36 */ {"rete,lt", nullptr, kInherent, 1},
    /* 37 */ {"rete,un", nullptr, kInherent | kEndsThread, 1},
    /* 38 */ {"bstr,eq", nullptr, kRelative | kCodeOperand, 2},
    /* 39 */ {"bstr,gt", nullptr, kRelative | kCodeOperand, 2},
    /* 3A */ {"bstr,lt", nullptr, kRelative | kCodeOperand, 2},
    /* 3B */ {"bstr,un", nullptr, kRelative | kCodeOperand, 2},
    /* 3C */ {"bsta,eq", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 3D */ {"bsta,gt", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 3E */ {"bsta,lt", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 3F */ {"bsta,un", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 40 */ {"halt", nullptr, kInherent, 1},
    /* 41 */ {"andz,r1", nullptr, kInherent, 1},
    /* 42 */ {"andz,r2", nullptr, kInherent, 1},
    /* 43 */ {"andz,r3", nullptr, kInherent, 1},
    /* 44 */ {"andi,r0", nullptr, kImmediate, 2},
    /* 45 */ {"andi,r1", nullptr, kImmediate, 2},
    /* 46 */ {"andi,r2", nullptr, kImmediate, 2},
    /* 47 */ {"andi,r3", nullptr, kImmediate, 2},
    /* 48 */ {"andr,r0", nullptr, kRelative, 2},
    /* 49 */ {"andr,r1", nullptr, kRelative, 2},
    /* 4A */ {"andr,r2", nullptr, kRelative, 2},
    /* 4B */ {"andr,r3", nullptr, kRelative, 2},
    /* 4C */ {"anda,r%d", nullptr, kAbsolute, 3},
    /* 4D */ {"anda,r%d", nullptr, kAbsolute, 3},
    /* 4E */ {"anda,r%d", nullptr, kAbsolute, 3},
    /* 4F */ {"anda,r%d", nullptr, kAbsolute, 3},
    /* 50 */ {"rrr,r0", nullptr, kInherent, 1},
    /* 51 */ {"rrr,r1", nullptr, kInherent, 1},
    /* 52 */ {"rrr,r2", nullptr, kInherent, 1},
    /* 53 */ {"rrr,r3", nullptr, kInherent, 1},
    /* 54 */ {"rede,r0", nullptr, kImmediate, 2},
    /* 55 */ {"rede,r1", nullptr, kImmediate, 2},
    /* 56 */ {"rede,r2", nullptr, kImmediate, 2},
    /* 57 */ {"rede,r3", nullptr, kImmediate, 2},
    /* 58 */ {"brnr,r0", nullptr, kRelative | kCodeOperand, 2},
    /* 59 */ {"brnr,r1", nullptr, kRelative | kCodeOperand, 2},
    /* 5A */ {"brnr,r2", nullptr, kRelative | kCodeOperand, 2},
    /* 5B */ {"brnr,r3", nullptr, kRelative | kCodeOperand, 2},
    /* 5C */ {"brna,r0", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 5D */ {"brna,r1", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 5E */ {"brna,r2", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 5F */ {"brna,r3", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 60 */ {"iorz,r0", nullptr, kInherent, 1},
    /* 61 */ {"iorz,r1", nullptr, kInherent, 1},
    /* 62 */ {"iorz,r2", nullptr, kInherent, 1},
    /* 63 */ {"iorz,r3", nullptr, kInherent, 1},
    /* 64 */ {"iori,r0", nullptr, kImmediate, 2},
    /* 65 */ {"iori,r1", nullptr, kImmediate, 2},
    /* 66 */ {"iori,r2", nullptr, kImmediate, 2},
    /* 67 */ {"iori,r3", nullptr, kImmediate, 2},
    /* 68 */ {"iorr,r0", nullptr, kRelative, 2},
    /* 69 */ {"iorr,r1", nullptr, kRelative, 2},
    /* 6A */ {"iorr,r2", nullptr, kRelative, 2},
    /* 6B */ {"iorr,r3", nullptr, kRelative, 2},
    /* 6C */ {"iora,r%d", nullptr, kAbsolute, 3},
    /* 6D */ {"iora,r%d", nullptr, kAbsolute, 3},
    /* 6E */ {"iora,r%d", nullptr, kAbsolute, 3},
    /* 6F */ {"iora,r%d", nullptr, kAbsolute, 3},
    /* 70 */ {"redd,r0", nullptr, kInherent, 1},
    /* 71 */ {"redd,r1", nullptr, kInherent, 1},
    /* 72 */ {"redd,r2", nullptr, kInherent, 1},
    /* 73 */ {"redd,r3", nullptr, kInherent, 1},
    /* 74 */ {"cpsu", nullptr, kImmediate, 2},
    /* 75 */ {"cpsl", nullptr, kImmediate, 2},
    /* 76 */ {"ppsu", nullptr, kImmediate, 2},
    /* 77 */ {"ppsl", nullptr, kImmediate, 2},
    /* 78 */ {"bsnr,r0", nullptr, kRelative | kCodeOperand, 2},
    /* 79 */ {"bsnr,r1", nullptr, kRelative | kCodeOperand, 2},
    /* 7A */ {"bsnr,r2", nullptr, kRelative | kCodeOperand, 2},
    /* 7B */ {"bsnr,r3", nullptr, kRelative | kCodeOperand, 2},
    /* 7C */ {"bsna,r0", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 7D */ {"bsna,r1", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 7E */ {"bsna,r2", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 7F */ {"bsna,r3", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 80 */ {"addz,r0", nullptr, kInherent, 1},
    /* 81 */ {"addz,r1", nullptr, kInherent, 1},
    /* 82 */ {"addz,r2", nullptr, kInherent, 1},
    /* 83 */ {"addz,r3", nullptr, kInherent, 1},
    /* 84 */ {"addi,r0", nullptr, kImmediate, 2},
    /* 85 */ {"addi,r1", nullptr, kImmediate, 2},
    /* 86 */ {"addi,r2", nullptr, kImmediate, 2},
    /* 87 */ {"addi,r3", nullptr, kImmediate, 2},
    /* 88 */ {"addr,r0", nullptr, kRelative, 2},
    /* 89 */ {"addr,r1", nullptr, kRelative, 2},
    /* 8A */ {"addr,r2", nullptr, kRelative, 2},
    /* 8B */ {"addr,r3", nullptr, kRelative, 2},
    /* 8C */ {"adda,r%d", nullptr, kAbsolute, 3},
    /* 8D */ {"adda,r%d", nullptr, kAbsolute, 3},
    /* 8E */ {"adda,r%d", nullptr, kAbsolute, 3},
    /* 8F */ {"adda,r%d", nullptr, kAbsolute, 3},
    /* 90 */ invalid(1),
    /* 91 */ invalid(1),
    /* 92 */ {"lpsu", nullptr, kInherent, 1},
    /* 93 */ {"lpsl", nullptr, kInherent, 1},
    /* 94 */ {"dar,r0", nullptr, kInherent, 1},
    /* 95 */ {"dar,r1", nullptr, kInherent, 1},
    /* 96 */ {"dar,r2", nullptr, kInherent, 1},
    /* 97 */ {"dar,r3", nullptr, kInherent, 1},
    /* 98 */ {"bcfr,eq", nullptr, kRelative | kCodeOperand, 2},
    /* 99 */ {"bcfr,gt", nullptr, kRelative | kCodeOperand, 2},
    /* 9A */ {"bcfr,lt", nullptr, kRelative | kCodeOperand, 2},
    /* 9B */ {"zbrr", nullptr, kZeroRelative | kEndsThread | kCodeOperand, 2},
    /* 9C */ {"bcfa,eq", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 9D */ {"bcfa,gt", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 9E */ {"bcfa,lt", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* 9F */ {"bxa", nullptr, kAbsoluteBranch | kEndsThread | kCodeOperand, 3},
    /* A0 */ {"subz,r0", nullptr, kInherent, 1},
    /* A1 */ {"subz,r1", nullptr, kInherent, 1},
    /* A2 */ {"subz,r2", nullptr, kInherent, 1},
    /* A3 */ {"subz,r3", nullptr, kInherent, 1},
    /* A4 */ {"subi,r0", nullptr, kImmediate, 2},
    /* A5 */ {"subi,r1", nullptr, kImmediate, 2},
    /* A6 */ {"subi,r2", nullptr, kImmediate, 2},
    /* A7 */ {"subi,r3", nullptr, kImmediate, 2},
    /* A8 */ {"subr,r0", nullptr, kRelative, 2},
    /* A9 */ {"subr,r1", nullptr, kRelative, 2},
    /* AA */ {"subr,r2", nullptr, kRelative, 2},
    /* AB */ {"subr,r3", nullptr, kRelative, 2},
    /* AC */ {"suba,r%d", nullptr, kAbsolute, 3},
    /* AD */ {"suba,r%d", nullptr, kAbsolute, 3},
    /* AE */ {"suba,r%d", nullptr, kAbsolute, 3},
    /* AF */ {"suba,r%d", nullptr, kAbsolute, 3},
    /* B0 */ {"wrtc,r0", nullptr, kInherent, 1},
    /* B1 */ {"wrtc,r1", nullptr, kInherent, 1},
    /* B2 */ {"wrtc,r2", nullptr, kInherent, 1},
    /* B3 */ {"wrtc,r3", nullptr, kInherent, 1},
    /* B4 */ {"tpsu", nullptr, kImmediate, 2},
    /* B5 */ {"tpsl", nullptr, kImmediate, 2},
    /* B6 */ invalid(1),
    /* B7 */ invalid(1),
    /* B8 */ {"bsfr,eq", nullptr, kRelative | kCodeOperand, 2},
    /* B9 */ {"bsfr,gt", nullptr, kRelative | kCodeOperand, 2},
    /* BA */ {"bsfr,lt", nullptr, kRelative | kCodeOperand, 2},
    /* BB */ {"zbsr", nullptr, kZeroRelative | kCodeOperand, 2},
    /* BC */ {"bsfa,eq", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* BD */ {"bsfa,gt", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* BE */ {"bsfa,lt", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* BF */ {"bsxa", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* C0 */ {"nop", nullptr, kInherent, 1},
    /* C1 */ {"strz,r1", nullptr, kInherent, 1},
    /* C2 */ {"strz,r2", nullptr, kInherent, 1},
    /* C3 */ {"strz,r3", nullptr, kInherent, 1},
    /* C4 */ invalid(1),
    /* C5 */ invalid(1),
    /* C6 */ invalid(1),
    /* C7 */ invalid(1),
    /* C8 */ {"strr,r0", nullptr, kRelative, 2},
    /* C9 */ {"strr,r1", nullptr, kRelative, 2},
    /* CA */ {"strr,r2", nullptr, kRelative, 2},
    /* CB */ {"strr,r3", nullptr, kRelative, 2},
    /* CC */ {"stra,r%d", nullptr, kAbsolute, 3},
    /* CD */ {"stra,r%d", nullptr, kAbsolute, 3},
    /* CE */ {"stra,r%d", nullptr, kAbsolute, 3},
    /* CF */ {"stra,r%d", nullptr, kAbsolute, 3},
    /* D0 */ {"rrl,r0", nullptr, kInherent, 1},
    /* D1 */ {"rrl,r1", nullptr, kInherent, 1},
    /* D2 */ {"rrl,r2", nullptr, kInherent, 1},
    /* D3 */ {"rrl,r3", nullptr, kInherent, 1},
    /* D4 */ {"wrte,r0", nullptr, kImmediate, 2},
    /* D5 */ {"wrte,r1", nullptr, kImmediate, 2},
    /* D6 */ {"wrte,r2", nullptr, kImmediate, 2},
    /* D7 */ {"wrte,r3", nullptr, kImmediate, 2},
    /* D8 */ {"birr,r0", nullptr, kRelative | kCodeOperand, 2},
    /* D9 */ {"birr,r1", nullptr, kRelative | kCodeOperand, 2},
    /* DA */ {"birr,r2", nullptr, kRelative | kCodeOperand, 2},
    /* DB */ {"birr,r3", nullptr, kRelative | kCodeOperand, 2},
    /* DC */ {"bira,r0", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* DD */ {"bira,r1", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* DE */ {"bira,r2", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* DF */ {"bira,r3", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* E0 */ {"comz,r0", nullptr, kInherent, 1},
    /* E1 */ {"comz,r1", nullptr, kInherent, 1},
    /* E2 */ {"comz,r2", nullptr, kInherent, 1},
    /* E3 */ {"comz,r3", nullptr, kInherent, 1},
    /* E4 */ {"comi,r0", nullptr, kImmediate, 2},
    /* E5 */ {"comi,r1", nullptr, kImmediate, 2},
    /* E6 */ {"comi,r2", nullptr, kImmediate, 2},
    /* E7 */ {"comi,r3", nullptr, kImmediate, 2},
    /* E8 */ {"comr,r0", nullptr, kRelative, 2},
    /* E9 */ {"comr,r1", nullptr, kRelative, 2},
    /* EA */ {"comr,r2", nullptr, kRelative, 2},
    /* EB */ {"comr,r3", nullptr, kRelative, 2},
    /* EC */ {"coma,r%d", nullptr, kAbsolute, 3},
    /* ED */ {"coma,r%d", nullptr, kAbsolute, 3},
    /* EE */ {"coma,r%d", nullptr, kAbsolute, 3},
    /* EF */ {"coma,r%d", nullptr, kAbsolute, 3},
    /* F0 */ {"wrtd,r0", nullptr, kInherent, 1},
    /* F1 */ {"wrtd,r1", nullptr, kInherent, 1},
    /* F2 */ {"wrtd,r2", nullptr, kInherent, 1},
    /* F3 */ {"wrtd,r3", nullptr, kInherent, 1},
    /* F4 */ {"tmi,r0", nullptr, kImmediate, 2},
    /* F5 */ {"tmi,r1", nullptr, kImmediate, 2},
    /* F6 */ {"tmi,r2", nullptr, kImmediate, 2},
    /* F7 */ {"tmi,r3", nullptr, kImmediate, 2},
    /* F8 */ {"bdrr,r0", nullptr, kRelative | kCodeOperand, 2},
    /* F9 */ {"bdrr,r1", nullptr, kRelative | kCodeOperand, 2},
    /* FA */ {"bdrr,r2", nullptr, kRelative | kCodeOperand, 2},
    /* FB */ {"bdrr,r3", nullptr, kRelative | kCodeOperand, 2},
    /* FC */ {"bdra,r0", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* FD */ {"bdra,r1", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* FE */ {"bdra,r2", nullptr, kAbsoluteBranch | kCodeOperand, 3},
    /* FF */ {"bdra,r3", nullptr, kAbsoluteBranch | kCodeOperand, 3},
}};

namespace {

// An operand's address before indirection, and whether bit 7 (relative forms) or bit 15 (address
// words) asked for indirection.
struct Operand {
  uint32_t target;
  bool indirect;
};

// The address an instruction's operand names, before any indirection.
Operand operandOf(const Image& image, uint32_t address, const Decoded& decoded) {
  // The operand starts at the byte after the opcode, as decodeOneByte reported.
  const uint32_t at = decoded.operandPosition;
  switch (modeOf(decoded.entry)) {
    case kRelative:
    case kZeroRelative: {
      const uint8_t byte = image.byteAt(at);
      // Bits 0-6 are a seven-bit two's-complement displacement with bit 6 as the sign: 0x3C gives
      // +60, and 0x7C gives 0x7C - 0x80, that is -4 in unsigned arithmetic. Bit 7 is the indirect
      // flag.
      const uint32_t displacement = (byte & 0x40) ? (byte & 0x7Fu) - 0x80u : byte & 0x3Fu;
      // Ordinary relative operands count from the byte after the two-byte instruction; zbrr and
      // zbsr count from address zero.
      const uint32_t base = modeOf(decoded.entry) == kZeroRelative ? 0 : address + 2;
      // Only the low 13 bits wrap, so the result stays in the base's 8 KiB page. At 0x2000 with
      // byte 0x7C, base 0x2002 minus 4 gives 0x1FFE, which goes back into page 0x2000 as 0x3FFE.
      // From zero, -4 gives 0x1FFC.
      return {((base + displacement) & 0x1FFF) | (base & 0x6000), (byte & 0x80) != 0};
    }
    case kAbsolute: {
      const uint32_t word = image.wordAt(at, ByteOrder::HighFirst);
      // The page comes from the address of the next instruction, and bits 13-14 of the word are
      // index control, not address. At 0x4010 the word 0xB234 names 0x5234, indirect.
      return {((address + 3) & 0x6000) | (word & 0x1FFF), (word & 0x8000) != 0};
    }
    default: {
      // Absolute branches take all 15 address bits, so they may reach another page.
      const uint32_t word = image.wordAt(at, ByteOrder::HighFirst);
      return {word & 0x7FFF, (word & 0x8000) != 0};
    }
  }
}

// Reads a pointer's content high byte first. Bit 15 is dropped, so the content is always a 15-bit
// address.
uint32_t storedAddress(const Image& image, uint32_t pointer) {
  return image.wordAt(pointer, ByteOrder::HighFirst) & 0x7FFF;
}

// A pointer at `pointer`: named as a word, its bytes word data when still unknown, and the
// address it holds labelled as code or as a data target.
void vectorLabel(Context& context, uint32_t pointer, bool code) {
  SymbolTable& symbols = context.symbols;
  Image& image = context.image;
  // An existing symbol at the pointer is kept; otherwise the pointer gets a two-byte word symbol
  // named from its address.
  if (symbols.find(pointer) == nullptr) symbols.insert(formatText("X%04X", pointer).c_str(), pointer, kWordSymbol, 2);
  // With either byte outside the image, the pointer is named, but its content is neither read nor
  // labelled.
  if (!image.wordInFile(pointer)) return;
  // Bytes whose class is already known keep it; only kUnknown bytes become word data.
  for (uint32_t i = 0; i < 2; ++i)
    if (image.classAt(pointer + i) == kUnknown) image.setClass(pointer + i, 1, kWordData);
  // Read only after both pointer bytes are known to be in the image.
  const uint32_t target = storedAddress(image, pointer);
  // A symbol already at the stored address is kept as it is.
  if (symbols.find(target) != nullptr) return;
  if (code)
    symbols.insert(formatText("L%04X", target).c_str(), target, kCodeSymbol, 1);
  else
    symbols.insert(formatText("X%04X", target).c_str(), target, kDataTargetSymbol, 1);
}

// Fills the first "%d" with the register number, so "loda,r%d" and 2 give "loda,r2". Mnemonics
// without "%d" come back unchanged.
std::string withRegister(const char* mnemonic, int reg) {
  std::string text = mnemonic;
  const size_t place = text.find("%d");
  return place == std::string::npos ? text : text.replace(place, 2, std::to_string(reg));
}

OperandText absoluteOperand(const Context& context, uint32_t address, const Decoded& decoded) {
  const Image& image = context.image;
  const Operand operand = operandOf(image, address, decoded);
  // The low two opcode bits choose the register.
  const int reg = image.byteAt(address) & 3;
  const std::string text = (operand.indirect ? "*" : "") + context.symbols.addressText(operand.target);
  // Index control 1 adds ",+", 2 adds ",-" and 3 adds nothing. Slot 0 is never used, because that
  // case returns first.
  static const char* const suffixes[4] = {"", ",+", ",-", ""};
  // Bits 13-14 of the operand word; the page bits of the address come from operandOf instead.
  const int index = (image.wordAt(decoded.operandPosition, ByteOrder::HighFirst) >> 13) & 3;
  // Without indexing, the register goes into the mnemonic.
  if (index == 0) return {text, {}, withRegister(decoded.entry.mnemonic, reg)};
  // With indexing, the operand names the register and the mnemonic gets r0. Opcode 0x0D with word
  // 0x3234 yields the address text plus ",r1,+" and the mnemonic "loda,r0".
  return {text + ",r" + std::to_string(reg) + suffixes[index], {}, withRegister(decoded.entry.mnemonic, 0)};
}

}  // namespace

// Every 2650 opcode is one byte, so the shared one-byte decode serves and reports no target. The
// other operations work the target out from the operand bytes themselves.
Decoded decode(const Context& context, uint32_t address) { return decodeOneByte(context, address); }

void makeLabels(Context& context, uint32_t address, const Decoded& decoded) {
  const int mode = modeOf(decoded.entry);
  // Only the modes that carry an address are labelled; inherent and immediate operands return at
  // once.
  if (mode != kRelative && mode != kZeroRelative && mode != kAbsolute && mode != kAbsoluteBranch) return;
  // The same operand decoding that formatting and following use, so labels land on the addresses
  // those passes print and follow.
  const Operand operand = operandOf(context.image, address, decoded);
  const bool code = isCodeOperand(decoded.entry);
  // An indirect operand names a pointer, and its content gets the code or data label instead of
  // the operand itself.
  if (operand.indirect)
    vectorLabel(context, operand.target, code);
  else if (code)
    context.symbols.ensureCodeLabel(operand.target);
  else
    context.symbols.ensureDataLabel(operand.target);
}

OperandText formatOperand(const Context& context, uint32_t address, const Decoded& decoded) {
  const Image& image = context.image;
  switch (modeOf(decoded.entry)) {
    case kRelative:
    case kZeroRelative:
    case kAbsoluteBranch: {
      const Operand operand = operandOf(image, address, decoded);
      // The comment marks an indirect operand of any code-operand entry, calls included.
      const bool indirectJump = operand.indirect && isCodeOperand(decoded.entry);
      return {(operand.indirect ? "*" : "") + context.symbols.addressText(operand.target),
              indirectJump ? "indirect jump" : ""};
    }
    case kAbsolute:
      return absoluteOperand(context, address, decoded);
    case kImmediate:
      // An immediate operand is written as a two-digit hexadecimal byte.
      return {formatText("$%02X", image.byteAt(decoded.operandPosition))};
    default:
      // Inherent entries have no operand text.
      return {};
  }
}

void followThread(Context& context, uint32_t address, const Decoded& decoded) {
  // Only branch and call entries are followed; loads and stores through pointers add no entry
  // points.
  if (!isCodeOperand(decoded.entry)) return;
  const Image& image = context.image;
  const Operand operand = operandOf(image, address, decoded);
  // Both bytes at the operand address must be in the image, for a direct target as well as for a
  // pointer. Otherwise a note is printed and nothing is added.
  if (!image.wordInFile(operand.target)) {
    std::printf("Ignoring vector outside ROM at %04X,  PC %04X\n", operand.target, address);
    return;
  }
  // A direct target is added without reading memory.
  if (!operand.indirect) {
    addEntryPoint(context, operand.target);
    return;
  }
  // An indirect target is the 15-bit word stored at the pointer. It is followed only when that
  // word's two bytes also lie in the image.
  const uint32_t target = storedAddress(image, operand.target);
  if (image.wordInFile(target))
    addEntryPoint(context, target);
  else
    std::printf("Ignoring branch indirect outside ROM to %04X via address %04X\n", target, operand.target);
}

}  // namespace family2650

}  // namespace opsift
