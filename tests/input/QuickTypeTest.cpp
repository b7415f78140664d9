// QuickType driven step by step, as the keyboard's Port 2 reads drive it, and its
// commands: start, stop, paste and "Quick Type...".

#include "input/QuickType.h"
#include "machine/BusHooks.h"
#include "settings/IniProfile.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

struct QuickTypeFixture : ::testing::Test, testsupport::MachineRig {
    QuickType& quickType = system->quickType;
    KeyboardMatrix& keyboard = system->keyboard;

    QuickTypeFixture() { mem(caseFlagAddress) = 1; }

    bool anyKeyDown() const {
        return std::any_of(keyboard.keyDown.begin(), keyboard.keyDown.end(), [](std::uint8_t flag) { return flag; });
    }

    bool keyDown(int code) const { return keyboard.keyDown[static_cast<std::size_t>(flagIndexOfCode(code))] != 0; }

    // A program at its prompt polls the keyboard this often and writes nothing, so after
    // an ENTER the next key waits this many steps more for the prompt.
    static constexpr std::uint32_t cyclesPerStep = 1000;
    static constexpr int promptWaitSteps = static_cast<int>(promptQuietCycles / cyclesPerStep);

    void step() {
        system->machine.cycleCounter += cyclesPerStep;
        quickType.step();
    }

    // One character per step until the text is done: '#' while a key is down after the
    // step, '.' when none is.
    std::string trace(const std::string& text) {
        quickType.start(text);
        std::string steps;
        for (int i = 0; i < 1000 && quickType.isActive(); ++i) {
            step();
            steps += anyKeyDown() ? '#' : '.';
        }
        return steps;
    }
};

TEST_F(QuickTypeFixture, EveryCharacterTakesOneKeyCycleEvenWhenItTypesNothing) {
    // A step to get ready, then per character: key down, key up, ready; then the end.
    EXPECT_EQ(trace("AB"), ".#..#...");
    // LF and "[" have no key: their cycles pass with nothing down (after ENTER, once the
    // prompt is back).
    EXPECT_EQ(trace("A\r\nB"), ".#..#.." + std::string(promptWaitSteps, '.') + "...#...");
    EXPECT_EQ(trace("A[B"), ".#.....#...");
}

