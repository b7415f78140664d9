// Random but valid 6502 code, disassembled with -a, assembles back with dasm to the same
// bytes, the source fed to it as opsift writes it.

#include <gtest/gtest.h>

#include <random>

#include "Cpu.h"
#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

// Absolute operands below $0100 too: the source must keep them absolute.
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
    if (entry.length == 3) code.push_back(static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random()));
  }
  return code;
}

TEST(RoundTrip6502, RandomValidCodeAssemblesBack) {
  std::mt19937 random(6502);
  for (int round = 0; round < 4; ++round) {
    TempDirectory folder;
    folder.write("code.bin", randomCode(random, 600));
    const ProgramRun run = runOpsift(folder, {"-a", "-c6502", "-o0xC000", "code.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    const ProgramRun assembled = runProgram(DASM, {"code.asm", "-f3", "-oagain.bin"}, folder.path());
    ASSERT_EQ(assembled.status, 0) << assembled.out << assembled.err;
    EXPECT_TRUE(readFile(folder.file("again.bin")) == readFile(folder.file("code.bin"))) << "round " << round;
  }
}

}  // namespace
}  // namespace opsift::testing
