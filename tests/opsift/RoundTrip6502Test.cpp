// Random but valid 6502 code, disassembled with -a, assembles back with ca65 and ld65 to
// the same bytes. The spellings of db, dw, org and of labels outside the image are
// supplied here, not by opsift.

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "Cpu.h"
#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

// Absolute operands stay above the zero page, where the assembler would pick shorter forms.
std::vector<std::uint8_t> randomCode(std::mt19937& random, size_t count) {
  std::vector<int> valid;
  for (int opcode = 0; opcode < 256; ++opcode)
    if (isValid(family6502::table6502[static_cast<size_t>(opcode)])) valid.push_back(opcode);
  std::vector<std::uint8_t> code;
  for (size_t n = 0; n < count; ++n) {
    const int opcode = valid[random() % valid.size()];
    const OpcodeEntry& entry = family6502::table6502[static_cast<size_t>(opcode)];
    code.push_back(static_cast<std::uint8_t>(opcode));
    if (entry.length >= 2) code.push_back(static_cast<std::uint8_t>(random()));
    if (entry.length == 3) code.push_back(static_cast<std::uint8_t>(1 + random() % 255));
  }
  return code;
}

std::string toCa65(const std::string& source) {
  static const std::regex invented(R"(\b([LX])([0-9A-F]{4})\b)");
  std::set<std::string> defined, used;
  std::string body;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == ':') defined.insert(line.substr(0, line.size() - 1));
    if (line.rfind("\torg\t", 0) == 0) line = "\t.org\t" + line.substr(5);
    if (line.rfind("\tdb\t", 0) == 0) line = "\t.byte\t" + line.substr(4);
    if (line.rfind("\tdw\t", 0) == 0) line = "\t.word\t" + line.substr(4);
    for (std::sregex_iterator it(line.begin(), line.end(), invented), end; it != end; ++it) used.insert((*it)[0]);
    body += line + "\n";
  }
  std::string header;
  for (const std::string& name : used)
    if (!defined.count(name)) header += name + " = $" + name.substr(1) + "\n";
  return header + body;
}

TEST(RoundTrip6502, RandomValidCodeAssemblesBack) {
  std::mt19937 random(6502);
  for (int round = 0; round < 4; ++round) {
    TempDirectory folder;
    folder.write("code.bin", randomCode(random, 600));
    const ProgramRun run = runOpsift(folder, {"-a", "-c6502", "-o0xC000", "code.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    folder.writeText("again.s", toCa65(readFile(folder.file("code.asm"))));
    const std::string where = folder.path().string();
    const ProgramRun assembled = runProgram(CA65, {"again.s", "-o", "again.o"}, where);
    ASSERT_EQ(assembled.status, 0) << assembled.out << assembled.err << readFile(folder.file("again.s"));
    const ProgramRun linked = runProgram(LD65, {"-t", "none", "-S", "0xC000", "-o", "again.bin", "again.o"}, where);
    ASSERT_EQ(linked.status, 0) << linked.out << linked.err;
    EXPECT_TRUE(readFile(folder.file("again.bin")) == readFile(folder.file("code.bin"))) << "round " << round;
  }
}

}  // namespace
}  // namespace opsift::testing
