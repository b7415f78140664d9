// The debugger without a window: breakpoints from the command line, the stop report and
// its exit status, the --debug console on standard input, and the trace file.

#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

std::string program(const std::string& name) { return std::string(QUILLON_PROGRAM_DIR) + "/" + name + ".bin"; }

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// Each piece appears in `text`, in this order.
void expectInOrder(const std::string& text, const std::vector<std::string>& pieces) {
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        const std::size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "'" << piece << "' missing after offset " << at << " in:\n" << text;
        at = found + piece.size();
    }
}

const std::vector<std::string> countdownRun = {"--headless", "--fast", "--frames", "5", "--rom", program("countdown")};

TEST(DebuggerRun, BreakpointStopsTheRunWithTheReportAndStatusThree) {
    testsupport::TempDirectory dir;
    const auto run = testsupport::runQuillon(dir.path(), testsupport::concat(countdownRun, {"--break", "0xE011"}));
    EXPECT_EQ(run.status, 3) << run.err;
    // The jsr's subroutine has run; the bra at the breakpoint has not.
    expectInOrder(run.err,
                  {"stopped: Hit breakpoint;\n", "pc=e011 a=00 b=55 d=0055 x=4003 s=4fff", "last instructions:\n"});
    const std::vector<std::string> all = lines(run.err);
    const auto heading = std::find(all.begin(), all.end(), "last instructions:");
    ASSERT_NE(heading, all.end());
    const std::vector<std::string> history(heading + 1, all.end());
    ASSERT_EQ(history.size(), 16u) << run.err;
    EXPECT_EQ(history.front().substr(0, 8), "e005 ldx") << run.err;  // 18 instructions ran
    EXPECT_EQ(history.back().substr(0, 22), "e016 rts         pc=e0") << run.err;
}

// A halting opcode used to end the run as a success. Without the console it is a stop
// like a breakpoint; with it, the illegal opcode before it stops first.
TEST(DebuggerRun, IllegalAndHaltingOpcodesStopTheRun) {
    testsupport::TempDirectory dir;
    const std::vector<std::string> run = {"--headless", "--fast", "--frames", "3", "--rom", program("illegal")};
    const auto plain = testsupport::runQuillon(dir.path(), run);
    EXPECT_EQ(plain.status, 3) << plain.err;
    expectInOrder(plain.err, {"stopped: T Opcode Halt Catch Fire;\n", "pc=e004 a=01", "e003 IL4E"});

    const auto console = testsupport::runQuillon(dir.path(), testsupport::concat(run, {"--debug"}), "c\n");
    EXPECT_EQ(console.status, 0) << console.err;
    expectInOrder(console.out, {"stopped: Illegal opcode;\n", "pc=e003 a=01",
                                "> stopped: Illegal opcode; T Opcode Halt "
                                "Catch Fire;\n",
                                "pc=e004"});
}

TEST(DebuggerRun, BreakpointOptionsRefuseWhatIsNoAddress) {
    testsupport::TempDirectory dir;
    for (const char* bad : {"e011", "$10000", "0x", "-5"}) {
        const auto run = testsupport::runQuillon(dir.path(), testsupport::concat(countdownRun, {"--break", bad}));
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--break needs an address"), std::string::npos) << run.err;
    }
}

TEST(DebuggerRun, ConsoleOnStandardInputBreaksStepsAndShowsMemory) {
    testsupport::TempDirectory dir;
    const std::string input =
        "r\n"
        "b $e014\n"
        "c\n"
        "r\n"
        "s\n"
        "m $4000 3\n"
        "w $4000 $aa\n"
        "m $4000 1\n"
        "bogus\n"
        "q\n";
    const auto run =
        testsupport::runQuillon(dir.path(), testsupport::concat(countdownRun, {"--debug", "--break", "$e00e"}), input);
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    expectInOrder(run.out, {
                               "stopped: Hit breakpoint;",
                               "> pc=e00e a=00 b=00 d=0000 x=4003 s=4fff",
                               "> breakpoints: $e00e $e014",
                               "stopped: Hit breakpoint;",  // the jsr ran; the call's first instruction not yet
                               "> pc=e014 a=00 b=00 d=0000 x=4003 s=4ffd",
                               "stopped: Step in;",
                               "pc=e016 a=00 b=55",
                               "> 4000: 03 02 01  ",
                               "> > 4000: aa  ",
                               "> unknown command 'bogus'",
                               "> ",
                           });
}

// The end of the input quits as q does, and a run that ends without a stop asks nothing.
// A stop in the run's last frame still opens the console.
TEST(DebuggerRun, ConsoleQuitsAtTheEndOfItsInput) {
    testsupport::TempDirectory dir;
    const auto stopped = testsupport::runQuillon(
        dir.path(), testsupport::concat(countdownRun, {"--debug", "--break", "$e011", "--frames", "1"}), "h 1\n");
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    expectInOrder(stopped.out, {"stopped: Hit breakpoint;", "> e016 rts"});
    const auto free = testsupport::runQuillon(dir.path(), testsupport::concat(countdownRun, {"--debug"}), "");
    EXPECT_EQ(free.status, 0) << free.err;
    EXPECT_EQ(free.out, "");
}

TEST(DebuggerRun, TraceOfTheCountdownEqualsTheCheckedFile) {
    testsupport::TempDirectory dir;
    const auto run = testsupport::runQuillon(
        dir.path(), testsupport::concat(countdownRun, {"--break", "$e011", "--trace", "trace.txt"}));
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(fileText(dir.file("trace.txt")),
              fileText(std::string(QUILLON_TEST_SOURCE_DIR) + "/cli/expected/countdown-trace.txt"));
}

// From the first time PC reaches the address; and ended after the frames asked for
// while the program loops at `done`.
TEST(DebuggerRun, TraceWindowStartsAtItsAddressAndEndsAfterItsFrames) {
    testsupport::TempDirectory dir;
    const auto run = testsupport::runQuillon(
        dir.path(),
        testsupport::concat(countdownRun, {"--trace", "trace.txt", "--trace-from", "$e00e", "--trace-frames", "2"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> trace = lines(fileText(dir.file("trace.txt")));
    ASSERT_GT(trace.size(), 4u);
    EXPECT_EQ(trace[0].substr(11, 8), "e00e jsr");
    EXPECT_EQ(trace[3].substr(11, 8), "e011 nop");
    EXPECT_EQ(trace[4].substr(11, 8), "e012 bra");
    // A frame is 14915 cycles and the loop's two instructions take 5: two frames hold
    // about 11930 of them, far fewer than the five frames run.
    EXPECT_GT(trace.size(), 11800u);
    EXPECT_LT(trace.size(), 12000u);
}

TEST(DebuggerRun, TraceOptionsNeedEachOtherAndAWritableFile) {
    testsupport::TempDirectory dir;
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--trace-from", "$e000"}, "--trace-from needs --trace"},
        {{"--trace-frames", "3"}, "--trace-frames needs --trace"},
        {{"--trace", "t.txt", "--trace-frames", "0"}, "--trace-frames needs a whole number"},
        {{"--trace", "no-such-folder/t.txt"}, "cannot write the trace file no-such-folder/t.txt"},
    };
    for (const auto& c : cases) {
        const auto run = testsupport::runQuillon(dir.path(), testsupport::concat(countdownRun, c.args));
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace quillon
