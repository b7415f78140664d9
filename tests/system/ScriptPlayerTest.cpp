// The script player frame by frame inside one emulator: when it advances, how each
// command acts, and how a script ends.

#include "system/ScriptPlayer.h"
#include "cassette/TapeImages.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace quillon {
namespace {

// The emulator of a MachineRig, with a temporary folder as the host's start directory, so
// "$EXEDIR" in a script names that folder. Its settings go to run.ini there.
struct ScriptRig : ::testing::Test, testsupport::MachineRig {
    testsupport::TempDirectory dir;
    // The emulator's own player. The tests drive it directly with frameStep, one frame at a time,
    // with nothing else running the machine.
    ScriptPlayer& player = system->script;

    ScriptRig() {
        host.startDir = dir.path().string();
        // Starting a script records its path in the settings and writes this file. The starting
        // test looks for a "script=" entry in it.
        system->settingsPath = dir.file("run.ini");
    }

    // Every script goes to the same script.txt. A play while another script is still playing is
    // refused and fails the test, so each test lets its script end first.
    void play(const std::string& text) { ASSERT_TRUE(player.startScript(dir.writeText("script.txt", text))); }

    // Frame steps until the script ends; how many it took (at most `limit`).
    int stepsToEnd(int limit = 1000) {
        // The count includes the step on which the script ends. The limit keeps a script that
        // never ends from looping forever, and a result equal to the limit means it may not have
        // ended.
        int steps = 0;
        while (player.isPlaying() && steps < limit) {
            player.frameStep();
            ++steps;
        }
        return steps;
    }
};

TEST_F(ScriptRig, WaitCountsFramesInBothNumberForms) {
    // The second play starts only because the first script has ended by then. startScript refuses
    // while one is playing, as the starting test shows.
    for (const char* wait : {"WAIT 60\n", "WAIT $3C\n"}) {
        play(wait);
        // The WAIT line, sixty frames of waiting, then the end.
        EXPECT_EQ(stepsToEnd(), 62) << wait;
        EXPECT_EQ(player.lastEnd(), ScriptEnd::EndOfScript);
        EXPECT_EQ(player.statusLine(), "End OK");
    }
}

TEST_F(ScriptRig, StartingRecordsThePathAndRefusesWhatCannotPlay) {
    EXPECT_EQ(player.statusLine(), "None");
    // A missing file is refused and reported through the host's debug lines. An empty file is
    // refused too, though its message is not checked.
    EXPECT_FALSE(player.startScript(dir.file("missing.txt")));
    EXPECT_EQ(host.debugLines.back(), "Could not open file\n");
    EXPECT_FALSE(player.startScript(dir.writeText("empty.txt", "")));
    play("WAIT 1\n");
    EXPECT_EQ(host.debugLines.back(), "Start playing Script File\n");
    EXPECT_EQ(system->settings.script, dir.file("script.txt"));
    EXPECT_NE(testsupport::readFile(dir.file("run.ini")).find("script=" + dir.file("script.txt")), std::string::npos);
    EXPECT_FALSE(player.startScript(dir.file("script.txt")));  // one plays already
}

TEST_F(ScriptRig, NothingAdvancesWhileQuickTypeTypesOrTheMachineIsHeld) {
    play("QUITNOTEXIST nowhere.txt\n");
    // While quick type is active, the player does not run the QUITNOTEXIST line, however many
    // frames pass.
    system->quickType.start("PRINT 1");
    for (int i = 0; i < 5; ++i) player.frameStep();
    EXPECT_TRUE(player.isPlaying());
    system->quickType.stop();
    // A non-zero stopReasons holds the player in the same way, even with quick type stopped.
    system->debugger.stopReasons = 1;
    player.frameStep();
    EXPECT_TRUE(player.isPlaying());
    system->debugger.stopReasons = 0;
    // With neither hold left, one frame step runs the line. It fails, and the status line shows
    // that line as it was written.
    player.frameStep();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.lastEnd(), ScriptEnd::CommandFailed);
    EXPECT_EQ(player.statusLine(), "QUITNOTEXIST nowhere.txt");
}

