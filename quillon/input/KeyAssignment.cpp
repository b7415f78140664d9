/*
 * Names host keys and joystick inputs for display, picks the input the dialogs capture, and holds
 * the editing rules of the emulated and sensible key forms. EmulatedKeysForm keeps each emulated
 * key's binding as a string that codesOf parses and that bind and unbind rebuild through
 * formatBinding. SensibleKeysForm edits three byte tables indexed by host virtual-key code. List
 * items carry a number packing the host code with the key or table (code + 1024 x flag, code + 256
 * x table), which unbind and clear unpack. Both forms edit copies taken at construction and write
 * them back only in apply.
 */
#include "input/KeyAssignment.h"

#include "settings/VirtualKeys.h"

#include <algorithm>
#include <cstdio>

namespace quillon {

namespace {

struct KeyName {
    int code;
    const char* name;
};

// clang-format off
constexpr KeyName keyNames[] = {
    {0x01, "Left Mouse button"}, {0x02, "Right Mouse button"}, {0x03, "Cancel"},
    {0x04, "Middle Mouse button"}, {0x08, "Backspace"}, {0x09, "Tab"}, {0x0C, "Clear"},
    {0x0D, "Enter"}, {0x10, "Shift"}, {0x11, "Control"}, {0x12, "Alt"}, {0x13, "Pause"},
    {0x14, "Caps Lock"}, {0x15, "Kana/Hangul"}, {0x17, "Junja"}, {0x18, "Final"},
    {0x19, "Hanja/Kanji"}, {0x1B, "Esc"}, {0x1C, "Convert"}, {0x1D, "Non-convert"},
    {0x1E, "Accept"}, {0x1F, "Mode Change"}, {0x20, "Space"}, {0x21, "Page Up"},
    {0x22, "Page Down"}, {0x23, "End"}, {0x24, "Home"}, {0x25, "Left Arrow"}, {0x26, "Up Arrow"},
    {0x27, "Right Arrow"}, {0x28, "Down Arrow"}, {0x29, "Select"}, {0x2A, "Print"},
    {0x2B, "Execute"}, {0x2C, "Printscreen"}, {0x2D, "Insert"}, {0x2E, "Delete"}, {0x2F, "Help"},
    {0x5B, "Left Windows"}, {0x5C, "Right Windows"}, {0x5D, "Applications"},
    {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6C, "Separator"}, {0x6D, "Num -"}, {0x6E, "Num ."},
    {0x6F, "Num /"}, {0x90, "Num Lock"}, {0x91, "Scroll Lock"},
    {0xA0, "Left Shift "}, {0xA1, "Right Shift"}, {0xA2, "Left Control"}, {0xA3, "Right Control"},
    {0xA4, "Left Alt"}, {0xA5, "Right Alt"}, {0xE5, "Process"}, {0xF6, "Attn"}, {0xF7, "CrSel"},
    {0xF8, "ExSel"}, {0xF9, "Erase EOF"}, {0xFA, "Play"}, {0xFB, "Zoom"}, {0xFC, "No Name"},
    {0xFD, "PA1"}, {0xFE, "OEM Clear"},
    // The punctuation keys by the character they type; our key codes name keys by their
    // place on a US layout, so these are fixed.
    {vk::Oem1, ";"}, {vk::OemPlus, "="}, {vk::OemComma, ","}, {vk::OemMinus, "-"},
    {vk::OemPeriod, "."}, {vk::Oem2, "/"}, {vk::Oem3, "`"}, {vk::Oem4, "["}, {vk::Oem5, "\\"},
    {vk::Oem6, "]"}, {vk::Oem7, "'"},
};
// clang-format on

// Host modifiers and mouse buttons are never the key of a captured combination.
bool capturable(int code) {
    // The cases 0x01, 0x02 and 0x04 are the mouse buttons of the name table; the rest are the
    // generic and sided Shift and Control codes. Alt is not among them, so an Alt key can still be
    // captured.
    switch (code) {
        case 0x01:
        case 0x02:
        case 0x04:
        case vk::Shift:
        case vk::Control:
        case vk::LShift:
        case vk::RShift:
        case vk::LControl:
        case vk::RControl: return false;
        default: return true;
    }
}

}  // namespace

// Its two limits of 15 are maxCodesPerKey and maxKeysPerCode, which bind enforces.
const char* const emulatedKeysHelp =
    "To map: click a key of the picture, then press the key (or move the joystick or press its "
    "button) that should work it. Each key you press is added; one emulated key may be worked by "
    "up to 15 of your keys or joystick inputs, and one of your keys may work up to 15 emulated "
    "keys at once.\n\n"
    "To unmap: double click an entry in either list.\n\n"
    "The picture's key stays selected until you click another.";

// Ranges are tried before the table: digits name themselves, letters are lowercased (0x41 gives
// "a"), the numeric pad gives "Num 0".."Num 9", and F1 up to F1 + 23 gives "F1".."F24". Only then
// come the fixed table and then the host's name, if that is non-empty.
std::string virtualKeyName(int code, HostKeyNamer hostName) {
    if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
    if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(code - 'A' + 'a'));
    if (code >= vk::Numpad0 && code <= vk::Numpad9) return "Num " + std::to_string(code - vk::Numpad0);
    if (code >= vk::F1 && code <= vk::F1 + 23) return "F" + std::to_string(code - vk::F1 + 1);
    for (const KeyName& entry : keyNames)
        if (entry.code == code) return entry.name;
    if (hostName) {
        if (std::string name = hostName(code); !name.empty()) return name;
    }
    // Masking to the low byte keeps the text at two hex digits, so 16 bytes suffice; 0x07 with no
    // other name gives "key$07".
    char text[16];
    std::snprintf(text, sizeof text, "key$%02x", static_cast<unsigned>(code & 0xFF));
    return text;
}

