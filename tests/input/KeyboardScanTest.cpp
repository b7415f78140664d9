// The frame's scan of the host: the sensible and the emulated mapping, the binding
// strings and their lookup, and the built-in tables.

#include "KeyboardRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::KeyboardRig;
namespace key = testsupport::key;

// Converts a key code to the index in keyDown that KeyboardRig::flagsDown reports.
constexpr int flagOf(int code) { return flagIndexOfCode(code); }

struct ScanCase {
    const char* name;
    bool alice;
    std::vector<std::uint8_t> held;
    std::vector<int> expected;  // flags down, in index order
};

// Each case gets a fresh rig, and selectModel runs after IsAlice is set so that the scan uses the
// chosen model's tables. Releasing all keys first means only the case's held keys are down for the
// one scan.
void runScanCases(bool emulated, const std::vector<ScanCase>& cases) {
    for (const ScanCase& c : cases) {
        KeyboardRig rig;
        rig.settings.emulatedflag = emulated;
        rig.settings.IsAlice = c.alice;
        rig.keyboard.selectModel();
        rig.host.releaseAll();
        for (std::uint8_t held : c.held) rig.host.press(held);
        rig.keyboard.scanHost();
        EXPECT_EQ(rig.flagsDown(), c.expected) << c.name;
    }
}

// In the sensible mapping, one host key gives at most one matrix key plus its modifier flag. Esc
// overrides whatever else is held, and of two ordinary keys the lower host code wins; a key with
// no entry for the held modifier gives nothing.
TEST(KeyboardSensibleScan, TranslatesOneHostKeyWithItsModifiers) {
    using namespace keyflag;
    const auto letter = vk::letter;
    // clang-format off
    runScanCases(false, {
        {"a letter", false, {letter('A')}, {flagOf(key::A)}},
        {"Shift and A give the graphic key", false, {vk::Shift, letter('A')}, {flagOf(key::A), Shift}},
        {"Shift and H give nothing", false, {vk::Shift, letter('H')}, {}},
        {"Shift alone gives nothing", false, {vk::Shift}, {}},
        {"Esc with a letter gives BREAK alone", false, {vk::Escape, letter('A')}, {Break}},
        {"Esc with Shift gives BREAK alone", false, {vk::Shift, vk::Escape}, {Break}},
        {"of two letters the lower code wins", false, {letter('S'), letter('A')}, {flagOf(key::A)}},
        {"Control and a letter", false, {vk::Control, letter('A')}, {flagOf(key::A), Control}},
        {"Shift wins over Control", false, {vk::Shift, vk::Control, vk::digit(2)}, {flagOf(0)}},
        {"Backspace is the left arrow", false, {vk::Back}, {flagOf(key::A), Control}},
        {"the quote key is SHIFT 7", false, {vk::Oem7}, {flagOf(39), Shift}},
        {"a key with no entry gives way to one with", false, {vk::Tab, letter('Z')}, {flagOf(key::Z)}},
        {"Alice: host A is the Alice a", true, {letter('A')}, {flagOf(key::Q)}},
        {"Alice: host Q", true, {letter('Q')}, {flagOf(key::A)}},
        {"Alice: Shift W keeps the SHIFT", true, {vk::Shift, letter('W')}, {flagOf(key::Z), Shift}},
        {"Alice: host M", true, {letter('M')}, {flagOf(43)}},
        {"Alice: host /", true, {vk::Oem2}, {flagOf(13)}},
        {"Alice: Shift = is +", true, {vk::Shift, vk::OemPlus}, {flagOf(47), Shift}},
        {"Alice: the arrows stay where they were", true, {vk::Up}, {flagOf(key::W), Control}},
    });
    // clang-format on
}

// In the emulated mapping every held host key presses every key bound to it, so Numpad 7 gives two
// keys and Esc no longer hides the others.
TEST(KeyboardEmulatedScan, PressesEveryKeyBoundToEveryHeldHostKey) {
    using namespace keyflag;
    const auto letter = vk::letter;
    // clang-format off
    runScanCases(true, {
        {"a letter", false, {letter('A')}, {flagOf(key::A)}},
        {"several letters together", false, {letter('A'), letter('B'), letter('C')}, {flagOf(3), flagOf(2), flagOf(1)}},
        {"Shift is held as SHIFT", false, {vk::Shift, letter('H')}, {flagOf(key::H), Shift}},
        {"Backspace is CONTROL and A", false, {vk::Back}, {flagOf(key::A), Control}},
        {"the numeric pad's 7 is left and up", false, {vk::Numpad7}, {flagOf(key::W), flagOf(key::A)}},
        {"Esc does not hide the other keys", false, {vk::Escape, letter('A')}, {flagOf(key::A), Break}},
        {"[ is @", false, {vk::Oem4}, {flagOf(0)}},
        {"= is -", false, {vk::OemPlus}, {flagOf(45)}},
        {"Alice: host A is the Alice a", true, {letter('A')}, {flagOf(key::Q)}},
        {"Alice: cursor left is on the Alice q", true, {vk::Left}, {flagOf(key::A)}},
        {"Alice: cursor up is on the Alice z", true, {vk::Up}, {flagOf(key::W)}},
        {"Alice: host ; is the Alice ;", true, {vk::Oem1}, {flagOf(47)}},
    });
    // clang-format on
}