// CLOAD only puts the tape in; the script waits while the program reads it.
TEST_F(ScriptRig, NothingAdvancesWhileTheProgramReadsTheTape) {
    // The tape is written into the start directory, so "$EXEDIR/game.c10" finds it.
    dir.write("game.c10", testsupport::tapeFile("GAME", 0x4800, testsupport::pattern(40)));
    play("CLOAD $EXEDIR/game.c10\nQUITNOTEXIST nowhere.txt\n");
    player.frameStep();
    ASSERT_TRUE(player.isPlaying());
    // CLOAD only mounts the tape: the deck waits for a program to read it.
    ASSERT_EQ(system->cassette.status().state, TapeState::Waiting);
    // Reading address 0x0003 tapePollRun times in a row, as a tape routine's loop does, is what
    // starts the deck playing.
    for (int i = 0; i < tapePollRun; ++i) system->memory.readByte(0x0003);  // a tape routine's loop
    ASSERT_TRUE(system->cassette.isPlaying());
    for (int i = 0; i < 5; ++i) player.frameStep();
    EXPECT_TRUE(player.isPlaying());
    // Once playback stops, the next frame step runs the QUITNOTEXIST line, which fails.
    system->cassette.stopPlayback();
    player.frameStep();
    EXPECT_EQ(player.lastEnd(), ScriptEnd::CommandFailed);
}

TEST_F(ScriptRig, TheLastLineRunsWithoutALineFeed) {
    // The final line has no line feed, yet it still runs and fails, and the status line shows it.
    play("WAIT 1\nQUITNOTEXIST nowhere.txt");
    stepsToEnd();
    EXPECT_EQ(player.lastEnd(), ScriptEnd::CommandFailed);
    EXPECT_EQ(player.statusLine(), "QUITNOTEXIST nowhere.txt");
}

TEST_F(ScriptRig, AnOverlongLineGoesOnAsTheNextLine) {
    // The 254-character run of x's is cut off at the line limit. The command after it is read as a
    // line of its own, with its CR LF ending accepted.
    play(std::string(254, 'x') + "QUITNOTEXIST nowhere.txt\r\n");
    stepsToEnd();
    EXPECT_EQ(player.lastEnd(), ScriptEnd::CommandFailed);
    EXPECT_EQ(player.statusLine(), "QUITNOTEXIST nowhere.txt");
}

TEST_F(ScriptRig, QuickTypeTypesTheNextLinesInsteadOfRunningThem) {
    // QUICKTYPE 1 types the QUITNOTEXIST line rather than running it. After that only WAIT 1 is
    // left: its line, its one frame and the end make 3 steps.
    play("QUICKTYPE 1\nQUITNOTEXIST nowhere.txt\nWAIT 1\n");
    player.frameStep();
    EXPECT_TRUE(system->quickType.isActive());
    system->quickType.stop();
    EXPECT_EQ(stepsToEnd(), 3);
    EXPECT_EQ(player.lastEnd(), ScriptEnd::EndOfScript);
}

TEST_F(ScriptRig, QuickTypeOfTheLinesThatEndTheFileStopsTheScript) {
    // QUICKTYPE 2 here takes every line left in the file, QUICKTYPE 0 asks for none, and QUICKTYPE
    // 5 asks for more than there are. Each one ends the script as failed on its first step, with
    // nothing left typing.
    for (const char* script :
         {"QUICKTYPE 2\nPRINT 1\nPRINT 2\n", "QUICKTYPE 0\nPRINT 1\nWAIT 1\n", "QUICKTYPE 5\nPRINT 1\nWAIT 1\n"}) {
        play(script);
        player.frameStep();
        EXPECT_EQ(player.lastEnd(), ScriptEnd::CommandFailed) << script;
        EXPECT_FALSE(system->quickType.isActive()) << script;
    }
}

TEST_F(ScriptRig, KeypressTypesAndPausesAFrame) {
    play("KEYPRESS PRINT 1\nWAIT 1\n");
    // The first step types the KEYPRESS text through quick type.
    player.frameStep();
    EXPECT_TRUE(system->quickType.isActive());
    system->quickType.stop();
    // The pause, WAIT, its frame, the end.
    EXPECT_EQ(stepsToEnd(), 4);
}

TEST_F(ScriptRig, ResetsArePostedForTheFrontEnd) {
    // The player does not reset the machine itself: each reset is posted as a MainCommand, one per
    // frame step. runPostedCommands carries them out and empties the queue.
    play("RESET SOFT\nRESET HARD\n");
    player.frameStep();
    player.frameStep();
    EXPECT_EQ(system->postedCommands, (std::vector<MainCommand>{MainCommand::SoftReset, MainCommand::HardReset}));
    // A marker byte that only a hard reset clears.
    system->machine.memoryImage[0x5000] = 0x77;
    runPostedCommands(*system);
    EXPECT_TRUE(system->postedCommands.empty());
    EXPECT_EQ(system->machine.memoryImage[0x5000], 0);  // the hard reset cleared memory
}

