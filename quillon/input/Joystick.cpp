/*
 * Reduces each polled controller to one direction and a fire bit, then folds both into one
 * serial-joystick port value. A stick past the dead zone decides the direction, and only a centred
 * stick lets the first hat decide. The active-high bits are then inverted into an 8-bit active-low
 * value. Joysticks::poll runs this path for both controllers on each call.
 */
#include "input/Joystick.h"

namespace quillon {

namespace {

constexpr int deadZone = 648;  // of the +-720 range the controller is scaled to
constexpr int fireButtons = 6;

// Hat sectors in hundredths of a degree, bounds exclusive; up wraps past 360 degrees.
struct HatSector {
    std::uint32_t above;
    std::uint32_t below;
    Direction direction;
};

// Each entry is a 20-degree window around its direction, e.g. 8000..10000 around 90 degrees for
// Right; angles in the gaps, and hatCentred, match nothing and read as Centre.
constexpr HatSector hatSectors[] = {
    {3500, 5500, Direction::UpRight},  {8000, 10000, Direction::Right},     {12500, 14500, Direction::DownRight},
    {17000, 19000, Direction::Down},   {21500, 23500, Direction::DownLeft}, {26000, 28000, Direction::Left},
    {30500, 32500, Direction::UpLeft},
};

Direction hatDirection(std::uint32_t angle) {
    // Up spans 350..10 degrees, so it needs two ranges: above 35000 up to 36000, or below 1000.
    if ((angle > 35000 && angle < 36000) || angle < 1000) return Direction::Up;
    for (const HatSector& sector : hatSectors)
        if (angle > sector.above && angle < sector.below) return sector.direction;
    return Direction::Centre;
}

// Negative y is up. Only values past +-648 count, so (700, -700) gives UpRight and (700, -600)
// gives Right.
Direction stickDirection(int x, int y) {
    const bool up = y < -deadZone;
    const bool down = y > deadZone;
    if (x > deadZone) return up ? Direction::UpRight : down ? Direction::DownRight : Direction::Right;
    if (x < -deadZone) return up ? Direction::UpLeft : down ? Direction::DownLeft : Direction::Left;
    return up ? Direction::Up : down ? Direction::Down : Direction::Centre;
}

}  // namespace

Direction joystickDirection(const HostJoystickState& state) {
    Direction direction = Direction::Centre;
    if (state.axisCount >= 2) direction = stickDirection(state.x, state.y);
    if (state.hatCount > 0 && direction == Direction::Centre) direction = hatDirection(state.hat);
    return direction;
}

std::uint8_t directionBits(Direction direction) {
    using namespace joybit;
    constexpr std::uint8_t bits[] = {
        Up, Up | Right, Right, Down | Right, Down, Down | Left, Left, Up | Left, 0,
    };
    // The table follows the enum's order, with Centre last and no bits.
    return bits[static_cast<int>(direction)];
}

int joyBits(const HostJoystickState& state) {
    if (!state.present) return absentJoystick;
    std::uint8_t bits = directionBits(joystickDirection(state));
    for (int button = 0; button < fireButtons; ++button)
        if (state.buttons[static_cast<std::size_t>(button)]) bits |= joybit::Fire;
    // Inverted in 8 bits: Right with fire is 0x18, which reads as 0xE7; an idle controller reads
    // 0xFF.
    return static_cast<std::uint8_t>(~bits);
}

int joystickPortValue(int joyBits0, int joyBits1) {
    if (joyBits0 != absentJoystick && joyBits1 != absentJoystick) return joyBits0;
    // When one is absent, its -1 has every bit set, so the AND yields the other; when both are
    // absent the result stays -1.
    return joyBits0 & joyBits1;
}

void Joysticks::release() {
    states = {};
    bits = {absentJoystick, absentJoystick};
    portValue = absentJoystick;
}

void Joysticks::poll(HostServices& host) {
    for (int index = 0; index < 2; ++index) {
        const auto i = static_cast<std::size_t>(index);
        states[i] = host.pollJoystick(index);
        bits[i] = joyBits(states[i]);
    }
    portValue = joystickPortValue(bits[0], bits[1]);
}

std::uint8_t serialJoystickLines(int portValue) {
    auto active = [portValue](std::uint8_t bit) { return (portValue & bit) == 0; };
    // 0x0C is idle. An absent value of -1 has every bit set, so no bit reads as active and the
    // lines stay idle.
    std::uint8_t lines = 0x0C;
    if (active(joybit::Left)) lines = 0x04;
    if (active(joybit::Up)) lines = 0x08;
    if (active(joybit::Right)) lines = 0x08;
    if (active(joybit::Down)) lines = 0x04;
    // Fire overrides any direction. DownRight ends at 0x04 through Down, and UpLeft ends at 0x08
    // through Up.
    if (active(joybit::Fire)) lines = 0x00;
    return lines;
}

}  // namespace quillon
