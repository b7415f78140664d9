/*
 * Turns Qt key events into the Windows virtual-key codes the keyboard tables use, by searching
 * small fixed tables of pairs in a set order. A pad key is tried against the pad table first, then
 * letter, digit and punctuation keys by their physical place (the native X11 key code), then Qt's
 * letter, digit and function ranges, then the named-key table and last the host-named table.
 * hostKeyName runs that last table backwards, and sidedVirtualKeyFor splits a generic Shift,
 * Control or Alt code into its left or right form.
 */
#include "shell/KeyTranslation.h"

#include "settings/VirtualKeys.h"

#include <QKeySequence>

#include <array>
#include <utility>

namespace quillon {

namespace {

// from is a Qt key value or a native key code, depending on the table; to is the code it gives.
struct KeyPair {
    int from;
    std::uint8_t to;
};

// X11 key codes (evdev + 8) of the letter, digit and punctuation keys, by their place.
// clang-format off
constexpr auto keysByPlace = std::to_array<KeyPair>({
    {20, vk::OemMinus}, {21, vk::OemPlus}, {34, vk::Oem4}, {35, vk::Oem6},
    {47, vk::Oem1}, {48, vk::Oem7}, {49, vk::Oem3}, {51, vk::Oem5},
    {59, vk::OemComma}, {60, vk::OemPeriod}, {61, vk::Oem2}, {94, vk::Oem102},
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'},
    {18, '9'}, {19, '0'},
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'},
    {32, 'O'}, {33, 'P'}, {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'},
    {44, 'J'}, {45, 'K'}, {46, 'L'}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'},
    {57, 'N'}, {58, 'M'},
});
// clang-format on

// Every other key, and punctuation by its US character when the place is unknown.
// clang-format off
const auto keysByName = std::to_array<KeyPair>({
    {Qt::Key_Backspace, vk::Back}, {Qt::Key_Tab, vk::Tab}, {Qt::Key_Backtab, vk::Tab},
    {Qt::Key_Clear, vk::Clear}, {Qt::Key_Return, vk::Return}, {Qt::Key_Enter, vk::Return},
    {Qt::Key_Shift, vk::Shift}, {Qt::Key_Control, vk::Control}, {Qt::Key_Alt, vk::Menu},
    {Qt::Key_AltGr, vk::Menu}, {Qt::Key_Pause, vk::Pause}, {Qt::Key_CapsLock, vk::Capital},
    {Qt::Key_Escape, vk::Escape}, {Qt::Key_Space, vk::Space}, {Qt::Key_PageUp, vk::Prior},
    {Qt::Key_PageDown, vk::Next}, {Qt::Key_End, vk::End}, {Qt::Key_Home, vk::Home},
    {Qt::Key_Left, vk::Left}, {Qt::Key_Up, vk::Up}, {Qt::Key_Right, vk::Right},
    {Qt::Key_Down, vk::Down}, {Qt::Key_Print, vk::Snapshot}, {Qt::Key_Insert, vk::Insert},
    {Qt::Key_Delete, vk::Delete}, {Qt::Key_Meta, vk::LWin}, {Qt::Key_Super_L, vk::LWin},
    {Qt::Key_Super_R, vk::RWin}, {Qt::Key_Menu, vk::Apps}, {Qt::Key_NumLock, vk::NumLock},
    {Qt::Key_ScrollLock, vk::Scroll},
    {Qt::Key_Semicolon, vk::Oem1}, {Qt::Key_Colon, vk::Oem1}, {Qt::Key_Equal, vk::OemPlus},
    {Qt::Key_Plus, vk::OemPlus}, {Qt::Key_Comma, vk::OemComma}, {Qt::Key_Less, vk::OemComma},
    {Qt::Key_Minus, vk::OemMinus}, {Qt::Key_Underscore, vk::OemMinus},
    {Qt::Key_Period, vk::OemPeriod}, {Qt::Key_Greater, vk::OemPeriod}, {Qt::Key_Slash, vk::Oem2},
    {Qt::Key_Question, vk::Oem2}, {Qt::Key_QuoteLeft, vk::Oem3}, {Qt::Key_AsciiTilde, vk::Oem3},
    {Qt::Key_BracketLeft, vk::Oem4}, {Qt::Key_BraceLeft, vk::Oem4}, {Qt::Key_Backslash, vk::Oem5},
    {Qt::Key_Bar, vk::Oem5}, {Qt::Key_BracketRight, vk::Oem6}, {Qt::Key_BraceRight, vk::Oem6},
    {Qt::Key_Apostrophe, vk::Oem7}, {Qt::Key_QuoteDbl, vk::Oem7},
    // Shifted digits on a US layout give the digit key.
    {Qt::Key_Exclam, vk::digit(1)}, {Qt::Key_At, vk::digit(2)}, {Qt::Key_NumberSign, vk::digit(3)},
    {Qt::Key_Dollar, vk::digit(4)}, {Qt::Key_Percent, vk::digit(5)},
    {Qt::Key_AsciiCircum, vk::digit(6)}, {Qt::Key_Ampersand, vk::digit(7)},
    {Qt::Key_Asterisk, vk::digit(8)}, {Qt::Key_ParenLeft, vk::digit(9)},
    {Qt::Key_ParenRight, vk::digit(0)},
    {Qt::Key_Hyper_L, vk::LWin}, {Qt::Key_Hyper_R, vk::RWin},
});
// clang-format on

// Keys with a Windows code that the key-name table leaves out: they are named by Qt.
// clang-format off
const auto keysNamedByHost = std::to_array<KeyPair>({
    {Qt::Key_Sleep, 0x5F}, {Qt::Key_Back, 0xA6}, {Qt::Key_Forward, 0xA7}, {Qt::Key_Refresh, 0xA8},
    {Qt::Key_Stop, 0xA9}, {Qt::Key_Search, 0xAA}, {Qt::Key_Favorites, 0xAB}, {Qt::Key_HomePage, 0xAC},
    {Qt::Key_VolumeMute, 0xAD}, {Qt::Key_VolumeDown, 0xAE}, {Qt::Key_VolumeUp, 0xAF},
    {Qt::Key_MediaNext, 0xB0}, {Qt::Key_MediaPrevious, 0xB1}, {Qt::Key_MediaStop, 0xB2},
    {Qt::Key_MediaTogglePlayPause, 0xB3}, {Qt::Key_MediaPlay, 0xB3}, {Qt::Key_LaunchMail, 0xB4},
    {Qt::Key_LaunchMedia, 0xB5}, {Qt::Key_Launch0, 0xB6}, {Qt::Key_Launch1, 0xB7},
});
// clang-format on

// The numeric pad: digits and operators, and the navigation keys it gives with Num Lock off.
// clang-format off
const auto keypadKeys = std::to_array<KeyPair>({
    {Qt::Key_0, vk::Numpad0}, {Qt::Key_1, vk::Numpad1}, {Qt::Key_2, vk::Numpad2},
    {Qt::Key_3, vk::Numpad3}, {Qt::Key_4, vk::Numpad4}, {Qt::Key_5, vk::Numpad5},
    {Qt::Key_6, vk::Numpad6}, {Qt::Key_7, vk::Numpad7}, {Qt::Key_8, vk::Numpad8},
    {Qt::Key_9, vk::Numpad9}, {Qt::Key_Asterisk, vk::Multiply}, {Qt::Key_Plus, vk::Add},
    {Qt::Key_Minus, vk::Subtract}, {Qt::Key_Period, vk::Decimal}, {Qt::Key_Comma, vk::Decimal},
    {Qt::Key_Slash, vk::Divide}, {Qt::Key_Enter, vk::Return}, {Qt::Key_Insert, vk::Numpad0},
    {Qt::Key_Delete, vk::Decimal}, {Qt::Key_Clear, vk::Numpad5}, {Qt::Key_End, vk::Numpad1},
});
// clang-format on

template <std::size_t N>
std::uint8_t lookUp(const std::array<KeyPair, N>& table, int key) {
    // Linear search where the first matching pair wins; 0 means both "not found" and "no code".
    for (const auto& pair : table)
        if (pair.from == key) return pair.to;
    return 0;
}

}  // namespace

std::uint8_t virtualKeyFor(int qtKey, std::uint32_t nativeScanCode, bool keypad) {
    if (keypad) {
        // Tried first because pad keys share Qt values with other keys: with the flag,
        // Qt::Key_Asterisk gives vk::Multiply instead of the shifted-8 digit code, and Qt::Key_End
        // gives vk::Numpad1.
        if (const std::uint8_t code = lookUp(keypadKeys, qtKey)) return code;
    }
    // Place beats character: native code 24 gives 'Q' whatever Qt::Key the host layout reports.
    if (const std::uint8_t code = lookUp(keysByPlace, static_cast<int>(nativeScanCode))) return code;
    // Qt's values for A to Z equal the capital ASCII letters, which are also the letter keys'
    // codes, so they pass through; the same holds for 0 to 9.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::uint8_t>(qtKey);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::uint8_t>(qtKey);
    // The Qt function keys are consecutive, so F1 passes 1 and F24 passes 24.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::function(qtKey - Qt::Key_F1 + 1);
    // Punctuation with no known place goes by its US character: Qt::Key_Colon gives vk::Oem1, as
    // Qt::Key_Semicolon does.
    if (const std::uint8_t code = lookUp(keysByName, qtKey)) return code;
    return lookUp(keysNamedByHost, qtKey);
}

// Searches by code, so a code listed twice is named by its first entry: the code shared by
// MediaTogglePlayPause and MediaPlay gets the former's name; codes of other tables get an empty
// string.
std::string hostKeyName(int code) {
    for (const auto& pair : keysNamedByHost)
        if (pair.to == code) return QKeySequence(pair.from).toString(QKeySequence::NativeText).toStdString();
    return {};
}

std::uint8_t virtualKeyFor(const QKeyEvent& event) {
    // Qt sets KeypadModifier on events from the numeric pad.
    return virtualKeyFor(event.key(), event.nativeScanCode(), event.modifiers().testFlag(Qt::KeypadModifier));
}

// Only native codes 62, 105 and 108 give the right-hand form; any other, including 0 for an
// unknown place, gives the left.
std::uint8_t sidedVirtualKeyFor(std::uint8_t code, std::uint32_t nativeScanCode) {
    switch (code) {
        case vk::Shift: return nativeScanCode == 62 ? vk::RShift : vk::LShift;
        case vk::Control: return nativeScanCode == 105 ? vk::RControl : vk::LControl;
        case vk::Menu: return nativeScanCode == 108 ? vk::RMenu : vk::LMenu;
        default: return 0;
    }
}

}  // namespace quillon
