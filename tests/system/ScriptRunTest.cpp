// Unattended runs: quillon --headless --script plays a script from power-on and its end
// ends the run, with the status telling whether every command went through.

#include "cassette/TapeImages.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quillon {
namespace {

using testsupport::Bytes;

TEST(ScriptRun, TypesTheLoadCommandPlaysTheTapeAndEndsOk) {
    testsupport::TempDirectory dir;
    // Six bytes of code go on tape at 0x4800. The test checks that the same six bytes are in
    // memory there after the run.
    const Bytes code{0x86, 0x5A, 0xB7, 0x46, 0x00, 0x39};
    dir.write("game.c10", testsupport::tapeFile("GAME", 0x4800, code, 0x4800));
    // The load command first, Enter from a one-line block, then the tape goes in; the
    // script waits while it plays.
    dir.writeText("load.txt",
                  "# load the game\nKEYPRESS CLOADM\nQUICKTYPE 1\n\nCLOAD game.c10\n"
                  "WAIT 10\nQUITNOTEXIST game.c10\n");
    // runQuillon runs the program in the folder. --save-ram dumps memory to ram.bin when the run
    // ends, and status 0 means every command went through.
    const auto run =
        testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--script", "load.txt", "--save-ram", "ram.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string memory = testsupport::readFile(dir.file("ram.bin"));
    // The dump covers all 65536 addresses, so tape addresses index it directly.
    ASSERT_EQ(memory.size(), 65536u);
    EXPECT_EQ(Bytes(memory.begin() + 0x4800, memory.begin() + 0x4806), code);
}

TEST(ScriptRun, AFailingCommandEndsTheRunWithItsLine) {
    testsupport::TempDirectory dir;
    const std::string failing = "#!/bin/sh\nexit 3\n";
    dir.writeText("three.sh", failing);
    std::filesystem::permissions(dir.file("three.sh"), std::filesystem::perms::owner_all);
    dir.writeText("ok.sh", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(dir.file("ok.sh"), std::filesystem::perms::owner_all);
    std::filesystem::create_directory(dir.file("folder"));
    struct Case {
        const char* script;
        const char* failingLine;
    };
    // Each case must end with status 1 and with the error output naming the failing line as
    // written, with "$EXEDIR" not expanded.
    for (const Case& c :
         {Case{"WAIT 2\nQUITNOTEXIST nothere.txt\nWAIT 1\n", "QUITNOTEXIST nothere.txt"},
          Case{"DOBATCH $EXEDIR/ok.sh\nDOBATCH $EXEDIR/three.sh\n", "DOBATCH $EXEDIR/three.sh"},
          Case{"CLOAD missing.c10\n", "CLOAD missing.c10"},
          // A folder is no file: each loader refuses it as it refuses a missing one.
          Case{"LOADLST folder\n", "LOADLST folder"}, Case{"LOADBIN $5000 folder\n", "LOADBIN $5000 folder"},
          Case{"CLOAD folder\n", "CLOAD folder"}}) {
        dir.writeText("s.txt", c.script);
        const auto run = testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--script", "s.txt"});
        EXPECT_EQ(run.status, 1) << c.script << run.err;
        EXPECT_NE(run.err.find(std::string("the script stopped at: ") + c.failingLine), std::string::npos) << run.err;
    }
    // With every command succeeding, the same kind of run ends with status 0.
    dir.writeText("s.txt", "DOBATCH $EXEDIR/ok.sh\n");
    EXPECT_EQ(testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--script", "s.txt"}).status, 0);
}

TEST(ScriptRun, AHeadlessRunLeavesTheSettingsFileAsItWas) {
    testsupport::TempDirectory dir;
    // The settings hold lst1 and cassette entries, which this script's LOADLST and CLOAD both
    // touch. After the headless run the file must be byte for byte as it was, CR LF endings
    // included.
    const std::string settings = "[FILES]\r\nlst1=old.lst\r\ncassette=old.c10\r\n";
    dir.writeText("foo.ini", settings);
    dir.writeText("prog.lst", "   1  4000 86 41          LDAA #$41\n   2  4002 39             RTS\n");
    dir.write("game.c10", testsupport::tapeFile("GAME", 0x4800, Bytes{0x39}, 0x4800));
    dir.writeText("s.txt", "LOADLST prog.lst\nKEYPRESS CLOADM\nQUICKTYPE 1\n\nCLOAD game.c10\nWAIT 10\n");
    const auto run = testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--script", "s.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testsupport::readFile(dir.file("foo.ini")), settings);
}

TEST(ScriptRun, FramesStillBoundARunAndAMissingScriptIsRefused) {
    testsupport::TempDirectory dir;
    // A wait of a million frames outlasts the run, but --frames 20 ends it first and the status is
    // still 0.
    dir.writeText("long.txt", "WAIT 1000000\n");
    EXPECT_EQ(
        testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--frames", "20", "--script", "long.txt"}).status,
        0);
    // A script that cannot be read gives status 2, apart from the 1 of a failed command, and an
    // error message naming the file.
    const auto missing = testsupport::runQuillon(dir.path(), {"--headless", "--script", "none.txt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the script file none.txt"), std::string::npos) << missing.err;
}

TEST(ScriptRun, AHardResetFromTheScriptClearsMemory) {
    testsupport::TempDirectory dir;
    // Two marker bytes are loaded. They are zero in the dump after RESET HARD and still there in
    // the run without it, so the reset is what cleared them.
    dir.write("code.bin", {0xAA, 0xBB});
    dir.writeText("s.txt", "LOADBIN $5000 code.bin\nRESET HARD\nWAIT 2\n");
    ASSERT_EQ(
        testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--script", "s.txt", "--save-ram", "ram.bin"})
            .status,
        0);
    EXPECT_EQ(testsupport::readFile(dir.file("ram.bin")).substr(0x5000, 2), std::string(2, '\0'));
    dir.writeText("s.txt", "LOADBIN $5000 code.bin\nWAIT 2\n");
    ASSERT_EQ(
        testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--script", "s.txt", "--save-ram", "ram.bin"})
            .status,
        0);
    EXPECT_EQ(testsupport::readFile(dir.file("ram.bin")).substr(0x5000, 2), "\xAA\xBB");
}

}  // namespace
}  // namespace quillon