std::string hostCodeName(int code, HostKeyNamer hostName) {
    // Codes below joystick1 are keyboard keys. Codes above joystick2 count from joystick2 and the
    // rest from joystick1, so n is the offset within one joystick's block.
    if (code < hostcode::joystick1) return virtualKeyName(code, hostName);
    const bool second = code > hostcode::joystick2;
    const int n = code - (second ? hostcode::joystick2 : hostcode::joystick1);
    const std::string joystick = second ? "Joy2" : "Joy1";
    switch (n) {
        case hostcode::Left: return joystick + " Left";
        case hostcode::Right: return joystick + " Right";
        case hostcode::Up: return joystick + " Up";
        case hostcode::Down: return joystick + " Down";
        default: break;
    }
    // Any other offset is a button, printed as the offset less 4 with two digits.
    char text[32];
    std::snprintf(text, sizeof text, "%s Button %02d", joystick.c_str(), n - 4);
    return text;
}

EmulatedDialogGate emulatedDialogGate(bool fullScreen, bool keyboardWindowOpen, bool quickTyping, bool tapePlaying,
                                      bool scriptPlaying) {
    // Full screen is tested first, so it gives Silent even when a refusing condition also holds.
    if (fullScreen) return EmulatedDialogGate::Silent;
    if (keyboardWindowOpen || quickTyping || tapePlaying || scriptPlaying) return EmulatedDialogGate::Refused;
    return EmulatedDialogGate::Open;
}

int highestKeyDown(const std::array<bool, 256>& down) {
    // Scans from 255 down and stops before 0, so code 0 is never reported; with Shift (0x10) and A
    // (0x41) down, the answer is 0x41.
    for (int code = 255; code > 0; --code)
        if (down[static_cast<std::size_t>(code)]) return code;
    return -1;
}

