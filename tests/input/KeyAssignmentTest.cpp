// The rules of the two key assignment dialogs: host key names, the emulated bindings'
// limits, the sensible tables' editing, and when the emulated dialog may open.

#include "input/KeyAssignment.h"
#include "settings/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

// hostCodeName tries the key table first, then place names for the joystick codes, and otherwise
// prints "key$" with two lower-case hex digits, as 0x07 gives "key$07"; the table's entry for left
// Shift carries its trailing space.
TEST(KeyNames, TableThenPlaceNamesThenHex) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {vk::letter('A'), "a"},
        {vk::digit(0), "0"},
        {vk::Numpad7, "Num 7"},
        {vk::function(24), "F24"},
        {vk::LShift, "Left Shift "},
        {vk::Oem1, ";"},
        {vk::Oem5, "\\"},
        {vk::Oem7, "'"},
        {vk::Escape, "Esc"},
        {0xFE, "OEM Clear"},
        {vk::Oem102, "key$e2"},
        {0x07, "key$07"},
        {hostcode::joystick1 + hostcode::Left, "Joy1 Left"},
        {hostcode::joystick2 + hostcode::Down, "Joy2 Down"},
        {hostcode::joystick1 + hostcode::firstButton, "Joy1 Button 01"},
        {hostcode::joystick2 + hostcode::firstButton + 25, "Joy2 Button 26"},
    };
    // The code is streamed after each failure so that a failing row of the table can be told apart
    // from the others.
    for (const Case& c : cases) EXPECT_EQ(hostCodeName(c.code), c.name) << c.code;
}

// A code the table leaves out takes the host's own name before "key$xx"; the table's
// names stay first.
TEST(KeyNames, TheHostNamesWhatTheTableLeavesOut) {
    // Returns an empty string for a code it cannot name, which the lookups take as no name and so
    // fall through to the hex form.
    const HostKeyNamer host = [](int code) -> std::string {
        if (code == 0xAE) return "Volume Down";
        if (code == vk::Escape) return "Escape (host)";
        return "";
    };
    EXPECT_EQ(virtualKeyName(0xAE, host), "Volume Down");
    EXPECT_EQ(hostCodeName(0xAE, host), "Volume Down");
    EXPECT_EQ(virtualKeyName(0xAE), "key$ae") << "no host to ask";
    EXPECT_EQ(virtualKeyName(0x07, host), "key$07") << "the host has no name either";
    // The table's own "Esc" wins over the host's "Escape (host)": the host is asked only for codes
    // the table leaves out.
    EXPECT_EQ(virtualKeyName(vk::Escape, host), "Esc");

    Settings settings;
    EmulatedKeysForm form(settings);
    // The form lists its codes through this namer, so a code bound afterwards is listed under the
    // host's name.
    form.hostKeyName = host;
    form.select(keyflag::Break);
    ASSERT_EQ(form.bind(0xAE), EmulatedKeysForm::Bind::Added);
    EXPECT_EQ(form.selectedKeyCodes().back().text, "Volume Down");
}

