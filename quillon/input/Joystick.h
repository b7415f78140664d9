#pragma once
// The host game controllers reduced to what the emulated machine can use: a direction
// and a fire bit for the serial joystick on Port 2, and directions and buttons that the
// emulated-key bindings can name. The host polls the controllers; this only reduces.

#include "host/HostServices.h"

#include <array>
#include <cstdint>

namespace quillon {

// Direction codes, clockwise from up; Centre when neither stick nor hat points anywhere.
enum class Direction { Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft, Centre };

// Direction and fire bits of joyBits (there active low).
namespace joybit {
constexpr std::uint8_t Up = 0x01;
constexpr std::uint8_t Down = 0x02;
constexpr std::uint8_t Left = 0x04;
constexpr std::uint8_t Right = 0x08;
constexpr std::uint8_t Fire = 0x10;
}  // namespace joybit

constexpr int absentJoystick = -1;

// The stick (two axes or more, dead zone +-648 of +-720) or, when it is centred, the
// first hat.
Direction joystickDirection(const HostJoystickState& state);
// The direction's bits (active high).
std::uint8_t directionBits(Direction direction);
// The reduced state: the complement of direction and fire bits (buttons 1..6 fire), 8 bits
// wide; absentJoystick when the controller is not present.
int joyBits(const HostJoystickState& state);
// The serial joystick's value: the first controller's bits when both answered, otherwise
// the AND of both, so that the one present wins; absentJoystick when neither is.
int joystickPortValue(int joyBits0, int joyBits1);

// Port 2's serial lines (bits 0, 2 and 3) as the serial joystick drives them for the
// port value: idle, a direction or fire; each later direction overrides the earlier ones,
// so a diagonal reads as one of its two.
std::uint8_t serialJoystickLines(int portValue);

struct Joysticks {
    std::array<HostJoystickState, 2> states{};
    std::array<int, 2> bits{absentJoystick, absentJoystick};
    int portValue = absentJoystick;

    // Polls both controllers and reduces them.
    void poll(HostServices& host);
    // Both read as absent, as while the window does not have the focus.
    void release();
    bool absent(int index) const { return bits[static_cast<std::size_t>(index)] == absentJoystick; }
    // The buttons of the last state (buttons[0] is button 1).
    const std::array<bool, 32>& buttons(int index) const { return states[static_cast<std::size_t>(index)].buttons; }
};

}  // namespace quillon