TEST_F(QuickTypeFixture, TimingSettingsStretchTheKeyCycle) {
    struct Case {
        const char* name;
        int keyDown, keyUp, keyUpReturn;
        std::string text;
        std::string expected;
    };
    const std::string promptWait(promptWaitSteps, '.');
    const Case cases[] = {
        {"defaults", 1, 1, 1, "A\rB", ".#..#.." + promptWait + "#..."},
        {"key held three steps", 3, 1, 1, "AB", ".###..###..."},
        {"key held no less than one step", 0, 1, 1, "AB", ".#..#..."},
        {"keys up three steps", 1, 3, 1, "AB", ".#....#....."},
        {"longer pause after RETURN only", 1, 1, 4, "A\rB", ".#..#....." + promptWait + "#..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system->settings.qtkeydownduration = c.keyDown;
        system->settings.qtkeyupduration = c.keyUp;
        system->settings.qtkeyupdurationreturn = c.keyUpReturn;
        EXPECT_EQ(trace(c.text), c.expected);
    }
}

TEST_F(QuickTypeFixture, FrameDelaysWaitForFramesWhateverTheProgramReads) {
    system->settings.qtframedelay = 2;
    system->settings.qtframedelayreturn = 5;
    for (const auto& [text, frames] : {std::pair<std::string, int>{"AB", 2}, {"\rB", 5}}) {
        SCOPED_TRACE(frames);
        quickType.start(text);
        step();
        step();  // the first key down
        step();  // and up: the frame delay starts
        for (int frame = 0; frame < frames; ++frame) {
            for (int i = 0; i < 50; ++i) step();
            EXPECT_FALSE(anyKeyDown());
            EXPECT_EQ(quickType.pos, 0);
            quickType.frameTick();
        }
        // After ENTER the prompt's quiet polls come on top.
        const int polls = 2 + (text[0] == '\r' ? promptWaitSteps : 0);
        for (int i = 0; i < polls; ++i) step();
        EXPECT_TRUE(keyDown(2)) << "B comes once the frames have passed";
        quickType.stop();
    }
}

// After ENTER the machine runs the line, and a vendor BASIC's BREAK checks throw away the
// keys they find: the next key waits for quiet polls with nothing new on the screen.
TEST_F(QuickTypeFixture, TheKeyAfterEnterWaitsUntilThePromptIsBack) {
    const std::string typedAtOnce = ".#..#.." + std::string(promptWaitSteps, '.') + "#...";
    const std::string neverTyped = ".#..#" + std::string(195, '.');
    struct Case {
        const char* name;
        std::function<void(MachineRig&)> betweenPolls;
        std::string expected;
    };
    const Case cases[] = {
        {"a prompt that polls and writes nothing", [](MachineRig&) {}, typedAtOnce},
        {"a listing writes between its polls", [](MachineRig& rig) { ++rig.mem(0x4100); }, neverTyped},
        {"the cursor's cell blinks",
         [](MachineRig& rig) {
             rig.load(cursorAddress, {0x41, 0x23});
             rig.mem(0x4123) ^= 0x40;
         },
         typedAtOnce},
        {"the cursor moves", [](MachineRig& rig) { ++rig.mem(cursorAddress + 1); }, neverTyped},
        {"polls far apart, as a tape routine's", [](MachineRig& rig) { rig.system->machine.cycleCounter += 20000; },
         neverTyped},
        {"the printer is busy", [](MachineRig& rig) { rig.system->cassetteActivity.set(activity::printing); },
         neverTyped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quickType.enterTyped = false;
        quickType.start("A\rB");
        std::string steps;
        for (int i = 0; i < 200 && quickType.isActive(); ++i) {
            c.betweenPolls(*this);
            step();
            steps += anyKeyDown() ? '#' : '.';
        }
        EXPECT_EQ(steps.substr(0, c.expected.size()), c.expected);
        quickType.stop();
        system->cassetteActivity.clear(activity::printing);
    }
}

TEST_F(QuickTypeFixture, AProgramThatNeverSettlesGetsTheKeyAfterTheWaitingFrames) {
    quickType.start("A\rB");
    for (int i = 0; i < 7; ++i) step();  // A, ENTER, and the wait begins
    for (int frame = 0; frame < promptWaitFrames; ++frame) {
        for (int i = 0; i < 20; ++i) {
            ++mem(0x4100);  // a game drawing on and on
            step();
        }
        EXPECT_FALSE(anyKeyDown());
        quickType.frameTick();
    }
    step();
    step();
    EXPECT_TRUE(keyDown(2));
}

TEST_F(QuickTypeFixture, ATextAfterOneEndingInEnterWaitsForThePromptToo) {
    EXPECT_EQ(trace("A\r"), ".#..#...");
    EXPECT_EQ(trace("B"), "." + std::string(promptWaitSteps, '.') + "#...");
    EXPECT_EQ(trace("C"), ".#...");
}

// The last key of a text, taken by a program that then never reads the keyboard (an
// EXEC of a loop): released after a few frames, and the typing is done.
TEST_F(QuickTypeFixture, TheLastKeyHeldWithoutPollsEndsTheTyping) {
    const std::pair<std::string, std::ptrdiff_t> cases[] = {{"A", 0}, {"EXEC\r", 4}, {"EXEC\r\n", 4}};
    for (const auto& [text, lastKey] : cases) {
        SCOPED_TRACE(text);
        quickType.start(text);
        for (int i = 0; i < 100 && !(quickType.pos == lastKey && quickType.phase == 2); ++i) step();
        ASSERT_TRUE(anyKeyDown());
        for (int frame = 1; frame < lastKeyHoldFrames; ++frame) quickType.frameTick();
        EXPECT_TRUE(quickType.isActive());
        quickType.frameTick();
        EXPECT_FALSE(quickType.isActive());
        EXPECT_FALSE(anyKeyDown());
    }
    // A key with more to type after it stays down until the program reads again.
    quickType.start("AB");
    for (int i = 0; i < 100 && !anyKeyDown(); ++i) step();
    for (int frame = 0; frame < 100; ++frame) quickType.frameTick();
    EXPECT_TRUE(quickType.isActive());
    EXPECT_TRUE(keyDown(1));
}

TEST_F(QuickTypeFixture, ANewTextGetsFreshTriesButAGivenUpCaseGuardStaysGivenUp) {
    // The case bit is set and nothing here flips it, so a lower-case letter asks for
    // SHIFT+0 ('^' below) each time. Scripts start texts while one is typing.
    char held = 0;
    auto keyDowns = [&](std::size_t count) {
        std::string seen;
        for (int i = 0; i < 100 && seen.size() < count && quickType.isActive(); ++i) {
            quickType.step();
            const char now = keyboard.keyDown[keyflag::Shift] && keyDown(32) ? '^'
                             : keyDown(1)                                    ? 'a'
                             : keyDown(2)                                    ? 'b'
                                                                             : 0;
            if (now && now != held) seen += now;
            held = now;
        }
        return seen;
    };
    quickType.start("a");
    EXPECT_EQ(keyDowns(1), "^");
    quickType.start("aa");
    EXPECT_EQ(keyDowns(3), "^^a");
    quickType.start("b");
    EXPECT_EQ(keyDowns(5), "b");
}

TEST_F(QuickTypeFixture, StartTakesTheKeysOverUnlessThereIsNoText) {
    keyboard.keyDown[keyflag::Control] = 1;  // the host's, say from a menu shortcut
    quickType.start("");
    EXPECT_FALSE(quickType.isActive());
    EXPECT_FALSE(fileActivityInProgress(*system));
    EXPECT_TRUE(keyboard.keyDown[keyflag::Control]);
    quickType.start("A");
    EXPECT_FALSE(anyKeyDown());
}

TEST_F(QuickTypeFixture, StopReleasesTheKeysOnlyWhenThereWasText) {
    keyboard.keyDown[keyflag::Shift] = 1;  // a key the host holds
    quickType.stop();
    EXPECT_TRUE(keyboard.keyDown[keyflag::Shift]);

    quickType.start("$");
    quickType.step();
    quickType.step();
    ASSERT_TRUE(keyDown(36) && keyboard.keyDown[keyflag::Shift]);
    quickType.stop();
    EXPECT_FALSE(anyKeyDown());
    EXPECT_FALSE(quickType.isActive());
}

TEST_F(QuickTypeFixture, AStepWhileIdleLeavesTheHostKeysAlone) {
    keyboard.keyDown[flagIndexOfCode(1)] = 1;
    for (int i = 0; i < 3; ++i) quickType.step();
    EXPECT_TRUE(keyDown(1));
}

TEST_F(QuickTypeFixture, TypingCountsAsFileActivityUntilAResetStopsIt) {
    quickType.start("LIST\r");
    EXPECT_TRUE(fileActivityInProgress(*system));
    quickType.step();
    quickType.step();
    ASSERT_TRUE(anyKeyDown());
    softReset(*system);
    EXPECT_FALSE(quickType.isActive());
    EXPECT_FALSE(fileActivityInProgress(*system));
    EXPECT_FALSE(anyKeyDown());
}

TEST_F(QuickTypeFixture, StallWatchdogStopsTypingPastTheLimit) {
    quickType.start("RUN\r");
    quickType.step();
    quickType.step();
    quickType.stallCount = quickTypeStallLimit;
    quickType.frameTick();
    EXPECT_TRUE(quickType.isActive());
    quickType.stallCount = quickTypeStallLimit + 1;
    quickType.frameTick();
    EXPECT_FALSE(quickType.isActive());
    EXPECT_FALSE(anyKeyDown());
}

TEST_F(QuickTypeFixture, PasteTypesTheClipboardUpToItsFirstZero) {
    host.clipboard = std::string("PRINT\r\0junk", 11);
    quickType.paste();
    ASSERT_TRUE(quickType.isActive());
    EXPECT_EQ(quickType.typeText, "PRINT\r");

    // Nothing new while typing, and nothing from an empty clipboard.
    host.clipboard = "LIST\r";
    quickType.paste();
    EXPECT_EQ(quickType.typeText, "PRINT\r");
    quickType.stop();
    host.clipboard.clear();
    quickType.paste();
    EXPECT_FALSE(quickType.isActive());
}

TEST_F(QuickTypeFixture, TypeFileTypesTheChosenFileAndRemembersIt) {
    testsupport::TempDirectory dir;
    system->settingsPath = dir.file("mc10.ini");
    const std::string listing = dir.writeText("prog.txt", "10 GOTO 10\r\n");
    host.nextChosenFile = listing;
    quickType.typeFile();

    ASSERT_EQ(host.fileRequests.size(), 1u);
    EXPECT_EQ(host.fileRequests[0].proposedPath, "grfun.txt");
    EXPECT_EQ(host.fileRequests[0].filter, "Text Files (*.txt *.bas *.TXT *.BAS);;All Files (*)");
    EXPECT_EQ(host.fileRequests[0].defaultExtension, "txt");
    EXPECT_EQ(host.fileRequests[0].mode, FileDialogMode::Open);
    ASSERT_TRUE(quickType.isActive());
    EXPECT_EQ(quickType.typeText, "10 GOTO 10\r\n");
    EXPECT_EQ(system->settings.quicktype, listing);
    EXPECT_EQ(IniDocument::load(system->settingsPath).getString("FILES", "quicktype"), listing);

    // While typing the command does nothing at all.
    quickType.typeFile();
    EXPECT_EQ(host.fileRequests.size(), 1u);
}

TEST_F(QuickTypeFixture, TypeFileLeavesEverythingAsItWasWhenTheFileGivesNothing) {
    testsupport::TempDirectory dir;
    system->settingsPath = dir.file("mc10.ini");
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        bool reported;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, false},
        {"missing", dir.file("gone.txt"), true},
        {"a folder", dir.path().string(), true},
        {"empty", dir.writeText("empty.txt", ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.debugLines.clear();
        host.nextChosenFile = c.chosen;
        quickType.typeFile();
        EXPECT_FALSE(quickType.isActive());
        EXPECT_EQ(system->settings.quicktype, "grfun.txt");
        EXPECT_EQ(host.debugLines,
                  c.reported ? std::vector<std::string>{"Could not open file\n"} : std::vector<std::string>{});
    }
    EXPECT_FALSE(std::filesystem::exists(system->settingsPath));
}

}  // namespace
}  // namespace quillon
