// Text typed after a command that runs: a vendor BASIC's LIST checks the keyboard for
// BREAK between its lines and throws away any other key it finds, so the key after an
// ENTER must wait until the machine asks for a line again. The lineinput ROM
// (tests/input/programs/lineinput.asm) stands in for such a BASIC and logs every line it
// receives; the built-in firmware must type the same way.

#include "QuickTypeRig.h"
#include "support/MachineRig.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"
#include "video/ScreenText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::MachineRig;
using testsupport::MachineStart;
using testsupport::testProgram;

constexpr std::uint16_t logEndAddress = 0x4300;
constexpr std::uint16_t logAddress = 0x4400;

// The lines the lineinput ROM received, each ended by a CR.
std::string receivedLines(const std::vector<std::uint8_t>& memory) {
    const unsigned end = static_cast<unsigned>(memory[logEndAddress] << 8 | memory[logEndAddress + 1]);
    if (end < logAddress || end > 0x4F00) return "(no log)";
    return std::string(memory.begin() + logAddress, memory.begin() + end);
}

struct TypingRig : MachineRig {
    TypingRig(const std::string& rom, MemoryConfiguration config, bool alice = false)
        : MachineRig(MachineStart::Running, [&](MachineRig& rig) {
              if (!rom.empty()) {
                  rig.settings.usebuiltinromflag = false;
                  rig.settings.ROMfilename = rom;
              }
              rig.settings.IsAlice = alice;
              applyMemoryConfiguration(rig.settings, config);
              setSpeedMode(rig.settings, SpeedMode::Fast);
          }) {
        EXPECT_TRUE(host.messages.empty());
        runFrames(60);  // to the prompt
    }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) system->scheduler.runFrameStep();
    }

    // Runs until QuickType and the script are done, then a second for the last command.
    void runUntilTyped() {
        for (int frame = 0; frame < 3000 && (system->quickType.isActive() || system->script.isPlaying()); ++frame)
            runFrames(1);
        EXPECT_FALSE(system->quickType.isActive()) << "the text was never finished";
        runFrames(60);
    }

    std::string received() {
        const auto& image = system->machine.memoryImage;
        return receivedLines(std::vector<std::uint8_t>(image.begin(), image.end()));
    }
};

constexpr MemoryConfiguration allConfigurations[] = {MemoryConfiguration::Standard, MemoryConfiguration::Expansion16K,
                                                     MemoryConfiguration::Expansion40K, MemoryConfiguration::Enhanced};

// QuickType, paste and a script's QUICKTYPE block and KEYPRESS-free lines alike.
enum class Source { QuickType, Paste, ScriptBlock, ScriptLines };

void typeThrough(TypingRig& rig, Source source, const std::string& text, testsupport::TempDirectory& dir) {
    switch (source) {
        case Source::QuickType: rig.system->quickType.start(pressEnterAtLineEnds(text)); break;
        case Source::Paste:
            rig.host.clipboard = text;
            rig.system->quickType.paste();
            break;
        case Source::ScriptBlock:
            ASSERT_TRUE(
                rig.system->script.startScript(dir.writeText("block.txt", "QUICKTYPE 2\n" + text + "WAIT 1\n")));
            break;
        case Source::ScriptLines:
            // Each line a text of its own: the second starts while LIST still runs.
            ASSERT_TRUE(rig.system->script.startScript(
                dir.writeText("lines.txt", "QUICKTYPE 1\nLIST\nQUICKTYPE 1\nRUN\nWAIT 1\n")));
            break;
    }
}

TEST(TypingAfterCommand, EveryLineReachesARomWhoseListEatsKeys) {
    const struct {
        const char* name;
        Source source;
    } sources[] = {
        {"Quick Type", Source::QuickType},
        {"paste", Source::Paste},
        {"a script's block", Source::ScriptBlock},
        {"a script's lines", Source::ScriptLines},
    };
    for (const MemoryConfiguration config : allConfigurations) {
        for (const auto& source : sources) {
            SCOPED_TRACE(std::string(source.name) + ", memory configuration " +
                         std::to_string(static_cast<int>(config)));
            testsupport::TempDirectory dir;
            TypingRig rig(testProgram("lineinput"), config);
            typeThrough(rig, source.source, "LIST\nRUN\n", dir);
            rig.runUntilTyped();
            EXPECT_EQ(rig.received(), "LIST\rRUN\r");
            const std::string screen = screenText(rig.system->machine);
            EXPECT_NE(screen.find("RAN"), std::string::npos) << screen;
            EXPECT_EQ(screen.find("?SN ERROR"), std::string::npos) << screen;
        }
    }
}

