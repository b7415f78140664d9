// Game controllers reduced to directions and fire, as the serial joystick on Port 2 and
// as host codes the emulated-key bindings can name.

#include "machine/BusHooks.h"
#include "KeyboardRig.h"

#include "input/Joystick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quillon {
namespace {

using testsupport::KeyboardRig;
namespace key = testsupport::key;

// Builds a present controller with two axes and one hat by default. Axes or hats can be set lower,
// to show that the reading ignores parts that are not there.
HostJoystickState stick(int x, int y, std::uint32_t hat = HostJoystickState::hatCentred, int axes = 2, int hats = 1) {
    HostJoystickState state;
    state.present = true;
    state.axisCount = axes;
    state.hatCount = hats;
    state.x = x;
    state.y = y;
    state.hat = hat;
    return state;
}

// Buttons are numbered from 1 but stored from index 0.
HostJoystickState withButton(HostJoystickState state, int button) {
    state.buttons[static_cast<std::size_t>(button - 1)] = true;
    return state;
}

// Axes beyond the dead zone win over the hat: 648 still reads as centred and 649 counts. Each axis
// is judged on its own, so (-720, 600) is plain Left. Hat angles run 0 for Up, 9000 Right, 18000
// Down and 27000 Left. Only values less than 1000 from one of the eight directions count, so 999
// and 35001 read Up, 1000, 3500 and 8000 read Centre, and 36000 is not taken as 0.
TEST(JoystickDirection, StickOutsideTheDeadZoneElseTheHat) {
    using enum Direction;
    struct Case {
        HostJoystickState state;
        Direction expected;
    };
    const Case cases[] = {
        {stick(700, 0), Right},
        {stick(600, 0), Centre},
        {stick(648, 0), Centre},
        {stick(649, 0), Right},
        {stick(-649, 0), Left},
        {stick(0, -700), Up},
        {stick(0, 700), Down},
        {stick(700, -700), UpRight},
        {stick(700, 700), DownRight},
        {stick(-700, 700), DownLeft},
        {stick(-700, -700), UpLeft},
        {stick(-720, 600), Left},
        {stick(0, 0, 4500), UpRight},
        {stick(700, 0, 27000), Right},
        {stick(0, 0), Centre},
        {stick(0, 0, 0), Up},
        {stick(0, 0, 999), Up},
        {stick(0, 0, 1000), Centre},
        {stick(0, 0, 35001), Up},
        {stick(0, 0, 35000), Centre},
        {stick(0, 0, 36000), Centre},
        {stick(0, 0, 3500), Centre},
        {stick(0, 0, 5499), UpRight},
        {stick(0, 0, 9000), Right},
        {stick(0, 0, 8000), Centre},
        {stick(0, 0, 13500), DownRight},
        {stick(0, 0, 18000), Down},
        {stick(0, 0, 22500), DownLeft},
        {stick(0, 0, 27000), Left},
        {stick(0, 0, 31500), UpLeft},
        {stick(0, 0, 32500), Centre},
        {stick(700, 0, HostJoystickState::hatCentred, 1, 0), Centre},  // one axis: no stick
        {stick(700, 0, 9000, 0, 1), Right},                            // a hat alone
        {stick(0, 0, 9000, 2, 0), Centre},                             // no hat to read
    };
    for (const Case& c : cases)
        EXPECT_EQ(joystickDirection(c.state), c.expected)
            << "x " << c.state.x << " y " << c.state.y << " hat " << c.state.hat << " axes " << c.state.axisCount;
}

// The low five bits are active low and cleared for each direction or fire: up 0x01, down 0x02,
// left 0x04, right 0x08, fire 0x10. Down-left with fire clears 0x02, 0x04 and 0x10, leaving 0xE9.
// Only buttons 1 to 6 count as fire.
TEST(JoystickBits, AreActiveLowAndFireComesFromTheFirstSixButtons) {
    struct Case {
        const char* name;
        HostJoystickState state;
        int expected;
    };
    const Case cases[] = {
        {"absent", HostJoystickState{}, absentJoystick},
        {"centred", stick(0, 0), 0xFF},
        {"left", stick(-700, 0), 0xFB},
        {"up-right", stick(700, -700), 0xF6},
        {"button 1", withButton(stick(0, 0), 1), 0xEF},
        {"button 6", withButton(stick(0, 0), 6), 0xEF},
        {"button 7 is no fire", withButton(stick(0, 0), 7), 0xFF},
        {"down-left and fire", withButton(stick(-700, 700), 2), 0xE9},
    };
    for (const Case& c : cases) EXPECT_EQ(joyBits(c.state), c.expected) << c.name;

    // When two controllers are merged, an absent one yields to the other, and with both present
    // the first value is used unchanged.
    EXPECT_EQ(joystickPortValue(absentJoystick, absentJoystick), absentJoystick);
    EXPECT_EQ(joystickPortValue(absentJoystick, 0xFB), 0xFB) << "the present one wins";
    EXPECT_EQ(joystickPortValue(0xFE, absentJoystick), 0xFE);
    EXPECT_EQ(joystickPortValue(0xFF, 0xFB), 0xFF) << "with both answering, the first counts";
}

// Port 2 reads 0x4E when idle. Left and down clear 0x08, up and right clear 0x04, and fire clears
// both, so fire hides any direction. A diagonal reads as its vertical part.
TEST(SerialJoystick, Port2ReadsTheLastDirectionTestedAndFire) {
    struct Case {
        const char* name;
        std::vector<HostJoystickState> joysticks;
        std::uint8_t expected;
    };
    const HostJoystickState none;
    const Case cases[] = {
        {"none attached", {none, none}, 0x4E},
        {"centred", {stick(0, 0), none}, 0x4E},
        {"left", {stick(-700, 0), none}, 0x46},
        {"up", {stick(0, -700), none}, 0x4A},
        {"right", {stick(700, 0), none}, 0x4A},
        {"down", {stick(0, 700), none}, 0x46},
        {"up-left reads as up", {stick(-700, -700), none}, 0x4A},
        {"down-right reads as down", {stick(700, 700), none}, 0x46},
        {"fire beats any direction", {withButton(stick(-700, 0), 3), none}, 0x42},
        {"only the second attached", {none, stick(-700, 0)}, 0x46},
        {"both attached: the first counts", {stick(0, 0), stick(-700, 0)}, 0x4E},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh rig, so no pressed state carries over from the case before.
        KeyboardRig rig;
        rig.settings.connected = 2;
        rig.host.joysticks = c.joysticks;
        rig.keyboard.scanHost();
        EXPECT_EQ(readPort2(*rig.system, 0xFF), c.expected) << c.name;
    }
}

// While quick type runs, a controller held left with fire pressed changes nothing, so only the
// keyboard's SHIFT shows on the port.
TEST(SerialJoystick, IsIdleWhileQuickTypeTypes) {
    KeyboardRig rig;
    rig.settings.connected = 2;
    rig.host.joysticks = {withButton(stick(-700, 0), 1), HostJoystickState{}};
    rig.keyboard.scanHost();
    rig.system->quickType.start("RUN\r");
    rig.keyboard.keyDown[keyflag::Shift] = 1;
    EXPECT_EQ(readPort2(*rig.system, 0x7F), 0x4D) << "0x4F with the keyboard's SHIFT bit";
}

// By default joystick 1's left presses A, up presses W, and buttons 1 to 6 press Space; joystick 2
// has no bindings. An up-left push presses both W and A.
TEST(JoystickKeys, DirectionsAndButtonsPressTheirBindings) {
    struct Case {
        const char* name;
        std::vector<HostJoystickState> joysticks;
        std::vector<int> expected;
    };
    const HostJoystickState none;
    const int left = flagIndexOfCode(key::A);
    const int up = flagIndexOfCode(key::W);
    const int space = flagIndexOfCode(key::Space);
    // The binding string written to this flag's slot below is what ties joystick 2's button 7 to
    // it.
    const int bound = flagIndexOfCode(2);  // bound below to joystick 2's button 7
    const Case cases[] = {
        {"left", {stick(-700, 0), none}, {left}},
        {"up-left", {stick(-700, -700), none}, {up, left}},
        {"button 1", {withButton(stick(0, 0), 1), none}, {space}},
        {"button 6", {withButton(stick(0, 0), 6), none}, {space}},
        {"button 7 is not bound by default", {withButton(stick(0, 0), 7), none}, {}},
        {"joystick 2 has no default bindings", {none, stick(-700, 0)}, {}},
        {"joystick 2's button 7", {none, withButton(stick(0, 0), 7)}, {bound}},
    };
    // With joykeyenable off, no controller presses any binding, whatever the case lists.
    for (bool enabled : {true, false}) {
        for (const Case& c : cases) {
            KeyboardRig rig;
            rig.settings.joykeyenable = enabled;
            rig.settings.emulatedKeys[static_cast<std::size_t>(bound)] = "42Kg";
            // The binding is written before selectModel and scanHost run.
            rig.keyboard.selectModel();
            rig.host.joysticks = c.joysticks;
            rig.keyboard.scanHost();
            EXPECT_EQ(rig.flagsDown(), enabled ? c.expected : std::vector<int>{}) << c.name << " enabled " << enabled;
        }
    }
}

// A controller drives the machine only while its window has the focus, as the keys do,
// and both controllers are read once a frame in either mapping mode.
TEST(JoystickFocus, OnlyTheFocusedWindowsControllersDriveTheMachineOnceAFrame) {
    // Pushed left with button 1 held: on Port 2 this reads 0x42, and as keys it presses A and
    // Space.
    const HostJoystickState pushedLeftFiring = withButton(stick(-700, 0), 1);
    for (bool emulated : {true, false}) {
        for (bool focused : {true, false}) {
            SCOPED_TRACE(testing::Message() << "emulated " << emulated << " focused " << focused);
            KeyboardRig rig;
            rig.settings.connected = 2;
            rig.settings.emulatedflag = emulated;
            rig.host.joysticks = {pushedLeftFiring, HostJoystickState{}};
            rig.host.keyboard.focused = focused;
            rig.keyboard.scanHost();
            // When focused, both controller slots are polled in the one scan, even the absent
            // second one; when unfocused, none are.
            EXPECT_EQ(rig.host.joystickPolls, focused ? 2 : 0);
            // Unfocused, Port 2 shows the idle 0x4E instead of the held fire.
            EXPECT_EQ(readPort2(*rig.system, 0xFF), focused ? 0x42 : 0x4E) << "fire, or the idle lines";
            std::vector<int> bound{flagIndexOfCode(key::A), flagIndexOfCode(key::Space)};
            std::sort(bound.begin(), bound.end());
            // Keys are pressed only with focus and emulatedflag both set. The expected list is
            // sorted to match the order flagsDown gives.
            EXPECT_EQ(rig.flagsDown(), focused && emulated ? bound : std::vector<int>{});
            // Once the focus is back, the next scan reads fire again, so nothing from the
            // unfocused scan holds the controller back.
            rig.host.keyboard.focused = true;  // the focus comes back
            rig.keyboard.scanHost();
            EXPECT_EQ(readPort2(*rig.system, 0xFF), 0x42);
        }
    }
}

}  // namespace
}  // namespace quillon
