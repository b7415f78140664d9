// Random but valid Z80 code, from every table, disassembled with -a, assembles back with
// pasmo to the same bytes, the source fed to it as opsift writes it.

#include <gtest/gtest.h>

#include <random>

#include "Cpu.h"
#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

// Pairs an opcode table with the bytes that must come before any opcode drawn from it; an empty
// prefix means the opcode byte comes first.
struct Family {
  const OpcodeTable* table;
  std::vector<std::uint8_t> prefix;
};

// Returns the bytes of one instruction, drawing a family and an opcode again and again until it
// hits a valid, named table entry.
std::vector<std::uint8_t> randomInstruction(std::mt19937& random) {
  static const std::vector<Family> families{
      {&familyZ80::tableMain, {}},           {&familyZ80::tableCB, {0xCB}}, {&familyZ80::tableED, {0xED}},
      {&familyZ80::tableIX, {0xDD}},         {&familyZ80::tableIY, {0xFD}}, {&familyZ80::tableIXBit, {0xDD, 0xCB}},
      {&familyZ80::tableIYBit, {0xFD, 0xCB}}};
  for (;;) {
    const Family& family = families[random() % families.size()];
    const std::uint8_t opcode = static_cast<std::uint8_t>(random());
    const OpcodeEntry& entry = (*family.table)[opcode];
    if (!isValid(entry) || entry.mnemonic == std::string("???")) continue;
    std::vector<std::uint8_t> bytes = family.prefix;
    // A two-byte prefix gives a fixed four-byte form: the random displacement goes before the
    // opcode, and the entry's length is not used.
    if (bytes.size() == 2) {  // DD CB d op
      bytes.push_back(static_cast<std::uint8_t>(random()));
      bytes.push_back(opcode);
      return bytes;
    }
    // Operand bytes are random filler up to the entry's length; a length of 1 adds none.
    bytes.push_back(opcode);
    while (bytes.size() < entry.length) bytes.push_back(static_cast<std::uint8_t>(random()));
    return bytes;
  }
}

TEST(RoundTripZ80, RandomValidCodeAssemblesBack) {
  // A fixed seed makes every round's code, and so any failing round, the same on each run.
  std::mt19937 random(80);
  for (int round = 0; round < 4; ++round) {
    std::vector<std::uint8_t> code;
    for (int n = 0; n < 500; ++n) {
      const std::vector<std::uint8_t> instruction = randomInstruction(random);
      code.insert(code.end(), instruction.begin(), instruction.end());
    }
    TempDirectory folder;
    folder.write("code.bin", code);
    const ProgramRun run = runOpsift(folder, {"-a", "-cZ80", "-o0x8000", "code.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    // pasmo reads the code.asm that opsift wrote beside code.bin and must rebuild the 500
    // instructions byte for byte.
    const ProgramRun assembled = runProgram(PASMO, {"code.asm", "again.bin"}, folder.path());
    ASSERT_EQ(assembled.status, 0) << assembled.out << assembled.err;
    EXPECT_TRUE(readFile(folder.file("again.bin")) == readFile(folder.file("code.bin"))) << "round " << round;
  }
}

}  // namespace
}  // namespace opsift::testing
