/*
 * Tests the command-line options two ways: directly through parseCommandLine, checking the fields
 * each option fills and the exact error text for bad values, and end to end by running the quillon
 * binary and checking its exit status, stdout and stderr. The parser reports trouble in the parsed
 * line's error string, with an empty string meaning success. Refusals that only the whole program
 * makes, such as too many breakpoints or two ways of ending a run, come back as status 2 with
 * nothing written to stdout. Each end-to-end test runs in a fresh TempDirectory, so files a run
 * writes or leaves behind can be checked there.
 */
#include "cli/CommandLine.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quillon {
namespace {

// --help and --version are each checked alone, on a line of their own.
TEST(CommandLine, OptionsAreRecognised) {
    const auto line = parseCommandLine({"--ini", "my.ini", "--verbose"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.iniPath, "my.ini");
    EXPECT_TRUE(line.verbose);
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    EXPECT_TRUE(parseCommandLine({"--version"}).version);
}

TEST(CommandLine, HeadlessOptionsAreRecognised) {
    const auto line =
        parseCommandLine({"--headless", "--alice", "--fast", "--frames", "12", "--screenshot", "a.bmp", "--screen-text",
                          "--save-ram", "r.bin", "--audio-out", "s.wav", "--rom", "basic.rom"});
    // Streaming line.error into the failure shows which option the parser refused.
    EXPECT_TRUE(line.error.empty()) << line.error;
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.model, ModelChoice::Alice);
    EXPECT_TRUE(line.fast);
    EXPECT_EQ(line.frames, 12u);
    EXPECT_EQ(line.screenshotPath, "a.bmp");
    EXPECT_TRUE(line.screenText);
    EXPECT_EQ(line.saveRamPath, "r.bin");
    EXPECT_EQ(line.audioOutPath, "s.wav");
    EXPECT_EQ(line.romPath, "basic.rom");
    // The 2.5 is compared exactly, so --seconds must keep the fraction rather than round to whole
    // seconds.
    EXPECT_EQ(parseCommandLine({"--seconds", "2.5"}).seconds, 2.5);
    const auto files = parseCommandLine({"--record-dir", "tapes", "--printer", "out.txt", "--script", "run.txt"});
    EXPECT_TRUE(files.error.empty()) << files.error;
    EXPECT_EQ(files.recordDir, "tapes");
    EXPECT_EQ(files.printerPath, "out.txt");
    EXPECT_EQ(files.scriptPath, "run.txt");
    // Both state options are given with --headless, since without it the parser refuses them, as
    // the bad-option cases show.
    const auto states = parseCommandLine({"--headless", "--load-state", "in.qst", "--save-state", "out.qst"});
    EXPECT_TRUE(states.error.empty()) << states.error;
    EXPECT_EQ(states.loadStatePath, "in.qst");
    EXPECT_EQ(states.saveStatePath, "out.qst");
}

TEST(CommandLine, DebuggerOptionsAreRecognised) {
    // Addresses come in three spellings: $ hex, 0x hex in either case, and plain decimal; the 256
    // checks that a decimal value is not read as hex.
    const auto line = parseCommandLine({"--headless", "--debug", "--break", "$E011", "--break", "0xe000", "--break",
                                        "256", "--trace", "t.txt", "--trace-from", "$e00e", "--trace-frames", "2"});
    EXPECT_TRUE(line.error.empty()) << line.error;
    EXPECT_TRUE(line.debug);
    // The breakpoints keep the order they were given in.
    EXPECT_EQ(line.breakpoints, (std::vector<std::uint16_t>{0xE011, 0xE000, 256}));
    EXPECT_EQ(line.tracePath, "t.txt");
    EXPECT_EQ(line.traceFrom, 0xE00E);
    EXPECT_EQ(line.traceFrames, 2u);
}

TEST(CommandLine, BadOptionsAreErrors) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Each case pins the exact message: an empty value counts as missing, and zero, a negative
    // number and one too large to fit all get the same above-0 message with the given text quoted
    // back.
    const Case cases[] = {
        {{"--ini"}, "--ini needs a value"},
        {{"--script"}, "--script needs a value"},
        {{"--ini", ""}, "--ini needs a value"},
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        {{"--frames", "0"}, "--frames needs a whole number above 0, not '0'"},
        {{"--frames", "-3"}, "--frames needs a whole number above 0, not '-3'"},
        {{"--frames", "99999999999999999999999"},
         "--frames needs a whole number above 0, not '99999999999999999999999'"},
        {{"--seconds", "soon"}, "--seconds needs a number of seconds above 0, not 'soon'"},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds above 0, not 'nan'"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--break", "e000"}, "--break needs an address ($FFFF, 0xFFFF or 0..65535), not 'e000'"},
        {{"--trace", "t.txt", "--trace-from", "70000"},
         "--trace-from needs an address ($FFFF, 0xFFFF or 0..65535), not '70000'"},
        {{"--debug"}, "--debug needs --headless"},
        {{"--load-state", "a.qst"}, "--load-state needs --headless"},
        {{"--save-state", "a.qst"}, "--save-state needs --headless"},
        {{"--headless", "--save-state"}, "--save-state needs a value"},
    };
    // Only the error field is compared, so the other fields of a failed parse are left unchecked.
    for (const Case& c : cases) EXPECT_EQ(parseCommandLine(c.arguments).error, c.error);
}