// Full screen outranks everything: with a window, QuickType, tape or script also active the result
// is still Silent, and any one of those four alone is enough for Refused.
TEST(EmulatedDialogGate, RefusedWhileAnythingDrivesTheKeysAndSilentInFullScreen) {
    using G = EmulatedDialogGate;
    struct Case {
        bool fullScreen, window, quickType, tape, script;
        G gate;
    };
    const Case cases[] = {
        {false, false, false, false, false, G::Open},   {false, true, false, false, false, G::Refused},
        {false, false, true, false, false, G::Refused}, {false, false, false, true, false, G::Refused},
        {false, false, false, false, true, G::Refused}, {true, false, false, false, false, G::Silent},
        {true, true, true, false, false, G::Silent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emulatedDialogGate(c.fullScreen, c.window, c.quickType, c.tape, c.script), c.gate);
}

// Each test that uses it starts from default bindings in which this flag already holds Esc.
constexpr int breakFlag = keyflag::Break;

TEST(EmulatedKeysForm, TheSixteenthCodeOfAKeyIsRefused) {
    Settings settings;
    EmulatedKeysForm form(settings);
    form.select(breakFlag);  // bound to Esc
    // Fourteen function keys join the Esc the flag starts with, which makes fifteen codes: F1
    // through F14.
    for (int i = 1; i < 15; ++i) EXPECT_EQ(form.bind(vk::function(i)), EmulatedKeysForm::Bind::Added) << i;
    EXPECT_EQ(form.codesOf(breakFlag).size(), 15u);
    // The sixteenth code is refused and leaves the list as it was; fifteen two-character pairs
    // take 30 characters, within the 31 that maxBindingLength allows.
    EXPECT_EQ(form.bind(vk::function(15)), EmulatedKeysForm::Bind::KeyFull);
    EXPECT_EQ(form.codesOf(breakFlag).size(), 15u);
    EXPECT_LE(form.bindings[breakFlag].size(), maxBindingLength);
    // The stored string reads back to the same 15 codes, within its 31 characters.
    EXPECT_EQ(parseBinding(form.bindings[breakFlag]), form.codesOf(breakFlag));
}

// Here the limit runs the other way: F1 goes onto flags 0 through 14, so a sixteenth key, flag 20,
// is refused with HostCodeFull rather than KeyFull.
TEST(EmulatedKeysForm, AHostCodeDrivesAtMostFifteenKeys) {
    Settings settings;
    EmulatedKeysForm form(settings);
    const int code = vk::function(1);
    for (int flag = 0; flag < 15; ++flag) {
        form.select(flag);
        EXPECT_EQ(form.bind(code), EmulatedKeysForm::Bind::Added) << flag;
    }
    form.select(20);
    EXPECT_EQ(form.bind(code), EmulatedKeysForm::Bind::HostCodeFull);
    EXPECT_EQ(form.keysDrivenBy(code), 15);
}

TEST(EmulatedKeysForm, BindsOnceListsBothWaysAndUnbinds) {
    Settings settings;
    EmulatedKeysForm form(settings);
    // Until select is called there is no key for a code to go on, so the first bind is refused.
    EXPECT_EQ(form.bind(vk::function(2)), EmulatedKeysForm::Bind::NoKeySelected);
    form.select(breakFlag);
    EXPECT_EQ(form.bind(vk::function(2)), EmulatedKeysForm::Bind::Added);
    EXPECT_EQ(form.bind(vk::function(2)), EmulatedKeysForm::Bind::AlreadyBound) << "a key held on is bound once";
    EXPECT_EQ(form.bind(hostcode::joystick2 + hostcode::firstButton + 2), EmulatedKeysForm::Bind::Added);
    // Each code takes two characters: "1B" is the Esc the flag starts with, "71" is F2, and "Kc"
    // is the second joystick's button 3, that is, joystick2 plus firstButton plus 2.
    EXPECT_EQ(form.bindings[breakFlag], "1B71Kc");
    const std::vector<KeyListItem> listed = form.selectedKeyCodes();
    ASSERT_EQ(listed.size(), 3u);
    // A list item's data packs the code together with its flag as code + 1024 * flag, which is the
    // form unbind takes back.
    EXPECT_EQ(listed[1], (KeyListItem{"F2", 0x71 + 1024 * breakFlag}));
    EXPECT_EQ(listed[2].text, "Joy2 Button 03");

    // The numeric pad's 7 works W and A (the MC-10's up and left arrows).
    const std::vector<KeyListItem> keys = form.keysOfHostCode(vk::Numpad7);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].text, "W");
    EXPECT_EQ(keys[1].text, "A");

    form.unbind(listed[1].data);
    // Unbinding F2 removes only its pair from the middle and keeps the order of the rest.
    EXPECT_EQ(form.bindings[breakFlag], "1BKc");
    form.unbind(keys[0].data);
    // Unbinding a key reached from the host-code side removes that one key, so Numpad 7 keeps the
    // other of its two.
    EXPECT_EQ(form.keysOfHostCode(vk::Numpad7).size(), 1u);
}

