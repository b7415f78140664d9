/*
 * Decodes and formats instructions for two 6800-family tables. table6800 holds the base set, and
 * table6801 copies it with the 6801/6803 additions patched into its free slots at compile time.
 * decode reads one opcode byte through decodeOneByte, and withTarget derives a target from the
 * mode, reading addresses high byte first. formatOperand then renders that Decoded value, adding
 * width suffixes and raw-byte fallbacks only when forAssembler(context) holds. An indexed jmp or
 * jsr is recorded as an index jump with kNoTarget, because its destination adds X at run time.
 */
#include "Context.h"
#include "Cpu.h"
#include "Numbers.h"

// The 6800 family: 6800, 6802 and 6808 share one table, 6801 and 6803 the other.

namespace opsift {

namespace family6800 {

namespace {

// Modes sit in each entry's flags alongside kEndsThread and kCodeOperand and are read back with
// modeOf. kImmediate8 and kImmediate16 differ only in operand width.
enum Mode : uint16_t {
  kInherent = 1,
  kRelative = 2,
  kIndexed = 3,
  kExtended = 4,
  kDirect = 5,
  kImmediate8 = 6,
  kImmediate16 = 7,
};

// A direct address is one byte, $00-$FF; an extended one is a big-endian word, so bytes $12 $34
// give $1234. Only the extended and direct cases of withTarget call this.
uint32_t operandAddress(const Image& image, const Decoded& decoded) {
  const uint32_t at = decoded.operandPosition;
  return modeOf(decoded.entry) == kDirect ? image.byteAt(at) : image.wordAt(at, ByteOrder::HighFirst);
}

}  // namespace

// One entry per opcode byte, with length counting the opcode. Invalid slots in rows $00-$5F are
// one byte long. Those among the operand-taking rows $60-$FF carry 2 or 3, so an undefined opcode
// there is consumed together with operand-sized bytes. bra, jmp, rts and rti end a thread; bsr and
// jsr only carry kCodeOperand. Being constexpr lets withOverrides derive table6801 from it at
// compile time.
constexpr OpcodeTable table6800 = {{
    /* 00 */ invalid(1),
    /* 01 */ {"nop", nullptr, kInherent, 1},
    /* 02 */ invalid(1),
    /* 03 */ invalid(1),
    /* 04 */ invalid(1),
    /* 05 */ invalid(1),
    /* 06 */ {"tap", nullptr, kInherent, 1},
    /* 07 */ {"tpa", nullptr, kInherent, 1},
    /* 08 */ {"inx", nullptr, kInherent, 1},
    /* 09 */ {"dex", nullptr, kInherent, 1},
    /* 0A */ {"clv", nullptr, kInherent, 1},
    /* 0B */ {"sev", nullptr, kInherent, 1},
    /* 0C */ {"clc", nullptr, kInherent, 1},
    /* 0D */ {"sec", nullptr, kInherent, 1},
    /* 0E */ {"cli", nullptr, kInherent, 1},
    /* 0F */ {"sei", nullptr, kInherent, 1},
    /* 10 */ {"sba", nullptr, kInherent, 1},
    /* 11 */ {"cba", nullptr, kInherent, 1},
    /* 12 */ invalid(1),
    /* 13 */ invalid(1),
    /* 14 */ invalid(1),
    /* 15 */ invalid(1),
    /* 16 */ {"tab", nullptr, kInherent, 1},
    /* 17 */ {"tba", nullptr, kInherent, 1},
    /* 18 */ invalid(1),
    /* 19 */ {"daa", nullptr, kInherent, 1},
    /* 1A */ invalid(1),
    /* 1B */ {"aba", nullptr, kInherent, 1},
    /* 1C */ invalid(1),
    /* 1D */ invalid(1),
    /* 1E */ invalid(1),
    /* 1F */ invalid(1),
    /* 20 */ {"bra", nullptr, kRelative | kEndsThread | kCodeOperand, 2},
    /* 21 */ invalid(1),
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
    /* 30 */ {"tsx", nullptr, kInherent, 1},
    /* 31 */ {"ins", nullptr, kInherent, 1},
    /* 32 */ {"pula", nullptr, kInherent, 1},
    /* 33 */ {"pulb", nullptr, kInherent, 1},
    /* 34 */ {"des", nullptr, kInherent, 1},
    /* 35 */ {"txs", nullptr, kInherent, 1},
    /* 36 */ {"psha", nullptr, kInherent, 1},
    /* 37 */ {"pshb", nullptr, kInherent, 1},
    /* 38 */ invalid(1),
    /* 39 */ {"rts", nullptr, kInherent | kEndsThread, 1},
    /* 3A */ invalid(1),
    /* 3B */ {"rti", nullptr, kInherent | kEndsThread, 1},
    /* 3C */ invalid(1),
    /* 3D */ invalid(1),
    /* 3E */ {"wai", nullptr, kInherent, 1},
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
    /* 61 */ invalid(2),
    /* 62 */ invalid(2),
    /* 63 */ {"com", nullptr, kIndexed, 2},
    /* 64 */ {"lsr", nullptr, kIndexed, 2},
    /* 65 */ invalid(2),
    /* 66 */ {"ror", nullptr, kIndexed, 2},
    /* 67 */ {"asr", nullptr, kIndexed, 2},
    /* 68 */ {"asl", nullptr, kIndexed, 2},
    /* 69 */ {"rol", nullptr, kIndexed, 2},
    /* 6A */ {"dec", nullptr, kIndexed, 2},
    /* 6B */ invalid(2),
    /* 6C */ {"inc", nullptr, kIndexed, 2},
    /* 6D */ {"tst", nullptr, kIndexed, 2},
    /* 6E */ {"jmp", nullptr, kIndexed | kEndsThread | kCodeOperand, 2},
    /* 6F */ {"clr", nullptr, kIndexed, 2},
    /* 70 */ {"neg", nullptr, kExtended, 3},
    /* 71 */ invalid(3),
    /* 72 */ invalid(3),
    /* 73 */ {"com", nullptr, kExtended, 3},
    /* 74 */ {"lsr", nullptr, kExtended, 3},
    /* 75 */ invalid(3),
    /* 76 */ {"ror", nullptr, kExtended, 3},
    /* 77 */ {"asr", nullptr, kExtended, 3},
    /* 78 */ {"asl", nullptr, kExtended, 3},
    /* 79 */ {"rol", nullptr, kExtended, 3},
    /* 7A */ {"dec", nullptr, kExtended, 3},
    /* 7B */ invalid(3),
    /* 7C */ {"inc", nullptr, kExtended, 3},
    /* 7D */ {"tst", nullptr, kExtended, 3},
    /* 7E */ {"jmp", nullptr, kExtended | kEndsThread | kCodeOperand, 3},
    /* 7F */ {"clr", nullptr, kExtended, 3},
    /* 80 */ {"suba", nullptr, kImmediate8, 2},
    /* 81 */ {"cmpa", nullptr, kImmediate8, 2},
    /* 82 */ {"sbca", nullptr, kImmediate8, 2},
    /* 83 */ invalid(2),
    /* 84 */ {"anda", nullptr, kImmediate8, 2},
    /* 85 */ {"bita", nullptr, kImmediate8, 2},
    /* 86 */ {"ldaa", nullptr, kImmediate8, 2},
    /* 87 */ invalid(2),
    /* 88 */ {"eora", nullptr, kImmediate8, 2},
    /* 89 */ {"adca", nullptr, kImmediate8, 2},
    /* 8A */ {"oraa", nullptr, kImmediate8, 2},
    /* 8B */ {"adda", nullptr, kImmediate8, 2},
    /* 8C */ {"cpx", nullptr, kImmediate16, 3},
    /* 8D */ {"bsr", nullptr, kRelative | kCodeOperand, 2},
    /* 8E */ {"lds", nullptr, kImmediate16, 3},
    /* 8F */ invalid(3),
    /* 90 */ {"suba", nullptr, kDirect, 2},
    /* 91 */ {"cmpa", nullptr, kDirect, 2},
    /* 92 */ {"sbca", nullptr, kDirect, 2},
    /* 93 */ invalid(2),
    /* 94 */ {"anda", nullptr, kDirect, 2},
    /* 95 */ {"bita", nullptr, kDirect, 2},
    /* 96 */ {"ldaa", nullptr, kDirect, 2},
    /* 97 */ {"staa", nullptr, kDirect, 2},
    /* 98 */ {"eora", nullptr, kDirect, 2},
    /* 99 */ {"adca", nullptr, kDirect, 2},
    /* 9A */ {"oraa", nullptr, kDirect, 2},
    /* 9B */ {"adda", nullptr, kDirect, 2},
    /* 9C */ {"cpx", nullptr, kDirect, 2},
    /* 9D */ invalid(2),
    /* 9E */ {"lds", nullptr, kDirect, 2},
    /* 9F */ {"sts", nullptr, kDirect, 2},
    /* A0 */ {"suba", nullptr, kIndexed, 2},
    /* A1 */ {"cmpa", nullptr, kIndexed, 2},
    /* A2 */ {"sbca", nullptr, kIndexed, 2},
    /* A3 */ invalid(2),
    /* A4 */ {"anda", nullptr, kIndexed, 2},
    /* A5 */ {"bita", nullptr, kIndexed, 2},
    /* A6 */ {"ldaa", nullptr, kIndexed, 2},
    /* A7 */ {"staa", nullptr, kIndexed, 2},
    /* A8 */ {"eora", nullptr, kIndexed, 2},
    /* A9 */ {"adca", nullptr, kIndexed, 2},
    /* AA */ {"oraa", nullptr, kIndexed, 2},
    /* AB */ {"adda", nullptr, kIndexed, 2},
    /* AC */ {"cpx", nullptr, kIndexed, 2},
    /* AD */ {"jsr", nullptr, kIndexed | kCodeOperand, 2},
    /* AE */ {"lds", nullptr, kIndexed, 2},
    /* AF */ {"sts", nullptr, kIndexed, 2},
    /* B0 */ {"suba", nullptr, kExtended, 3},
    /* B1 */ {"cmpa", nullptr, kExtended, 3},
    /* B2 */ {"sbca", nullptr, kExtended, 3},
    /* B3 */ invalid(3),
    /* B4 */ {"anda", nullptr, kExtended, 3},
    /* B5 */ {"bita", nullptr, kExtended, 3},
    /* B6 */ {"ldaa", nullptr, kExtended, 3},
    /* B7 */ {"staa", nullptr, kExtended, 3},
    /* B8 */ {"eora", nullptr, kExtended, 3},
    /* B9 */ {"adca", nullptr, kExtended, 3},
    /* BA */ {"oraa", nullptr, kExtended, 3},
    /* BB */ {"adda", nullptr, kExtended, 3},
    /* BC */ {"cpx", nullptr, kExtended, 3},
    /* BD */ {"jsr", nullptr, kExtended | kCodeOperand, 3},
    /* BE */ {"lds", nullptr, kExtended, 3},
    /* BF */ {"sts", nullptr, kExtended, 3},
    /* C0 */ {"subb", nullptr, kImmediate8, 2},
    /* C1 */ {"cmpb", nullptr, kImmediate8, 2},
    /* C2 */ {"sbcb", nullptr, kImmediate8, 2},
    /* C3 */ invalid(2),
    /* C4 */ {"andb", nullptr, kImmediate8, 2},
    /* C5 */ {"bitb", nullptr, kImmediate8, 2},
    /* C6 */ {"ldab", nullptr, kImmediate8, 2},
    /* C7 */ invalid(2),
    /* C8 */ {"eorb", nullptr, kImmediate8, 2},
    /* C9 */ {"adcb", nullptr, kImmediate8, 2},
    /* CA */ {"orab", nullptr, kImmediate8, 2},
    /* CB */ {"addb", nullptr, kImmediate8, 2},
    /* CC */ invalid(2),
    /* CD */ invalid(2),
    /* CE */ {"ldx", nullptr, kImmediate16, 3},
    /* CF */ invalid(3),
    /* D0 */ {"subb", nullptr, kDirect, 2},
    /* D1 */ {"cmpb", nullptr, kDirect, 2},
    /* D2 */ {"sbcb", nullptr, kDirect, 2},
    /* D3 */ invalid(2),
    /* D4 */ {"andb", nullptr, kDirect, 2},
    /* D5 */ {"bitb", nullptr, kDirect, 2},
    /* D6 */ {"ldab", nullptr, kDirect, 2},
    /* D7 */ {"stab", nullptr, kDirect, 2},
    /* D8 */ {"eorb", nullptr, kDirect, 2},
    /* D9 */ {"adcb", nullptr, kDirect, 2},
    /* DA */ {"orab", nullptr, kDirect, 2},
    /* DB */ {"addb", nullptr, kDirect, 2},
    /* DC */ invalid(2),
    /* DD */ invalid(3),
    /* DE */ {"ldx", nullptr, kDirect, 2},
    /* DF */ {"stx", nullptr, kDirect, 2},
    /* E0 */ {"subb", nullptr, kIndexed, 2},
    /* E1 */ {"cmpb", nullptr, kIndexed, 2},
    /* E2 */ {"sbcb", nullptr, kIndexed, 2},
    /* E3 */ invalid(2),
    /* E4 */ {"andb", nullptr, kIndexed, 2},
    /* E5 */ {"bitb", nullptr, kIndexed, 2},
    /* E6 */ {"ldab", nullptr, kIndexed, 2},
    /* E7 */ {"stab", nullptr, kIndexed, 2},
    /* E8 */ {"eorb", nullptr, kIndexed, 2},
    /* E9 */ {"adcb", nullptr, kIndexed, 2},
    /* EA */ {"orab", nullptr, kIndexed, 2},
    /* EB */ {"addb", nullptr, kIndexed, 2},
    /* EC */ invalid(2),
    /* ED */ invalid(2),
    /* EE */ {"ldx", nullptr, kIndexed, 2},
    /* EF */ {"stx", nullptr, kIndexed, 2},
    /* F0 */ {"subb", nullptr, kExtended, 3},
    /* F1 */ {"cmpb", nullptr, kExtended, 3},
    /* F2 */ {"sbcb", nullptr, kExtended, 3},
    /* F3 */ invalid(3),
    /* F4 */ {"andb", nullptr, kExtended, 3},
    /* F5 */ {"bitb", nullptr, kExtended, 3},
    /* F6 */ {"ldab", nullptr, kExtended, 3},
    /* F7 */ {"stab", nullptr, kExtended, 3},
    /* F8 */ {"eorb", nullptr, kExtended, 3},
    /* F9 */ {"adcb", nullptr, kExtended, 3},
    /* FA */ {"orab", nullptr, kExtended, 3},
    /* FB */ {"addb", nullptr, kExtended, 3},
    /* FC */ invalid(3),
    /* FD */ invalid(3),
    /* FE */ {"ldx", nullptr, kExtended, 3},
    /* FF */ {"stx", nullptr, kExtended, 3},
}};

// The 6801 and 6803 add the D register, the X stack operations, mul and a direct jsr.
// clang-format off
constexpr OpcodeTable table6801 = withOverrides(table6800, {
    {0x04, {"lsrd", nullptr, kInherent, 1}},
    {0x05, {"asld", nullptr, kInherent, 1}},
    {0x21, {"brn", nullptr, kRelative, 2}},
    {0x38, {"pulx", nullptr, kInherent, 1}},
    {0x3A, {"abx", nullptr, kInherent, 1}},
    {0x3C, {"pshx", nullptr, kInherent, 1}},
    {0x3D, {"mul", nullptr, kInherent, 1}},
    {0x83, {"subd", nullptr, kImmediate16, 3}},
    {0x93, {"subd", nullptr, kDirect, 2}},
    {0x9D, {"jsr", nullptr, kDirect | kCodeOperand, 2}},
    {0xA3, {"subd", nullptr, kIndexed, 2}},
    {0xB3, {"subd", nullptr, kExtended, 3}},
    {0xC3, {"addd", nullptr, kImmediate16, 3}},
    {0xCC, {"ldd", nullptr, kImmediate16, 3}},
    {0xCD, invalid(3)},
    {0xD3, {"addd", nullptr, kDirect, 2}},
    {0xDC, {"ldd", nullptr, kDirect, 2}},
    {0xDD, {"std", nullptr, kDirect, 2}},
    {0xE3, {"addd", nullptr, kIndexed, 2}},
    {0xEC, {"ldd", nullptr, kIndexed, 2}},
    {0xED, {"std", nullptr, kIndexed, 2}},
    {0xF3, {"addd", nullptr, kExtended, 3}},
    {0xFC, {"ldd", nullptr, kExtended, 3}},
    {0xFD, {"std", nullptr, kExtended, 3}},
});
// clang-format on

namespace {

// Computes a target only for the modes that name an address; inherent and immediate entries pass
// through unchanged.
Decoded withTarget(const Image& image, const Decoded& decoded) {
  switch (modeOf(decoded.entry)) {
    case kRelative:
      // Every kRelative entry gets the branch kind, including the 6801 brn, which lacks
      // kCodeOperand.
      return targeting(decoded, TargetKind::kBranch, shortBranchTarget(image, decoded));
    case kExtended:
    case kDirect:
      // Both widths resolve through operandAddress, and jumpOrData picks the kind from the entry
      // rather than from the mode.
      return targeting(decoded, jumpOrData(decoded.entry), operandAddress(image, decoded));
    case kIndexed:
      // Indexed jmp and jsr become index jumps with kNoTarget, since the destination depends on X
      // at run time; other indexed instructions get no target at all.
      return isCodeOperand(decoded.entry) ? targeting(decoded, TargetKind::kIndexJump, kNoTarget) : decoded;
    default:
      return decoded;
  }
}

}  // namespace

// Decoding is one table lookup followed by target extraction; the result is the form formatOperand
// expects.
Decoded decode(const Context& context, uint32_t address) {
  return withTarget(context.image, decodeOneByte(context, address));
}

// Renders one instruction's operand; the address parameter is unused for this family. The explicit
// empty second field in most cases means no comment.
OperandText formatOperand(const Context& context, uint32_t, const Decoded& decoded) {
  const Image& image = context.image;
  const uint32_t at = decoded.operandPosition;
  switch (modeOf(decoded.entry)) {
    case kRelative:
      // In assembler mode, a branch that shortBranchWraps reports as wrapping past the ends of the
      // address space goes through writtenAsBytes rather than being written as a plain branch.
      if (forAssembler(context) && shortBranchWraps(decoded, image))
        return writtenAsBytes({context.symbols.addressText(decoded.target)});
      return {context.symbols.addressText(decoded.target), {}};
    case kExtended:
      // Below $0100 the assembler would pick the shorter direct form; ".w" keeps it extended.
      if (forAssembler(context) && decoded.target < 0x100)
        return {context.symbols.addressText(decoded.target), {}, std::string(decoded.entry.mnemonic) + ".w"};
      // Listings, and extended targets of $0100 and up, keep the plain mnemonic; in assembler
      // mode, B6 00 42 takes the branch above and becomes "ldaa.w" with the address text of $0042.
      return {context.symbols.addressText(decoded.target), {}};
    case kDirect:
      // Direct operands are always below $0100 and need no width marker.
      return {context.symbols.addressText(decoded.target), {}};
    case kIndexed:
      // The indexed offset is printed as the raw unsigned byte, not a symbol, because no target
      // was resolved: A6 10 gives "$10,x". jmp and jsr also get the comment "index jump".
      return {formatText("$%02X,x", image.byteAt(at)), isCodeOperand(decoded.entry) ? "index jump" : ""};
    case kImmediate8:
      // Immediates are printed in hex with two digits for 8-bit values.
      return {formatText("#$%02X", image.byteAt(at)), {}};
    case kImmediate16:
      // 16-bit immediates are read high byte first with four digits: CE 12 34 gives "#$1234".
      return {formatText("#$%04X", image.wordAt(at, ByteOrder::HighFirst)), {}};
    default:
      // Inherent and any other modes have no operand text.
      return {};
  }
}

}  // namespace family6800

}  // namespace opsift