// The built-in firmware keeps the keys a command's BREAK check finds; typed after a LIST
// of the program it has just been given, RUN runs it, on both models.
TEST(TypingAfterCommand, BuiltInFirmwareListsThenRunsTheTypedProgram) {
    const std::string program = "10 FOR I=1 TO 3\n20 PRINT \"LINE\";I\n30 NEXT\n";
    for (const bool alice : {false, true}) {
        for (const MemoryConfiguration config : allConfigurations) {
            SCOPED_TRACE(std::string(alice ? "Alice" : "MC-10") + ", memory configuration " +
                         std::to_string(static_cast<int>(config)));
            TypingRig rig("", config, alice);
            rig.system->quickType.start(pressEnterAtLineEnds(program + "LIST\nRUN\n"));
            rig.runUntilTyped();
            const std::string screen = screenText(rig.system->machine);
            const std::string expected =
                "10 FOR I=1 TO 3                 \n"
                "20 PRINT \"LINE\";I               \n"
                "30 NEXT                         \n"
                "OK                              \n"
                "RUN                             \n"
                "LINE 1                          \n"
                "LINE 2                          \n"
                "LINE 3                          \n"
                "OK                              \n";
            EXPECT_NE(screen.find("LIST                            \n" + expected), std::string::npos) << screen;
        }
    }
}

// The command line types the same way: --type, --quicktype and --script.
TEST(TypingAfterCommand, HeadlessRunsDeliverEveryLine) {
    testsupport::TempDirectory dir;
    dir.writeText("typed.txt", "LIST\r\nRUN\r\n");
    dir.writeText("script.txt", "QUICKTYPE 2\nLIST\nRUN\nWAIT 60\n");
    const std::vector<std::string> common{"--headless", "--fast", "--rom", testProgram("lineinput"),
                                          "--save-ram", "ram.bin"};
    const std::vector<std::string> ways[] = {
        {"--type", "LIST\\nRUN\\n"},
        {"--quicktype", "typed.txt"},
        {"--script", "script.txt"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way[0]);
        const auto run = testsupport::runQuillon(dir.path(), testsupport::concat(common, way));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(receivedLines(testsupport::readBytes(dir.file("ram.bin"))), "LIST\rRUN\r");
    }
}

// A state saved while the typing waits for a LIST to end goes on waiting once loaded.
TEST(TypingAfterCommand, AStateSavedWhileWaitingForThePromptWaitsOnWhenLoaded) {
    testsupport::TempDirectory dir;
    const std::vector<std::string> common{"--headless", "--fast", "--rom", testProgram("lineinput")};
    const auto whole = testsupport::runQuillon(
        dir.path(),
        testsupport::concat(common, {"--frames", "200", "--type", "LIST\\nRUN\\n", "--save-ram", "whole.bin"}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto first = testsupport::runQuillon(
        dir.path(),
        testsupport::concat(common, {"--frames", "20", "--type", "LIST\\nRUN\\n", "--save-state", "half.qst"}));
    ASSERT_EQ(first.status, 0) << first.err;
    const auto second = testsupport::runQuillon(
        dir.path(),
        testsupport::concat(common, {"--frames", "180", "--load-state", "half.qst", "--save-ram", "split.bin"}));
    ASSERT_EQ(second.status, 0) << second.err;
    const auto wholeRam = testsupport::readBytes(dir.file("whole.bin"));
    EXPECT_EQ(receivedLines(wholeRam), "LIST\rRUN\r");
    EXPECT_EQ(testsupport::readBytes(dir.file("split.bin")), wholeRam);
}

// A text whose last line starts a program that never reads the keyboard again is typed
// whole: the run ends as usual, with no word of typing given up.
TEST(TypingAfterCommand, TextEndingInAProgramThatNeverPollsIsTyped) {
    testsupport::TempDirectory dir;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string screenHas;
    };
    const Case cases[] = {
        {"the stand-in's EXEC",
         {"--rom", testProgram("lineinput"), "--type", "RUN\\nEXEC\\n"},
         "EXEC                            \n"},
        {"EXEC of a loop, built-in firmware",
         {"--type", "POKE 18432,32:POKE 18433,254:EXEC 18432\\n"},
         "C 18432                         \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = testsupport::runQuillon(
            dir.path(), testsupport::concat({"--headless", "--fast", "--screen-text"}, c.arguments));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find(c.screenHas), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace quillon
