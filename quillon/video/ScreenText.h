#pragma once
// The text screen as plain characters, for headless runs and tests.

#include <string>

namespace quillon {

struct Machine;

// 16 lines of 32 characters, each ended by '\n': normal codes as their character,
// inverse codes with letters in lower case, semigraphic blocks as '#' (space when no
// block is lit).
std::string screenText(const Machine& machine);

char screenCharacter(unsigned char code);

}  // namespace quillon
