// The built-in firmware end to end: `quillon --headless` types BASIC into it through the
// emulated keyboard and the screen text is compared.

#include "firmware/FirmwareRun.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

// True when tail is the last tail.size() characters of text. The size check comes first so the
// offset text.size() - tail.size() cannot wrap round, and an empty tail always matches.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(FirmwareBoot, BannerFreeMemoryAndPromptForBothModels) {
    struct Case {
        const char* option;
        const char* banner;
    };
    // Each model runs in its own temporary directory with the same 30 frames, so both must reach
    // the prompt in that time and report the same free memory.
    for (const Case& c : {Case{"--mc10", "QUILLON MC-10 BASIC 1.0"}, Case{"--alice", "QUILLON ALICE BASIC 1.0"}}) {
        testsupport::TempDirectory dir;
        const auto run =
            testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--frames", "30", "--screen-text", c.option});
        ASSERT_EQ(run.status, 0) << run.err;
        // The whole tidied screen is compared, so anything besides the banner, the free bytes and
        // OK fails the case.
        EXPECT_EQ(tidyScreen(run.out), std::string(c.banner) + "\n2841 BYTES FREE\nOK\n") << c.option;
    }
}

// typed holds the keystrokes with \r as Enter, while screenTail is matched against the end of the
// screen, whose rows are joined with \n.
struct ProgramCase {
    const char* name;
    const char* typed;
    const char* screenTail;
};

// Lets gtest name a failing case by its name field instead of dumping the struct's bytes.
void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

class FirmwarePrograms : public ::testing::TestWithParam<ProgramCase> {};

// Only the end of the screen is checked, so the banner and earlier echoed lines never affect a
// case.
TEST_P(FirmwarePrograms, ScreenEndsAsExpected) {
    const auto typed = typeInto(GetParam().typed);
    ASSERT_EQ(typed.status, 0) << typed.screen;
    EXPECT_TRUE(endsWith(typed.screen, GetParam().screenTail)) << "screen:\n" << typed.screen;
}