// Losing focus drops even Esc, in both mappings.
TEST(KeyboardScan, KeysReachTheMachineOnlyWhileItHasTheFocus) {
    for (bool emulated : {false, true}) {
        KeyboardRig rig;
        rig.settings.emulatedflag = emulated;
        rig.host.keyboard.focused = false;
        rig.hold({vk::letter('A'), vk::Escape});
        EXPECT_TRUE(rig.flagsDown().empty()) << "emulated " << emulated;
    }
}

TEST(KeyboardScan, EachFrameStartsFromNoKeysAndAddsTheOnScreenKeyboard) {
    KeyboardRig rig;
    rig.hold({vk::letter('A')});
    // An empty hold still runs a scan, which starts from no keys, so the A held in the frame
    // before does not stay down.
    rig.hold({});
    EXPECT_TRUE(rig.flagsDown().empty()) << "a released host key is up the next frame";

    // SHIFT clicked once (sticky), then ENTER held, on a 1000 x 420 picture.
    OnScreenKeyboard& board = rig.keyboard.onScreen;
    board.open = board.focused = true;
    board.pictureWidth = 1000;
    board.pictureHeight = 420;
    board.press(180 * 5, 58 * 5);
    // The click on SHIFT is released before the next scan, yet SHIFT is still down at the end,
    // because an on-screen SHIFT stays latched.
    board.release();
    rig.hold({});
    board.press(170 * 5, 43 * 5);
    rig.hold({vk::letter('A')});
    // The on-screen ENTER, the host's A and the latched SHIFT all land in the same frame.
    EXPECT_EQ(rig.flagsDown(), (std::vector<int>{flagOf(key::Enter), flagOf(key::A), keyflag::Shift}));
}

// While QuickType is active the scan leaves keyDown as it was: the Control set by hand survives,
// and host S is ignored.
TEST(KeyboardScan, QuickTypeOwnsTheKeysWhileItTypes) {
    KeyboardRig rig;
    rig.system->quickType.start("AB");
    rig.keyboard.keyDown[keyflag::Control] = 1;
    rig.hold({vk::letter('S')});
    EXPECT_EQ(rig.flagsDown(), std::vector<int>{keyflag::Control});
}

// Pairs are read from fixed even positions, and a pair that is neither upper-case hex nor J or K
// followed by a valid letter is skipped. Code 00 and an odd trailing character are dropped, and
// only the first 31 characters are read, so 34 characters yield 15 codes.
TEST(KeyBindings, ParseTwoCharactersAtATime) {
    struct Case {
        const char* text;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"", {}},
        {"41", {0x41}},
        {"4142", {0x41, 0x42}},
        {"414", {0x41}},   // odd last character
        {"4a42", {0x42}},  // lower-case hex
        {"ZZ0D", {0x0D}},  // neither form
        {"1J41", {0x41}},  // pairs never straddle
        {"  41", {0x41}},
        {"00", {}},  // 0 is no host key
        {"FF", {0xFF}},
        {"JLKRJUKD", {257, 322, 259, 324}},
        {"JaJzKa", {261, 286, 325}},
        {"JAJ1K", {}},                                                       // upper-case letter, digit, lone J/K
        {"4141414141414141414141414141414141", std::vector<int>(15, 0x41)},  // first 31 characters
    };
    for (const Case& c : cases) EXPECT_EQ(parseBinding(c.text), c.codes) << '"' << c.text << '"';
}

