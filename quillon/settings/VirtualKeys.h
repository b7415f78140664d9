#pragma once
// Host key codes. The keyboard tables and the settings file name host keys by their
// Windows virtual-key numbers, so settings files made on Windows keep their meaning; each
// shell translates its own key events into these numbers. The names follow the Windows
// VK_ names without the prefix (those are macros in <windows.h>, which would clash).

#include <cstdint>

namespace quillon::vk {

constexpr std::uint8_t Back = 0x08;  // Backspace
constexpr std::uint8_t Tab = 0x09;
constexpr std::uint8_t Clear = 0x0C;
constexpr std::uint8_t Return = 0x0D;
constexpr std::uint8_t Shift = 0x10;
constexpr std::uint8_t Control = 0x11;
constexpr std::uint8_t Menu = 0x12;  // Alt
constexpr std::uint8_t Pause = 0x13;
constexpr std::uint8_t Capital = 0x14;  // Caps Lock
constexpr std::uint8_t Escape = 0x1B;
constexpr std::uint8_t Space = 0x20;
constexpr std::uint8_t Prior = 0x21;  // Page Up
constexpr std::uint8_t Next = 0x22;   // Page Down
constexpr std::uint8_t End = 0x23;
constexpr std::uint8_t Home = 0x24;
constexpr std::uint8_t Left = 0x25;
constexpr std::uint8_t Up = 0x26;
constexpr std::uint8_t Right = 0x27;
constexpr std::uint8_t Down = 0x28;
constexpr std::uint8_t Snapshot = 0x2C;  // Print Screen
constexpr std::uint8_t Insert = 0x2D;
constexpr std::uint8_t Delete = 0x2E;

// '0'..'9' and 'A'..'Z' are their own ASCII codes.
constexpr std::uint8_t digit(int n) { return static_cast<std::uint8_t>('0' + n); }
constexpr std::uint8_t letter(char upper) { return static_cast<std::uint8_t>(upper); }

constexpr std::uint8_t LWin = 0x5B;
constexpr std::uint8_t RWin = 0x5C;
constexpr std::uint8_t Apps = 0x5D;

constexpr std::uint8_t Numpad0 = 0x60;
constexpr std::uint8_t Numpad1 = 0x61;
constexpr std::uint8_t Numpad2 = 0x62;
constexpr std::uint8_t Numpad3 = 0x63;
constexpr std::uint8_t Numpad4 = 0x64;
constexpr std::uint8_t Numpad5 = 0x65;
constexpr std::uint8_t Numpad6 = 0x66;
constexpr std::uint8_t Numpad7 = 0x67;
constexpr std::uint8_t Numpad8 = 0x68;
constexpr std::uint8_t Numpad9 = 0x69;
constexpr std::uint8_t Multiply = 0x6A;
constexpr std::uint8_t Add = 0x6B;
constexpr std::uint8_t Separator = 0x6C;
constexpr std::uint8_t Subtract = 0x6D;
constexpr std::uint8_t Decimal = 0x6E;
constexpr std::uint8_t Divide = 0x6F;

constexpr std::uint8_t F1 = 0x70;  // F1..F24 are 0x70..0x87
constexpr std::uint8_t function(int n) { return static_cast<std::uint8_t>(F1 + n - 1); }

constexpr std::uint8_t NumLock = 0x90;
constexpr std::uint8_t Scroll = 0x91;
constexpr std::uint8_t LShift = 0xA0;
constexpr std::uint8_t RShift = 0xA1;
constexpr std::uint8_t LControl = 0xA2;
constexpr std::uint8_t RControl = 0xA3;
constexpr std::uint8_t LMenu = 0xA4;
constexpr std::uint8_t RMenu = 0xA5;

// The punctuation keys, named by what they carry on a US layout.
constexpr std::uint8_t Oem1 = 0xBA;       // ; :
constexpr std::uint8_t OemPlus = 0xBB;    // = +
constexpr std::uint8_t OemComma = 0xBC;   // , <
constexpr std::uint8_t OemMinus = 0xBD;   // - _
constexpr std::uint8_t OemPeriod = 0xBE;  // . >
constexpr std::uint8_t Oem2 = 0xBF;       // / ?
constexpr std::uint8_t Oem3 = 0xC0;       // ` ~
constexpr std::uint8_t Oem4 = 0xDB;       // [ {
constexpr std::uint8_t Oem5 = 0xDC;       // \ |
constexpr std::uint8_t Oem6 = 0xDD;       // ] }
constexpr std::uint8_t Oem7 = 0xDE;       // ' "
constexpr std::uint8_t Oem8 = 0xDF;
constexpr std::uint8_t Oem102 = 0xE2;  // the extra key beside left Shift on ISO keyboards

}  // namespace quillon::vk
