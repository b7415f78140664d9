// The 6809 tables against Motorola's opcode map, written out here as the data sheet shows
// it (Debian has no 6809 disassembler to compare with), with the 6800 spellings of the A
// and B forms.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "Cpu.h"

namespace opsift::testing {
namespace {

// Rows by high digit; "-" invalid, "*" a page prefix. Lengths without postbyte extras.
const char* const kPage1[16] = {
    "neg - - com lsr - ror asr asl rol dec - inc tst jmp clr",
    "* * nop sync - - lbra lbsr - daa orcc - andcc sex exg tfr",
    "bra brn bhi bls bcc bcs bne beq bvc bvs bpl bmi bge blt bgt ble",
    "leax leay leas leau pshs puls pshu pulu - rts abx rti cwai mul - swi",
    "nega - - coma lsra - rora asra asla rola deca - inca tsta - clra",
    "negb - - comb lsrb - rorb asrb aslb rolb decb - incb tstb - clrb",
    "neg - - com lsr - ror asr asl rol dec - inc tst jmp clr",
    "neg - - com lsr - ror asr asl rol dec - inc tst jmp clr",
    "suba cmpa sbca subd anda bita ldaa - eora adca oraa adda cmpx bsr ldx -",
    "suba cmpa sbca subd anda bita ldaa staa eora adca oraa adda cmpx jsr ldx stx",
    "suba cmpa sbca subd anda bita ldaa staa eora adca oraa adda cmpx jsr ldx stx",
    "suba cmpa sbca subd anda bita ldaa staa eora adca oraa adda cmpx jsr ldx stx",
    "subb cmpb sbcb addd andb bitb ldab - eorb adcb orab addb ldd - ldu -",
    "subb cmpb sbcb addd andb bitb ldab stab eorb adcb orab addb ldd std ldu stu",
    "subb cmpb sbcb addd andb bitb ldab stab eorb adcb orab addb ldd std ldu stu",
    "subb cmpb sbcb addd andb bitb ldab stab eorb adcb orab addb ldd std ldu stu",
};
// Gives one digit per column for the expected length of each page-one opcode, in the same row
// order as kPage1. For opcode 0x8D, row 8 column 13, the digit is 2 and the name is bsr; column 7
// of that row is "-" with length 1.
const char* const kLengths1[16] = {
    "2112212222212222", "1111113311212122", "2222222222222222", "2222222211112111",
    "1111111111111111", "1111111111111111", "2112212222212222", "3113313333313333",
    "2223222122223231", "2222222222222222", "2222222222222222", "3333333333333333",
    "2223222122223131", "2222222222222222", "2222222222222222", "3333333333333333",
};

// An expected entry of pages 2 and 3, keyed by opcode; an opcode missing from a list is expected
// to be invalid.
struct Listed {
  int opcode;
  const char* mnemonic;
  int length;
};

// Pages 2 and 3: everything not listed is invalid with length 2.
const std::vector<Listed> kPage2 = {
    {0x21, "lbrn", 4}, {0x22, "lbhi", 4}, {0x23, "lbls", 4}, {0x24, "lbhs", 4}, {0x25, "lbcs", 4}, {0x26, "lbne", 4},
    {0x27, "lbeq", 4}, {0x28, "lbvc", 4}, {0x29, "lbvs", 4}, {0x2A, "lbpl", 4}, {0x2B, "lbmi", 4}, {0x2C, "lbge", 4},
    {0x2D, "lblt", 4}, {0x2E, "lbgt", 4}, {0x2F, "lble", 4}, {0x3F, "swi2", 2}, {0x83, "cmpd", 4}, {0x8C, "cmpy", 4},
    {0x8E, "ldy", 4},  {0x93, "cmpd", 3}, {0x9C, "cmpy", 3}, {0x9E, "ldy", 3},  {0x9F, "sty", 3},  {0xA3, "cmpd", 3},
    {0xAC, "cmpy", 3}, {0xAE, "ldy", 3},  {0xAF, "sty", 3},  {0xB3, "cmpd", 4}, {0xBC, "cmpy", 4}, {0xBE, "ldy", 4},
    {0xBF, "sty", 4},  {0xCE, "lds", 4},  {0xDE, "lds", 3},  {0xDF, "sts", 3},  {0xEE, "lds", 3},  {0xEF, "sts", 3},
    {0xFE, "lds", 4},  {0xFF, "sts", 4}};
const std::vector<Listed> kPage3 = {{0x3F, "swi3", 2}, {0x83, "cmpu", 4}, {0x8C, "cmps", 4},
                                    {0x93, "cmpu", 3}, {0x9C, "cmps", 3}, {0xA3, "cmpu", 3},
                                    {0xAC, "cmps", 3}, {0xB3, "cmpu", 4}, {0xBC, "cmps", 4}};

TEST(Table6809, PageOneFollowsTheOpcodeMap) {
  for (int row = 0; row < 16; ++row) {
    std::istringstream names(kPage1[row]);
    for (int column = 0; column < 16; ++column) {
      std::string name;
      // The name is read before the prefix check, so the stream stays in step with the columns.
      names >> name;
      const int opcode = row * 16 + column;
      const OpcodeEntry& entry = family6809::table6809[static_cast<size_t>(opcode)];
      SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << opcode);
      // Page prefix slots are skipped entirely: validity, name and length are not compared for
      // them.
      if (name == "*") continue;
      EXPECT_EQ(isValid(entry), name != "-");
      EXPECT_EQ(entry.mnemonic, name == "-" ? std::string("???") : name);
      // The length is the character's digit value, so '3' gives 3.
      EXPECT_EQ(entry.length, kLengths1[row][column] - '0');
    }
  }
}

void expectPage(const OpcodeTable& table, const std::vector<Listed>& listed) {
  std::map<int, Listed> byOpcode;
  // Indexing by opcode turns the list into a lookup; if an opcode were listed twice, its last
  // entry would be kept.
  for (const Listed& entry : listed) byOpcode[entry.opcode] = entry;
  for (int opcode = 0; opcode < 256; ++opcode) {
    const OpcodeEntry& entry = table[static_cast<size_t>(opcode)];
    SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << opcode);
    const auto found = byOpcode.find(opcode);
    EXPECT_EQ(isValid(entry), found != byOpcode.end());
    EXPECT_EQ(entry.mnemonic, found != byOpcode.end() ? std::string(found->second.mnemonic) : "???");
    EXPECT_EQ(entry.length, found != byOpcode.end() ? found->second.length : 2);
  }
}