// Breakpoints at $0000, $0001 ... `count` distinct addresses, each given twice.
std::vector<std::string> breakOptions(int count) {
    // One frame keeps the run short if the options are accepted.
    std::vector<std::string> arguments{"--headless", "--fast", "--frames", "1"};
    // The second pass repeats every address, and a repeat must not take a second slot.
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (int address = 0; address < count; ++address) {
            arguments.push_back("--break");
            arguments.push_back(std::to_string(address));
        }
    }
    return arguments;
}

// These used to be accepted: the 32nd breakpoint was dropped unseen, and --frames
// silently outweighed --seconds.
TEST(QuillonProgram, OptionsThatCannotAllHoldAreRefusedWithStatus2) {
    // 31 distinct addresses, each given twice, make 62 --break options that parse to 31
    // breakpoints.
    const auto full = parseCommandLine(breakOptions(31));
    EXPECT_TRUE(full.error.empty()) << full.error;
    EXPECT_EQ(full.breakpoints.size(), 31u) << "a repeated address takes no second place";
    testsupport::TempDirectory dir;
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // breakOptions(32) adds address 31 as the 32nd distinct breakpoint, the one the message names;
    // the frames and seconds pair is tried in both orders.
    const Case cases[] = {
        {breakOptions(32), "quillon: --break 31: no room, 31 breakpoints at most\n"},
        {{"--headless", "--frames", "10", "--seconds", "2"},
         "quillon: --frames and --seconds both end the run: give only one\n"},
        {{"--headless", "--seconds", "2", "--frames", "10"},
         "quillon: --frames and --seconds both end the run: give only one\n"},
    };
    for (const Case& c : cases) {
        const auto run = testsupport::runQuillon(dir.path(), c.arguments);
        EXPECT_EQ(run.status, 2) << c.message;
        // Only the start of stderr is compared, so text written after the message does not fail
        // the test.
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
        // Empty stdout shows the refusal came before the run began.
        EXPECT_TRUE(run.out.empty()) << "the run did not start";
    }
}

TEST(QuillonProgram, HelpAndBadOptions) {
    testsupport::TempDirectory dir;
    const auto help = testsupport::runQuillon(dir.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--ini FILE"), std::string::npos);
    const auto bad = testsupport::runQuillon(dir.path(), {"--nonsense"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option: --nonsense"), std::string::npos);
    // With a display, options only a run without a window can honour are refused, not ignored.
    const auto windowed = testsupport::runQuillon(dir.path(), {"--frames", "5"});
    EXPECT_EQ(windowed.status, 2);
    EXPECT_NE(windowed.err.find("--frames needs --headless"), std::string::npos) << windowed.err;
}

TEST(QuillonProgram, StartsWithDefaultsAndWritesNothing) {
    testsupport::TempDirectory dir;
    const auto run = testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--frames", "10", "--screen-text"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The built-in firmware greets with its banner and waits at the prompt.
    ASSERT_EQ(run.out.size(), 16u * 33u) << run.out;
    // The size check above counts 16 rows of 32 characters and a newline each, 528 bytes, and the
    // banner opens the first row.
    EXPECT_EQ(run.out.substr(0, 23), "QUILLON MC-10 BASIC 1.0");
    EXPECT_NE(run.out.find("\nOK "), std::string::npos) << run.out;
    // After a run given no --ini, no foo.ini is left in the working directory.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "foo.ini"));
}

TEST(QuillonProgram, IniOptionNamesTheSettingsFileAndAMissingRomIsReported) {
    testsupport::TempDirectory dir;
    // The ini uses CRLF line ends and turns the built-in ROM off, naming a file that is not in the
    // temporary directory.
    dir.writeText("alice.ini",
                  "[SYSTEM]\r\nIsAlice=yes\r\n[MEMORY]\r\nusebuiltinromflag=0\r\nROMfilename=gone.rom\r\n");
    const auto run =
        testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--frames", "1", "--ini", "alice.ini"});
    // The missing ROM is reported on stderr, yet the run still ends with status 0.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("Quillon - File Missing: Could not load in ROM OS file gone.rom See Configuration/Memory."),
              std::string::npos)
        << run.err;
}

// The window, stopped from outside as a desktop session or a terminal's Ctrl+C does,
// closes as Exit would and ends with status 0.
TEST(QuillonProgram, TheWindowClosesOnTerminationSignals) {
    for (int signalNumber : {SIGTERM, SIGINT}) {
        testsupport::TempDirectory dir;
        const std::string ini = dir.file("window.ini");
        // The binary is spawned directly so the test holds its pid and can signal it; without
        // --headless it opens its window, with its settings file inside the temporary directory.
        const char* arguments[] = {QUILLON_BINARY, "--ini", ini.c_str(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, QUILLON_BINARY, nullptr, nullptr, const_cast<char**>(arguments), environ), 0);
        // The 1.5 second wait gives the window time to start before the signal arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        kill(child, signalNumber);
        int status = 0;
        bool ended = false;
        // Polls without blocking, up to 200 times at 50 ms, so the test waits about 10 seconds for
        // the exit.
        for (int waited = 0; waited < 200 && !ended; ++waited) {
            ended = waitpid(child, &status, WNOHANG) == child;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // A child still running is killed and reaped so it does not outlive the test; both
        // expectations below then fail.
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        EXPECT_TRUE(ended) << "signal " << signalNumber;
        // WIFEXITED requires a normal exit, so a process ended by the signal itself fails even if
        // ended is true.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signalNumber;
    }
}

}  // namespace
}  // namespace quillon