int joystickInputCode(const Joysticks& joysticks) {
    int input = 0;
    for (int index = 0; index < 2; ++index) {
        if (joysticks.absent(index)) continue;
        const int base = index == 0 ? hostcode::joystick1 : hostcode::joystick2;
        const int bits = joysticks.bits[static_cast<std::size_t>(index)];  // active low
        int code = 0;
        // Bits are active low, so a clear bit means pressed. Later tests overwrite earlier ones: a
        // down-left diagonal yields Left, and any pressed button, the highest last, overrides the
        // direction.
        if (!(bits & joybit::Down)) code = base + hostcode::Down;
        if (!(bits & joybit::Up)) code = base + hostcode::Up;
        if (!(bits & joybit::Right)) code = base + hostcode::Right;
        if (!(bits & joybit::Left)) code = base + hostcode::Left;
        const auto& buttons = joysticks.buttons(index);
        for (int button = 0; button < hostcode::buttonCount; ++button)
            if (buttons[static_cast<std::size_t>(button)]) code = base + hostcode::firstButton + button;
        // Only a joystick with some input replaces the result, so joystick 2 wins when both have
        // one.
        if (code) input = code;
    }
    return input;
}

// --- Emulated keys ----------------------------------------------------------------------

EmulatedKeysForm::EmulatedKeysForm(const Settings& settings)
    : alice(settings.IsAlice), emulated(settings.emulatedflag), joystickKeys(settings.joykeyenable),
      bindings(settings.keyBindings(settings.IsAlice)) {}

std::vector<int> EmulatedKeysForm::codesOf(int flag) const {
    // Any flag out of range, including the -1 of no selection, gives an empty list;
    // selectedKeyCodes relies on that.
    if (flag < 0 || flag >= keyflag::count) return {};
    return parseBinding(bindings[static_cast<std::size_t>(flag)]);
}

// Counts the emulated keys whose binding holds hostCode, parsing every binding again on each call.
int EmulatedKeysForm::keysDrivenBy(int hostCode) const {
    int keys = 0;
    for (int flag = 0; flag < keyflag::count; ++flag) {
        const std::vector<int> codes = codesOf(flag);
        if (std::find(codes.begin(), codes.end(), hostCode) != codes.end()) ++keys;
    }
    return keys;
}

EmulatedKeysForm::Bind EmulatedKeysForm::bind(int hostCode) {
    // Checks run in this order, so a code already bound to a full key reports AlreadyBound, not
    // KeyFull.
    if (selected_ < 0 || selected_ >= keyflag::count) return Bind::NoKeySelected;
    // A code that formatHostCode gives no text for, or 0 (joystickInputCode's nothing pressed), is
    // refused with the same result as no selection.
    if (formatHostCode(hostCode).empty() || hostCode == 0) return Bind::NoKeySelected;
    std::vector<int> codes = codesOf(selected_);
    // A key held while others are pressed is seen again each time: bind it once.
    if (std::find(codes.begin(), codes.end(), hostCode) != codes.end()) return Bind::AlreadyBound;
    if (static_cast<int>(codes.size()) >= maxCodesPerKey) return Bind::KeyFull;
    if (keysDrivenBy(hostCode) >= maxKeysPerCode) return Bind::HostCodeFull;
    codes.push_back(hostCode);
    // The binding string is rebuilt whole from the parsed list rather than appended to.
    bindings[static_cast<std::size_t>(selected_)] = formatBinding(codes);
    return Bind::Added;
}

void EmulatedKeysForm::unbind(int item) {
    // Unpacks what selectedKeyCodes and keysOfHostCode packed: item 3137 gives flag 3 and code 65.
    // This holds only for codes below 1024.
    const int flag = item / itemFlagFactor;
    const int code = item % itemFlagFactor;
    if (flag < 0 || flag >= keyflag::count) return;
    std::vector<int> codes = codesOf(flag);
    // Every copy of the code is removed; a code not in the list leaves the list as it was, though
    // the string is still rebuilt.
    codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
    bindings[static_cast<std::size_t>(flag)] = formatBinding(codes);
}

std::vector<KeyListItem> EmulatedKeysForm::selectedKeyCodes() const {
    std::vector<KeyListItem> items;
    for (int code : codesOf(selected_))
        items.push_back({hostCodeName(code, hostKeyName), code + itemFlagFactor * selected_});
    return items;
}