TEST(EmulatedKeysForm, OkStoresTheModelsBindingsAndBothFlags) {
    Settings settings;
    // With the Alice model selected, apply writes the bindings to the Alice strings only.
    settings.IsAlice = true;
    EmulatedKeysForm form(settings);
    form.select(breakFlag);
    form.bind(vk::function(3));
    form.emulated = false;
    form.joystickKeys = false;
    Settings after = settings;
    form.apply(after);
    EXPECT_FALSE(after.emulatedflag);
    EXPECT_FALSE(after.joykeyenable);
    // The Esc the flag started with is followed by F3's code 0x72.
    EXPECT_EQ(after.aliceEmulatedKeys[breakFlag], "1B72");
    EXPECT_EQ(after.emulatedKeys, settings.emulatedKeys) << "the MC-10's stay";
}

// Bits are active low; from the cases, bit 1 low is Down, bits 1 and 2 low give Left, and bits 0
// and 3 low give Right. Any button outranks a direction, the highest-numbered button wins, and an
// active second joystick replaces whatever the first gives.
TEST(JoystickInput, DirectionThenHighestButtonThenTheSecondJoystick) {
    struct Case {
        const char* what;
        int bits0, bits1;  // active low; -1 absent
        std::vector<int> buttons0, buttons1;
        int code;
    };
    const int j1 = hostcode::joystick1, j2 = hostcode::joystick2;
    const Case cases[] = {
        {"nothing", 0xFF, 0xFF, {}, {}, 0},
        {"no joysticks", -1, -1, {}, {}, 0},
        {"down", 0xFD, -1, {}, {}, j1 + hostcode::Down},
        {"down and left: left", 0xF9, -1, {}, {}, j1 + hostcode::Left},
        {"up and right: right", 0xF6, -1, {}, {}, j1 + hostcode::Right},
        {"a button beats a direction", 0xFE, -1, {0}, {}, j1 + hostcode::firstButton},
        {"the highest button", 0xFF, -1, {0, 6, 2}, {}, j1 + hostcode::firstButton + 6},
        {"the second joystick replaces the first", 0xFE, 0xFD, {}, {}, j2 + hostcode::Down},
        {"an idle second leaves the first", 0xFE, 0xFF, {}, {}, j1 + hostcode::Up},
    };
    for (const Case& c : cases) {
        Joysticks joysticks;
        // -1 marks a joystick as absent, which gives no input, as an all-high 0xFF byte does.
        joysticks.bits = {c.bits0, c.bits1};
        for (int b : c.buttons0) joysticks.states[0].buttons[static_cast<std::size_t>(b)] = true;
        for (int b : c.buttons1) joysticks.states[1].buttons[static_cast<std::size_t>(b)] = true;
        EXPECT_EQ(joystickInputCode(joysticks), c.code) << c.what;
    }
}

// Builds the 256-entry held-key array that capture reads, with each listed host code set.
std::array<bool, 256> held(std::initializer_list<int> codes) {
    std::array<bool, 256> down{};
    for (int code : codes) down[static_cast<std::size_t>(code)] = true;
    return down;
}

TEST(SensibleKeysForm, ShiftTwoOnTheAtKeyStoresZeroInTheShiftedTable) {
    Settings settings;
    SensibleKeysForm form(settings);
    // The entry is cleared first so that the 0 stored afterwards can be told from the default.
    form.tables.shifted[vk::digit(2)] = sensible::None;
    form.select(0);  // "@", normal modifier
    EXPECT_EQ(form.capture(held({vk::Shift, vk::LShift, vk::digit(2)}), true, false), "Shift 2");
    // The entry stored is the modifier ORed with the key index; for "@" with the normal modifier
    // that is 0 | 0 = 0.
    EXPECT_EQ(form.tables.shifted[vk::digit(2)], 0);
    EXPECT_EQ(form.tables.normal[vk::digit(2)], 34) << "the plain 2 keeps its entry";
    const std::vector<KeyListItem> listed = form.hostKeysOfSelected();
    ASSERT_EQ(listed.size(), 1u);
    // The data of a listed host key is its code plus 256 times the table, with 1 for the shifted
    // table, so Shift 2 is digit(2) + 256.
    EXPECT_EQ(listed[0], (KeyListItem{"Shift 2", vk::digit(2) + 256}));
}

