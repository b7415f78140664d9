#pragma once
// What the two key assignment dialogs decide, apart from their widgets: names of host
// keys, the binding rules and limits of the emulated mapping, the editing rules of the
// sensible tables, and when the emulated dialog may open. Each form edits its own copy
// and puts it into the settings on OK.

#include "input/Joystick.h"
#include "input/OnScreenKeyboard.h"
#include "settings/KeyTables.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// The host's own name of a virtual-key code, "" when it has none; the window's front-end
// gives its keyboard layer's names.
using HostKeyNamer = std::string (*)(int code);

// A host virtual-key code's name: the table's, else the host's own, else "key$%02x".
std::string virtualKeyName(int code, HostKeyNamer hostName = nullptr);
// A host code's name: a virtual key's, or "Joy1 Left", "Joy2 Button 03", ...
std::string hostCodeName(int code, HostKeyNamer hostName = nullptr);

// Whether "Emulated Keyboard..." may open: it edits the bindings the machine is using.
enum class EmulatedDialogGate { Open, Refused, Silent };
EmulatedDialogGate emulatedDialogGate(bool fullScreen, bool keyboardWindowOpen, bool quickTyping, bool tapePlaying,
                                      bool scriptPlaying);
inline constexpr const char* emulatedDialogRefusedTitle = "Quillon - Can't display";
inline constexpr const char* emulatedDialogRefusedText =
    "Can't open emulated keyboard dialog box\nif any of the following is true:\n Keyboard display box is open\n "
    "Quicktyping\n Cassette file is playing\n Script file is playing\n Full screen mode";

// One line each dialog shows about the other mode, so the choice is never hidden.
inline constexpr const char* sensibleModeLine =
    "Sensible keys: your keys type the character printed on them (\" ' : and the rest where you see them). "
    "Configure > Sensible Keyboard... edits them.";
inline constexpr const char* emulatedModeLine =
    "Emulated keys: each of your keys is the MC-10 key in its place, and SHIFT works as on the MC-10 "
    "(SHIFT 2 types \"). Configure > Emulated Keyboard... edits them.";
extern const char* const emulatedKeysHelp;

inline constexpr const char* sensibleSelectHint = "Double click MC-10 key in listbox to edit";
inline constexpr const char* sensibleCaptureHint = "Hold down key combination and click HERE";

// A list entry: its text and the number the dialog keeps with it.
struct KeyListItem {
    std::string text;
    int data = 0;
    friend bool operator==(const KeyListItem&, const KeyListItem&) = default;
};

// The highest host key that is down, or -1.
int highestKeyDown(const std::array<bool, 256>& down);
// The input the emulated dialog takes from the joysticks: for joystick 1 and then 2, its
// direction (down, up, right, left, each later one winning) and then its highest button;
// a later joystick's input replaces an earlier one's. 0 when nothing is pressed.
int joystickInputCode(const Joysticks& joysticks);

class EmulatedKeysForm {
public:
    static constexpr int maxCodesPerKey = 15;
    static constexpr int maxKeysPerCode = 15;  // a code driving more than 14 takes no more
    static constexpr int itemFlagFactor = 1024;

    explicit EmulatedKeysForm(const Settings& settings);

    enum class Bind { Added, NoKeySelected, AlreadyBound, KeyFull, HostCodeFull };
    void select(int flag) { selected_ = flag; }
    int selected() const { return selected_; }
    // Adds a host code to the selected key's binding.
    Bind bind(int hostCode);
    // Removes what a list item names (code + 1024 x flag) from that key's binding.
    void unbind(int item);

    // "maps to PC keys:" for the selected key.
    std::vector<KeyListItem> selectedKeyCodes() const;
    // "maps to emu keys:" for a host code: every key whose binding holds it.
    std::vector<KeyListItem> keysOfHostCode(int hostCode) const;
    int keysDrivenBy(int hostCode) const;
    std::vector<int> codesOf(int flag) const;

    void apply(Settings& settings) const;

    bool alice = false;
    bool emulated = true;
    bool joystickKeys = true;
    KeyBindings bindings;
    HostKeyNamer hostKeyName = nullptr;

private:
    int selected_ = -1;
};

class SensibleKeysForm {
public:
    static constexpr int itemTableFactor = 256;  // a host-key item is code + 256 x table

    explicit SensibleKeysForm(const Settings& settings);

    // SHIFT or CONTROL (sensible bits) or neither, for the code being assigned.
    void setModifier(std::uint8_t modifier) { modifier_ = modifier; }
    std::uint8_t modifier() const { return modifier_; }
    void select(int keyCode) { selected_ = keyCode; }
    int selected() const { return selected_; }

    // The 48 legends of the chosen column, in key-code order.
    std::vector<std::string> legends() const;
    // Every host key whose normal, shifted or control entry is the selected key with the
    // modifier, as "name", "Shift name" or "Ctrl name".
    std::vector<KeyListItem> hostKeysOfSelected() const;

    // What the capture field shows after reading the host keyboard; with a key selected,
    // the entry of the combination becomes the modifier plus the key code.
    std::string capture(const std::array<bool, 256>& down, bool shift, bool control);
    // Sets a host-key item's entry back to "no assignment".
    void clear(int item);

    void apply(Settings& settings) const;

    bool alice = false;
    bool emulated = true;
    bool lowerCase = true;
    SensibleTables tables;
    HostKeyNamer hostKeyName = nullptr;

private:
    SensibleTable& table(int which);

    std::uint8_t modifier_ = 0;
    int selected_ = -1;
};

}  // namespace quillon
