/*
 * Tests the run set-up in two layers. parseCommandLine turns an argument list into a parsed line;
 * readRunInputs, readSettingsForRun and startRunInputs then read the files it names, apply its
 * overrides to an Emulator built by MachineRig, and start the script, cassette and typing. Two
 * tests instead launch the whole program through runQuillon, to check what a headless run leaves
 * on disk and what it reports for an oversized settings file. Each test writes its inputs into its
 * own TempDirectory.
 */
#include "cli/RunSetup.h"
#include "support/MachineRig.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace quillon {
namespace {

TEST(RunSetup, TheFirstUnreadableInputStopsTheRun) {
    testsupport::TempDirectory dir;
    const std::string file = dir.writeText("some.txt", "PRINT 1\n");
    const std::string missing = dir.file("missing");
    // An empty file stands for a cassette that exists but cannot be used; the second case expects
    // it to be reported just like a missing file.
    const std::string empty = dir.writeText("empty", "");
    struct Case {
        std::vector<std::string> arguments;
        std::string failure;
    };
    // The first and third cases each name two bad files and expect only the ROM, then the script,
    // to be reported, which pins the order of the checks. The last case, with every file readable,
    // expects an empty failure.
    const Case cases[] = {
        {{"--rom", missing, "--cassette", missing}, "cannot read the ROM file " + missing},
        {{"--rom", file, "--cassette", empty}, "cannot read the cassette file " + empty},
        {{"--script", missing, "--quicktype", missing}, "cannot read the script file " + missing},
        {{"--quicktype", missing}, "cannot read the text file " + missing},
        {{"--rom", file, "--cassette", file, "--script", file, "--quicktype", file}, ""},
    };
    for (const Case& c : cases) {
        const auto line = parseCommandLine(c.arguments);
        // Asserting a clean parse first keeps a parse error from passing as a read failure.
        ASSERT_TRUE(line.error.empty()) << line.error;
        EXPECT_EQ(readRunInputs(line).failure, c.failure) << c.arguments.front();
    }
}

TEST(RunSetup, TheQuickTypeFilesTextComesBeforeTypedText) {
    testsupport::TempDirectory dir;
    const auto line = parseCommandLine({"--type", "RUN\\n", "--quicktype", dir.writeText("prog.txt", "10 GOTO 10\n")});
    // The typed argument holds a literal backslash-n, which the expected text shows turned into a
    // carriage return, while the file's own newline stays as it is; the file's text comes first.
    EXPECT_EQ(readRunInputs(line).typed, "10 GOTO 10\nRUN\r");
}

TEST(RunSetup, TheRunsChangesOutweighTheSettingsFile) {
    testsupport::TempDirectory dir;
    const std::string ini = dir.writeText("run.ini", "[SYSTEM]\r\nIsAlice=0\r\n[SPEED]\r\ncpuspeedopt=1\r\n");
    const auto line = parseCommandLine(
        {"--ini", ini, "--alice", "--fast", "--record-dir", dir.file(""), "--printer", dir.file("out.txt")});
    ASSERT_TRUE(line.error.empty()) << line.error;
    testsupport::MachineRig rig(testsupport::MachineStart::AsBuilt);  // the run set-up reads the ROM images
    const std::unique_ptr<Emulator>& system = rig.system;
    // The settings file asks for IsAlice=0 and its own speed option, yet the expectations below
    // require the command line's --alice and --fast to win.
    readSettingsForRun(*system, line);
    EXPECT_TRUE(system->settings.IsAlice);
    EXPECT_EQ(speedMode(system->settings), SpeedMode::Fast);
    EXPECT_EQ(system->scheduler.framesPerSecond, 60) << "timed as Fast!, not as the file's PAL";
    EXPECT_EQ(system->port2Output.recordDirectoryOverride, dir.file(""));
    EXPECT_EQ(system->printer.outputPathOverride, dir.file("out.txt"));
}

// The settings live in the user's configuration folder, which a run without a window
// never writes: it makes nothing there either.
TEST(RunSetup, AHeadlessRunLeavesNoSettingsFolderBehind) {
    testsupport::TempDirectory dir;
    const std::string config = dir.file("config");
    std::filesystem::create_directory(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const testsupport::ProgramRun run =
        testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--type", "PRINT 1\\n", "--screen-text"});
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(config)) << "no quillon folder made";
    EXPECT_FALSE(std::filesystem::exists(dir.file("foo.ini")));
}

// A settings file far larger than the program writes is not read; the run says so
// instead of leaving the user to wonder why the settings have no effect.
TEST(RunSetup, ASettingsFileTooLargeToReadIsSaidAndLeftAlone) {
    testsupport::TempDirectory dir;
    std::string text = "[SYSTEM]\nIsAlice=1\n";
    while (text.size() <= (5u << 20)) text += "k=\n";
    const std::string ini = dir.writeText("big.ini", text);
    const testsupport::ProgramRun run = testsupport::runQuillon(
        dir.path(), {"--headless", "--verbose", "--ini", ini, "--frames", "60", "--screen-text"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Settings file " + ini + " cannot be read"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("MC-10"), std::string::npos) << "the defaults apply: " << run.out;
    // The file must come back byte for byte, so the run neither trims nor rewrites it.
    EXPECT_EQ(testsupport::readFile(ini), text);
}

TEST(RunSetup, StartingSaysWhatFailedFirstAndStartsTheRest) {
    testsupport::TempDirectory dir;
    const std::string script = dir.writeText("script.txt", "WAIT 1\n");
    const std::string missing = dir.file("missing");
    struct Case {
        std::vector<std::string> arguments;
        StartFailure failure;
    };
    // The last case has both files missing and expects Script, so the script failure is the one
    // reported.
    const Case cases[] = {
        {{"--script", script}, StartFailure::None},
        {{"--script", missing}, StartFailure::Script},
        {{"--cassette", missing}, StartFailure::Cassette},
        {{"--script", missing, "--cassette", missing}, StartFailure::Script},
    };
    for (const Case& c : cases) {
        // A fresh rig per case keeps one case's started inputs from carrying into the next.
        testsupport::MachineRig rig(testsupport::MachineStart::AsBuilt);
        const std::unique_ptr<Emulator>& system = rig.system;
        EXPECT_EQ(startRunInputs(*system, parseCommandLine(c.arguments), "RUN\n"), c.failure) << c.arguments.back();
        EXPECT_TRUE(system->quickType.isActive()) << "the typing starts whatever failed";
    }
}

}  // namespace
}  // namespace quillon
