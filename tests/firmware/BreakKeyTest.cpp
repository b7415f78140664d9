// The BREAK key against the built-in firmware: the machine runs frame by frame and the
// test holds the host's Esc key, which the default bindings wire to BREAK.

#include "machine/Emulator.h"
#include "support/RecordingHost.h"
#include "video/ScreenText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quillon {
namespace {

// ASCII code of the host's Esc key.
constexpr std::uint8_t escapeKey = 0x1B;

class BreakKey : public ::testing::Test {
protected:
    // The host clock is set, ROMs are loaded and the scheduler's timing and counter are set up,
    // all before power-on.
    void SetUp() override {
        host.now = 1'000'000'000;
        loadRomImages(*system);
        system->scheduler.applyTimingSettings();
        system->scheduler.initCounter();
        powerOn(*system);
    }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The host clock advances one frame period before each frame step.
            host.now += static_cast<std::uint64_t>(system->scheduler.framePeriodTicks);
            system->scheduler.runFrameStep();
        }
    }
    void typeAndWait(const std::string& text) {
        system->quickType.start(text);
        // Typing gets up to 600 frames to finish, and the test fails if it does not; then 10
        // frames let the firmware respond.
        for (int i = 0; i < 600 && system->quickType.isActive(); ++i) runFrames(1);
        ASSERT_FALSE(system->quickType.isActive());
        runFrames(10);
    }
    void pressBreak() {
        // Esc is held across 3 frames, then released, followed by 10 more frames.
        host.press(escapeKey);
        runFrames(3);
        host.release(escapeKey);
        runFrames(10);
    }
    bool screenHas(const std::string& text) const {
        return screenText(system->machine).find(text) != std::string::npos;
    }

    testing::RecordingHost host;
    std::unique_ptr<Emulator> system = std::make_unique<Emulator>(host);
};

TEST_F(BreakKey, StopsARunningProgramAndContGoesOn) {
    typeAndWait("10 GOTO 10\rRUN\r");
    // No "OK" prompt after RUN means the GOTO loop is still running.
    EXPECT_FALSE(screenHas("OK \n")) << screenText(system->machine);
    pressBreak();
    EXPECT_TRUE(screenHas("BREAK IN 10")) << screenText(system->machine);
    typeAndWait("CONT\r");
    // If CONT ended, OK would follow the 32-column CONT row; its absence shows the loop resumed.
    EXPECT_FALSE(screenHas("CONT" + std::string(28, ' ') + "\nOK")) << "the loop runs again";
}

TEST_F(BreakKey, StopsAProgramWaitingForInput) {
    typeAndWait("10 INPUT A\rRUN\r");
    pressBreak();
    EXPECT_TRUE(screenHas("BREAK IN 10")) << screenText(system->machine);
}

TEST_F(BreakKey, AbandonsTheLineBeingTyped) {
    system->quickType.start("PRINT 1");
    for (int i = 0; i < 600 && system->quickType.isActive(); ++i) runFrames(1);
    pressBreak();
    typeAndWait("PRINT 2\r");
    const std::string screen = screenText(system->machine);
    // Builds one full screen row: the text padded to 32 columns between newlines.
    const auto row = [](const std::string& text) { return "\n" + text + std::string(32 - text.size(), ' ') + "\n"; };
    // " 1" never appears, so the abandoned line was not run; "PRINT 2" sits on the row right after
    // "PRINT 1".
    EXPECT_EQ(screen.find(row(" 1")), std::string::npos) << screen;
    EXPECT_NE(screen.find(row("PRINT 1") + "PRINT 2"), std::string::npos) << screen;
    EXPECT_NE(screen.find(row(" 2")), std::string::npos) << screen;
}

}  // namespace
}  // namespace quillon
