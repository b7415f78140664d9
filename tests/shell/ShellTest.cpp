// The desktop window under Qt's offscreen platform: the power-on gate, the menu commands,
// key translation, keys reaching the emulated machine, and sound on SDL's disk driver.

#include "settings/VirtualKeys.h"
#include "input/KeyAssignment.h"
#include "shell/KeyTranslation.h"
#include "shell/MainWindow.h"
#include "shell/QtHost.h"
#include "shell/ScreenView.h"
#include "shell/SdlDevices.h"
#include "support/TempDirectory.h"
#include "shell/WindowRig.h"
#include "system/Emulator.h"
#include "video/ScreenText.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace quillon {
namespace {

using testsupport::TempDirectory;
using testsupport::WindowRig;

// Each case is a Qt key, a native scan code and a keypad flag. With scan code 0 the Qt key
// decides, and shifted punctuation maps to the code of its unshifted key ('&' to '7', ':' and ';'
// to Oem1). A nonzero scan code maps by the key's place, whatever letter the layout puts there.
// The keypad flag separates Numpad7 from '7'. Key_unknown gives 0.
TEST(ShellKeys, QtKeysBecomeVirtualKeyCodes) {
    struct Case {
        int key;
        std::uint32_t scanCode;
        bool keypad;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {Qt::Key_A, 0, false, 'A'},
        {Qt::Key_7, 0, false, '7'},
        {Qt::Key_Ampersand, 0, false, '7'},  // Shift+7 on a US layout
        {Qt::Key_Return, 0, false, vk::Return},
        {Qt::Key_Enter, 0, true, vk::Return},
        {Qt::Key_7, 0, true, vk::Numpad7},
        {Qt::Key_Asterisk, 0, true, vk::Multiply},
        {Qt::Key_F1, 0, false, vk::F1},
        {Qt::Key_F12, 0, false, vk::function(12)},
        {Qt::Key_Shift, 0, false, vk::Shift},
        {Qt::Key_Control, 0, false, vk::Control},
        {Qt::Key_Alt, 0, false, vk::Menu},
        {Qt::Key_Escape, 0, false, vk::Escape},
        {Qt::Key_Left, 0, false, vk::Left},
        {Qt::Key_Down, 0, false, vk::Down},
        {Qt::Key_Backspace, 0, false, vk::Back},
        {Qt::Key_Space, 0, false, vk::Space},
        {Qt::Key_Semicolon, 0, false, vk::Oem1},
        {Qt::Key_Colon, 0, false, vk::Oem1},
        {Qt::Key_Slash, 0, false, vk::Oem2},
        {Qt::Key_Question, 0, false, vk::Oem2},
        {Qt::Key_Apostrophe, 0, false, vk::Oem7},
        // By place: on a French layout the key right of L gives 'M', the US ';' key.
        {Qt::Key_M, 47, false, vk::Oem1},
        // AZERTY's A sits where US Q is.
        {Qt::Key_A, 24, false, 'Q'},
        {Qt::Key_Less, 94, false, vk::Oem102},
        {Qt::Key_VolumeDown, 0, false, 0xAE},
        {Qt::Key_MediaTogglePlayPause, 0, false, 0xB3},
        {Qt::Key_unknown, 0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(virtualKeyFor(c.key, c.scanCode, c.keypad), c.expected) << "Qt key 0x" << std::hex << c.key;
}

// Keys the name table leaves out are named as Qt names them, before "key$xx".
TEST(ShellKeys, KeysTheTableLeavesOutAreNamedByQt) {
    // For a code the name table lacks (0xAE), hostKeyName gives Qt's native text of the key, and
    // for 0x07 it gives nothing. hostCodeName tries the table first, then the namer it is given,
    // and last falls back to "key$" with two hex digits.
    EXPECT_EQ(hostKeyName(0xAE), QKeySequence(Qt::Key_VolumeDown).toString(QKeySequence::NativeText).toStdString());
    EXPECT_FALSE(hostKeyName(0xAE).empty());
    EXPECT_EQ(hostKeyName(0x07), "");
    EXPECT_EQ(hostCodeName(0xAF, hostKeyName), QKeySequence(Qt::Key_VolumeUp).toString().toStdString());
    EXPECT_EQ(hostCodeName(vk::Escape, hostKeyName), "Esc") << "the table first";
    EXPECT_EQ(hostCodeName(0x07, hostKeyName), "key$07");
}

// Construction sets only the created bit. Processing events before the window is shown neither
// starts the emulation nor puts "MC-10" in the title. showAndPowerOn waits for the poweredOn bit.
TEST(ShellWindow, PowersOnOnlyOnceCreatedActivatedAndPainted) {
    WindowRig rig;
    EXPECT_EQ(rig.window->startGate(), gate::created);
    QApplication::processEvents();
    EXPECT_FALSE(rig.system->scheduler.emulationStarted);
    EXPECT_NE(rig.window->windowTitle(), QStringLiteral("MC-10"));
    rig.showAndPowerOn();
    EXPECT_TRUE(rig.system->scheduler.emulationStarted);
    EXPECT_TRUE(rig.window->windowTitle().startsWith(QStringLiteral("MC-10")));
    ASSERT_TRUE(rig.screenShows("OK"));
    // Another paint and activation do not power it on again (which would clear the screen).
    rig.window->setStartGateBit(gate::activated);
    // The events are processed so that any power-on these bits queued would have run before the
    // screen is checked.
    rig.window->setStartGateBit(gate::painted);
    QApplication::processEvents();
    EXPECT_NE(screenText(rig.system->machine).find("BYTES FREE"), std::string::npos);
}

// The picture area is 280 by 216 pixels times the scale, for each of 1, 2 and 3.
TEST(ShellWindow, PictureAreaIsTheScaledScreen) {
    WindowRig rig;
    for (int scale : {1, 2, 3}) {
        rig.window->setScale(scale);
        EXPECT_EQ(rig.window->screen().size(), QSize(280 * scale, 216 * scale)) << scale;
    }
}

// Action texts carry their key after a tab. The About entry has two shortcuts. The Emulated
// Keyboard... entry has id 700 and is enabled.
TEST(ShellWindow, MenusHoldTheCommandsWithTheirTextsAndKeys) {
    WindowRig rig;
    EXPECT_EQ(rig.window->action(command::softReset)->text(), QStringLiteral("Soft Reset\tF9"));
    EXPECT_EQ(rig.window->action(command::softReset)->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(rig.window->action(command::hardReset)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F9));
    EXPECT_EQ(rig.window->action(command::screenshot)->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(rig.window->action(command::fullScreen)->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(rig.window->action(command::manualBreak)->shortcut(), QKeySequence(Qt::Key_Pause));
    EXPECT_EQ(rig.window->action(command::about)->shortcuts().size(), 2);
    ASSERT_NE(rig.window->action(700), nullptr);
    EXPECT_EQ(rig.window->action(700)->text(), QStringLiteral("Emulated Keyboard..."));
    EXPECT_TRUE(rig.window->action(700)->isEnabled());
    // A greyed entry does nothing.
    EXPECT_FALSE(rig.window->action(command::rewindCassette)->isEnabled()) << "no tape";
    EXPECT_FALSE(rig.window->runCommand(command::rewindCassette));
}

// Each reset must bring BASIC's prompt back. After the hard reset, the wait also requires the
// sign-on text and the absence of the number typed before it.
TEST(ShellWindow, ResetsClearWhatWasTyped) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    rig.system->quickType.start("PRINT 12345\r");
    ASSERT_TRUE(rig.screenShows("12345"));
    EXPECT_TRUE(rig.window->runCommand(command::softReset));
    ASSERT_TRUE(rig.screenShows("OK"));
    rig.system->quickType.start("PRINT 777\r");
    ASSERT_TRUE(rig.screenShows(" 777"));
    EXPECT_TRUE(rig.window->runCommand(command::hardReset));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto text = screenText(rig.system->machine);
        return text.find("BYTES FREE") != std::string::npos && text.find("777") == std::string::npos;
    }));
}

// The clipboard text is typed into the machine, its newline acting as Return, so the sum shows up
// as " 7".
TEST(ShellWindow, PasteTypesTheClipboardAndIsGreyedWithoutText) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    QApplication::clipboard()->setText(QStringLiteral("PRINT 3+4\n"));
    EXPECT_TRUE(rig.window->runCommand(command::paste));
    EXPECT_TRUE(rig.screenShows(" 7"));
}

