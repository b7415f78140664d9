// Keys QuickType cannot type, against the built-in firmware: the machine runs frame by
// frame and the test holds host keys, which the default bindings wire to BREAK (Esc) and
// CONTROL (Ctrl).

#include "support/MachineRig.h"
#include "video/ScreenText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace quillon {
namespace {

constexpr std::uint8_t escapeKey = 0x1B;
constexpr std::uint8_t controlKey = 0x11;
constexpr std::uint8_t shiftKey = 0x10;

// The built-in firmware (an empty name) and the next BASIC's development image, whose
// keyboard reads through the ROM's key poll.
class HostKeys : public ::testing::TestWithParam<std::string>, protected testsupport::MachineRig {
protected:
    // The lambda runs as rig setup before the machine starts running, so GetParam picks the
    // firmware each instance boots.
    HostKeys()
        : MachineRig(testsupport::MachineStart::Running, [](MachineRig& rig) {
              rig.host.now = 1'000'000'000;
              // An empty parameter keeps the built-in ROM; any other value turns it off and loads
              // that file as the ROM.
              if (!GetParam().empty()) {
                  rig.settings.usebuiltinromflag = false;
                  rig.settings.ROMfilename = GetParam();
              }
          }) {}
    // Each step first advances the host clock by one frame period, so host time and the scheduler
    // stay in step: three frames move host.now by three periods.
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            host.now += static_cast<std::uint64_t>(system->scheduler.framePeriodTicks);
            system->scheduler.runFrameStep();
        }
    }
    // QuickType gets at most 600 frames; ASSERT_FALSE only leaves this helper, not the test, when
    // it is still typing. The ten extra frames let the firmware act on the last key.
    void typeAndWait(const std::string& text) {
        system->quickType.start(text);
        for (int i = 0; i < 600 && system->quickType.isActive(); ++i) runFrames(1);
        ASSERT_FALSE(system->quickType.isActive());
        runFrames(10);
    }
    void pressBreak() { hold({escapeKey}); }
    // All keys go down together and stay down for `frames` frames; the ten frames after release
    // let the firmware see the key come up.
    void hold(std::initializer_list<std::uint8_t> keys, int frames = 3) {
        for (auto key : keys) host.press(key);
        runFrames(frames);
        host.releaseAll();
        runFrames(10);
    }
    bool screenHas(const std::string& text) const {
        return screenText(system->machine).find(text) != std::string::npos;
    }
};

TEST_P(HostKeys, StopsARunningProgramAndContGoesOn) {
    typeAndWait("10 GOTO 10\rRUN\r");
    // The loop never ends, so no prompt follows RUN.
    EXPECT_FALSE(screenHas("OK \n")) << screenText(system->machine);
    pressBreak();
    EXPECT_TRUE(screenHas("BREAK IN 10")) << screenText(system->machine);
    typeAndWait("CONT\r");
    // "CONT" plus 28 spaces fills a 32-column row; an OK on the next row would mean the program
    // had stopped.
    EXPECT_FALSE(screenHas("CONT" + std::string(28, ' ') + "\nOK")) << "the loop runs again";
    EXPECT_FALSE(screenHas("ERROR")) << screenText(system->machine);
}

