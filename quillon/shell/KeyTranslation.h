#pragma once
// Qt key events to the Windows virtual-key codes the keyboard tables use.

#include <QKeyEvent>

#include <cstdint>
#include <string>

namespace quillon {

// 0 when the key has no code. Letters, digits and punctuation are taken from the key's
// place on the keyboard (the X11 key code in `nativeScanCode`) when there is one, so the
// same physical key gives the same code on any host layout; without it, by the US
// character.
std::uint8_t virtualKeyFor(int qtKey, std::uint32_t nativeScanCode, bool keypad);
std::uint8_t virtualKeyFor(const QKeyEvent& event);
// The left or right form of a Shift, Control or Alt code (by the X11 key code, left when
// unknown); 0 for any other key.
std::uint8_t sidedVirtualKeyFor(std::uint8_t code, std::uint32_t nativeScanCode);
// Qt's own name of a code the key-name table leaves out ("Volume Down"), "" for none.
std::string hostKeyName(int code);

}  // namespace quillon
