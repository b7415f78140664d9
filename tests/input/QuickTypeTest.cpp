// QuickType driven step by step, as the keyboard's Port 2 reads drive it, and its
// commands: start, stop, paste and "Quick Type...".

#include "input/QuickType.h"
#include "machine/BusHooks.h"
#include "settings/IniProfile.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // One character per step until the text is done: '#' while a key is down after the
    // step, '.' when none is.
    std::string trace(const std::string& text) {
        quickType.start(text);
        std::string steps;
        for (int i = 0; i < 1000 && quickType.isActive(); ++i) {
            quickType.step();
            steps += anyKeyDown() ? '#' : '.';
        }
        return steps;
    }
};

TEST_F(QuickTypeFixture, EveryCharacterTakesOneKeyCycleEvenWhenItTypesNothing) {
    // A step to get ready, then per character: key down, key up, ready; then the end.
    EXPECT_EQ(trace("AB"), ".#..#...");
    // LF and "[" have no key: their cycles pass with nothing down.
    EXPECT_EQ(trace("A\r\nB"), ".#..#.....#...");
    EXPECT_EQ(trace("A[B"), ".#.....#...");
}

TEST_F(QuickTypeFixture, TimingSettingsStretchTheKeyCycle) {
    struct Case {
        const char* name;
        int keyDown, keyUp, keyUpReturn;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"defaults", 1, 1, 1, "A\rB", ".#..#..#..."},
        {"key held three steps", 3, 1, 1, "AB", ".###..###..."},
        {"key held no less than one step", 0, 1, 1, "AB", ".#..#..."},
        {"keys up three steps", 1, 3, 1, "AB", ".#....#....."},
        {"longer pause after RETURN only", 1, 1, 4, "A\rB", ".#..#.....#..."},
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
        quickType.step();
        quickType.step();  // the first key down
        quickType.step();  // and up: the frame delay starts
        for (int frame = 0; frame < frames; ++frame) {
            for (int i = 0; i < 50; ++i) quickType.step();
            EXPECT_FALSE(anyKeyDown());
            EXPECT_EQ(quickType.pos, 0);
            quickType.frameTick();
        }
        quickType.step();
        quickType.step();
        EXPECT_TRUE(keyDown(2)) << "B comes once the frames have passed";
        quickType.stop();
    }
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