TEST(KeyBindings, EveryHostCodeFormatsToThePairThatParsesBackToIt) {
    for (int code = 1; code < hostcode::count; ++code) {
        const std::string text = formatHostCode(code);
        // Besides 1 to 255, a code can be spelled only at offsets 1 to 30 above the joystick bases
        // 256 and 320, which are J and K with L, R, U, D or a to z; the bases themselves have no
        // spelling.
        const bool spellable = code < 256 || (code > 256 && code <= 286) || (code > 320 && code <= 350);
        if (!spellable) {
            EXPECT_EQ(text, "") << code;
            continue;
        }
        EXPECT_EQ(text.size(), 2u) << code;
        EXPECT_EQ(parseBinding(text), std::vector<int>{code}) << text;
    }
    EXPECT_EQ(formatHostCode(0x0D), "0D");
    // 257 is JL, joystick 1 Left; 330 is 320 + 10, spelled Kf because a stands for 5.
    EXPECT_EQ(formatBinding({0x41, 257, 0x25, 330}), "41JL25Kf");
}

// With Return bound to every flag, a host key reaches only the first 15 flags in index order. Flag
// 20's string also holds A, so holding A as well adds flag 20, because the cap applies to each
// host code and not to each string.
TEST(KeyBindings, AHostKeyPressesAtMostFifteenKeysInFlagOrder) {
    KeyboardRig rig;
    KeyBindings& bindings = rig.settings.emulatedKeys;
    for (std::string& binding : bindings) binding = "0D";
    bindings[20] = "0D41";
    rig.keyboard.selectModel();
    rig.hold({vk::Return});
    std::vector<int> expected;
    for (int flag = 0; flag < 15; ++flag) expected.push_back(flag);
    EXPECT_EQ(rig.flagsDown(), expected);

    rig.hold({vk::Return, vk::letter('A')});
    expected.push_back(20);
    EXPECT_EQ(rig.flagsDown(), expected) << "the rest of a string still counts after a full code";
}

// selectModel reads emulatedKeys or aliceEmulatedKeys according to IsAlice, and it also clears
// keyDown, which is why the flag set by hand is gone.
TEST(KeyBindings, SelectModelTakesTheModelsOwnStrings) {
    KeyboardRig rig;
    rig.settings.emulatedKeys[static_cast<std::size_t>(flagOf(key::H))] = "70";  // F1
    rig.settings.aliceEmulatedKeys[static_cast<std::size_t>(flagOf(key::Enter))] = "70";
    for (bool alice : {false, true}) {
        rig.settings.IsAlice = alice;
        rig.keyboard.keyDown[0] = 1;
        rig.keyboard.selectModel();
        EXPECT_TRUE(rig.flagsDown().empty()) << "selectModel clears the keys";
        rig.hold({vk::F1});
        EXPECT_EQ(rig.flagsDown(), std::vector<int>{flagOf(alice ? key::Enter : key::H)}) << "alice " << alice;
    }
}

// The built-in tables agree with the legends: a host letter types the key that shows it.
TEST(KeyTablesDefaults, HostLettersReachTheKeyShowingThatLetter) {
    // For each model, a host letter's normal sensible entry and the first flag bound to that
    // letter both show the same lower-case legend.
    for (bool alice : {false, true}) {
        const SensibleTables sensibleTables = defaultSensibleTables(alice);
        const KeyBindings bindings = defaultKeyBindings(alice);
        BindingLookup lookup;
        lookup.build(bindings);
        for (char c = 'A'; c <= 'Z'; ++c) {
            const std::string legend(1, static_cast<char>(std::tolower(c)));
            const int code = sensibleTables.normal[vk::letter(c)];
            EXPECT_STREQ(keyLegend(alice, code).normal, legend.c_str()) << c << " alice " << alice;
            ASSERT_GE(lookup.count[vk::letter(c)], 1) << c;
            const int flag = lookup.flags[vk::letter(c)][0];
            EXPECT_STREQ(keyLegend(alice, codeOfFlagIndex(flag)).normal, legend.c_str()) << c << " alice " << alice;
        }
    }
}

// The only codes whose normal or control legend differs between the two models are the seven
// listed. Every legend has all three strings, and a legend reads "none" exactly where codeHasKey
// is false.
TEST(KeyTablesDefaults, TheAliceLegendsDifferOnlyWhereItsKeysMoved) {
    const std::vector<int> moved = {1, 13, 17, 23, 26, 43, 47};
    for (int code = 0; code < keyCodeCount; ++code) {
        const KeyLegend& mc10 = keyLegend(false, code);
        const KeyLegend& alice = keyLegend(true, code);
        ASSERT_TRUE(mc10.normal && mc10.shifted && mc10.control) << code;
        const bool differs = std::string(mc10.normal) != alice.normal || std::string(mc10.control) != alice.control;
        EXPECT_EQ(differs, std::find(moved.begin(), moved.end(), code) != moved.end()) << code;
        EXPECT_EQ(std::string(mc10.normal) == "none", !codeHasKey(code)) << code;
    }
}

}  // namespace
}  // namespace quillon