std::vector<KeyListItem> EmulatedKeysForm::keysOfHostCode(int hostCode) const {
    std::vector<KeyListItem> items;
    for (int flag = 0; flag < keyflag::count; ++flag) {
        const std::vector<int> codes = codesOf(flag);
        if (std::find(codes.begin(), codes.end(), hostCode) == codes.end()) continue;
        std::string name = keyFlagName(alice, flag);
        // Keys without a name still get an entry, such as "key 7".
        if (name.empty()) name = "key " + std::to_string(flag);
        items.push_back({name, hostCode + itemFlagFactor * flag});
    }
    return items;
}

void EmulatedKeysForm::apply(Settings& settings) const {
    settings.emulatedflag = emulated;
    settings.joykeyenable = joystickKeys;
    // The binding set written is the one for the machine recorded in alice when the form was
    // built.
    settings.keyBindings(alice) = bindings;
}

// --- Sensible keys ----------------------------------------------------------------------

SensibleKeysForm::SensibleKeysForm(const Settings& settings)
    : alice(settings.IsAlice), emulated(settings.emulatedflag), lowerCase(settings.qtuselowerflag),
      tables(settings.sensibleTables(settings.IsAlice)) {}

std::vector<std::string> SensibleKeysForm::legends() const {
    std::vector<std::string> column;
    for (int code = 0; code < keyCodeCount; ++code) {
        const KeyLegend& legend = keyLegend(alice, code);
        // The column is shifted only when the modifier is exactly Shift and control only when it
        // is exactly Control; anything else shows the normal legends.
        column.emplace_back(modifier_ == sensible::Shift     ? legend.shifted
                            : modifier_ == sensible::Control ? legend.control
                                                             : legend.normal);
    }
    return column;
}

SensibleTable& SensibleKeysForm::table(int which) {
    // 1 is the shifted table, 2 the control table, and any other value the normal one.
    return which == 1 ? tables.shifted : which == 2 ? tables.control : tables.normal;
}

std::vector<KeyListItem> SensibleKeysForm::hostKeysOfSelected() const {
    std::vector<KeyListItem> items;
    if (selected_ < 0) return items;
    // Entries store the modifier bits ORed with the key code, so matching must build the same
    // byte.
    const auto wanted = static_cast<std::uint8_t>(modifier_ | selected_);
    const SensibleTable* columns[] = {&tables.normal, &tables.shifted, &tables.control};
    const char* prefixes[] = {"", "Shift ", "Ctrl "};
    for (int code = 0; code < 256; ++code)
        for (int which = 0; which < 3; ++which)
            if ((*columns[which])[static_cast<std::size_t>(code)] == wanted)
                items.push_back({prefixes[which] + virtualKeyName(code, hostKeyName), code + itemTableFactor * which});
    return items;
}

std::string SensibleKeysForm::capture(const std::array<bool, 256>& down, bool shift, bool control) {
    int key = -1;
    // Takes the highest capturable key down, skipping code 0, modifiers and mouse buttons, so
    // holding Shift with A captures A.
    for (int code = 255; code > 0 && key < 0; --code)
        if (down[static_cast<std::size_t>(code)] && capturable(code)) key = code;
    // With no capturable key down, the field shows empty text and no table changes.
    if (key < 0) return {};
    // Shift wins when both flags are set, and the table so chosen is where the entry goes.
    const int which = shift ? 1 : control ? 2 : 0;
    // Without a selection nothing changes, yet the combination is still named; for example, Shift
    // with A gives "Shift a".
    if (selected_ >= 0) table(which)[static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(modifier_ | selected_);
    return std::string(which == 1 ? "Shift " : which == 2 ? "Ctrl " : "") + virtualKeyName(key, hostKeyName);
}

void SensibleKeysForm::clear(int item) {
    // Item 577 gives table 2 (control) and code 65; a negative code or a table past 2 is ignored.
    const int which = item / itemTableFactor;
    const int code = item % itemTableFactor;
    if (which < 0 || which > 2 || code < 0) return;
    table(which)[static_cast<std::size_t>(code)] = sensible::None;
}

void SensibleKeysForm::apply(Settings& settings) const {
    // As in the emulated form, the tables go to the set of the machine recorded in alice at
    // construction.
    settings.emulatedflag = emulated;
    settings.qtuselowerflag = lowerCase;
    settings.sensibleTables(alice) = tables;
}

}  // namespace quillon