TEST_F(ScriptRig, LoadbinAndSetexecWriteMemory) {
    dir.write("code.bin", {1, 2, 3});
    // LOADBIN puts the three file bytes at 0x4C00 to 0x4C02. SETEXEC 19711 is 0x4CFF, stored high
    // byte first: 0x4C at 0x421F and 0xFF at 0x4220.
    play("LOADBIN $4C00 $EXEDIR/code.bin\nSETEXEC 19711\n");
    stepsToEnd();
    EXPECT_EQ(player.lastEnd(), ScriptEnd::EndOfScript);
    const auto& memory = system->machine.memoryImage;
    EXPECT_EQ(memory[0x4C00], 1);
    EXPECT_EQ(memory[0x4C02], 3);
    EXPECT_EQ(memory[0x421F], 0x4C);
    EXPECT_EQ(memory[0x4220], 0xFF);
}

TEST_F(ScriptRig, FailingCommandsEndTheScript) {
    dir.write("bad.c10", {1, 2, 3});
    // Each of these lines fails on the first frame step, so the WAIT after it never runs. 70000
    // lies beyond the 65536 addresses, for example.
    for (const char* line : {"CLOAD missing.c10\n", "LOADBIN $FFFF code.bin\n", "LOADBIN 70000 code.bin\n",
                             "LOADLST missing.lst\n", "DOBATCH no-such-program-here\n", "QUITNOTEXIST $EXEDIR\n"}) {
        // code.bin is written afresh, two bytes long, before each line is tried.
        dir.write("code.bin", {1, 2});
        play(std::string(line) + "WAIT 1\n");
        player.frameStep();
        EXPECT_EQ(player.lastEnd(), ScriptEnd::CommandFailed) << line;
    }
}

TEST_F(ScriptRig, DobatchGoesOnOnlyWhenTheProgramExitsWithZero) {
    // Writes a shell script, makes it owner-executable and returns its full path.
    const auto executable = [&](const std::string& name, const std::string& body) {
        const std::string path = dir.writeText(name, "#!/bin/sh\n" + body);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    };
    executable("ok.sh", "echo ran > '" + dir.file("ran.txt") + "'\nexit 0\n");
    executable("three.sh", "exit 3\n");
    // A bare name such as "ok.sh" is found from the working directory, so the test moves into the
    // folder for that one call. It moves back at once.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto okHere = runHostProgram("ok.sh");
    std::filesystem::current_path(previous);
    EXPECT_EQ(okHere, 0);
    // ran.txt is removed so that only the script's own DOBATCH can make it again.
    std::filesystem::remove(dir.file("ran.txt"));
    EXPECT_EQ(runHostProgram(dir.file("three.sh")), 3);
    // Exit codes come back as numbers, and a program that cannot be found gives a result that
    // tests false.
    EXPECT_FALSE(runHostProgram("no-such-program-here"));
    EXPECT_EQ(runHostProgram("true"), 0);  // along PATH
    {
        // A relative path with a folder, not found from here, is tried under PATH's folders.
        std::filesystem::create_directory(dir.path() / "tools");
        executable("tools/seven.sh", "exit 7\n");
        const std::string previousPath = std::getenv("PATH");
        // A missing folder and an empty entry come ahead of the temporary folder in PATH. The run
        // must pass over both to find tools/seven.sh, and PATH is put back afterwards.
        setenv("PATH", ("/nonexistent::" + dir.path().string() + ":" + previousPath).c_str(), 1);
        const auto found = runHostProgram("tools/seven.sh");
        setenv("PATH", previousPath.c_str(), 1);
        EXPECT_EQ(found, 7);
    }

    // The first DOBATCH exits with 0, so the script goes on. The second exits with 3, so the next
    // step ends the script as failed and shows that line.
    play("DOBATCH $EXEDIR/ok.sh\nDOBATCH " + dir.file("three.sh") + "\nWAIT 1\n");
    player.frameStep();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(std::filesystem::exists(dir.file("ran.txt")));
    player.frameStep();
    EXPECT_EQ(player.lastEnd(), ScriptEnd::CommandFailed);
    EXPECT_EQ(player.statusLine(), "DOBATCH " + dir.file("three.sh"));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Two LOADLST lines load the same listing twice, giving two files, and the first goes into
// settings.lst1. A later CHUCKLSTS script drops them all.
TEST_F(ScriptRig, LoadlstLoadsListingsAndChucklstsRemovesThemAll) {
    dir.writeText("prog.lst", "header line\n00010  4C00 86 01  LDAA #1\n");
    play("LOADLST $EXEDIR/prog.lst\nLOADLST $EXEDIR/prog.lst\nWAIT 1\n");
    stepsToEnd();
    EXPECT_EQ(player.lastEnd(), ScriptEnd::EndOfScript);
    EXPECT_EQ(system->debugger.lstFiles.fileCount(), 2);
    EXPECT_EQ(system->settings.lst1, dir.file("prog.lst"));
    play("CHUCKLSTS\n");
    stepsToEnd();
    EXPECT_EQ(system->debugger.lstFiles.fileCount(), 0);
}

}  // namespace
}  // namespace quillon
