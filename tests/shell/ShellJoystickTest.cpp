// A game controller as SDL offers it (a virtual one, read through the same calls as a real
// one) drives the machine through its default binding only while the window has the focus.

#include "input/KeyboardMatrix.h"
#include "shell/WindowRig.h"

#include <QTest>
#include <QWidget>

#include <SDL.h>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using testsupport::WindowRig;

TEST(ShellJoystick, DrivesTheMachineOnlyWhileTheWindowHasTheFocus) {
    WindowRig rig;
    rig.showAndPowerOn();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 8, 1);
    ASSERT_EQ(index, 0) << "no other controller attached";
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, 0, SDL_JOYSTICK_AXIS_MIN);  // pushed left: the A key by default
    const auto keyA = static_cast<std::size_t>(flagIndexOfCode(1));
    auto& keyDown = rig.system->keyboard.keyDown;
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyDown[keyA] != 0; }));

    QWidget elsewhere;  // another window takes the focus
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    QTest::qWait(50);
    bool pressed = false;
    for (int look = 0; look < 20; ++look) {
        QTest::qWait(10);
        pressed = pressed || keyDown[keyA] != 0;
    }
    EXPECT_FALSE(pressed);

    rig.window->activateWindow();  // back: the stick drives the machine again
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return keyDown[keyA] != 0; }));
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
}

}  // namespace
}  // namespace quillon