// The expected text shows integer arithmetic: 10/3 gives 3, so 2+3*4-10/3 prints 11, -7/2 gives
// -3, and 32767+1 wraps to -32768, with a true relation printing -1. In UsrAndExec USR returns
// 4660, which is 18*256+52, the second and third bytes poked. PRINT @ 70 lands on row 2, column 6,
// since 70 = 2*32+6. In NewAndMem one line costs 7 bytes (2841 - 2834), and RandomNumbers counts
// sixes by subtracting the -1 that R=6 gives.
const ProgramCase programCases[] = {
    {"PrintForms", "PRINT \"A^\";\"B\";-5;7\r? 1,2\rPRINT 3;\r",
     "A^B-5  7\nOK\n? 1,2\n 1               2\nOK\nPRINT 3;\n 3\nOK\n"},
    {"Precedence", "PRINT 2+3*4-10/3;(1+2)*3;-7/2;7-2-1\r", " 11  9 -3  4\nOK\n"},
    {"Relations", "PRINT 5=5;5<>5;2<3;3<=2;4>=4;1>2\r", "-1  0 -1  0 -1  0\nOK\n"},
    {"LogicAndWrap", "PRINT 6 AND 3;6 OR 3;NOT 0;32767+1\r", " 2  7 -1 -32768\nOK\n"},
    {"LetAndVariables", "LET A=4:B=A*A:PRINT A;B;Z\r", " 4  16  0\nOK\n"},
    {"Functions", "PRINT ABS(-9);SGN(-9);SGN(0);SGN(9);RND(1);PEEK(16384);KEY\r", " 9 -1  0  1  1  81  0\nOK\n"},
    {"RandomNumbersStayInRange",
     "10 FOR I=1 TO 100:R=RND(6):IF R<1 OR R>6 THEN PRINT \"BAD\"\r20 C=C-(R=6):NEXT:PRINT C>4;C<40\rRUN\r",
     "RUN\n-1 -1\nOK\n"},
    {"PokeAndPeek", "POKE 20000,171:PRINT PEEK(20000)\r", " 171\nOK\n"},
    {"UsrAndExec",
     "POKE 20000,204:POKE 20001,18:POKE 20002,52:POKE 20003,57\rPRINT USR(20000)\rEXEC 20000:PRINT \"BACK\"\r",
     " 4660\nOK\nEXEC 20000:PRINT \"BACK\"\nBACK\nOK\n"},
    {"PrintAt", "CLS:PRINT @ 70,\"X\";\r", "\n\n      X\nOK\n"},
    {"IfThen",
     "10 IF 1 THEN PRINT \"Y\"\r20 IF 0 THEN PRINT \"N\"\r30 IF 2>1 THEN 50\r40 PRINT \"SKIPPED\"\r50 END\rRUN\r",
     "RUN\nY\nOK\n"},
    {"GosubReturn", "10 GOSUB 100:PRINT \"B\";:END\r100 PRINT \"A\";:RETURN\rRUN\r", "RUN\nAB\nOK\n"},
    {"ForStepNext", "10 FOR I=10 TO 1 STEP -4:PRINT I;:NEXT I\r20 FOR J=1 TO 2:FOR K=1 TO 2:PRINT J*K;:NEXT K,J\rRUN\r",
     "RUN\n 10  6  2  1  2  2  4\nOK\n"},
    {"StopAndCont", "10 PRINT 1:STOP:PRINT 2\rRUN\rCONT\r", "RUN\n 1\nBREAK IN 10\nOK\nCONT\n 2\nOK\n"},
    {"RemAndList", "20 PRINT:REM HI \"THERE\r10 A=1\r30 GOTO 10\rLIST 20\rLIST -20\r",
     "LIST 20\n20 PRINT:REM HI \"THERE\nOK\nLIST -20\n10 A=1\n20 PRINT:REM HI \"THERE\nOK\n"},
    {"ReplaceAndDeleteLines", "10 PRINT 1\r20 PRINT 2\r10 PRINT 3\r20\rLIST\r", "LIST\n10 PRINT 3\nOK\n"},
    {"NewAndMem", "10 PRINT 1\rPRINT MEM\rNEW\rLIST\rPRINT MEM\r",
     " 2834\nOK\nNEW\nOK\nLIST\nOK\nPRINT MEM\n 2841\nOK\n"},
    {"ClearZeroesVariables", "A=5:CLEAR:PRINT A\r", " 0\nOK\n"},
    {"Input", "10 INPUT \"N\";N,M\r20 PRINT N*M\rRUN\r6,7\r", "RUN\nN? 6,7\n 42\nOK\n"},
    {"InputRetriesBadAnswers", "10 INPUT A\r20 PRINT A\rRUN\rX\r-3\r", "? X\n?REDO\n? -3\n-3\nOK\n"},
    {"LowerCaseIsTypedAndUnderstood", "print 1+1\r", " 2\nOK\n"},
    {"SyntaxErrorInALine", "10 PRINT 1\r20 PRINT 2+\rRUN\r", " 1\n?SN ERROR IN 20\nOK\n"},
    {"UndefinedLine", "GOTO 99\r", "?UL ERROR\nOK\n"},
    {"ReturnWithoutGosub", "RETURN\r", "?RG ERROR\nOK\n"},
    {"NextWithoutFor", "NEXT\r", "?NF ERROR\nOK\n"},
    {"DivisionByZero", "PRINT 1/0\r", "?/0 ERROR\nOK\n"},
    {"Overflow", "PRINT 65536\r", "?OV ERROR\nOK\n"},
    {"IllegalFunctionCall", "PRINT @ 600,1\r", "?FC ERROR\nOK\n"},
    {"CannotContinue", "CONT\r", "?CN ERROR\nOK\n"},
    {"InputNeedsAProgram", "INPUT A\r", "?ID ERROR\nOK\n"},
    {"EndlessGosubRunsOutOfMemory", "10 GOSUB 10\rRUN\r", "?OM ERROR IN 10\nOK\n"},
    {"DeepNestingRunsOutOfMemory", "PRINT ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1\r",
     "?OM ERROR\nOK\n"},
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Statements, FirmwarePrograms, ::testing::ValuesIn(programCases),
                         [](const ::testing::TestParamInfo<ProgramCase>& c) { return std::string(c.param.name); });
// clang-format on

TEST(FirmwareMemory, AProgramTooBigForMemoryGetsItsError) {
    std::string text;
    // The 120 lines are expected not to fit in the 2841 bytes free at start. One of them gets ?OM
    // ERROR, and PRINT MEM then reports the 19 bytes left.
    for (int line = 1; line <= 120; ++line) text += std::to_string(line) + " PRINT \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\r";
    text += "PRINT MEM\r";
    const auto typed = typeInto(text);
    ASSERT_EQ(typed.status, 0) << typed.screen;
    EXPECT_NE(typed.screen.find("?OM ERROR\n"), std::string::npos) << typed.screen;
    EXPECT_TRUE(endsWith(typed.screen, "PRINT MEM\n 19\nOK\n")) << typed.screen;
}

