/*
 * Decodes and formats 6809 instructions across three opcode tables: table6809 for single-byte
 * opcodes, and tablePage2 or tablePage3 for opcodes following a $10 or $11 prefix. decode runs
 * decodePaged first. decodePaged switches tables on a prefix, validates indexed postbytes and
 * register pairs, and grows the length by any bytes after the postbyte. withTarget then derives a
 * target from the resulting mode. formatOperand renders the operand through operandOf and, in
 * assembler mode, swaps six listing mnemonics for their 6809 spellings; indexedText and
 * registerList take indexed and stack-mask operands apart bit by bit.
 */
#include <cstring>

#include "Context.h"
#include "Cpu.h"
#include "Numbers.h"

// Motorola 6809: three opcode pages, the indexed postbyte and register operands; addresses
// high byte first. The A and B forms keep the 6800 spellings (ldaa, stab) in the listing.

namespace opsift {

namespace family6809 {

namespace {

// kPage2 and kPage3 mark the $10 and $11 prefix bytes, which decodePaged replaces by an entry from
// the matching page table. The stack modes choose the register-name table: pshu and pulu share
// uStack, pshs uses sStack and puls uses sPull.
enum Mode : uint16_t {
  kInherent = 1,
  kRelative = 2,
  kIndexed = 3,
  kExtended = 4,
  kDirect = 5,
  kImmediate8 = 6,
  kImmediate16 = 7,
  kPage2 = 8,
  kPage3 = 9,
  kRegisterPair = 10,
  kLongRelative = 11,
  kPushPullU = 12,
  kPullU = 13,
  kPushS = 14,
  kPullS = 15,
};

}  // namespace

const OpcodeTable table6809 = {{
    /* 00 */ {"neg", nullptr, kDirect, 2},
    /* 01 */ invalid(1),
    /* 02 */ invalid(1),
    /* 03 */ {"com", nullptr, kDirect, 2},
    /* 04 */ {"lsr", nullptr, kDirect, 2},
    /* 05 */ invalid(1),
    /* 06 */ {"ror", nullptr, kDirect, 2},
    /* 07 */ {"asr", nullptr, kDirect, 2},
    /* 08 */ {"asl", nullptr, kDirect, 2},
    /* 09 */ {"rol", nullptr, kDirect, 2},
    /* 0A */ {"dec", nullptr, kDirect, 2},
    /* 0B */ invalid(1),
    /* 0C */ {"inc", nullptr, kDirect, 2},
    /* 0D */ {"tst", nullptr, kDirect, 2},
    /* 0E */ {"jmp", nullptr, kDirect | kEndsThread | kCodeOperand, 2},
    /* 0F */ {"clr", nullptr, kDirect, 2},
    /* 10 */ {"???", nullptr, kPage2, 1},
    /* 11 */ {"???", nullptr, kPage3, 1},
    /* 12 */ {"nop", nullptr, kInherent, 1},
    /* 13 */ {"sync", nullptr, kInherent, 1},
    /* 14 */ invalid(1),
    /* 15 */ invalid(1),
    /* 16 */ {"lbra", nullptr, kLongRelative | kEndsThread | kCodeOperand, 3},
    /* 17 */ {"lbsr", nullptr, kLongRelative | kCodeOperand, 3},
    /* 18 */ invalid(1),
    /* 19 */ {"daa", nullptr, kInherent, 1},
    /* 1A */ {"orcc", nullptr, kImmediate8, 2},
    /* 1B */ invalid(1),
    /* 1C */ {"andcc", nullptr, kImmediate8, 2},
    /* 1D */ {"sex", nullptr, kInherent, 1},
    /* 1E */ {"exg", nullptr, kRegisterPair, 2},
    /* 1F */ {"tfr", nullptr, kRegisterPair, 2},
    /* 20 */ {"bra", nullptr, kRelative | kEndsThread | kCodeOperand, 2},
    /* 21 */ {"brn", nullptr, kRelative, 2},
    /* 22 */ {"bhi", nullptr, kRelative | kCodeOperand, 2},
    /* 23 */ {"bls", nullptr, kRelative | kCodeOperand, 2},
    /* 24 */ {"bcc", nullptr, kRelative | kCodeOperand, 2},
    /* 25 */ {"bcs", nullptr, kRelative | kCodeOperand, 2},
    /* 26 */ {"bne", nullptr, kRelative | kCodeOperand, 2},
    /* 27 */ {"beq", nullptr, kRelative | kCodeOperand, 2},
    /* 28 */ {"bvc", nullptr, kRelative | kCodeOperand, 2},
    /* 29 */ {"bvs", nullptr, kRelative | kCodeOperand, 2},
    /* 2A */ {"bpl", nullptr, kRelative | kCodeOperand, 2},
    /* 2B */ {"bmi", nullptr, kRelative | kCodeOperand, 2},
    /* 2C */ {"bge", nullptr, kRelative | kCodeOperand, 2},
    /* 2D */ {"blt", nullptr, kRelative | kCodeOperand, 2},
    /* 2E */ {"bgt", nullptr, kRelative | kCodeOperand, 2},
    /* 2F */ {"ble", nullptr, kRelative | kCodeOperand, 2},
    /* 30 */ {"leax", nullptr, kIndexed, 2},
    /* 31 */ {"leay", nullptr, kIndexed, 2},
    /* 32 */ {"leas", nullptr, kIndexed, 2},
    /* 33 */ {"leau", nullptr, kIndexed, 2},
    /* 34 */ {"pshs", nullptr, kPushS, 2},
    /* 35 */ {"puls", nullptr, kPullS, 2},
    /* 36 */ {"pshu", nullptr, kPushPullU, 2},
    /* 37 */ {"pulu", nullptr, kPullU, 2},
    /* 38 */ invalid(1),
    /* 39 */ {"rts", nullptr, kInherent | kEndsThread, 1},
    /* 3A */ {"abx", nullptr, kInherent, 1},
    /* 3B */ {"rti", nullptr, kInherent | kEndsThread, 1},
    /* 3C */ {"cwai", nullptr, kImmediate8, 2},
    /* 3D */ {"mul", nullptr, kInherent, 1},
    /* 3E */ invalid(1),
    /* 3F */ {"swi", nullptr, kInherent, 1},
    /* 40 */ {"nega", nullptr, kInherent, 1},
    /* 41 */ invalid(1),
    /* 42 */ invalid(1),
    /* 43 */ {"coma", nullptr, kInherent, 1},
    /* 44 */ {"lsra", nullptr, kInherent, 1},
    /* 45 */ invalid(1),
    /* 46 */ {"rora", nullptr, kInherent, 1},
    /* 47 */ {"asra", nullptr, kInherent, 1},
    /* 48 */ {"asla", nullptr, kInherent, 1},
    /* 49 */ {"rola", nullptr, kInherent, 1},
    /* 4A */ {"deca", nullptr, kInherent, 1},
    /* 4B */ invalid(1),
    /* 4C */ {"inca", nullptr, kInherent, 1},
    /* 4D */ {"tsta", nullptr, kInherent, 1},
    /* 4E */ invalid(1),
    /* 4F */ {"clra", nullptr, kInherent, 1},
    /* 50 */ {"negb", nullptr, kInherent, 1},
    /* 51 */ invalid(1),
    /* 52 */ invalid(1),
    /* 53 */ {"comb", nullptr, kInherent, 1},
    /* 54 */ {"lsrb", nullptr, kInherent, 1},
    /* 55 */ invalid(1),
    /* 56 */ {"rorb", nullptr, kInherent, 1},
    /* 57 */ {"asrb", nullptr, kInherent, 1},
    /* 58 */ {"aslb", nullptr, kInherent, 1},
    /* 59 */ {"rolb", nullptr, kInherent, 1},
    /* 5A */ {"decb", nullptr, kInherent, 1},
    /* 5B */ invalid(1),
    /* 5C */ {"incb", nullptr, kInherent, 1},
    /* 5D */ {"tstb", nullptr, kInherent, 1},
    /* 5E */ invalid(1),
    /* 5F */ {"clrb", nullptr, kInherent, 1},
    /* 60 */ {"neg", nullptr, kIndexed, 2},
    /* 61 */ invalid(1),
    /* 62 */ invalid(1),
    /* 63 */ {"com", nullptr, kIndexed, 2},
    /* 64 */ {"lsr", nullptr, kIndexed, 2},
    /* 65 */ invalid(1),
    /* 66 */ {"ror", nullptr, kIndexed, 2},
    /* 67 */ {"asr", nullptr, kIndexed, 2},
    /* 68 */ {"asl", nullptr, kIndexed, 2},
    /* 69 */ {"rol", nullptr, kIndexed, 2},
    /* 6A */ {"dec", nullptr, kIndexed, 2},
    /* 6B */ invalid(1),
    /* 6C */ {"inc", nullptr, kIndexed, 2},
    /* 6D */ {"tst", nullptr, kIndexed, 2},
    /* 6E */ {"jmp", nullptr, kIndexed | kEndsThread | kCodeOperand, 2},
    /* 6F */ {"clr", nullptr, kIndexed, 2},
    /* 70 */ {"neg", nullptr, kExtended, 3},
    /* 71 */ invalid(1),
    /* 72 */ invalid(1),
    /* 73 */ {"com", nullptr, kExtended, 3},
    /* 74 */ {"lsr", nullptr, kExtended, 3},
    /* 75 */ invalid(1),
    /* 76 */ {"ror", nullptr, kExtended, 3},
    /* 77 */ {"asr", nullptr, kExtended, 3},
    /* 78 */ {"asl", nullptr, kExtended, 3},
    /* 79 */ {"rol", nullptr, kExtended, 3},
    /* 7A */ {"dec", nullptr, kExtended, 3},
    /* 7B */ invalid(1),
    /* 7C */ {"inc", nullptr, kExtended, 3},
    /* 7D */ {"tst", nullptr, kExtended, 3},
    /* 7E */ {"jmp", nullptr, kExtended | kEndsThread | kCodeOperand, 3},
    /* 7F */ {"clr", nullptr, kExtended, 3},
    /* 80 */ {"suba", nullptr, kImmediate8, 2},
    /* 81 */ {"cmpa", nullptr, kImmediate8, 2},
    /* 82 */ {"sbca", nullptr, kImmediate8, 2},
    /* 83 */ {"subd", nullptr, kImmediate16, 3},
    /* 84 */ {"anda", nullptr, kImmediate8, 2},
    /* 85 */ {"bita", nullptr, kImmediate8, 2},
    /* 86 */ {"ldaa", nullptr, kImmediate8, 2},
    /* 87 */ invalid(1),
    /* 88 */ {"eora", nullptr, kImmediate8, 2},
    /* 89 */ {"adca", nullptr, kImmediate8, 2},
    /* 8A */ {"oraa", nullptr, kImmediate8, 2},
    /* 8B */ {"adda", nullptr, kImmediate8, 2},
    /* 8C */ {"cmpx", nullptr, kImmediate16, 3},
    /* 8D */ {"bsr", nullptr, kRelative | kCodeOperand, 2},
    /* 8E */ {"ldx", nullptr, kImmediate16, 3},
    /* 8F */ invalid(1),
    /* 90 */ {"suba", nullptr, kDirect, 2},
    /* 91 */ {"cmpa", nullptr, kDirect, 2},
    /* 92 */ {"sbca", nullptr, kDirect, 2},
    /* 93 */ {"subd", nullptr, kDirect, 2},
    /* 94 */ {"anda", nullptr, kDirect, 2},
    /* 95 */ {"bita", nullptr, kDirect, 2},
    /* 96 */ {"ldaa", nullptr, kDirect, 2},
    /* 97 */ {"staa", nullptr, kDirect, 2},
    /* 98 */ {"eora", nullptr, kDirect, 2},
    /* 99 */ {"adca", nullptr, kDirect, 2},
    /* 9A */ {"oraa", nullptr, kDirect, 2},
    /* 9B */ {"adda", nullptr, kDirect, 2},
    /* 9C */ {"cmpx", nullptr, kDirect, 2},
    /* 9D */ {"jsr", nullptr, kDirect | kCodeOperand, 2},
    /* 9E */ {"ldx", nullptr, kDirect, 2},
    /* 9F */ {"stx", nullptr, kDirect, 2},
    /* A0 */ {"suba", nullptr, kIndexed, 2},
    /* A1 */ {"cmpa", nullptr, kIndexed, 2},
    /* A2 */ {"sbca", nullptr, kIndexed, 2},
    /* A3 */ {"subd", nullptr, kIndexed, 2},
    /* A4 */ {"anda", nullptr, kIndexed, 2},
    /* A5 */ {"bita", nullptr, kIndexed, 2},
    /* A6 */ {"ldaa", nullptr, kIndexed, 2},
    /* A7 */ {"staa", nullptr, kIndexed, 2},
    /* A8 */ {"eora", nullptr, kIndexed, 2},
    /* A9 */ {"adca", nullptr, kIndexed, 2},
    /* AA */ {"oraa", nullptr, kIndexed, 2},
    /* AB */ {"adda", nullptr, kIndexed, 2},
    /* AC */ {"cmpx", nullptr, kIndexed, 2},
    /* AD */ {"jsr", nullptr, kIndexed | kCodeOperand, 2},
    /* AE */ {"ldx", nullptr, kIndexed, 2},
    /* AF */ {"stx", nullptr, kIndexed, 2},
    /* B0 */ {"suba", nullptr, kExtended, 3},
    /* B1 */ {"cmpa", nullptr, kExtended, 3},
    /* B2 */ {"sbca", nullptr, kExtended, 3},
    /* B3 */ {"subd", nullptr, kExtended, 3},
    /* B4 */ {"anda", nullptr, kExtended, 3},
    /* B5 */ {"bita", nullptr, kExtended, 3},
    /* B6 */ {"ldaa", nullptr, kExtended, 3},
    /* B7 */ {"staa", nullptr, kExtended, 3},
    /* B8 */ {"eora", nullptr, kExtended, 3},
    /* B9 */ {"adca", nullptr, kExtended, 3},
    /* BA */ {"oraa", nullptr, kExtended, 3},
    /* BB */ {"adda", nullptr, kExtended, 3},
    /* BC */ {"cmpx", nullptr, kExtended, 3},
    /* BD */ {"jsr", nullptr, kExtended | kCodeOperand, 3},
    /* BE */ {"ldx", nullptr, kExtended, 3},
    /* BF */ {"stx", nullptr, kExtended, 3},
    /* C0 */ {"subb", nullptr, kImmediate8, 2},
    /* C1 */ {"cmpb", nullptr, kImmediate8, 2},
    /* C2 */ {"sbcb", nullptr, kImmediate8, 2},
    /* C3 */ {"addd", nullptr, kImmediate16, 3},
    /* C4 */ {"andb", nullptr, kImmediate8, 2},
    /* C5 */ {"bitb", nullptr, kImmediate8, 2},
    /* C6 */ {"ldab", nullptr, kImmediate8, 2},
    /* C7 */ invalid(1),
    /* C8 */ {"eorb", nullptr, kImmediate8, 2},
    /* C9 */ {"adcb", nullptr, kImmediate8, 2},
    /* CA */ {"orab", nullptr, kImmediate8, 2},
    /* CB */ {"addb", nullptr, kImmediate8, 2},
    /* CC */ {"ldd", nullptr, kImmediate16, 3},
    /* CD */ invalid(1),
    /* CE */ {"ldu", nullptr, kImmediate16, 3},
    /* CF */ invalid(1),
    /* D0 */ {"subb", nullptr, kDirect, 2},
    /* D1 */ {"cmpb", nullptr, kDirect, 2},
    /* D2 */ {"sbcb", nullptr, kDirect, 2},
    /* D3 */ {"addd", nullptr, kDirect, 2},
    /* D4 */ {"andb", nullptr, kDirect, 2},
    /* D5 */ {"bitb", nullptr, kDirect, 2},
    /* D6 */ {"ldab", nullptr, kDirect, 2},
    /* D7 */ {"stab", nullptr, kDirect, 2},
    /* D8 */ {"eorb", nullptr, kDirect, 2},
    /* D9 */ {"adcb", nullptr, kDirect, 2},
    /* DA */ {"orab", nullptr, kDirect, 2},
    /* DB */ {"addb", nullptr, kDirect, 2},
    /* DC */ {"ldd", nullptr, kDirect, 2},
    /* DD */ {"std", nullptr, kDirect, 2},
    /* DE */ {"ldu", nullptr, kDirect, 2},
    /* DF */ {"stu", nullptr, kDirect, 2},
    /* E0 */ {"subb", nullptr, kIndexed, 2},
    /* E1 */ {"cmpb", nullptr, kIndexed, 2},
    /* E2 */ {"sbcb", nullptr, kIndexed, 2},
    /* E3 */ {"addd", nullptr, kIndexed, 2},
    /* E4 */ {"andb", nullptr, kIndexed, 2},
    /* E5 */ {"bitb", nullptr, kIndexed, 2},
    /* E6 */ {"ldab", nullptr, kIndexed, 2},
    /* E7 */ {"stab", nullptr, kIndexed, 2},
    /* E8 */ {"eorb", nullptr, kIndexed, 2},
    /* E9 */ {"adcb", nullptr, kIndexed, 2},
    /* EA */ {"orab", nullptr, kIndexed, 2},
    /* EB */ {"addb", nullptr, kIndexed, 2},
    /* EC */ {"ldd", nullptr, kIndexed, 2},
    /* ED */ {"std", nullptr, kIndexed, 2},
    /* EE */ {"ldu", nullptr, kIndexed, 2},
    /* EF */ {"stu", nullptr, kIndexed, 2},
    /* F0 */ {"subb", nullptr, kExtended, 3},
    /* F1 */ {"cmpb", nullptr, kExtended, 3},
    /* F2 */ {"sbcb", nullptr, kExtended, 3},
    /* F3 */ {"addd", nullptr, kExtended, 3},
    /* F4 */ {"andb", nullptr, kExtended, 3},
    /* F5 */ {"bitb", nullptr, kExtended, 3},
    /* F6 */ {"ldab", nullptr, kExtended, 3},
    /* F7 */ {"stab", nullptr, kExtended, 3},
    /* F8 */ {"eorb", nullptr, kExtended, 3},
    /* F9 */ {"adcb", nullptr, kExtended, 3},
    /* FA */ {"orab", nullptr, kExtended, 3},
    /* FB */ {"addb", nullptr, kExtended, 3},
    /* FC */ {"ldd", nullptr, kExtended, 3},
    /* FD */ {"std", nullptr, kExtended, 3},
    /* FE */ {"ldu", nullptr, kExtended, 3},
    /* FF */ {"stu", nullptr, kExtended, 3},
}};

// The $10 and $11 pages define few opcodes; every other slot is an invalid two-byte one.
// clang-format off
constexpr OpcodeTable tablePage2 = withOverrides(filledWith(invalid(2)), {
    {0x21, {"lbrn", nullptr, kLongRelative, 4}},
    {0x22, {"lbhi", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x23, {"lbls", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x24, {"lbhs", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x25, {"lbcs", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x26, {"lbne", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x27, {"lbeq", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x28, {"lbvc", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x29, {"lbvs", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x2A, {"lbpl", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x2B, {"lbmi", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x2C, {"lbge", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x2D, {"lblt", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x2E, {"lbgt", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x2F, {"lble", nullptr, kLongRelative | kCodeOperand, 4}},
    {0x3F, {"swi2", nullptr, kInherent, 2}},
    {0x83, {"cmpd", nullptr, kImmediate16, 4}},
    {0x8C, {"cmpy", nullptr, kImmediate16, 4}},
    {0x8E, {"ldy", nullptr, kImmediate16, 4}},
    {0x93, {"cmpd", nullptr, kDirect, 3}},
    {0x9C, {"cmpy", nullptr, kDirect, 3}},
    {0x9E, {"ldy", nullptr, kDirect, 3}},
    {0x9F, {"sty", nullptr, kDirect, 3}},
    {0xA3, {"cmpd", nullptr, kIndexed, 3}},
    {0xAC, {"cmpy", nullptr, kIndexed, 3}},
    {0xAE, {"ldy", nullptr, kIndexed, 3}},
    {0xAF, {"sty", nullptr, kIndexed, 3}},
    {0xB3, {"cmpd", nullptr, kExtended, 4}},
    {0xBC, {"cmpy", nullptr, kExtended, 4}},
    {0xBE, {"ldy", nullptr, kExtended, 4}},
    {0xBF, {"sty", nullptr, kExtended, 4}},
    {0xCE, {"lds", nullptr, kImmediate16, 4}},
    {0xDE, {"lds", nullptr, kDirect, 3}},
    {0xDF, {"sts", nullptr, kDirect, 3}},
    {0xEE, {"lds", nullptr, kIndexed, 3}},
    {0xEF, {"sts", nullptr, kIndexed, 3}},
    {0xFE, {"lds", nullptr, kExtended, 4}},
    {0xFF, {"sts", nullptr, kExtended, 4}},
});
// clang-format on

// clang-format off
constexpr OpcodeTable tablePage3 = withOverrides(filledWith(invalid(2)), {
    {0x3F, {"swi3", nullptr, kInherent, 2}},
    {0x83, {"cmpu", nullptr, kImmediate16, 4}},
    {0x8C, {"cmps", nullptr, kImmediate16, 4}},
    {0x93, {"cmpu", nullptr, kDirect, 3}},
    {0x9C, {"cmps", nullptr, kDirect, 3}},
    {0xA3, {"cmpu", nullptr, kIndexed, 3}},
    {0xAC, {"cmps", nullptr, kIndexed, 3}},
    {0xB3, {"cmpu", nullptr, kExtended, 4}},
    {0xBC, {"cmps", nullptr, kExtended, 4}},
});
// clang-format on

namespace {

// Returns true when the postbyte is one of the listed codes, found by a linear scan. decodePaged
// then makes the whole instruction invalid.
bool isInvalidPostbyte(uint8_t postbyte) {
  static constexpr uint8_t invalidPostbytes[] = {
      0x87, 0x8A, 0x8E, 0x8F, 0x90, 0x92, 0x97, 0x9A, 0x9E, 0xA7, 0xAA, 0xAE, 0xAF, 0xB0, 0xB2, 0xB7, 0xBA, 0xBE,
      0xC7, 0xCA, 0xCE, 0xCF, 0xD0, 0xD2, 0xD7, 0xDA, 0xDE, 0xE7, 0xEA, 0xEE, 0xEF, 0xF0, 0xF2, 0xF7, 0xFA, 0xFE};
  for (uint8_t invalidPostbyte : invalidPostbytes)
    if (postbyte == invalidPostbyte) return true;
  return false;
}

// Bytes after the postbyte: offsets of 8 or 16 bits, or an extended indirect address.
uint8_t postbyteExtraBytes(uint8_t postbyte) {
  // With bit 7 clear the postbyte itself holds a 5-bit offset, so nothing follows it.
  if (!(postbyte & 0x80)) return 0;
  const uint8_t low = postbyte & 0x0F;
  // Low nibble 8 or C means one offset byte follows, counted from a register or from the program
  // counter.
  if (low == 0x8 || low == 0xC) return 1;
  // Low nibble 9 or D takes a 16-bit offset. Any postbyte equal to $9F under mask $9F (for example
  // $BF, since $BF & $9F = $9F) is followed by a 16-bit indirect address. Auto-increment,
  // accumulator and other forms add nothing.
  if (low == 0x9 || low == 0xD || (postbyte & 0x9F) == 0x9F) return 2;
  return 0;
}

// Maps the low four bits to a register name for tfr and exg; codes 6, 7 and 12 to 15 give nullptr,
// which decodePaged uses to reject the pair. Callers pass the byte shifted right by 4 for the
// first register and the whole byte for the second, and both are masked here.
const char* registerName(uint8_t code) {
  static const char* const names[16] = {"d", "x", "y",  "u",  "s",     "pc",    nullptr, nullptr,
                                        "a", "b", "cc", "dp", nullptr, nullptr, nullptr, nullptr};
  return names[code & 0x0F];
}

// Keeps the length so the bytes are still consumed, but clears mnemonic, template and flags,
// leaving the entry with no mode and no kEndsThread or kCodeOperand flag.
OpcodeEntry invalidated(const OpcodeEntry& entry) { return OpcodeEntry{"???", nullptr, 0, entry.length}; }

// Tests bits 7, 4 and 0-3 only; bits 5 and 6, the register field, are ignored, so $9F, $BF, $DF
// and $FF all qualify.
bool isExtendedIndirect(uint8_t postbyte) { return (postbyte & 0x9F) == 0x9F; }

uint32_t word(const Image& image, uint32_t at) { return image.wordAt(at, ByteOrder::HighFirst); }
// Reinterprets the word as signed 16-bit: $FFFE gives -2.
int32_t signedWord(const Image& image, uint32_t at) { return static_cast<int16_t>(word(image, at)); }

uint32_t branchTarget(const Image& image, const Decoded& decoded) {
  const uint32_t at = decoded.operandPosition;
  // A long branch adds its signed 16-bit offset to the address just past the two offset bytes,
  // wrapped to 16 bits. Example: lbra at $1000 has operandPosition $1001, and offset $FFFD (-3)
  // gives $1001 + 2 - 3 = $1000. Prefixed long branches work the same way, because operandPosition
  // already lies past both opcode bytes.
  if (modeOf(decoded.entry) == kLongRelative) return wrap16(at + 2 + static_cast<uint32_t>(signedWord(image, at)));
  return shortBranchTarget(image, decoded);
}

uint32_t memoryAddress(const Image& image, const Decoded& decoded) {
  // Direct operands give only the byte itself, $00-$FF, with no page register applied; extended
  // ones give the big-endian word.
  return modeOf(decoded.entry) == kDirect ? image.byteAt(decoded.operandPosition)
                                          : word(image, decoded.operandPosition);
}

// Pads after the operand text so the ";(" comment lines up: three tabs for empty text, two for
// text under 8 characters, one otherwise.
std::string commentTabs(const std::string& text) { return text.empty() ? "\t\t\t" : text.size() < 8 ? "\t\t" : "\t"; }

// An assembler picks the shortest offset that holds the value: in source, "<" keeps an 8-bit
// offset and ">" a 16-bit one.
std::string indexedText(const Context& context, const Decoded& decoded) {
  const Image& image = context.image;
  const uint32_t at = decoded.operandPosition;
  // Bit 7 clear selects a 5-bit offset. Otherwise the low nibble selects the form and bit 4 adds
  // indirection; bits 5-6 choose the register in every case.
  const uint8_t postbyte = image.byteAt(at);
  static const char* const indexRegisters[4] = {"x", "y", "u", "s"};
  // Bits 5 and 6 index the register list: $A4 gives 1, so y and the text ",y".
  const char* reg = indexRegisters[(postbyte >> 5) & 3];
  // Both markers are empty in listings, so listings show bare offsets.
  const char* shortOffset = forAssembler(context) ? "<" : "";
  const char* longOffset = forAssembler(context) ? ">" : "";
  if (!(postbyte & 0x80)) {
    // Here bit 4 is the offset's sign, not indirection, which is why this path returns before the
    // bracket step. Example: $1F gives 31 - 32 = -1, so "-1,x"; $3F selects y and gives "-1,y".
    const int offset = (postbyte & 0x10) ? static_cast<int>(postbyte & 0x1F) - 32 : postbyte & 0x1F;
    return formatText("%d,%s", offset, reg);
  }
  std::string text;
  // 0x10000 lies outside 16 bits and means no PC-relative target; only the two PC cases overwrite
  // it.
  uint32_t pcTarget = 0x10000;
  switch (postbyte & 0x0F) {
    case 0x0:
      // Auto-increment and auto-decrement forms add + or - marks: $80 gives ",x+" and $A3 gives
      // ",--y".
      text = formatText(",%s+", reg);
      break;
    case 0x1:
      text = formatText(",%s++", reg);
      break;
    case 0x2:
      text = formatText(",-%s", reg);
      break;
    case 0x3:
      text = formatText(",--%s", reg);
      break;
    case 0x4:
      text = formatText(",%s", reg);
      break;
    case 0x5:
      // Accumulator offsets: $85 gives "b,x" and $86 gives "a,x".
      text = formatText("b,%s", reg);
      break;
    case 0x6:
      text = formatText("a,%s", reg);
      break;
    case 0x8:
      // Offsets are signed, and in assembler mode "<" or ">" pins the offset width for reassembly:
      // $88 $FE gives "<-2,x".
      text = formatText("%s%d,%s", shortOffset, signedByte(image.byteAt(at + 1)), reg);
      break;
    case 0x9:
      text = formatText("%s%d,%s", longOffset, signedWord(image, at + 1), reg);
      break;
    case 0xB:
      text = formatText("d,%s", reg);
      break;
    case 0xC:
      text = formatText("%s%d,pc", shortOffset, signedByte(image.byteAt(at + 1)));
      // at + 2 is the byte after the postbyte and its offset, the point the offset counts from.
      // Example: a postbyte at $1001 with offset $10 gives $1013.
      pcTarget = wrap16(at + 2 + static_cast<uint32_t>(signedByte(image.byteAt(at + 1))));
      break;
    case 0xD:
      text = formatText("%s%d,pc", longOffset, signedWord(image, at + 1));
      // With a 16-bit offset the instruction ends one byte later, so the base is at + 3.
      pcTarget = wrap16(at + 3 + static_cast<uint32_t>(signedWord(image, at + 1)));
      break;
    default:
      // The remaining low nibbles reach this case. For extended indirect postbytes, the word after
      // the postbyte is an absolute address; it is shown symbolically and gets its brackets from
      // the bit 4 step below.
      text = context.symbols.addressText(word(image, at + 1));
      break;
  }
  // Bit 4 marks indirection here: $94 gives "[,x]".
  if (postbyte & 0x10) text = "[" + text + "]";
  // Only the PC-relative forms append the resolved address as a trailing comment, padded by
  // commentTabs.
  if (pcTarget <= 0xFFFF) text += commentTabs(text) + ";(" + context.symbols.addressText(pcTarget) + ")";
  return text;
}

// names is indexed by loop position, not by bit, so each array must list registers in printing
// order; fromBit7 decides whether bit 7 or bit 0 is tested first. Example: mask $86 with sStack
// from bit 7 gives "pc,b,a", and with sPull from bit 0 gives "a,b,pc". A zero mask gives an empty
// string.
std::string registerList(uint8_t mask, const char* const (&names)[8], bool fromBit7) {
  std::string text;
  for (int i = 0; i < 8; ++i) {
    const int bit = fromBit7 ? 7 - i : i;
    if (!(mask & (1 << bit))) continue;
    if (!text.empty()) text += ",";
    text += names[i];
  }
  return text;
}

}  // namespace

namespace {

// The prefix is resolved first, so the postbyte checks read the byte after the real opcode, and
// validation runs before any extra bytes are added.
Decoded decodePaged(const Context& context, uint32_t address) {
  const Image& image = context.image;
  Decoded decoded = decodeOneByte(context, address);
  if (modeOf(decoded.entry) == kPage2 || modeOf(decoded.entry) == kPage3) {
    const OpcodeTable& page = modeOf(decoded.entry) == kPage2 ? tablePage2 : tablePage3;
    // The page entry's length already counts the prefix, and its operand starts two bytes in: for
    // 10 8E 12 34, operandPosition is address + 2 and the length is 4.
    decoded = Decoded{page[image.byteAt(address + 1)], address + 2};
  }
  // This byte is read for every mode but used only by the indexed and register-pair checks.
  const uint8_t operand = image.byteAt(decoded.operandPosition);
  if (modeOf(decoded.entry) == kIndexed) {
    // An invalid postbyte discards the entry but keeps its length, so the instruction is consumed
    // as opcode plus postbyte with no extra bytes.
    if (isInvalidPostbyte(operand)) return Decoded{invalidated(decoded.entry), decoded.operandPosition};
    // Example: A6 89 12 34 starts at length 2 and gains 2 from the postbyte, giving 4.
    decoded.entry.length = static_cast<uint8_t>(decoded.entry.length + postbyteExtraBytes(operand));
  }
  // If either nibble names no register, tfr or exg is invalidated: postbyte $16 pairs x with code
  // 6 and is rejected.
  if (modeOf(decoded.entry) == kRegisterPair &&
      (registerName(operand >> 4) == nullptr || registerName(operand) == nullptr))
    return Decoded{invalidated(decoded.entry), decoded.operandPosition};
  return decoded;
}

// An indexed jump is not followed; an extended indirect operand names its pointer.
Decoded withIndexedTarget(const Image& image, const Decoded& decoded) {
  const uint32_t at = decoded.operandPosition;
  // Only extended indirect postbytes carry a fixed address, the pointer word after the postbyte;
  // every other indexed form gets kNoTarget.
  const uint32_t pointer = isExtendedIndirect(image.byteAt(at)) ? word(image, at + 1) : kNoTarget;
  // Indexed jmp and jsr always become index jumps, carrying the pointer when there is one.
  if (isCodeOperand(decoded.entry)) return targeting(decoded, TargetKind::kIndexJump, pointer);
  // Other indexed instructions get a data target only for that pointer; register-relative forms
  // pass through unchanged.
  return pointer == kNoTarget ? decoded : targeting(decoded, TargetKind::kData, pointer);
}

// Direct-page jumps are followed without the range check of extended ones.
Decoded withTarget(const Image& image, const Decoded& decoded) {
  const bool code = isCodeOperand(decoded.entry);
  switch (modeOf(decoded.entry)) {
    case kRelative:
    case kLongRelative:
      // Short and long branches share the branch kind, and branchTarget picks the offset width.
      return targeting(decoded, TargetKind::kBranch, branchTarget(image, decoded));
    case kIndexed:
      return withIndexedTarget(image, decoded);
    case kExtended:
      return targeting(decoded, jumpOrData(decoded.entry), memoryAddress(image, decoded));
    case kDirect:
      // Direct mode picks the kind itself from kCodeOperand, whereas extended mode leaves it to
      // jumpOrData.
      return targeting(decoded, code ? TargetKind::kBranch : TargetKind::kData, memoryAddress(image, decoded));
    default:
      // Inherent, immediate, register-pair, stack and invalidated entries name no address.
      return decoded;
  }
}

}  // namespace

// Paging and validation come first, then target extraction on the possibly replaced entry.
Decoded decode(const Context& context, uint32_t address) {
  return withTarget(context.image, decodePaged(context, address));
}

namespace {

// Declared ahead so that formatOperand can call it before its definition further down.
OperandText operandOf(const Context& context, const Decoded& decoded);

// The tables keep the 6800 spellings of the listing; 6809 assemblers take only Motorola's
// 6809 ones for these six.
const char* sourceMnemonic(const char* mnemonic) {
  // Pairs of listing and source spellings, compared with strcmp; nullptr comes back for any other
  // mnemonic, which is then left unchanged.
  static const char* const renamed[][2] = {{"ldaa", "lda"}, {"ldab", "ldb"}, {"staa", "sta"},
                                           {"stab", "stb"}, {"oraa", "ora"}, {"orab", "orb"}};
  for (const auto& pair : renamed)
    if (std::strcmp(mnemonic, pair[0]) == 0) return pair[1];
  return nullptr;
}

}  // namespace

// operandOf builds the operand; in assembler mode the mnemonic is then replaced for the six
// renamed forms, while listings keep the table spelling.
OperandText formatOperand(const Context& context, uint32_t, const Decoded& decoded) {
  OperandText operand = operandOf(context, decoded);
  const char* renamed = forAssembler(context) ? sourceMnemonic(decoded.entry.mnemonic) : nullptr;
  if (renamed != nullptr) operand.mnemonic = renamed;
  return operand;
}

namespace {

OperandText operandOf(const Context& context, const Decoded& decoded) {
  const Image& image = context.image;
  // Register names in printing order. uStack and sStack are read from bit 7 down and sPull from
  // bit 0 up, so a given bit names the same register in both S tables: bit 7 is pc and bit 0 is
  // cc. uStack names s at bit 6, where the S tables name u.
  static const char* const uStack[8] = {"pc", "s", "y", "x", "dp", "b", "a", "cc"};
  static const char* const sStack[8] = {"pc", "u", "y", "x", "dp", "b", "a", "cc"};
  static const char* const sPull[8] = {"cc", "a", "b", "dp", "x", "y", "u", "pc"};
  const uint32_t at = decoded.operandPosition;
  switch (modeOf(decoded.entry)) {
    case kRelative:
      if (forAssembler(context) && shortBranchWraps(decoded, image))
        return writtenAsBytes({context.symbols.addressText(decoded.target)});
      return {context.symbols.addressText(decoded.target)};
    case kLongRelative:
      // Long branches are always printed as an address, with no wrap check.
      return {context.symbols.addressText(decoded.target)};
    case kExtended:
      // Below $0100 an assembler would pick the direct form; ">" keeps it extended.
      return {(forAssembler(context) && decoded.target < 0x100 ? ">" : "") +
              context.symbols.addressText(decoded.target)};
    case kDirect:
      // In assembler mode direct operands always get "<", forcing the one-byte form whatever the
      // value.
      return {(forAssembler(context) ? "<" : "") + context.symbols.addressText(decoded.target)};
    case kIndexed: {
      // The comment field marks indexed jmp and jsr as index jumps.
      OperandText operand{indexedText(context, decoded), isCodeOperand(decoded.entry) ? "index jump" : ""};
      // A zero 5-bit offset ("0,x") is written ",x" by assemblers, which is another postbyte.
      const uint8_t postbyte = image.byteAt(at);
      // Mask $9F keeps bit 7 and the 5-bit offset, so only $00, $20, $40 and $60 match: the zero
      // offsets on x, y, u and s.
      if (forAssembler(context) && (postbyte & 0x9F) == 0) operand.asBytes = true;
      return operand;
    }
    case kImmediate8:
      return {formatText("#$%02X", image.byteAt(at))};
    case kImmediate16:
      return {formatText("#$%04X", word(image, at))};
    case kRegisterPair:
      // The upper nibble names the first register and the lower nibble the second: $89 gives
      // "a,b". When the value came from decode, decodePaged has already rejected unnamed codes.
      return {formatText("%s,%s", registerName(image.byteAt(at) >> 4), registerName(image.byteAt(at)))};
    case kPushPullU:
    case kPullU:
      // pshu and pulu both list from bit 7 down using uStack, so $C0 gives "pc,s".
      return {registerList(image.byteAt(at), uStack, true)};
    case kPushS:
      return {registerList(image.byteAt(at), sStack, true)};
    case kPullS:
      // puls lists from bit 0 up, so $C0 gives "u,pc".
      return {registerList(image.byteAt(at), sPull, false)};
    default:
      // Inherent and invalidated entries have no operand text.
      return {};
  }
}

}  // namespace

}  // namespace family6809

}  // namespace opsift
