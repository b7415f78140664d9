// The 6502 table checked against da65 (cc65's disassembler) on every documented opcode.

#include "Disassemblers.h"

namespace opsift::testing {
namespace {

// da65 with --comments 4: "LABEL:  mnemonic operand   ; ADDR BB BB   chars".
std::map<uint32_t, Instruction> parseDa65(const std::string& text) {
  static const std::regex line(R"(^(?:\w+:)?\s+([a-z]{3})\s*([^;]*?)\s*; ([0-9A-F]{4})((?: [0-9A-F]{2})+) .*$)");
  std::map<uint32_t, Instruction> items;
  std::istringstream lines(text);
  for (std::string row; std::getline(lines, row);) {
    std::smatch match;
    if (!std::regex_match(row, match, line)) continue;
    Instruction item;
    std::istringstream bytes(match[4].str());
    for (std::string byte; bytes >> byte;) item.bytes.push_back(std::stoi(byte, nullptr, 16));
    item.mnemonic = match[1].str();
    item.operand = decimalNumbers(match[2].str());
    items[static_cast<uint32_t>(std::stoul(match[3].str(), nullptr, 16))] = item;
  }
  return items;
}

TEST(Table6502, AgreesWithDa65OnEveryDocumentedOpcode) {
  // Relative targets land on slot starts; zero-page and absolute operands lie outside.
  const SlotImage image = slotsOf(family6502::table6502, {}, {0x5A, 0x3C}, 4, 0xEA);
  EXPECT_EQ(image.instructions.size(), 151u);
  TempDirectory folder;
  folder.write("slots.bin", image.bytes);
  const ProgramRun theirs =
      runProgram(DA65, {"--cpu", "6502", "--start-addr", "0x8000", "--comments", "4", "slots.bin"}, folder.path());
  ASSERT_EQ(theirs.status, 0) << theirs.err;
  expectSameDecoding(image, "6502", 0x8000, 4, parseDa65(theirs.out));
}

}  // namespace
}  // namespace opsift::testing
