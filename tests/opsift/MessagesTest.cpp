// Every error and warning message, triggered once each.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

// The exact standard-error text expected whenever the command line is rejected (unknown option,
// missing argument, no file or two files), always with status 1.
const char* const kUsage =
    "Usage: opsift [-altv] [-cTYPE] [-eNNNN] [-oNNNN] binfile[.ext]\n"
    "\t-a\tAssembler output\n"
    "\t-cTYPE\tSet CPU type (e.g. -c6803)\n"
    "\t-eNNNN\tSpecify code entry point NNNN for threading\n"
    "\t-l\tList all processors supported and exit\n"
    "\t-oNNNN\tSet origin to NNNN\n"
    "\t-t\tEnable code threading\n"
    "\t-v\tDisplay version info and exit\n"
    "\n\tUse C language notation to specify numbers (i.e. 0xNNNN for hex)\n";

// One message row. `expectedErr` must equal all of standard error, so an extra or repeated message
// also fails the case.
struct MessageCase {
  const char* name;
  std::vector<std::string> args;
  std::string symbols;  // p.sym; empty: none
  std::string expectedErr;
  int expectedStatus;
};

std::ostream& operator<<(std::ostream& out, const MessageCase& message) { return out << message.name; }

// Concatenates `count` copies, e.g. repeated("org 0\n", 3) gives three org lines; a count of zero
// or less gives "".
std::string repeated(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// Line i gets the value i modulo 0x10000 and a four-letter name that spells i in base 26, lowest
// digit first. For example, i = 27 gives "bbaa". Names are distinct for i below 26^4 = 456976, so
// all 140009 lines in symbolTableFull carry different names.
std::string manySymbols(int count) {
  std::string text;
  // Names of at most four letters keep the string pool from filling first.
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (int rest = i, letter = 0; letter < 4; ++letter, rest /= 26) name += static_cast<char>('a' + rest % 26);
    text += "symbol " + std::to_string(i % 0x10000) + " " + name + "\n";
  }
  return text;
}

// Every line carries the same 240-character name. The 4351 lines in stringTableFull hold 4351 ×
// 240 = 1,044,240 name characters, and the symbol count stays far below manySymbols' 140009.
std::string longNames(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "symbol " + std::to_string(i % 0x10000) + " " + std::string(240, 'n') + "\n";
  return text;
}

// Addresses are written in decimal, starting at 0xF000, e.g. i = 1 gives "code 61441". The
// threading cases use counts of 999 and 1000 to find the edge of the entry table.
std::string manyCodeEntries(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "code " + std::to_string(0xF000 + i) + "\n";
  return text;
}

// Each helper builds exactly one standard-error line with the prefix opsift uses for its severity.
std::string fatal(const std::string& message) { return "ERROR - " + message + "\n"; }
std::string warned(const std::string& message) { return "WARNING - " + message + "\n"; }

class Messages : public ::testing::TestWithParam<MessageCase> {};

// Each case gets a fresh folder holding p.bin, 4096 bytes of 0x01. The argument "p" finds it
// because ".bin" is appended, as missingFile's message shows. p.sym exists only when the case
// gives symbol text.
TEST_P(Messages, AreWrittenToStandardErrorWithTheirStatus) {
  const MessageCase& message = GetParam();
  TempDirectory folder;
  folder.write("p.bin", std::vector<std::uint8_t>(0x1000, 0x01));
  if (!message.symbols.empty()) folder.writeText("p.sym", message.symbols);
  const ProgramRun run = runOpsift(folder, message.args);
  EXPECT_EQ(run.err, message.expectedErr);
  EXPECT_EQ(run.status, message.expectedStatus);
}

