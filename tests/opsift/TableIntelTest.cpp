// The 8080, 8085, 8048 and Z80 tables checked against Debian's disassemblers: dz80 for the 8080
// and 8085, d48 for the 8048, z80dasm for every Z80 table (main, CB, ED, IX, IY and the IX/IY bit forms).

#include <filesystem>

#include "Disassemblers.h"

namespace opsift::testing {
namespace {

// dz80 -d: "\tmnemonic\toperand\t\t; ADDR  bb bb\t\tchars".
std::map<uint32_t, Instruction> parseDz80(const std::string& text) {
  static const std::regex line(R"(^\t([a-z]+)(?:\t([^;\t]*?))?\s*; ([0-9a-f]{4})  ((?:[0-9a-f]{2} ?)+)\s.*$)");
  std::map<uint32_t, Instruction> items;
  std::istringstream lines(text);
  for (std::string row; std::getline(lines, row);) {
    std::smatch match;
    if (!std::regex_match(row, match, line)) continue;
    Instruction item;
    std::istringstream bytes(match[4].str());
    for (std::string byte; bytes >> byte;) item.bytes.push_back(std::stoi(byte, nullptr, 16));
    item.mnemonic = match[1].str();
    static const std::regex label(R"(\bX([0-9a-f]{4})\b)");  // dz80 names addresses Xhhhh
    item.operand = decimalNumbers(std::regex_replace(match[2].str(), label, "$$$1"));
    items[static_cast<uint32_t>(std::stoul(match[3].str(), nullptr, 16))] = item;
  }
  return items;
}

void checkAgainstDz80(const OpcodeTable& table, const std::string& cpu, size_t expectedCount) {
  // Padded with stc, and an stc first: dz80 passes over zero bytes at the start and in runs.
  SlotImage image;
  addSlot(image, {0x37}, 4, 0x37);
  const SlotImage all = slotsOf(table, {}, {0x5A, 0x3C}, 4, 0x37);
  EXPECT_EQ(all.instructions.size(), expectedCount);
  for (const auto& instruction : all.instructions) addSlot(image, instruction, 4, 0x37);
  TempDirectory folder;
  folder.write("slots.bin", image.bytes);
  const ProgramRun theirs = runProgram(DZ80, {"-d", "-" + cpu.substr(2), "slots.bin"}, folder.path());
  ASSERT_EQ(theirs.status, 0) << theirs.err;
  expectSameDecoding(image, cpu, 0, 4, parseDz80(readFile(folder.file("slots.d" + cpu.substr(2)))));
}

TEST(Table8080, AgreesWithDz80OnEveryValidOpcode) { checkAgainstDz80(family8080::table8080, "8080", 244); }

TEST(Table8085, AgreesWithDz80OnEveryValidOpcode) { checkAgainstDz80(family8080::table8085, "8085", 246); }

// d48 -d: "[label:]\tmnemonic\toperand\t\t; ADDR - bb bb\tchars".
std::map<uint32_t, Instruction> parseD48(const std::string& text) {
  static const std::regex line(
      R"(^(?:\w+:)?\t([a-z0-9]+)(?:\t([^;\t]*?))?\s*; ([0-9a-f]{4}) - ((?:[0-9a-f]{2} ?)+)\s.*$)");
  static const std::regex label(R"(\bX([0-9a-f]{4})\b)");
  std::map<uint32_t, Instruction> items;
  std::istringstream lines(text);
  for (std::string row; std::getline(lines, row);) {
    std::smatch match;
    if (!std::regex_match(row, match, line)) continue;
    Instruction item;
    std::istringstream bytes(match[4].str());
    for (std::string byte; bytes >> byte;) item.bytes.push_back(std::stoi(byte, nullptr, 16));
    item.mnemonic = match[1].str();
    item.operand = decimalNumbers(std::regex_replace(match[2].str(), label, "$$$1"));
    items[static_cast<uint32_t>(std::stoul(match[3].str(), nullptr, 16))] = item;
  }
  return items;
}

TEST(Table8048, AgreesWithD48OnEveryValidOpcode) {
  // Jump targets ($5C in their page) land on slot starts; padded with clr c, as d48 passes
  // over zero bytes at the start and in runs.
  SlotImage image;
  addSlot(image, {0x97}, 4, 0x97);
  const SlotImage all = slotsOf(family8048::table8048, {}, {0x5C}, 4, 0x97);
  EXPECT_EQ(all.instructions.size(), 256u - 26u);
  for (const auto& instruction : all.instructions) addSlot(image, instruction, 4, 0x97);
  TempDirectory folder;
  folder.write("slots.bin", image.bytes);
  const ProgramRun theirs = runProgram(D48, {"-d", "slots.bin"}, folder.path());
  ASSERT_EQ(theirs.status, 0) << theirs.err;
  expectSameDecoding(image, "8048", 0, 4, parseD48(readFile(folder.file("slots.d48"))));
}

// z80dasm -l -a -t: "\tmnemonic operand\t\t;ADDR\tbb bb \tchars"; its labels are lXXXXh.
std::map<uint32_t, Instruction> parseZ80dasm(const std::string& text) {
  static const std::regex line(R"(^\t([a-z]+)(?: ([^\t;]*))?\s*;([0-9a-f]{4})\t((?:[0-9a-f]{2} )+).*$)");
  static const std::regex label(R"(\bl([0-9a-f]{4})h\b)");
  std::map<uint32_t, Instruction> items;
  std::istringstream lines(text);
  for (std::string row; std::getline(lines, row);) {
    std::smatch match;
    if (!std::regex_match(row, match, line)) continue;
    Instruction item;
    std::istringstream bytes(match[4].str());
    for (std::string byte; bytes >> byte;) item.bytes.push_back(std::stoi(byte, nullptr, 16));
    item.mnemonic = match[1].str();
    item.operand = decimalNumbers(std::regex_replace(match[2].str(), label, "$$$1"));
    items[static_cast<uint32_t>(std::stoul(match[3].str(), nullptr, 16))] = item;
  }
  return items;
}

// z80dasm writes a displacement signed ("ix-2"), we write it unsigned ("ix+254").
std::string signedDisplacement(const Instruction& item) {
  static const std::regex negative(R"(([xy])-([0-9]+))");
  std::string operand = item.operand, result;
  std::smatch match;
  while (std::regex_search(operand, match, negative)) {
    result += match.prefix().str() + match[1].str() + "+" + std::to_string(256 - std::stoi(match[2].str()));
    operand = match.suffix().str();
  }
  return item.mnemonic + " " + result + operand;
}

TEST(TableZ80, AgreesWithZ80dasmOnEveryValidInstruction) {
  // Relative targets land on slot starts (2 + $5A is a multiple of 4); words lie outside.
  SlotImage image;
  const std::vector<std::uint8_t> operands{0x5A, 0x3C};
  for (const auto& [table, prefix] : std::vector<std::pair<const OpcodeTable*, std::vector<std::uint8_t>>>{
           {&familyZ80::tableMain, {}},
           {&familyZ80::tableCB, {0xCB}},
           {&familyZ80::tableED, {0xED}},
           {&familyZ80::tableIX, {0xDD}},
           {&familyZ80::tableIY, {0xFD}},
           {&familyZ80::tableIXBit, {0xDD, 0xCB, 0x05}},
           {&familyZ80::tableIYBit, {0xFD, 0xCB, 0xF0}}}) {
    const SlotImage part = slotsOf(*table, prefix, operands, 4, 0x00);
    for (const auto& instruction : part.instructions) {
      // ld (nn),hl and ld hl,(nn) in their ED forms: in Zilog's manual, refused by z80dasm.
      if (prefix == std::vector<std::uint8_t>{0xED} && (instruction[1] == 0x63 || instruction[1] == 0x6B)) continue;
      addSlot(image, instruction, 4, 0x00);
    }
  }
  EXPECT_EQ(image.instructions.size(), 252u + 248u + 56u + 39u + 39u + 31u + 31u);
  TempDirectory folder;
  folder.write("slots.bin", image.bytes);
  const ProgramRun theirs = runProgram(Z80DASM, {"-l", "-a", "-t", "-g", "0", "slots.bin"}, folder.path());
  ASSERT_EQ(theirs.status, 0) << theirs.err;
  expectSameDecoding(image, "Z80", 0, 4, parseZ80dasm(theirs.out), signedDisplacement);
}

}  // namespace
}  // namespace opsift::testing
