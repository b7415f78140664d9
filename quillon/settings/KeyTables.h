#pragma once
// The emulated keyboard's vocabulary and its built-in tables: key codes and flag indexes,
// sensible codes and the sensible tables, binding strings and their host codes, and the
// key legends. These are plain data; the settings record keeps the editable tables.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Key flags: 48 matrix positions (column x 6 + row; column 0 is Port 1 bit 7, row 0 is
// data bit 5), then the three keys read through Port 2, then five that nothing reads.
namespace keyflag {
constexpr int count = 56;
constexpr int matrixCount = 48;
constexpr int Break = 48;
constexpr int Control = 49;
constexpr int Shift = 50;
}  // namespace keyflag

// Key code 0..47 = 8 x row bit + column bit. 27, 28 and 29 have no key on the board.
constexpr int keyCodeCount = 48;
constexpr int flagIndexOfCode(int code) { return 47 - code / 8 - 6 * (code % 8); }
constexpr int codeOfFlagIndex(int index) { return 8 * (5 - index % 6) + (7 - index / 6); }
constexpr bool codeHasKey(int code) { return code >= 0 && code < keyCodeCount && (code < 27 || code > 29); }

// A sensible code: one emulated keystroke. Bits 0..5 the key code (above 47: no matrix
// key), bit 6 with SHIFT, bit 7 with CONTROL; 0xFF assigns nothing.
namespace sensible {
constexpr std::uint8_t Shift = 0x40;
constexpr std::uint8_t Control = 0x80;
constexpr std::uint8_t KeyMask = 0x3F;
constexpr std::uint8_t None = 0xFF;
}  // namespace sensible

// One model's sensible tables, indexed by host virtual-key code.
using SensibleTable = std::array<std::uint8_t, 256>;
struct SensibleTables {
    SensibleTable normal{};   // neither host SHIFT nor CONTROL down
    SensibleTable shifted{};  // host SHIFT down
    SensibleTable control{};  // host CONTROL down, SHIFT up
    friend bool operator==(const SensibleTables&, const SensibleTables&) = default;
};

SensibleTables defaultSensibleTables(bool alice);

// One model's binding strings, one per key flag. A string is a run of two-character host
// codes: two upper-case hex digits (a virtual-key code), or J/K (joystick 1/2) followed by
// L, R, U or D (a direction) or by a..z (buttons 1..26).
constexpr std::size_t maxBindingLength = 31;  // longer text keeps its first 31 characters
using KeyBindings = std::array<std::string, keyflag::count>;

KeyBindings defaultKeyBindings(bool alice);

// Host codes: 1..255 virtual keys, then joystick 1 at 256 + n and joystick 2 at 320 + n,
// n = 1 left, 2 right, 3 up, 4 down, 5..30 buttons 1..26.
namespace hostcode {
constexpr int count = 512;
constexpr int joystick1 = 256;
constexpr int joystick2 = 320;
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Up = 3;
constexpr int Down = 4;
constexpr int firstButton = 5;  // button b (1..26) is firstButton + b - 1
constexpr int buttonCount = 26;
}  // namespace hostcode

// The host codes of a binding string, in order, from its first 31 characters. A pair
// that is neither form (an odd last character, lower-case hex, "00", "ZZ") gives nothing.
std::vector<int> parseBinding(std::string_view text);
// A host code as its two characters ("%02X" below 256, "JL", "Kc", ...); empty for a
// number that no pair can spell.
std::string formatHostCode(int code);
// Codes in order as one binding string.
std::string formatBinding(const std::vector<int>& codes);

// For every host code, the key flags it presses: the strings are taken in flag order, at
// most their first 16 codes each, and a host code holds at most 15 flags.
struct BindingLookup {
    static constexpr int maxFlagsPerCode = 15;
    static constexpr int maxCodesPerString = 16;

    std::array<std::uint8_t, hostcode::count> count{};
    std::array<std::array<std::uint8_t, maxFlagsPerCode>, hostcode::count> flags{};

    void build(const KeyBindings& bindings);
};

// What a key shows and types: its legend alone, with SHIFT and with CONTROL (a tab
// separates a BASIC keyword or graphic from the keys that type it).
struct KeyLegend {
    const char* normal;
    const char* shifted;
    const char* control;
};

// The legend of key code 0..47 on the chosen model.
const KeyLegend& keyLegend(bool alice, int code);

}  // namespace quillon