// k6803 names the CPU on the command line, and kThreaded also turns threading on. kDefault gives
// no CPU, so only a cpu line in p.sym can set one.
const std::vector<std::string> k6803{"-c6803", "p"};
const std::vector<std::string> kThreaded{"-t", "-c6803", "p"};
const std::vector<std::string> kDefault{"p"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Messages,
    ::testing::Values(
        MessageCase{"unknownOption", {"-x", "p"}, "", kUsage, 1},
        MessageCase{"missingArgument", {"p", "-c"}, "", kUsage, 1},
        MessageCase{"noFile", {"-c6803"}, "", kUsage, 1},
        MessageCase{"twoFiles", {"-c6803", "p", "q"}, "", kUsage, 1},
        MessageCase{"unknownCpu", {"-c6805", "p"}, "", fatal("unknown CPU type \"6805\""), 1},
        MessageCase{"badEntry", {"-e0x12G", "p"}, "", fatal("incorrect code entry switch format"), 1},
        MessageCase{"badOrigin", {"-o", "09", "p"}, "", fatal("incorrect origin switch format"), 1},
        MessageCase{"missingFile", {"-c6803", "nothing"}, "", fatal("unable to open file \"nothing.bin\""), 1},
        MessageCase{"missingFileWithExtension", {"-c6803", "no.thing"}, "",
                    fatal("unable to open file \"no.thing\""), 1},
        MessageCase{"noCpu", kDefault, "", fatal("must specify CPU type"), 1},
        MessageCase{"originTooHigh", {"-c6803", "-o0xF001", "p"}, "", fatal("origin too high"), 1}),
    [](const ::testing::TestParamInfo<MessageCase>& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    SymbolFile, Messages,
    ::testing::Values(
        MessageCase{"invalidCommand", k6803, "org 0\nlabel 5 x\n", fatal("invalid command \"label\" in symbol file"),
                    1},
        MessageCase{"orgCount", kDefault, "org\n", fatal("incorrect number of ORG arguments"), 1},
        MessageCase{"orgValue", kDefault, "org 0xC00Z\n", fatal("invalid ORG value"), 1},
        MessageCase{"orgIgnored", {"-o0xC000", "-c6803", "p"}, "org 0xD000\n",
                    warned("org statement in symbol file ignored"), 0},
        MessageCase{"cpuCount", kDefault, "cpu 6803 6801\n", fatal("incorrect number of CPU arguments"), 1},
        MessageCase{"cpuIgnored", k6803, "cpu 6800\n", warned("cpu statement in symbol file ignored"), 0},
        MessageCase{"cpuUnknown", kDefault, "cpu 68000\n", fatal("unknown CPU type \"68000\""), 1},
        MessageCase{"codeCount", k6803, "code\n", fatal("incorrect number of CODE arguments"), 1},
        MessageCase{"codeValue", k6803, "code 0x10000\n", fatal("invalid CODE value"), 1},
        MessageCase{"vectorCount", k6803, "vector 1 2 3 4\n", fatal("incorrect number of VECTOR arguments"), 1},
        MessageCase{"vectorValue", k6803, "vector x\n", fatal("invalid VECTOR value"), 1},
        MessageCase{"vectorNeedsAByteOrder", kDefault, "vector 0xF000\n", fatal("must specify CPU type"), 1},
        MessageCase{"vectabCount", k6803, "vectab 0xF000\n", fatal("incorrect number of VECTAB arguments"), 1},
        MessageCase{"vectabValue", k6803, "vectab 0xF00G t\n", fatal("invalid VECTAB value"), 1},
        MessageCase{"vectabLength", k6803, "vectab 0xF000 t two\n", fatal("invalid VECTAB length"), 1},
        MessageCase{"addrtabCount", k6803, "addrtab 1 2 3 4\n", fatal("incorrect number of ADDRTAB arguments"), 1},
        MessageCase{"addrtabValue", k6803, "addrtab - t\n", fatal("invalid ADDRTAB value"), 1},
        MessageCase{"addrtabLength", k6803, "addrtab 0xF000 t 08\n", fatal("invalid ADDRTAB length"), 1},
        MessageCase{"byteCommentCutsName", k6803, "byte 0xF000 ; name\n", fatal("incorrect number of BYTE arguments"),
                    1},
        MessageCase{"byteValue", k6803, "byte 0x t\n", fatal("invalid BYTE value"), 1},
        MessageCase{"byteLength", k6803, "byte 0xF000 t x\n", fatal("invalid length in BYTE record"), 1},
        MessageCase{"wordCount", k6803, "word 0xF000\n", fatal("incorrect number of WORD arguments"), 1},
        MessageCase{"wordValue", k6803, "word 1x t\n", fatal("invalid WORD value"), 1},
        MessageCase{"wordLength", k6803, "word 0xF000 t 1x\n", fatal("invalid length in WORD record"), 1},
        MessageCase{"stringCount", k6803, "string\n", fatal("incorrect number of STRING arguments"), 1},
        MessageCase{"stringValue", k6803, "string z t\n", fatal("invalid STRING value"), 1},
        MessageCase{"stringLength", k6803, "string 0xF000 t -1\n", fatal("invalid length in STRING record"), 1},
        MessageCase{"symbolCount", k6803, "symbol 5\n", fatal("incorrect number of SYMBOL arguments"), 1},
        MessageCase{"symbolValue", k6803, "symbol five s\n", fatal("invalid SYMBOL value"), 1},
        MessageCase{"skipCount", k6803, "skip 0xF000\n", fatal("incorrect number of SKIP arguments"), 1},
        MessageCase{"skipAddress", k6803, "skip q 1\n", fatal("invalid SKIP address"), 1},
        MessageCase{"skipLength", k6803, "skip 0xF000 q\n", fatal("invalid SKIP length"), 1},
        MessageCase{"long", k6803, "LONG 0xF000 l\n", fatal("command \"LONG\" not yet implemented"), 1},
        MessageCase{"comment", k6803, "comment 0xF000 \"text\"\n", fatal("command \"comment\" not yet implemented"),
                    1},
        MessageCase{"symbolTableFull", k6803, manySymbols(140009), warned("symbol table full"), 0},
        MessageCase{"stringTableFull", k6803, longNames(4351), warned("string table full"), 0}),
    [](const ::testing::TestParamInfo<MessageCase>& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Threading, Messages,
    ::testing::Values(MessageCase{"noEntryPoint", kThreaded, "", fatal("need at least one code entry point"), 1},
                      MessageCase{"entryTableFull", kThreaded, manyCodeEntries(1000),
                                  fatal("code threading entry table full"), 1},
                      MessageCase{"entryTableHolds999", kThreaded, manyCodeEntries(999), "", 0}),
    [](const ::testing::TestParamInfo<MessageCase>& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    WarningLimit, Messages,
    ::testing::Values(MessageCase{"nineWarningsGoOn", {"-o0xF000", "-c6803", "p"}, repeated("org 0\n", 9),
                                  repeated(warned("org statement in symbol file ignored"), 9), 0},
                      MessageCase{"tenthWarningEnds", {"-o0xF000", "-c6803", "p"}, repeated("org 0\n", 10),
                                  repeated(warned("org statement in symbol file ignored"), 10) +
                                      fatal("maximum number of warnings exceeded"),
                                  1}),
    [](const ::testing::TestParamInfo<MessageCase>& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST(MessagesOfFiles, SourceLongerThan64KiB) {
  TempDirectory folder;
  // 65536 + 1024 = 66560 bytes, one KiB past the 64K range; the message gives the size in KiB,
  // 66560 / 1024 = 65.
  folder.write("big.bin", std::vector<std::uint8_t>(65536 + 1024, 0));
  const ProgramRun run = runOpsift(folder, {"-c6803", "big.bin"});
  EXPECT_EQ(run.err, fatal("source file length of 65K is greater than 64K address range"));
  EXPECT_EQ(run.status, 1);
}

TEST(MessagesOfFiles, OutputThatCannotBeCreated) {
  TempDirectory folder;
  folder.write("p.bin", {0x01});
  // A directory already sits at the listing's path, so opsift cannot create p.lst.
  std::filesystem::create_directory(folder.file("p.lst"));
  const ProgramRun run = runOpsift(folder, {"-c6803", "p.bin"});
  EXPECT_EQ(run.err, fatal("unable to create file \"p.lst\""));
  EXPECT_EQ(run.status, 1);
}

TEST(MessagesOfFiles, FailedWriteIsFatalNotSuccess) {
  TempDirectory folder;
  folder.write("p.bin", std::vector<std::uint8_t>(4096, 0x01));
  // /dev/full opens for writing but each write to it fails with ENOSPC, so creating p.lst succeeds
  // and only the write error remains to be reported.
  std::filesystem::create_symlink("/dev/full", folder.file("p.lst"));
  const ProgramRun run = runOpsift(folder, {"-c6803", "p.bin"});
  EXPECT_EQ(run.err, fatal("unable to write file \"p.lst\""));
  EXPECT_EQ(run.status, 1);
}

// Feeds `text` through a named pipe, which opens like a file but cannot seek.
class PipeWriter {
 public:
  // mkfifo runs before the constructor returns, so p.bin or p.sym already exists as a pipe when
  // opsift starts.
  PipeWriter(const std::string& path, std::string text) : path_(path) {
    mkfifo(path.c_str(), 0600);
    // SIG_IGN applies to the whole test process, so a broken pipe makes write() return an error
    // rather than killing the test binary.
    std::signal(SIGPIPE, SIG_IGN);  // opsift may close its end before the text is in
    // `text` is captured by value so the thread owns its copy; `this` is captured for path_.
    thread_ = std::thread([this, text] {
      // Opening without blocking fails until opsift opens the reading end; give up after 5 s.
      int pipe = -1;
      for (int i = 0; i < 500 && pipe < 0; ++i) {
        // While no reader has the pipe open, a non-blocking open for writing fails (ENXIO). The
        // loop stops at the first open that succeeds.
        pipe = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (pipe < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      // If opsift never opened the pipe, the thread ends without writing, so the join in the
      // destructor cannot hang.
      if (pipe < 0) return;
      // The result is ignored: a short write or EPIPE does not matter, since only opsift's message
      // is checked.
      [[maybe_unused]] const ssize_t written = ::write(pipe, text.data(), text.size());
      close(pipe);
    });
  }
  // The writer is declared before the run, so it is destroyed, and joined, only after runOpsift
  // has returned.
  ~PipeWriter() { thread_.join(); }

 private:
  std::string path_;
  std::thread thread_;
};

TEST(MessagesOfFiles, SourceThatCannotSeek) {
  TempDirectory folder;
  PipeWriter writer(folder.file("p.bin"), "\x01\x01");
  const ProgramRun run = runOpsift(folder, {"-c6803", "p.bin"});
  // A source that opens but cannot seek must be reported as unreadable, not as a length or range
  // error.
  EXPECT_EQ(run.err, fatal("unable to read source file"));
  EXPECT_EQ(run.status, 1);
}

TEST(MessagesOfFiles, SymbolFileThatCannotRewind) {
  TempDirectory folder;
  folder.write("p.bin", {0x01});
  PipeWriter writer(folder.file("p.sym"), "cpu 6803\n");
  // With no -c, only p.sym can name the CPU. The expected text is the read error, not "must
  // specify CPU type".
  const ProgramRun run = runOpsift(folder, {"p.bin"});
  EXPECT_EQ(run.err, fatal("unable to read symbol file"));
  EXPECT_EQ(run.status, 1);
}

// A kernel file reports a size of a page but reads shorter.
TEST(MessagesOfFiles, SourceShorterThanItsLength) {
  // Linux sysfs file. The test is skipped where it is absent, since no ordinary file reads shorter
  // than its reported size.
  const char* const shortFile = "/sys/devices/system/cpu/online";
  if (!std::filesystem::exists(shortFile)) GTEST_SKIP() << "no " << shortFile;
  TempDirectory folder;
  std::filesystem::create_symlink(shortFile, folder.file("p.bin"));
  const ProgramRun run = runOpsift(folder, {"-c6803", "-o0", "p.bin"});
  EXPECT_EQ(run.err, fatal("premature end of file"));
  EXPECT_EQ(run.status, 1);
}

// True once the process has its own handler for `signal` (the SigCgt mask of its status).
bool catchesSignal(pid_t pid, int signal) {
  // The hex mask follows "SigCgt:" (7 characters), and stoull skips the tab before it. Bit n-1
  // stands for signal n, e.g. SIGINT 2 is bit 1 (0x2) and SIGTERM 15 is bit 14 (0x4000).
  const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("SigCgt:");
  // Without a SigCgt line the answer is false, so the caller keeps polling until its limit.
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
  return (mask >> (signal - 1)) & 1u;
}

class Interrupt : public ::testing::TestWithParam<int> {};

TEST_P(Interrupt, EndsTheRunAsAbnormalTermination) {
  TempDirectory folder;
  // The FIFO has no writer, so opsift blocks in opening it for reading and stays alive until the
  // signal arrives.
  mkfifo(folder.file("p.bin").c_str(), 0600);
  // opsift waits in opening the pipe, its handlers installed, until the signal comes.
  StartedProgram started = startProgram(OPSIFT_BINARY, {"-c6803", "p.bin"}, folder.path());
  // Polls up to 500 × 10 ms for the handler. A signal sent before it is installed would take its
  // default action, and the run would die without printing the message. After the limit the signal
  // is sent anyway.
  for (int i = 0; i < 500 && !catchesSignal(started.pid, GetParam()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(started.pid, GetParam());
  // Collects the stopped program's status and its captured output once it has exited.
  const ProgramRun run = finishProgram(started);
  // The message starts with a newline, so it begins on a fresh line even after partly printed
  // output.
  EXPECT_EQ(run.err, "\nAbnormal termination\n");
  EXPECT_EQ(run.status, 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Signals, Interrupt, ::testing::Values(SIGINT, SIGTERM));
// clang-format on

}  // namespace
}  // namespace opsift::testing
