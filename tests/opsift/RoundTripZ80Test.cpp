// Random but valid Z80 code, from every table, disassembled with -a, assembles back with
// pasmo to the same bytes. Displacements are written signed and labels outside the image
// defined here, not by opsift.

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "Cpu.h"
#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

struct Family {
  const OpcodeTable* table;
  std::vector<std::uint8_t> prefix;
};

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
    // Any assembler writes ld (nn),hl and ld hl,(nn) in their shorter main-table forms.
    if (family.prefix == std::vector<std::uint8_t>{0xED} && (opcode == 0x63 || opcode == 0x6B)) continue;
    std::vector<std::uint8_t> bytes = family.prefix;
    if (bytes.size() == 2) {  // DD CB d op
      bytes.push_back(static_cast<std::uint8_t>(random()));
      bytes.push_back(opcode);
      return bytes;
    }
    bytes.push_back(opcode);
    while (bytes.size() < entry.length) bytes.push_back(static_cast<std::uint8_t>(random()));
    return bytes;
  }
}

std::string toPasmo(const std::string& source) {
  static const std::regex invented(R"(\b([LX])([0-9A-F]{4})\b)");
  static const std::regex displacement(R"(\((i[xy])\+\$([0-9A-F]{2})\))");
  std::set<std::string> defined, used;
  std::string body;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == ':') defined.insert(line.substr(0, line.size() - 1));
    std::smatch match;
    if (std::regex_search(line, match, displacement)) {
      const int value = std::stoi(match[2].str(), nullptr, 16);
      line = match.prefix().str() + "(" + match[1].str() + (value < 128 ? "+" : "") +
             std::to_string(value < 128 ? value : value - 256) + ")" + match.suffix().str();
    }
    for (std::sregex_iterator it(line.begin(), line.end(), invented), end; it != end; ++it) used.insert((*it)[0]);
    body += line + "\n";
  }
  for (const std::string& name : used)
    if (!defined.count(name)) body += name + "\tequ\t$" + name.substr(1) + "\n";
  return body;
}

TEST(RoundTripZ80, RandomValidCodeAssemblesBack) {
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
    folder.writeText("again.asm", toPasmo(readFile(folder.file("code.asm"))));
    const ProgramRun assembled = runProgram(PASMO, {"again.asm", "again.bin"}, folder.path());
    ASSERT_EQ(assembled.status, 0) << assembled.out << assembled.err;
    EXPECT_TRUE(readFile(folder.file("again.bin")) == readFile(folder.file("code.bin"))) << "round " << round;
  }
}

}  // namespace
}  // namespace opsift::testing
