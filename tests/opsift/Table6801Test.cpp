// The 6801 table checked against an independent disassembler: Debian's m68hc11-objdump
// (the 68HC11 is a superset of the 6801) decodes every valid 6801 opcode the same way.

#include "Disassemblers.h"

namespace opsift::testing {
namespace {

// objdump lines: "    8000:\tbb bb       \tmnemonic\toperand".
std::map<uint32_t, Instruction> parseObjdump(const std::string& text) {
  static const std::regex line(R"(^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(\S+)(?:\t(.*))?$)");
  std::map<uint32_t, Instruction> items;
  std::istringstream lines(text);
  for (std::string row; std::getline(lines, row);) {
    std::smatch match;
    if (!std::regex_match(row, match, line)) continue;
    Instruction item;
    std::istringstream bytes(match[2].str());
    for (std::string byte; bytes >> byte;) item.bytes.push_back(std::stoi(byte, nullptr, 16));
    item.mnemonic = match[3].str();
    std::string operand = std::regex_replace(match[4].str(), std::regex(R"(\*|(0x)+(?=0x))"), "");
    item.operand = decimalNumbers(operand);
    items[static_cast<uint32_t>(std::stoul(match[1].str(), nullptr, 16))] = item;
  }
  return items;
}

TEST(Table6801, AgreesWithObjdumpOnEveryValidOpcode) {
  // Branch targets land on slot starts (2 + $5A is a multiple of 4), data operands outside.
  const SlotImage image = slotsOf(family6800::table6801, {}, {0x5A, 0x3C}, 4, 0x01);
  EXPECT_EQ(image.instructions.size(), 256u - 36u);
  TempDirectory folder;
  folder.write("slots.bin", image.bytes);
  const ProgramRun theirs = runProgram(
      M68HC11_OBJDUMP, {"-D", "-b", "binary", "-m", "m68hc11", "--adjust-vma=0x8000", "slots.bin"}, folder.path());
  ASSERT_EQ(theirs.status, 0) << theirs.err;
  expectSameDecoding(image, "6801", 0x8000, 4, parseObjdump(theirs.out));
}

}  // namespace
}  // namespace opsift::testing
