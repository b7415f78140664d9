// opsift's assembler source, exactly as it is written, assembled by a real assembler gives
// back the bytes it came from: dasm for the 6800 family and the 6502, pasmo for the Z80.
// The other processors have no assembler in Debian; their source is checked for what every
// assembler needs: each name it uses is defined.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Assembles NAME.asm in the folder into again.bin with the assembler chosen for the processor.
ProgramRun assembleBack(const TempDirectory& folder, const std::string& cpu, const std::string& source) {
  if (cpu == "Z80") return runProgram(PASMO, {source, "again.bin"}, folder.path());
  return runProgram(DASM, {source, "-f3", "-oagain.bin"}, folder.path());
}

void expectRoundTrip(const std::string& cpu, const Bytes& image, const std::vector<std::string>& options,
                     const std::string& symbols) {
  TempDirectory folder;
  folder.write("rom.bin", image);
  if (!symbols.empty()) folder.writeText("rom.sym", symbols);
  std::vector<std::string> args = options;
  args.insert(args.end(), {"-a", "-c" + cpu, "rom.bin"});
  const ProgramRun run = runOpsift(folder, args);
  ASSERT_EQ(run.status, 0) << run.err;
  const ProgramRun assembled = assembleBack(folder, cpu, "rom.asm");
  ASSERT_EQ(assembled.status, 0) << assembled.out << assembled.err;
  const std::string again = readFile(folder.file("again.bin"));
  ASSERT_EQ(again.size(), image.size());
  EXPECT_TRUE(again == std::string(image.begin(), image.end())) << "the bytes differ";
}

Bytes fileBytes(const char* path) {
  const std::string text = readFile(path);
  return Bytes(text.begin(), text.end());
}

Bytes firmware() { return fileBytes(OPSIFT_FIRMWARE); }
Bytes compiled6502() { return fileBytes(OPSIFT_COMPILED_6502); }

Bytes randomImage(unsigned seed) {
  std::mt19937 random(seed);
  Bytes image(0x10000);
  for (std::uint8_t& byte : image) byte = static_cast<std::uint8_t>(random());
  return image;
}

// A small program at $C000 around the records that used to lose bytes or names: loads from
// below $0100 (outside the image) and from names that fall inside a string and at the odd
// byte of a word, a 300-byte string holding every byte value (quote and backslash among
// them), then the word table.
struct RecordProgram {
  Bytes image;
  std::string symbols;
};

RecordProgram recordProgram(const std::string& cpu) {
  const bool highFirst = cpu.rfind("68", 0) == 0;
  const std::uint8_t load = cpu == "6502" ? 0xAD : cpu == "Z80" ? 0x3A : 0xB6;
  const std::uint8_t ret = cpu == "6502" ? 0x60 : cpu == "Z80" ? 0xC9 : 0x39;
  Bytes image;
  auto loadFrom = [&](unsigned address) {
    image.push_back(load);
    image.push_back(static_cast<std::uint8_t>(highFirst ? address >> 8 : address));
    image.push_back(static_cast<std::uint8_t>(highFirst ? address : address >> 8));
  };
  loadFrom(0x0012);
  loadFrom(0xC06D);  // inside the string
  loadFrom(0xC139);  // the odd byte of a word
  image.push_back(ret);
  while (image.size() < 0x0A) image.push_back(ret);
  for (unsigned i = 0; i < 300; ++i) image.push_back(static_cast<std::uint8_t>(i * 7 + (i > 150 ? 0x22 : 0)));
  for (unsigned i = 0; i < 8; ++i) image.push_back(static_cast<std::uint8_t>(0xC0 + i));
  return {image, "cpu " + cpu +
                     "\norg 0xC000\nstring 0xC00A text 300\nsymbol 0xC06D inside\n"
                     "word 0xC136 table 4\nsymbol 0xC139 odd\n"};
}

