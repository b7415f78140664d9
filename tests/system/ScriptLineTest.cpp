// How script lines are read: comments, keywords anywhere in the line in their order of
// precedence, numbers in both forms, paths and "$EXEDIR".

#include "system/ScriptPlayer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillon {
namespace {

struct LineCase {
    const char* line;
    ScriptCommand command;
    std::int64_t number;
    std::optional<std::string> path;
    std::string text;
};

class ScriptLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScriptLineTable, ClassifiesAndReadsArguments) {
    const LineCase& expected = GetParam();
    // The second argument is the directory that "$EXEDIR" stands for, so the QUITNOTEXIST rows
    // expect paths starting "/start": "$EXEDIR/done.txt" becomes "/start/done.txt".
    const ScriptLine line = classifyScriptLine(expected.line, "/start");
    EXPECT_EQ(line.command, expected.command);
    EXPECT_EQ(line.number, expected.number);
    // Comparing optionals checks both whether a path is there and what it holds, so a row
    // expecting none fails against an empty string and the other way round.
    EXPECT_EQ(line.path, expected.path);
    EXPECT_EQ(line.text, expected.text);
}

// The empty optional used by the Comment and Nothing rows. Every other row expects a present path,
// empty when the line names none, as "WAIT 60" does.
const std::optional<std::string> none;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptLineTable,
    ::testing::Values(
        LineCase{"# CLOAD game.c10", ScriptCommand::Comment, 0, none, ""},
        LineCase{"; WAIT 5", ScriptCommand::Comment, 0, none, ""},
        LineCase{"// WAIT 5", ScriptCommand::Comment, 0, none, ""},
        LineCase{"/ WAIT 5", ScriptCommand::Wait, 5, std::string(), ""},
        LineCase{"nothing to do here", ScriptCommand::Nothing, 0, none, ""},
        LineCase{"", ScriptCommand::Nothing, 0, none, ""},
        LineCase{"wait 5", ScriptCommand::Nothing, 0, none, ""},
        LineCase{"WAIT 60", ScriptCommand::Wait, 60, std::string(), ""},
        LineCase{"WAIT $3C", ScriptCommand::Wait, 60, std::string(), ""},
        LineCase{"WAIT $3c", ScriptCommand::Wait, 60, std::string(), ""},
        LineCase{"WAIT \t 7x", ScriptCommand::Wait, 7, std::string(), ""},
        LineCase{"WAIT many", ScriptCommand::Wait, 0, std::string(), ""},
        LineCase{"WAIT 99999999999999", ScriptCommand::Wait, 0x7FFFFFFF, std::string(), ""},
        LineCase{"then CLOAD  tapes/game.c10", ScriptCommand::CLoad, 0, "tapes/game.c10", ""},
        LineCase{"CLOAD", ScriptCommand::Nothing, 0, none, ""},
        // QUICKTYPE comes first, CLOAD before KEYPRESS.
        LineCase{"WAIT 3 QUICKTYPE 2", ScriptCommand::QuickType, 2, std::string(), ""},
        LineCase{"KEYPRESS CLOAD \"X\"", ScriptCommand::CLoad, 0, "\"X\"", ""},
        LineCase{"KEYPRESS   PRINT 1", ScriptCommand::KeyPress, 0, std::string(), "PRINT 1"},
        LineCase{"KEYPRESS ", ScriptCommand::KeyPress, 0, std::string(), ""},
        LineCase{"RESET HARD", ScriptCommand::ResetHard, 0, std::string(), ""},
        LineCase{"please RESET SOFTLY", ScriptCommand::ResetSoft, 0, std::string(), ""},
        LineCase{"CHUCKLSTS", ScriptCommand::ChuckLsts, 0, std::string(), ""},
        LineCase{"LOADLST prog.lst", ScriptCommand::LoadLst, 0, "prog.lst", ""},
        // After a hexadecimal number the path starts one past the character that ended it.
        LineCase{"LOADBIN $4C00 game.bin", ScriptCommand::LoadBin, 0x4C00, "game.bin", ""},
        LineCase{"LOADBIN $4C00,game.bin", ScriptCommand::LoadBin, 0x4C00, "game.bin", ""},
        LineCase{"LOADBIN $4C00game.bin", ScriptCommand::LoadBin, 0x4C00, "ame.bin", ""},
        // After a decimal one it starts at that character.
        LineCase{"LOADBIN 19456 game.bin", ScriptCommand::LoadBin, 19456, "game.bin", ""},
        LineCase{"LOADBIN 19456,game.bin", ScriptCommand::LoadBin, 19456, ",game.bin", ""},
        LineCase{"LOADBIN $4C00", ScriptCommand::LoadBin, 0x4C00, "", ""},
        LineCase{"SETEXEC $4CFF", ScriptCommand::SetExec, 0x4CFF, std::string(), ""},
        LineCase{"DOBATCH tools/check.sh", ScriptCommand::DoBatch, 0, "tools/check.sh", ""},
        LineCase{"QUITNOTEXIST $EXEDIR/done.txt", ScriptCommand::QuitNotExist, 0, "/start/done.txt", ""},
        // "$EXEDIR" anywhere replaces the first seven characters.
        LineCase{"QUITNOTEXIST abc/$EXEDIR", ScriptCommand::QuitNotExist, 0, "/startEDIR", ""}));
// clang-format on

TEST(ScriptPaths, AnExpansionPastThePathLimitIsRefusedRatherThanCut) {
    // Expanded, this path would be 250 characters of directory plus "/a-file-name.c10". The test
    // expects scriptPath to give a result that tests false then, not a shortened path, while a
    // short directory such as "/x" expands normally.
    const std::string longDirectory(250, 'd');
    EXPECT_FALSE(scriptPath("$EXEDIR/a-file-name.c10", longDirectory));
    EXPECT_EQ(scriptPath("$EXEDIR/a.c10", "/x"), "/x/a.c10");
}

}  // namespace
}  // namespace quillon