// Users let go of SHIFT a moment before the key; that alone is no new key press.
TEST_P(HostKeys, ReleasingShiftBeforeTheKeyTypesOnce) {
    host.press(shiftKey);
    host.press('1');
    runFrames(3);
    host.release(shiftKey);
    runFrames(3);
    host.releaseAll();
    runFrames(10);
    const std::string screen = screenText(system->machine);
    // SHIFT+1 gives '!' at the start of a row; a following "1" would mean lifting SHIFT counted as
    // a new press.
    EXPECT_NE(screen.find("\n!"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("!1"), std::string::npos) << screen;
}

TEST_P(HostKeys, StopsAProgramWaitingForInput) {
    typeAndWait("10 INPUT A\rRUN\r");
    pressBreak();
    EXPECT_TRUE(screenHas("BREAK IN 10")) << screenText(system->machine);
}

TEST_P(HostKeys, AbandonsTheLineBeingTyped) {
    // No ENTER is typed, so "PRINT 1" stays an unfinished line when BREAK comes.
    system->quickType.start("PRINT 1");
    for (int i = 0; i < 600 && system->quickType.isActive(); ++i) runFrames(1);
    pressBreak();
    typeAndWait("PRINT 2\r");
    const std::string screen = screenText(system->machine);
    // Builds one whole screen row: " 1" becomes a newline, " 1", 30 spaces and a newline.
    const auto row = [](const std::string& text) { return "\n" + text + std::string(32 - text.size(), ' ') + "\n"; };
    EXPECT_EQ(screen.find(row(" 1")), std::string::npos) << screen;
    // The abandoned line stays on its own row and "PRINT 2" starts the next one.
    EXPECT_NE(screen.find(row("PRINT 1") + "PRINT 2"), std::string::npos) << screen;
    EXPECT_NE(screen.find(row(" 2")), std::string::npos) << screen;
}

TEST_P(HostKeys, ControlTypesTheKeywordOfItsKey) {
    hold({controlKey, '9'});  // PRINT
    typeAndWait("7\r");
    const std::string screen = screenText(system->machine);
    // CONTROL+9 puts the keyword in directly, so "7" follows it with no space; "PRINT7" plus 26
    // spaces fills the row.
    EXPECT_NE(screen.find("PRINT7" + std::string(26, ' ') + "\n 7 "), std::string::npos) << screen;
}

TEST_P(HostKeys, ControlLeftArrowDeletesAndShiftZeroFlipsTheCase) {
    typeAndWait("PRINT 12");
    hold({controlKey, 'A'});  // left arrow
    hold({0x10, '0'});        // SHIFT+0: lower case
    // Bit 0 of $421C reads 0 after SHIFT+0.
    EXPECT_EQ(system->machine.memoryImage[0x421C] & 1, 0);
    typeAndWait("\r");
    const std::string screen = screenText(system->machine);
    // The left arrow removed the "2", so the line runs PRINT 1.
    EXPECT_NE(screen.find("PRINT 1" + std::string(25, ' ') + "\n 1 "), std::string::npos) << screen;
}

// A key pressed while the program computes waits for its next INPUT.
TEST_P(HostKeys, KeysTypedWhileAProgramRunsWaitForTheNextInput) {
    // The 2000-pass loop keeps the program busy while '7' is held, so no INPUT prompt has shown
    // yet.
    typeAndWait("10 FOR I=1 TO 2000:NEXT\r20 INPUT A\r30 PRINT A*2\rRUN\r");
    hold({'7'});
    EXPECT_FALSE(screenHas("?")) << "the loop still runs: " << screenText(system->machine);
    runFrames(600);
    typeAndWait("\r");
    EXPECT_TRUE(screenHas("14")) << screenText(system->machine);
}

// The tape readers poll the keyboard between bits: BREAK ends a CLOAD that finds no tape.
TEST_P(HostKeys, StopsACloadWaitingForATape) {
    typeAndWait("CLOAD\r");
    runFrames(30);
    // "CLOAD" plus 27 spaces fills a row; no OK below it means the load is still waiting.
    EXPECT_FALSE(screenHas("CLOAD" + std::string(27, ' ') + "\nOK")) << "still loading";
    pressBreak();
    typeAndWait("PRINT 5\r");
    EXPECT_TRUE(screenHas("\n 5 ")) << screenText(system->machine);
}

TEST_P(HostKeys, AHeldKeyRepeatsAfterAPause) {
    runFrames(5);
    // Two frames is shorter than the repeat pause, so X appears once.
    hold({'X'}, 2);
    const std::string once = screenText(system->machine);
    EXPECT_NE(once.find("\nX"), std::string::npos) << once;
    EXPECT_EQ(once.find("\nXX"), std::string::npos) << "a short press types once";
    hold({'Y'}, 90);
    const std::string held = screenText(system->machine);
    // Ninety frames held is long enough for Y to repeat at least three times after the first.
    EXPECT_NE(held.find("\nXYYYY"), std::string::npos) << held;
}

// The empty string selects the built-in ROM and QUILLON_BASIC_NEXT_IMAGE the other image; the
// lambda names the instances BuiltIn and NextBasic.
INSTANTIATE_TEST_SUITE_P(Firmware, HostKeys, ::testing::Values(std::string(), std::string(QUILLON_BASIC_NEXT_IMAGE)),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             return param.param.empty() ? "BuiltIn" : "NextBasic";
                         });

}  // namespace
}  // namespace quillon
