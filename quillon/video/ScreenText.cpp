/*
 * Reads the 512 screen bytes at $4000 as 16 rows of 32, turning each into one character.
 */
#include "video/ScreenText.h"

#include "machine/Machine.h"

namespace quillon {

char screenCharacter(unsigned char code) {
    // Semigraphic codes show '#' if any of the low four bits is set.
    if (code & 0x80) return (code & 0x0F) ? '#' : ' ';
    // Glyphs $00-$1F are '@' to left-arrow ('_' in ASCII), $20-$3F are ' ' to '?'.
    const unsigned glyph = code & 0x3F;
    char c = static_cast<char>(glyph < 0x20 ? glyph + 0x40 : glyph);
    // Codes below $40 are inverse: $01 is glyph 1, 'A', shown as 'a'.
    const bool inverse = code < 0x40;
    if (inverse && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return c;
}

std::string screenText(const Machine& machine) {
    std::string text;
    text.reserve(16 * 33);
    for (unsigned row = 0; row < 16; ++row) {
        for (unsigned column = 0; column < 32; ++column)
            text += screenCharacter(machine.memoryImage[0x4000 + row * 32 + column]);
        text += '\n';
    }
    return text;
}

}  // namespace quillon
