// The 6801 table checked against an independent disassembler: Debian's m68hc11-objdump
// (the 68HC11 is a superset of the 6801) decodes every valid 6801 opcode the same way.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "Cpu.h"
#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

struct Instruction {
  std::vector<int> bytes;
  std::string mnemonic;
  std::string operand;  // every number as decimal, so both spellings compare
};

constexpr uint32_t kBase = 0x8000;
constexpr int kSlot = 4;

std::string decimalNumbers(const std::string& text, const std::regex& number, int base) {
  std::string result;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) {
    result.append(last, (*it)[0].first);
    result += std::to_string(std::stoul((*it)[1].str(), nullptr, base));
    last = (*it)[0].second;
  }
  return result + std::string(last, text.cend());
}

// Listing item lines: "ADDR : BB BB \t\t\"cc\"\t\tmnemonic\toperand".
std::map<uint32_t, Instruction> parseListing(const std::string& listing) {
  static const std::regex ours(R"([LX]([0-9A-F]{4})|\$([0-9A-F]+))");
  std::map<uint32_t, Instruction> items;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 8 || line.compare(4, 3, " : ") != 0) continue;
    Instruction item;
    size_t at = 7;
    while (line[at] != '\t') {
      item.bytes.push_back(std::stoi(line.substr(at, 2), nullptr, 16));
      at += 3;
    }
    at = line.find('"', at) + item.bytes.size() + 2;  // past the character column
    std::istringstream text(line.substr(at));
    std::getline(text >> std::ws, item.mnemonic, '\t');
    std::getline(text, item.operand, '\t');  // the comment after it is ours alone
    std::string operand;
    std::smatch match;
    std::string rest = item.operand;
    while (std::regex_search(rest, match, ours)) {
      operand += match.prefix().str() + std::to_string(std::stoul(match[1].matched ? match[1] : match[2], nullptr, 16));
      rest = match.suffix().str();
    }
    item.operand = operand + rest;
    items[static_cast<uint32_t>(std::stoul(line.substr(0, 4), nullptr, 16))] = item;
  }
  return items;
}

// objdump lines: "    8000:\tbb bb       \tmnemonic\toperand".
std::map<uint32_t, Instruction> parseObjdump(const std::string& text) {
  static const std::regex line(R"(^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(\S+)(?:\t(.*))?$)");
  static const std::regex number(R"((?:0x)+([0-9a-f]+))");
  std::map<uint32_t, Instruction> items;
  std::istringstream lines(text);
  for (std::string row; std::getline(lines, row);) {
    std::smatch match;
    if (!std::regex_match(row, match, line)) continue;
    Instruction item;
    std::istringstream bytes(match[2].str());
    for (std::string byte; bytes >> byte;) item.bytes.push_back(std::stoi(byte, nullptr, 16));
    item.mnemonic = match[3].str();
    std::string operand = match[4].str();
    operand.erase(std::remove(operand.begin(), operand.end(), '*'), operand.end());
    item.operand = decimalNumbers(operand, number, 16);
    items[static_cast<uint32_t>(std::stoul(match[1].str(), nullptr, 16))] = item;
  }
  return items;
}

TEST(Table6801, AgreesWithObjdumpOnEveryValidOpcode) {
  TempDirectory folder;
  // Every valid opcode in its own slot, with its operand bytes and nops after it. Branch
  // targets land on slot starts, data operands outside the image.
  std::vector<std::uint8_t> image;
  std::vector<int> opcodes;
  for (int opcode = 0; opcode < 256; ++opcode) {
    const OpcodeEntry& entry = family6800::table6801[static_cast<size_t>(opcode)];
    if (!isValid(entry)) continue;
    const size_t length = entry.length;
    opcodes.push_back(opcode);
    const std::uint8_t slot[kSlot] = {static_cast<std::uint8_t>(opcode), 0x5A, 0x3C, 0x01};
    for (size_t i = 0; i < kSlot; ++i) image.push_back(i < length ? slot[i] : 0x01);
  }
  EXPECT_EQ(opcodes.size(), 256u - 36u);
  folder.write("all.bin", image);
  const RunResult ours = runOpsift(folder, {"-c6801", "-o0x8000", "all.bin"});
  ASSERT_EQ(ours.status, 0) << ours.err;
  const RunResult theirs = runProgram(
      M68HC11_OBJDUMP, {"-D", "-b", "binary", "-m", "m68hc11", "--adjust-vma=0x8000", "all.bin"},
      folder.path().string());
  ASSERT_EQ(theirs.status, 0) << theirs.err;
  const auto listing = parseListing(readFile(folder.file("all.lst")));
  const auto reference = parseObjdump(theirs.out);
  for (size_t i = 0; i < opcodes.size(); ++i) {
    const uint32_t address = kBase + static_cast<uint32_t>(i * kSlot);
    SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << opcodes[i]);
    ASSERT_TRUE(listing.count(address) && reference.count(address));
    EXPECT_EQ(listing.at(address).bytes, reference.at(address).bytes);
    EXPECT_EQ(listing.at(address).mnemonic, reference.at(address).mnemonic);
    EXPECT_EQ(listing.at(address).operand, reference.at(address).operand);
  }
}

}  // namespace
}  // namespace opsift::testing