// Shift on the host picks the shifted table and outranks Control. The code is the highest
// non-modifier key held, so F1 beats K. The form's own modifier changes neither the table nor the
// code; it only goes into the stored value.
TEST(SensibleKeysForm, CaptureTakesTheTableFromTheHostModifiersAndTheCodeFromTheButtons) {
    struct Case {
        const char* what;
        std::uint8_t modifier;
        std::array<bool, 256> down;
        bool shift, control;
        const char* shown;
        int table;  // 0 normal, 1 shifted, 2 control
        int code;
    };
    const int key = 19;  // "s"
    const Case cases[] = {
        {"plain", 0, held({vk::letter('K')}), false, false, "k", 0, vk::letter('K')},
        {"control", 0, held({vk::Control, vk::letter('K')}), false, true, "Ctrl k", 2, vk::letter('K')},
        {"shift wins over control", 0, held({vk::letter('K')}), true, true, "Shift k", 1, vk::letter('K')},
        {"the highest key", 0, held({vk::letter('K'), vk::F1}), false, false, "F1", 0, vk::F1},
        {"SHIFT modifier", sensible::Shift, held({vk::Oem3}), false, false, "`", 0, vk::Oem3},
        {"CONTROL modifier", sensible::Control, held({vk::Numpad1}), false, false, "Num 1", 0, vk::Numpad1},
    };
    for (const Case& c : cases) {
        Settings settings;
        SensibleKeysForm form(settings);
        form.setModifier(c.modifier);
        form.select(key);
        EXPECT_EQ(form.capture(c.down, c.shift, c.control), c.shown) << c.what;
        const SensibleTable& table = c.table == 1   ? form.tables.shifted
                                     : c.table == 2 ? form.tables.control
                                                    : form.tables.normal;
        // The stored value is the form's modifier ORed with the key index 19.
        EXPECT_EQ(table[static_cast<std::size_t>(c.code)], c.modifier | key) << c.what;
    }
}

TEST(SensibleKeysForm, ModifiersAloneOrNoKeySelectedChangeNothing) {
    Settings settings;
    SensibleKeysForm form(settings);
    form.select(19);
    // With only modifier keys held there is no code to store, so capture returns an empty name.
    EXPECT_EQ(form.capture(held({vk::Shift, vk::LShift}), true, false), "");
    form.select(-1);
    // With no key selected, capture still names the host key but writes nothing to the tables.
    EXPECT_EQ(form.capture(held({vk::letter('K')}), false, false), "k");
    EXPECT_EQ(form.tables, settings.sensibleKeys);
}

TEST(SensibleKeysForm, LegendColumnsListsAndClear) {
    Settings settings;
    settings.IsAlice = true;
    SensibleKeysForm form(settings);
    form.setModifier(sensible::Shift);
    const std::vector<std::string> legends = form.legends();
    // There is one legend for each of the 48 key codes. A key with host keys bound has its legend,
    // then a tab, then those host keys, as in entry 1; entry 34 has no host key listed.
    ASSERT_EQ(legends.size(), 48u);
    EXPECT_EQ(legends[1], "Graphic 0\tShift q");
    EXPECT_EQ(legends[34], "\"");

    form.setModifier(0);
    form.select(17);  // the Alice a
    std::vector<KeyListItem> listed = form.hostKeysOfSelected();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].text, "a");
    // Clearing sets the host key's entry back to sensible::None, and then the selected key lists
    // nothing.
    form.clear(listed[0].data);
    EXPECT_EQ(form.tables.normal[vk::letter('A')], sensible::None);
    EXPECT_TRUE(form.hostKeysOfSelected().empty());

    form.emulated = false;
    form.lowerCase = false;
    Settings after = settings;
    form.apply(after);
    EXPECT_FALSE(after.emulatedflag);
    EXPECT_FALSE(after.qtuselowerflag);
    EXPECT_EQ(after.aliceSensibleKeys.normal[vk::letter('A')], sensible::None);
    // Because the model is the Alice, apply leaves the MC-10 tables untouched.
    EXPECT_EQ(after.sensibleKeys, settings.sensibleKeys);
}

}  // namespace
}  // namespace quillon