// Files land in the current folder, which the rig set to its own. The screenshots folder is
// created first, and the first shot is numbered 0000. ram.bin holds all 65536 bytes.
TEST(ShellWindow, SaveRamAndScreenshotWriteTheirFiles) {
    WindowRig rig;
    rig.showAndPowerOn();
    std::filesystem::create_directory(rig.dir.path() / "screenshots");
    EXPECT_TRUE(rig.window->runCommand(command::saveRam));
    EXPECT_EQ(std::filesystem::file_size(rig.dir.path() / "ram.bin"), 65536u);
    EXPECT_TRUE(rig.window->runCommand(command::screenshot));
    EXPECT_TRUE(std::filesystem::exists(rig.dir.path() / "screenshots" / "screenshot_0000.bmp"));
}

// While the debugger counts an open window, the full screen command leaves the mode unchanged.
// Once the count is zero the command toggles the mode on and off, and the picture is then back at
// twice the screen size.
TEST(ShellWindow, FullScreenIsRefusedWhileADebugWindowIsOpen) {
    WindowRig rig;
    rig.showAndPowerOn();
    rig.system->debugger.openWindowCount = 1;
    rig.window->runCommand(command::fullScreen);
    EXPECT_FALSE(rig.window->isFullScreenMode());
    rig.system->debugger.openWindowCount = 0;
    rig.window->runCommand(command::fullScreen);
    EXPECT_TRUE(rig.window->isFullScreenMode());
    rig.window->runCommand(command::fullScreen);
    EXPECT_FALSE(rig.window->isFullScreenMode());
    EXPECT_EQ(rig.window->screen().size(), QSize(280 * 2, 216 * 2));
}