TEST(FirmwareGraphics, SetResetPointAndColouredCls) {
    // The expected rows put each point at half its coordinates: SET(10,20) shows as '#' on row 10,
    // column 5. SET(11,21) falls in the same character cell, so resetting it leaves the '#' while
    // POINT(11,21) reads 0.
    const auto typed =
        typeInto("CLS:SET(10,20,3):SET(11,21,3):RESET(11,21):PRINT POINT(10,20);POINT(11,21);POINT(0,0)\r");
    ASSERT_EQ(typed.status, 0) << typed.screen;
    EXPECT_TRUE(endsWith(typed.screen, " 3  0 -1\nOK\n\n\n\n\n\n\n\n\n     #\n")) << typed.screen;
    // After CLS 0, SET(20,10) shows at row 5, column 10 below the OK row, and EXPECT_EQ covers the
    // whole screen.
    const auto black = typeInto("CLS 0:SET(20,10,4)\r");
    ASSERT_EQ(black.status, 0) << black.screen;
    EXPECT_EQ(black.screen, "OK\n\n\n\n\n          #\n") << black.screen;
}

TEST(FirmwareKeyboard, SemigraphicCharactersAreTypedInTheirColour) {
    // The command starts on row 3, below the banner, free bytes and OK. The seven characters of
    // PRINT " put the two typed semigraphics at columns 7 and 8, where PEEK reads back their codes
    // 175 and 191. The echoed line wraps after 32 characters.
    const auto typed = typeInto("PRINT \"\xAF\xBF\";PEEK(16384+32*3+7);PEEK(16384+32*3+8)\r");
    ASSERT_EQ(typed.status, 0) << typed.screen;
    EXPECT_TRUE(endsWith(typed.screen, "PRINT \"##\";PEEK(16384+32*3+7);PE\nEK(16384+32*3+8)\n## 175  191\nOK\n"))
        << typed.screen;
}

TEST(FirmwareKeyboard, AliceTypesSemigraphicsToo) {
    // The echoed command fills rows 3 and 4, so the printed characters start row 5 at 16384+5*32 =
    // 16544, and the three PEEKs read their codes.
    const auto typed = typeInto("PRINT \"\x84\x89\x8F\";PEEK(16544);PEEK(16545);PEEK(16546)\r", {"--alice"});
    ASSERT_EQ(typed.status, 0) << typed.screen;
    EXPECT_TRUE(endsWith(typed.screen, "### 132  137  143\nOK\n")) << typed.screen;
}

TEST(FirmwareKeyboard, AliceTypesWithItsOwnLegends) {
    // Every character must come back exactly as typed, so the Alice key map has to produce each of
    // them.
    const auto typed = typeInto("PRINT \"AQWZM/;\";2/1\r", {"--alice"});
    ASSERT_EQ(typed.status, 0) << typed.screen;
    EXPECT_TRUE(endsWith(typed.screen, "PRINT \"AQWZM/;\";2/1\nAQWZM/; 2\nOK\n")) << typed.screen;
}

TEST(FirmwarePrinter, APrinterThatIsNeverReadyGivesAnErrorInsteadOfHanging) {
    // With connected=0, LPRINT stops with ?IO ERROR instead of waiting. LLIST, with no program
    // typed, just ends with OK.
    const auto typed = typeInto("LPRINT 1\rLLIST\r", {}, "[PRINTER]\r\nconnected=0\r\n");
    ASSERT_EQ(typed.status, 0) << typed.screen;
    EXPECT_TRUE(endsWith(typed.screen, "LPRINT 1\n?IO ERROR\nOK\nLLIST\nOK\n")) << typed.screen;
}

TEST(FirmwareSound, SoundClicksTheSpeaker) {
    testsupport::TempDirectory dir;
    dir.writeText("typed.txt", "SOUND 200,4\r");
    // Only the SOUND command is typed, and the speaker output is recorded to sound.wav.
    const auto run = testsupport::runQuillon(
        dir.path(), {"--headless", "--fast", "--quicktype", "typed.txt", "--audio-out", "sound.wav", "--screen-text"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string wav = testsupport::readFile(dir.file("sound.wav"));
    ASSERT_GT(wav.size(), 44u);
    // The samples are read from offset 44, past the standard WAV header, as 16-bit pairs. Each
    // pair that differs from the one before counts as one edge.
    int changes = 0;
    for (std::size_t i = 46; i + 1 < wav.size(); i += 2)
        if (wav[i] != wav[i - 2] || wav[i + 1] != wav[i - 1]) ++changes;
    EXPECT_GT(changes, 100) << "a 0.2 s tone makes many edges";
}

}  // namespace
}  // namespace quillon
