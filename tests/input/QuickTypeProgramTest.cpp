// QuickType typing into a program that reads the keyboard the ROM's way: what the
// program sees, key by key.

#include "QuickTypeRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::KeylogRig;
using Keys = std::vector<std::uint8_t>;

// Sensible codes as the program logs them.
constexpr std::uint8_t S = 0x40;             // with SHIFT
// A logged code is the key code plus 0x40 for SHIFT and 0x80 for CONTROL.
constexpr std::uint8_t C = 0x80;             // with CONTROL
// Key 0 has code 32 (see "0" in the digits case), so SHIFT+0 logs 0x40 | 32 = 0x60.
constexpr std::uint8_t casePrefix = 0x60;    // SHIFT+0
// CONTROL+0 logs 0x80 | 32 = 0xA0.
constexpr std::uint8_t colourPrefix = 0xA0;  // CONTROL+0
constexpr std::uint8_t enter = 30;

// Cases are filled by position, so a case that sets programFlips must also spell out alice and
// lowerCase before it.
struct Case {
    const char* name;
    std::string text;
    Keys expected;
    bool alice = false;
    bool lowerCase = true;     // "qtuselowerflag"
    bool programFlips = true;  // the program acts on SHIFT+0 and CONTROL+0
    // This value is written to the program's case flag just before typing starts.
    int caseBit = 1;           // the program's case bit when typing starts
};

// For example, with flipping on, "aB" needs the case changed before a and changed back before B,
// which gives casePrefix, 1, casePrefix, 2.
TEST(QuickTypeProgram, TypesWhatTheProgramSees) {
    const Case cases[] = {
        {"letters, a key twice", "HELLO", {8, 5, 12, 12, 15}},
        {"digits and punctuation", "0:;,-./@ 9", {32, 42, 43, 44, 45, 46, 47, 0, 31, 41}},
        {"shifted legends and up arrow", "!\"?+=^", {S | 33, S | 34, S | 47, S | 43, S | 45, C | 23}},
        {"CR LF types ENTER once", "A\r\nB", {1, enter, 2}},
        {"characters with no entry type nothing", "A[\\]_`{~\x7f\tB", {1, 2}},
        {"case prefix while the program flips the case bit", "aB", {casePrefix, 1, casePrefix, 2}},
        {"case prefix given up when the case bit never changes",
         "aBc",
         {casePrefix, casePrefix, 1, 2, 3},
         false,
         true,
         false},
        {"no case handling without the lower-case setting", "aB", {1, 2}, false, false},
        {"semigraphic in the current colour", "\x80\x8F", {S | 2, S | 17}},
        {"semigraphic in another colour steps the colour first",
         "\x9F\xCE",
         {colourPrefix, S | 17, colourPrefix, colourPrefix, colourPrefix, S | 23}},
        {"semigraphic with the case bit clear", "a\x9F", {casePrefix, 1, casePrefix, colourPrefix, S | 17}},
        {"semigraphic ignores the lower-case setting", "a\x80", {1, casePrefix, S | 2}, false, false, true, 0},
        {"colour prefix given up after nine tries",
         "\x9F\x9E",
         {colourPrefix, colourPrefix, colourPrefix, colourPrefix, colourPrefix, colourPrefix, colourPrefix,
          colourPrefix, colourPrefix, S | 17, S | 23},
         false,
         true,
         false},
        {"Alice letters and keys", "AQWZMN/;?+~", {17, 1, 26, 23, 43, 14, 13, 47, S | 13, S | 47, C | 23}, true},
        {"Alice semigraphics use the same keys", "\x80\x84\x89\x8E\x8F", {S | 2, S | 26, S | 1, S | 23, S | 17}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda runs inside the rig's constructor, before the keylog ROM starts, so the model
        // and the lower-case setting apply from cold start.
        KeylogRig rig([&](Settings& settings) {
            settings.IsAlice = c.alice;
            settings.qtuselowerflag = c.lowerCase;
        });
        // A 1 at noFlip makes the program ignore SHIFT+0 and CONTROL+0, so QuickType sees the case
        // bit or colour never change and gives that prefix up.
        if (!c.programFlips) rig.mem(KeylogRig::noFlip) = 1;
        rig.type(c.text, c.caseBit);
        // Each case uses a fresh rig, so the log holds only this text's keystrokes.
        EXPECT_EQ(rig.log(), c.expected);
    }
}

}  // namespace
}  // namespace quillon