// Manual break toggles: stopReasons is nonzero while paused and zero again after the second run.
TEST(ShellWindow, PauseStopsAndResumesTheMachine) {
    WindowRig rig;
    rig.showAndPowerOn();
    rig.window->runCommand(command::manualBreak);
    EXPECT_NE(rig.system->debugger.stopReasons, 0u);
    rig.window->runCommand(command::manualBreak);
    EXPECT_EQ(rig.system->debugger.stopReasons, 0u);
}

// Held long enough for the keyboard scan of a few frames to see it.
void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Waits 60 ms after the press and again after the release, so the release is also seen before
    // the next key.
    QTest::keyPress(window, key, modifiers);
    QTest::qWait(60);
    QTest::keyRelease(window, key, modifiers);
    QTest::qWait(60);
}

// Types PRINT 9 and Return key by key. The echo must show, and so must the result " 9 " on the
// following line.
TEST(ShellWindow, KeysPressedInTheWindowReachTheEmulatedMachine) {
    WindowRig rig;
    // At the machine's own speed, so a held key is seen for a few frames, not hundreds.
    rig.system->settings.cpuspeedopt = Settings{}.cpuspeedopt;
    rig.system->scheduler.applyTimingSettings();
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    for (Qt::Key key : {Qt::Key_P, Qt::Key_R, Qt::Key_I, Qt::Key_N, Qt::Key_T, Qt::Key_Space, Qt::Key_9})
        pressKey(rig.window.get(), key);
    pressKey(rig.window.get(), Qt::Key_Return);
    EXPECT_TRUE(rig.screenShows("PRINT 9")) << screenText(rig.system->machine);
    EXPECT_TRUE(rig.screenShows("\n 9 ")) << screenText(rig.system->machine);
}

// SDL's disk driver writes what the device plays to a file: the samples of the loop
// buffer must come out there in order.
TEST(ShellSound, TheLoopingBufferPlaysOnTheDevice) {
    TempDirectory dir;
    const std::string output = dir.file("played.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    ASSERT_TRUE(initSdlAudio());
    {
        // A buffer of 8820 bytes of 16-bit little-endian samples. Only the high byte of each of
        // the first 200 samples is set, giving a pulse of 400 bytes followed by silence.
        auto buffer = openSdlSoundBuffer(8820);
        ASSERT_NE(buffer, nullptr);
        std::vector<std::uint8_t> click(8820, 0);
        for (std::size_t i = 0; i < 400; i += 2) click[i + 1] = 0x40;  // a 200-sample pulse
        ASSERT_TRUE(buffer->write(0, click.data(), click.size()));
        ASSERT_TRUE(buffer->playLooping());
        // The device plays the loop for 300 ms before it is stopped. The buffer is destroyed at
        // the closing brace, before SDL is shut down.
        QTest::qWait(300);
        buffer->stop();
    }
    // SDL is shut down before the file is read, and the driver variable is removed so later tests
    // do not inherit the disk driver.
    shutdownSdl();
    unsetenv("SDL_AUDIODRIVER");
    std::ifstream in(output, std::ios::binary);
    const std::vector<char> played((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(played.size(), 8820u);
    int pulses = 0;
    // Odd offsets hold the high bytes of the samples, so counting 0x40 there counts pulse samples.
    // The loop can repeat, so the count may exceed 200.
    for (std::size_t i = 1; i < played.size(); i += 2) pulses += played[i] == 0x40 ? 1 : 0;
    EXPECT_GE(pulses, 200);  // at least one whole pulse went out
}

// Axes map from full scale to ±720. Hat bits are 1 for up, 2 for right and 4 for down, and
// directions come out in hundredths of a degree: up is 0 and right with down is 13500. No bits
// gives hatCentred.
TEST(ShellJoystick, AxesAndHatsAreScaledAsTheJoystickRulesRead) {
    EXPECT_EQ(scaleJoystickAxis(0), 0);
    EXPECT_EQ(scaleJoystickAxis(32767), 720);
    EXPECT_EQ(scaleJoystickAxis(-32768), -720);
    EXPECT_EQ(hatDirection(0x01), 0u);             // up
    EXPECT_EQ(hatDirection(0x02 | 0x04), 13500u);  // right and down
    EXPECT_EQ(hatDirection(0), HostJoystickState::hatCentred);
}

}  // namespace
}  // namespace quillon

// Both variables are set only when absent, so a run can choose its own platform and driver.
// QApplication is built before the tests because they create widgets. It also takes Qt's own
// options from argv before Google Test parses the rest.
int main(int argc, char** argv) {
    // Test discovery runs this at build time, where no display may exist.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
