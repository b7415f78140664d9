#pragma once
// Shared pieces of the checks against independent disassemblers: each valid instruction sits
// in its own slot, padded with no-operations; both listings are read into address -> item and
// compared with every number spelled in decimal.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Cpu.h"
#include "OpsiftRunner.h"

namespace opsift::testing {

struct Instruction {
  std::vector<int> bytes;
  std::string mnemonic;
  std::string operand;
};

// Every number (0x12, $12, 12h, 0012H, our L1234 and X1234 labels) as decimal.
inline std::string decimalNumbers(const std::string& text) {
  static const std::regex number(
      R"(\b0x([0-9a-fA-F]+)\b|\$([0-9a-fA-F]+)\b|\b([0-9][0-9a-fA-F]*)[hH]\b|\b[LX]([0-9A-F]{4})\b|\b([0-9]+)\b)");
  std::string result;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) {
    const std::smatch& match = *it;
    result.append(last, match[0].first);
    for (int group = 1; group <= 5; ++group)
      if (match[group].matched) result += std::to_string(std::stoul(match[group].str(), nullptr, group == 5 ? 10 : 16));
    last = match[0].second;
  }
  return result + std::string(last, text.cend());
}

// Our listing's item lines: "ADDR : BB BB \t\t\"cc\"\t\tmnemonic\toperand[\t;INFO: ...]".
inline std::map<uint32_t, Instruction> parseListing(const std::string& listing) {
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
    item.operand = decimalNumbers(item.operand);
    items[static_cast<uint32_t>(std::stoul(line.substr(0, 4), nullptr, 16))] = item;
  }
  return items;
}

// Every valid instruction of `table` (its opcode, then `operands`) in a slot of `slotSize`.
struct SlotImage {
  std::vector<std::uint8_t> bytes;
  std::vector<std::vector<std::uint8_t>> instructions;
};

inline void addSlot(SlotImage& image, const std::vector<std::uint8_t>& instruction, size_t slotSize, std::uint8_t pad) {
  image.instructions.push_back(instruction);
  for (size_t i = 0; i < slotSize; ++i) image.bytes.push_back(i < instruction.size() ? instruction[i] : pad);
}

inline SlotImage slotsOf(const OpcodeTable& table, const std::vector<std::uint8_t>& prefix,
                         const std::vector<std::uint8_t>& operands, size_t slotSize, std::uint8_t pad) {
  SlotImage image;
  for (int opcode = 0; opcode < 256; ++opcode) {
    const OpcodeEntry& entry = table[static_cast<size_t>(opcode)];
    if (!isValid(entry) || entry.mnemonic == std::string("???")) continue;
    std::vector<std::uint8_t> instruction = prefix;
    instruction.push_back(static_cast<std::uint8_t>(opcode));
    for (size_t i = 0; instruction.size() < entry.length; ++i) instruction.push_back(operands[i]);
    addSlot(image, instruction, slotSize, pad);
  }
  return image;
}

using MnemonicMap = std::map<std::string, std::string>;

// Runs opsift on the slots and compares every slot with `reference`.
inline void expectSameDecoding(const SlotImage& image, const std::string& cpu, uint32_t base, size_t slotSize,
                               const std::map<uint32_t, Instruction>& reference,
                               std::string (*normalise)(const Instruction&) = nullptr) {
  TempDirectory folder;
  folder.write("slots.bin", image.bytes);
  const ProgramRun ours = runOpsift(folder, {"-c" + cpu, "-o" + std::to_string(base), "slots.bin"});
  ASSERT_EQ(ours.status, 0) << ours.err;
  const auto listing = parseListing(readFile(folder.file("slots.lst")));
  for (size_t i = 0; i < image.instructions.size(); ++i) {
    const uint32_t address = base + static_cast<uint32_t>(i * slotSize);
    std::ostringstream trace;
    for (std::uint8_t byte : image.instructions[i]) trace << std::hex << int{byte} << ' ';
    SCOPED_TRACE("instruction " + trace.str());
    ASSERT_TRUE(listing.count(address)) << "no item of ours at " << address;
    ASSERT_TRUE(reference.count(address)) << "no reference item at " << address;
    const Instruction& mine = listing.at(address);
    const Instruction& theirs = reference.at(address);
    EXPECT_EQ(mine.bytes, theirs.bytes);
    if (normalise != nullptr) {
      EXPECT_EQ(normalise(mine), normalise(theirs));
    } else {
      EXPECT_EQ(mine.mnemonic, theirs.mnemonic);
      EXPECT_EQ(mine.operand, theirs.operand);
    }
  }
}

}  // namespace opsift::testing
