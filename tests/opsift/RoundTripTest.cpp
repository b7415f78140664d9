// The assembler output of a real 6803 image, our own firmware, assembles back with dasm to
// the identical bytes. dasm's spellings of db, dw and of labels outside the image are
// supplied here, not by opsift.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

// "text\x0D" -> "text",$0D
std::string dasmString(const std::string& quoted) {
  std::string result, run;
  auto flush = [&] {
    if (run.empty()) return;
    result += (result.empty() ? "\"" : ",\"") + run + "\"";
    run.clear();
  };
  for (size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted.compare(i, 2, "\\x") == 0) {
      flush();
      result += (result.empty() ? "$" : ",$") + quoted.substr(i + 2, 2);
      i += 3;
    } else if (quoted[i] == '"') {
      flush();
      result += result.empty() ? "$22" : ",$22";
    } else {
      run += quoted[i];
    }
  }
  flush();
  return result;
}

std::string toDasm(const std::string& source) {
  static const std::regex invented(R"(\b([LX])([0-9A-F]{4})\b)");
  std::set<std::string> defined, used;
  std::string body;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == ':') defined.insert(line.substr(0, line.size() - 1));
    if (line.rfind("\tdb\t\"", 0) == 0) line = "\tdc.b\t" + dasmString(line.substr(4));
    if (line.rfind("\tdb\t", 0) == 0) line = "\tdc.b\t" + line.substr(4);
    if (line.rfind("\tdw\t", 0) == 0) line = "\tdc.w\t" + line.substr(4);
    for (std::sregex_iterator it(line.begin(), line.end(), invented), end; it != end; ++it) used.insert((*it)[0]);
    body += line + "\n";
  }
  std::string header = "\tprocessor 6803\n";
  for (const std::string& name : used)
    if (!defined.count(name)) header += name + "\tequ\t$" + name.substr(1) + "\n";
  return header + body;
}

void expectRoundTrip(const std::vector<std::string>& options, const std::string& symbols) {
  TempDirectory folder;
  std::filesystem::copy_file(OPSIFT_FIRMWARE, folder.file("rom.bin"));
  if (!symbols.empty()) folder.writeText("rom.sym", symbols);
  std::vector<std::string> args = options;
  args.insert(args.end(), {"-a", "-c6803", "rom.bin"});
  const ProgramRun run = runOpsift(folder, args);
  ASSERT_EQ(run.status, 0) << run.err;
  folder.writeText("again.asm", toDasm(readFile(folder.file("rom.asm"))));
  const ProgramRun assembled = runProgram(DASM, {"again.asm", "-f3", "-oagain.bin"}, folder.path());
  ASSERT_EQ(assembled.status, 0) << assembled.out << assembled.err;
  EXPECT_TRUE(readFile(folder.file("again.bin")) == readFile(folder.file("rom.bin")));
}

TEST(RoundTrip, FirmwareDisassembledWholeAsCode) { expectRoundTrip({}, ""); }

TEST(RoundTrip, FirmwareThreadedWithItsSymbols) { expectRoundTrip({"-t"}, "vectab 0xFFF0 vectors 8\n"); }

}  // namespace
}  // namespace opsift::testing