struct Case {
  const char* name;
  const char* cpu;
  Bytes (*image)();
  std::vector<std::string> options;
  const char* symbols;
};

std::ostream& operator<<(std::ostream& out, const Case& roundTrip) { return out << roundTrip.name; }

class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, AssemblesBackToTheSameBytes) {
  const Case& roundTrip = GetParam();
  expectRoundTrip(roundTrip.cpu, roundTrip.image(), roundTrip.options, roundTrip.symbols);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Images, RoundTrip,
    ::testing::Values(
        Case{"firmware6803", "6803", firmware, {}, ""},
        Case{"firmware6803Threaded", "6803", firmware, {"-t"}, "vectab 0xFFF0 vectors 8\n"},
        Case{"firmware6800", "6800", firmware, {}, ""},
        Case{"firmware6502", "6502", firmware, {}, ""},
        Case{"compiled6502", "6502", compiled6502, {"-o0x1000"}, ""},
        Case{"compiled6502Threaded", "6502", compiled6502, {"-o0x1000", "-t", "-e0x1000"}, ""},
        Case{"firmwareZ80", "Z80", firmware, {}, ""},
        Case{"random6803", "6803", [] { return randomImage(6803); }, {}, ""},
        Case{"random6800", "6800", [] { return randomImage(6800); }, {}, ""},
        Case{"random6502", "6502", [] { return randomImage(6502); }, {}, ""},
        Case{"randomZ80", "Z80", [] { return randomImage(80); }, {}, ""}),
    [](const ::testing::TestParamInfo<Case>& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

class RoundTripRecords : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTripRecords, KeepEveryByteAndName) {
  const RecordProgram program = recordProgram(GetParam());
  expectRoundTrip(GetParam(), program.image, {}, program.symbols);
  expectRoundTrip(GetParam(), program.image, {"-t", "-e0xC000"}, program.symbols);
}

INSTANTIATE_TEST_SUITE_P(Processors, RoundTripRecords, ::testing::Values("6803", "6502", "Z80"));

// Every name an operand uses is a label or an equ line.
std::set<std::string> undefinedNames(const std::string& source) {
  static const std::regex generated(R"(\b[LX][0-9A-F]{4}\b)");
  std::set<std::string> defined, used;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == ':') defined.insert(line.substr(0, line.size() - 1));
    const size_t equ = line.find("\tequ\t");
    if (equ != std::string::npos && line[0] != '\t') defined.insert(line.substr(0, equ));
    if (line.empty() || line[0] != '\t') continue;
    const std::string code = line.substr(0, line.find(';'));
    for (std::sregex_iterator it(code.begin(), code.end(), generated), end; it != end; ++it) used.insert(it->str());
  }
  std::set<std::string> missing;
  for (const std::string& name : used)
    if (!defined.count(name)) missing.insert(name);
  return missing;
}

class SourceNames : public ::testing::TestWithParam<const char*> {};

TEST_P(SourceNames, EveryNameUsedIsDefined) {
  TempDirectory folder;
  folder.write("rom.bin", randomImage(1234));
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"-o0x0000"}, std::vector<std::string>{"-o0xC000", "-t", "-e0xC000"}}) {
    if (options.size() > 1) {
      const Bytes image = randomImage(99);
      folder.write("rom.bin", Bytes(image.begin(), image.begin() + 0x4000));
    }
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-a", std::string("-c") + GetParam(), "rom.bin"});
    const ProgramRun run = runOpsift(folder, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::set<std::string> missing = undefinedNames(readFile(folder.file("rom.asm")));
    EXPECT_TRUE(missing.empty()) << missing.size() << " names, the first " << *missing.begin();
  }
}

INSTANTIATE_TEST_SUITE_P(AllProcessors, SourceNames,
                         ::testing::Values("2650", "6502", "6800", "6801", "6802", "6803", "6808", "6809", "8048",
                                           "8080", "8085", "Z80"));

}  // namespace
}  // namespace opsift::testing