TEST(Table6809, PagesTwoAndThreeFollowTheOpcodeMap) {
  expectPage(family6809::tablePage2, kPage2);
  expectPage(family6809::tablePage3, kPage3);
}

// Collects the mnemonics whose flags include the given bit, over page one and both prefix pages; a
// name flagged in several addressing modes, such as cmpd, counts once.
std::set<std::string> flagged(uint16_t flag) {
  std::set<std::string> names;
  for (const OpcodeTable* table : {&family6809::table6809, &family6809::tablePage2, &family6809::tablePage3})
    for (const OpcodeEntry& entry : *table)
      if (entry.flags & flag) names.insert(entry.mnemonic);
  return names;
}

TEST(Table6809, ThreadFlagsMarkJumpsAndReturns) {
  // Only unconditional transfers and returns end a thread; subroutine calls such as bsr, jsr and
  // lbsr do not.
  EXPECT_EQ(flagged(kEndsThread), (std::set<std::string>{"bra", "lbra", "jmp", "rts", "rti"}));
  // Every branch, jump and call carries a code operand except brn and lbrn, which are left out, so
  // a table that flags them fails.
  EXPECT_EQ(flagged(kCodeOperand),
            (std::set<std::string>{"bra",  "bhi",  "bls",  "bcc",  "bcs",  "bne",  "beq",  "bvc",  "bvs",
                                   "bpl",  "bmi",  "bge",  "blt",  "bgt",  "ble",  "bsr",  "lbra", "lbsr",
                                   "jmp",  "jsr",  "lbhi", "lbls", "lbhs", "lbcs", "lbne", "lbeq", "lbvc",
                                   "lbvs", "lbpl", "lbmi", "lbge", "lblt", "lbgt", "lble"}));
}

}  // namespace
}  // namespace opsift::testing
