/*
 * Decodes and formats MCS-48 machine code one opcode at a time. table8048 gives, for each opcode,
 * the mnemonic, operand template, mode with flags, and length. decode takes the Decoded from
 * decodeOneByte and, for in-page and long jumps only, attaches a branch target computed by
 * jumpTarget. formatOperand later turns the same Decoded into operand text by switching on the
 * entry's mode: a fixed template, an immediate byte written into the template, or the target
 * address rendered through the context's symbols. The table and this mode enum must stay in step,
 * because both functions dispatch only on the four modes declared here.
 */
#include "Context.h"
#include "Cpu.h"
#include "Numbers.h"

// Intel MCS-48 (8048 family): one-byte opcodes, jumps within the current page or, for jmp
// and call, anywhere in 2 KiB with the high address bits in the opcode.

namespace opsift {

namespace family8048 {

namespace {

// Addressing modes held in the table's third field. Entries OR flags such as kEndsThread and
// kCodeOperand onto them, so this file compares modes only through modeOf and never reads the raw
// field.
enum Mode : uint16_t {
  kInherent = 1,
  kImmediate = 6,
  // Branch whose single operand byte replaces the low eight bits of the address, staying within
  // one 256-byte page.
  kInPage = 48,
  // Jump or call whose top three target bits come from bits 5 to 7 of the opcode, giving an 11-bit
  // target.
  kLongJump = 49,
};

// Only reached for kInPage or kLongJump entries, so any mode other than kInPage is handled as a
// long jump.
uint32_t jumpTarget(const Image& image, uint32_t address, const Decoded& decoded) {
  const uint32_t operand = image.byteAt(decoded.operandPosition);
  // The page comes from address + 1, the operand's own position. A branch whose opcode sits at
  // 0x1FF with operand 0x34 therefore lands at 0x234 in the next page, not at 0x134.
  if (modeOf(decoded.entry) == kInPage) return ((address + 1) & 0xFF00) | operand;
  // Opcode A4 with operand 12 gives 0xA4 >> 5 = 5 and a target of 0x512. The largest high part,
  // from E4 or F4, is 7, so a long target never exceeds 0x7FF.
  return operand | (static_cast<uint32_t>(image.byteAt(address) >> 5) << 8);
}

// A null template means there is no fixed operand text. Mapping it to an empty string avoids
// building a std::string from a null pointer, which is undefined behaviour.
std::string templateText(const OpcodeEntry& entry) {
  return entry.operandTemplate != nullptr ? entry.operandTemplate : "";
}

}  // namespace

// Indexed directly by opcode, so the 256 entries must stay in numeric order. Unconditional jmp,
// ret, retr and jmpp carry kEndsThread; call and the conditional jumps do not. The djnz templates
// end in a comma because formatOperand appends the target address straight after the template.
// Undefined opcodes use invalid(1).
const OpcodeTable table8048 = {{
    /* 00 */ {"nop", nullptr, kInherent, 1},
    /* 01 */ invalid(1),
    /* 02 */ {"outl", "bus,a", kInherent, 1},
    /* 03 */ {"add", "a,%s", kImmediate, 2},
    /* 04 */ {"jmp", nullptr, kLongJump | kEndsThread | kCodeOperand, 2},
    /* 05 */ {"en", "i", kInherent, 1},
    /* 06 */ invalid(1),
    /* 07 */ {"dec", "a", kInherent, 1},
    /* 08 */ {"ins", "a,bus", kInherent, 1},
    /* 09 */ {"in", "a,p1", kInherent, 1},
    /* 0A */ {"in", "a,p2", kInherent, 1},
    /* 0B */ invalid(1),
    /* 0C */ {"movd", "a,p4", kInherent, 1},
    /* 0D */ {"movd", "a,p5", kInherent, 1},
    /* 0E */ {"movd", "a,p6", kInherent, 1},
    /* 0F */ {"movd", "a,p7", kInherent, 1},
    /* 10 */ {"inc", "@r0", kInherent, 1},
    /* 11 */ {"inc", "@r1", kInherent, 1},
    /* 12 */ {"jb0", nullptr, kInPage | kCodeOperand, 2},
    /* 13 */ {"addc", "a,%s", kImmediate, 2},
    /* 14 */ {"call", nullptr, kLongJump | kCodeOperand, 2},
    /* 15 */ {"dis", "i", kInherent, 1},
    /* 16 */ {"jtf", nullptr, kInPage | kCodeOperand, 2},
    /* 17 */ {"inc", "a", kInherent, 1},
    /* 18 */ {"inc", "r0", kInherent, 1},
    /* 19 */ {"inc", "r1", kInherent, 1},
    /* 1A */ {"inc", "r2", kInherent, 1},
    /* 1B */ {"inc", "r3", kInherent, 1},
    /* 1C */ {"inc", "r4", kInherent, 1},
    /* 1D */ {"inc", "r5", kInherent, 1},
    /* 1E */ {"inc", "r6", kInherent, 1},
    /* 1F */ {"inc", "r7", kInherent, 1},
    /* 20 */ {"xch", "a,@r0", kInherent, 1},
    /* 21 */ {"xch", "a,@r1", kInherent, 1},
    /* 22 */ invalid(1),
    /* 23 */ {"mov", "a,%s", kImmediate, 2},
    /* 24 */ {"jmp", nullptr, kLongJump | kEndsThread | kCodeOperand, 2},
    /* 25 */ {"en", "tcnti", kInherent, 1},
    /* 26 */ {"jnt0", nullptr, kInPage | kCodeOperand, 2},
    /* 27 */ {"clr", "a", kInherent, 1},
    /* 28 */ {"xch", "a,r0", kInherent, 1},
    /* 29 */ {"xch", "a,r1", kInherent, 1},
    /* 2A */ {"xch", "a,r2", kInherent, 1},
    /* 2B */ {"xch", "a,r3", kInherent, 1},
    /* 2C */ {"xch", "a,r4", kInherent, 1},
    /* 2D */ {"xch", "a,r5", kInherent, 1},
    /* 2E */ {"xch", "a,r6", kInherent, 1},
    /* 2F */ {"xch", "a,r7", kInherent, 1},
    /* 30 */ {"xchd", "a,@r0", kInherent, 1},
    /* 31 */ {"xchd", "a,@r1", kInherent, 1},
    /* 32 */ {"jb1", nullptr, kInPage | kCodeOperand, 2},
    /* 33 */ invalid(1),
    /* 34 */ {"call", nullptr, kLongJump | kCodeOperand, 2},
    /* 35 */ {"dis", "tcnti", kInherent, 1},
    /* 36 */ {"jt0", nullptr, kInPage | kCodeOperand, 2},
    /* 37 */ {"cpl", "a", kInherent, 1},
    /* 38 */ invalid(1),
    /* 39 */ {"outl", "p1,a", kInherent, 1},
    /* 3A */ {"outl", "p2,a", kInherent, 1},
    /* 3B */ invalid(1),
    /* 3C */ {"movd", "p4,a", kInherent, 1},
    /* 3D */ {"movd", "p5,a", kInherent, 1},
    /* 3E */ {"movd", "p6,a", kInherent, 1},
    /* 3F */ {"movd", "p7,a", kInherent, 1},
    /* 40 */ {"orl", "a,@r0", kInherent, 1},
    /* 41 */ {"orl", "a,@r1", kInherent, 1},
    /* 42 */ {"mov", "a,t", kInherent, 1},
    /* 43 */ {"orl", "a,%s", kImmediate, 2},
    /* 44 */ {"jmp", nullptr, kLongJump | kEndsThread | kCodeOperand, 2},
    /* 45 */ {"strt", "cnt", kInherent, 1},
    /* 46 */ {"jnt1", nullptr, kInPage | kCodeOperand, 2},
    /* 47 */ {"swap", "a", kInherent, 1},
    /* 48 */ {"orl", "a,r0", kInherent, 1},
    /* 49 */ {"orl", "a,r1", kInherent, 1},
    /* 4A */ {"orl", "a,r2", kInherent, 1},
    /* 4B */ {"orl", "a,r3", kInherent, 1},
    /* 4C */ {"orl", "a,r4", kInherent, 1},
    /* 4D */ {"orl", "a,r5", kInherent, 1},
    /* 4E */ {"orl", "a,r6", kInherent, 1},
    /* 4F */ {"orl", "a,r7", kInherent, 1},
    /* 50 */ {"anl", "a,@r0", kInherent, 1},
    /* 51 */ {"anl", "a,@r1", kInherent, 1},
    /* 52 */ {"jb2", nullptr, kInPage | kCodeOperand, 2},
    /* 53 */ {"anl", "a,%s", kImmediate, 2},
    /* 54 */ {"call", nullptr, kLongJump | kCodeOperand, 2},
    /* 55 */ {"strt", "t", kInherent, 1},
    /* 56 */ {"jt1", nullptr, kInPage | kCodeOperand, 2},
    /* 57 */ {"da", "a", kInherent, 1},
    /* 58 */ {"anl", "a,r0", kInherent, 1},
    /* 59 */ {"anl", "a,r1", kInherent, 1},
    /* 5A */ {"anl", "a,r2", kInherent, 1},
    /* 5B */ {"anl", "a,r3", kInherent, 1},
    /* 5C */ {"anl", "a,r4", kInherent, 1},
    /* 5D */ {"anl", "a,r5", kInherent, 1},
    /* 5E */ {"anl", "a,r6", kInherent, 1},
    /* 5F */ {"anl", "a,r7", kInherent, 1},
    /* 60 */ {"add", "a,@r0", kInherent, 1},
    /* 61 */ {"add", "a,@r1", kInherent, 1},
    /* 62 */ {"mov", "t,a", kInherent, 1},
    /* 63 */ invalid(1),
    /* 64 */ {"jmp", nullptr, kLongJump | kEndsThread | kCodeOperand, 2},
    /* 65 */ {"stop", "tcnt", kInherent, 1},
    /* 66 */ invalid(1),
    /* 67 */ {"rrc", "a", kInherent, 1},
    /* 68 */ {"add", "a,r0", kInherent, 1},
    /* 69 */ {"add", "a,r1", kInherent, 1},
    /* 6A */ {"add", "a,r2", kInherent, 1},
    /* 6B */ {"add", "a,r3", kInherent, 1},
    /* 6C */ {"add", "a,r4", kInherent, 1},
    /* 6D */ {"add", "a,r5", kInherent, 1},
    /* 6E */ {"add", "a,r6", kInherent, 1},
    /* 6F */ {"add", "a,r7", kInherent, 1},
    /* 70 */ {"addc", "a,@r0", kInherent, 1},
    /* 71 */ {"addc", "a,@r1", kInherent, 1},
    /* 72 */ {"jb3", nullptr, kInPage | kCodeOperand, 2},
    /* 73 */ invalid(1),
    /* 74 */ {"call", nullptr, kLongJump | kCodeOperand, 2},
    /* 75 */ {"ent0", "clk", kInherent, 1},
    /* 76 */ {"jf1", nullptr, kInPage | kCodeOperand, 2},
    /* 77 */ {"rr", "a", kInherent, 1},
    /* 78 */ {"addc", "a,r0", kInherent, 1},
    /* 79 */ {"addc", "a,r1", kInherent, 1},
    /* 7A */ {"addc", "a,r2", kInherent, 1},
    /* 7B */ {"addc", "a,r3", kInherent, 1},
    /* 7C */ {"addc", "a,r4", kInherent, 1},
    /* 7D */ {"addc", "a,r5", kInherent, 1},
    /* 7E */ {"addc", "a,r6", kInherent, 1},
    /* 7F */ {"addc", "a,r7", kInherent, 1},
    /* 80 */ {"movx", "a,@r0", kInherent, 1},
    /* 81 */ {"movx", "a,@r1", kInherent, 1},
    /* 82 */ invalid(1),
    /* 83 */ {"ret", nullptr, kInherent | kEndsThread, 1},
    /* 84 */ {"jmp", nullptr, kLongJump | kEndsThread | kCodeOperand, 2},
    /* 85 */ {"clr", "f0", kInherent, 1},
    /* 86 */ {"jni", nullptr, kInPage | kCodeOperand, 2},
    /* 87 */ invalid(1),
    /* 88 */ {"orl", "bus,%s", kImmediate, 2},
    /* 89 */ {"orl", "p1,%s", kImmediate, 2},
    /* 8A */ {"orl", "p2,%s", kImmediate, 2},
    /* 8B */ invalid(1),
    /* 8C */ {"orld", "p4,a", kInherent, 1},
    /* 8D */ {"orld", "p5,a", kInherent, 1},
    /* 8E */ {"orld", "p6,a", kInherent, 1},
    /* 8F */ {"orld", "p7,a", kInherent, 1},
    /* 90 */ {"movx", "@r0,a", kInherent, 1},
    /* 91 */ {"movx", "@r1,a", kInherent, 1},
    /* 92 */ {"jb4", nullptr, kInPage | kCodeOperand, 2},
    /* 93 */ {"retr", nullptr, kInherent | kEndsThread, 1},
    /* 94 */ {"call", nullptr, kLongJump | kCodeOperand, 2},
    /* 95 */ {"cpl", "f0", kInherent, 1},
    /* 96 */ {"jnz", nullptr, kInPage | kCodeOperand, 2},
    /* 97 */ {"clr", "c", kInherent, 1},
    /* 98 */ {"anl", "bus,%s", kImmediate, 2},
    /* 99 */ {"anl", "p1,%s", kImmediate, 2},
    /* 9A */ {"anl", "p2,%s", kImmediate, 2},
    /* 9B */ invalid(1),
    /* 9C */ {"anld", "p4,a", kInherent, 1},
    /* 9D */ {"anld", "p5,a", kInherent, 1},
    /* 9E */ {"anld", "p6,a", kInherent, 1},
    /* 9F */ {"anld", "p7,a", kInherent, 1},
    /* A0 */ {"mov", "@r0,a", kInherent, 1},
    /* A1 */ {"mov", "@r1,a", kInherent, 1},
    /* A2 */ invalid(1),
    /* A3 */ {"movp", "a,@a", kInherent, 1},
    /* A4 */ {"jmp", nullptr, kLongJump | kEndsThread | kCodeOperand, 2},
    /* A5 */ {"clr", "f1", kInherent, 1},
    /* A6 */ invalid(1),
    /* A7 */ {"cpl", "c", kInherent, 1},
    /* A8 */ {"mov", "r0,a", kInherent, 1},
    /* A9 */ {"mov", "r1,a", kInherent, 1},
    /* AA */ {"mov", "r2,a", kInherent, 1},
    /* AB */ {"mov", "r3,a", kInherent, 1},
    /* AC */ {"mov", "r4,a", kInherent, 1},
    /* AD */ {"mov", "r5,a", kInherent, 1},
    /* AE */ {"mov", "r6,a", kInherent, 1},
    /* AF */ {"mov", "r7,a", kInherent, 1},
    /* B0 */ {"mov", "@r0,%s", kImmediate, 2},
    /* B1 */ {"mov", "@r1,%s", kImmediate, 2},
    /* B2 */ {"jb5", nullptr, kInPage | kCodeOperand, 2},
    /* B3 */ {"jmpp", "@a", kInherent | kEndsThread | kCodeOperand, 1},
    /* B4 */ {"call", nullptr, kLongJump | kCodeOperand, 2},
    /* B5 */ {"cpl", "f1", kInherent, 1},
    /* B6 */ {"jf0", nullptr, kInPage | kCodeOperand, 2},
    /* B7 */ invalid(1),
    /* B8 */ {"mov", "r0,%s", kImmediate, 2},
    /* B9 */ {"mov", "r1,%s", kImmediate, 2},
    /* BA */ {"mov", "r2,%s", kImmediate, 2},
    /* BB */ {"mov", "r3,%s", kImmediate, 2},
    /* BC */ {"mov", "r4,%s", kImmediate, 2},
    /* BD */ {"mov", "r5,%s", kImmediate, 2},
    /* BE */ {"mov", "r6,%s", kImmediate, 2},
    /* BF */ {"mov", "r7,%s", kImmediate, 2},
    /* C0 */ invalid(1),
    /* C1 */ invalid(1),
    /* C2 */ invalid(1),
    /* C3 */ invalid(1),
    /* C4 */ {"jmp", nullptr, kLongJump | kEndsThread | kCodeOperand, 2},
    /* C5 */ {"sel", "rb0", kInherent, 1},
    /* C6 */ {"jz", nullptr, kInPage | kCodeOperand, 2},
    /* C7 */ {"mov", "a,psw", kInherent, 1},
    /* C8 */ {"dec", "r0", kInherent, 1},
    /* C9 */ {"dec", "r1", kInherent, 1},
    /* CA */ {"dec", "r2", kInherent, 1},
    /* CB */ {"dec", "r3", kInherent, 1},
    /* CC */ {"dec", "r4", kInherent, 1},
    /* CD */ {"dec", "r5", kInherent, 1},
    /* CE */ {"dec", "r6", kInherent, 1},
    /* CF */ {"dec", "r7", kInherent, 1},
    /* D0 */ {"xrl", "a,@r0", kInherent, 1},
    /* D1 */ {"xrl", "a,@r1", kInherent, 1},
    /* D2 */ {"jb6", nullptr, kInPage | kCodeOperand, 2},
    /* D3 */ {"xrl", "a,%s", kImmediate, 2},
    /* D4 */ {"call", nullptr, kLongJump | kCodeOperand, 2},
    /* D5 */ {"sel", "rb1", kInherent, 1},
    /* D6 */ invalid(1),
    /* D7 */ {"mov", "psw,a", kInherent, 1},
    /* D8 */ {"xrl", "a,r0", kInherent, 1},
    /* D9 */ {"xrl", "a,r1", kInherent, 1},
    /* DA */ {"xrl", "a,r2", kInherent, 1},
    /* DB */ {"xrl", "a,r3", kInherent, 1},
    /* DC */ {"xrl", "a,r4", kInherent, 1},
    /* DD */ {"xrl", "a,r5", kInherent, 1},
    /* DE */ {"xrl", "a,r6", kInherent, 1},
    /* DF */ {"xrl", "a,r7", kInherent, 1},
    /* E0 */ invalid(1),
    /* E1 */ invalid(1),
    /* E2 */ invalid(1),
    /* E3 */ {"movp3", "a,@a", kInherent, 1},
    /* E4 */ {"jmp", nullptr, kLongJump | kEndsThread | kCodeOperand, 2},
    /* E5 */ {"sel", "mb0", kInherent, 1},
    /* E6 */ {"jnc", nullptr, kInPage | kCodeOperand, 2},
    /* E7 */ {"rl", "a", kInherent, 1},
    /* E8 */ {"djnz", "r0,", kInPage | kCodeOperand, 2},
    /* E9 */ {"djnz", "r1,", kInPage | kCodeOperand, 2},
    /* EA */ {"djnz", "r2,", kInPage | kCodeOperand, 2},
    /* EB */ {"djnz", "r3,", kInPage | kCodeOperand, 2},
    /* EC */ {"djnz", "r4,", kInPage | kCodeOperand, 2},
    /* ED */ {"djnz", "r5,", kInPage | kCodeOperand, 2},
    /* EE */ {"djnz", "r6,", kInPage | kCodeOperand, 2},
    /* EF */ {"djnz", "r7,", kInPage | kCodeOperand, 2},
    /* F0 */ {"mov", "a,@r0", kInherent, 1},
    /* F1 */ {"mov", "a,@r1", kInherent, 1},
    /* F2 */ {"jb7", nullptr, kInPage | kCodeOperand, 2},
    /* F3 */ invalid(1),
    /* F4 */ {"call", nullptr, kLongJump | kCodeOperand, 2},
    /* F5 */ {"sel", "mb1", kInherent, 1},
    /* F6 */ {"jc", nullptr, kInPage | kCodeOperand, 2},
    /* F7 */ {"rlc", "a", kInherent, 1},
    /* F8 */ {"mov", "a,r0", kInherent, 1},
    /* F9 */ {"mov", "a,r1", kInherent, 1},
    /* FA */ {"mov", "a,r2", kInherent, 1},
    /* FB */ {"mov", "a,r3", kInherent, 1},
    /* FC */ {"mov", "a,r4", kInherent, 1},
    /* FD */ {"mov", "a,r5", kInherent, 1},
    /* FE */ {"mov", "a,r6", kInherent, 1},
    /* FF */ {"mov", "a,r7", kInherent, 1},
}};

namespace {

// Every Decoded whose mode is neither in-page nor long jump passes through unchanged. That
// includes jmpp, which is kInherent even though it is flagged as a code operand, so it gets no
// target. Calls are tagged kBranch just like jumps.
Decoded withTarget(const Image& image, uint32_t address, const Decoded& decoded) {
  const int mode = modeOf(decoded.entry);
  if (mode != kInPage && mode != kLongJump) return decoded;
  return targeting(decoded, TargetKind::kBranch, jumpTarget(image, address, decoded));
}

}  // namespace

// Decodes the single instruction at address, returning the Decoded from decodeOneByte with a
// branch target added for the two jump modes.
Decoded decode(const Context& context, uint32_t address) {
  return withTarget(context.image, address, decodeOneByte(context, address));
}

// The unnamed address parameter is not used here, because targets are already resolved in decode.
// The first part of the returned OperandText is the operand text and the second, where given, is a
// note.
OperandText formatOperand(const Context& context, uint32_t, const Decoded& decoded) {
  const Image& image = context.image;
  const OpcodeEntry& entry = decoded.entry;
  switch (modeOf(entry)) {
    case kInherent:
      // jmpp is the only kInherent entry flagged kCodeOperand, so only it gets the "indirect jump"
      // note. Other entries return their template, which may be empty (for example nop), together
      // with an empty note.
      return {templateText(entry), isCodeOperand(entry) ? "indirect jump" : ""};
    case kImmediate: {
      std::string text = templateText(entry);
      // Every kImmediate template in the table contains %s, and this replace depends on that.
      // Opcode 23 with operand 5A turns a,%s into a,#$5A.
      return {text.replace(text.find("%s"), 2, formatText("#$%02X", image.byteAt(decoded.operandPosition)))};
    }
    case kInPage:
    case kLongJump:
      // The template is empty except for djnz, whose "rN," prefix gives for example "r3," followed
      // by the address. decoded.target was set by decode and is rendered through the context's
      // symbols.
      return {templateText(entry) + context.symbols.addressText(decoded.target)};
    // Any other mode produces empty operand text.
    default:
      return {};
  }
}

}  // namespace family8048

}  // namespace opsift
