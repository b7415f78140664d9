/*
 * Builds the emulator's built-in keyboard data for two models, the base one and the one chosen by
 * `alice`, and converts binding strings to and from host codes. Each alternative-model table
 * starts as a copy of the base table and overrides only the keys that model moves, so a change to
 * a base entry carries over unless an override replaces it. defaultKeyBindings appends the arrow
 * groups after each model's own strings. BindingLookup::build turns finished strings into
 * per-host-code lists of key flags, and keyLegend checks the alternative model's seven differences
 * before the base legends.
 */
#include "settings/KeyTables.h"

#include "settings/VirtualKeys.h"

#include <cstdio>

namespace quillon {

namespace {

// A sensible code packs the key code into bits 0..5 and the modifier into bit 6 or 7; e.g.
// shifted(42) is 0x40 | 42 = 0x6A, and control(1) is 0x81.
constexpr std::uint8_t shifted(int code) { return static_cast<std::uint8_t>(sensible::Shift | code); }
constexpr std::uint8_t control(int code) { return static_cast<std::uint8_t>(sensible::Control | code); }
constexpr std::uint8_t plain(int code) { return static_cast<std::uint8_t>(code); }

// Key codes by what the MC-10 key carries.
constexpr int codeOfLetter(char upper) { return upper - 'A' + 1; }
constexpr int codeOfDigit(int n) { return 32 + n; }
constexpr int atKey = 0;
constexpr int enterKey = 30;
constexpr int spaceKey = 31;
constexpr int colonKey = 42;
constexpr int semicolonKey = 43;
constexpr int commaKey = 44;
constexpr int minusKey = 45;
constexpr int periodKey = 46;
constexpr int slashKey = 47;
constexpr int upArrowKey = 23;  // CONTROL + W on the MC-10
// The arrows share the key codes of A (1), S (19) and Z (26), as W's 23 does above; the legends
// list them as the CONTROL meanings of those letters.
constexpr int leftArrowKey = 1;
constexpr int rightArrowKey = 19;
constexpr int downArrowKey = 26;

// The Alice swaps A/Q, W/Z and moves M, / and ; about; the arrows stay on their keys.
constexpr int aliceCodeOfLetter(char upper) {
    // Only the moved letters differ: each takes the code of the key it trades places with, e.g. A
    // takes Q's 17, and M takes 43, the code ; has on the base model.
    switch (upper) {
        case 'A': return 17;
        case 'Q': return 1;
        case 'W': return 26;
        case 'Z': return 23;
        case 'M': return 43;
        default: return codeOfLetter(upper);
    }
}
constexpr int aliceSlashKey = 13;
constexpr int aliceSemicolonKey = 47;

// The host letters whose MC-10 key shows a graphic with SHIFT.
constexpr bool letterHasGraphic(char upper) {
    // These ranges are exactly the letters whose legend rows name a graphic.
    return (upper >= 'A' && upper <= 'G') || (upper >= 'Q' && upper <= 'T') || (upper >= 'V' && upper <= 'Z');
}

SensibleTables mc10SensibleTables() {
    SensibleTables t;
    // Filling with None first means any host key not set below types nothing in that table.
    t.normal.fill(sensible::None);
    t.shifted.fill(sensible::None);
    t.control.fill(sensible::None);

    // Every letter types its key plain and with CONTROL, but with SHIFT only where a graphic
    // exists; other shifted letters stay None.
    for (char c = 'A'; c <= 'Z'; ++c) {
        t.normal[vk::letter(c)] = plain(codeOfLetter(c));
        if (letterHasGraphic(c)) t.shifted[vk::letter(c)] = shifted(codeOfLetter(c));
        t.control[vk::letter(c)] = control(codeOfLetter(c));
    }
    for (int n = 0; n <= 9; ++n) {
        t.normal[vk::digit(n)] = plain(codeOfDigit(n));
        t.control[vk::digit(n)] = control(codeOfDigit(n));
    }

    auto& normal = t.normal;
    // Backspace sends CONTROL + the left arrow's key, the same keystroke as the host Left key.
    normal[vk::Back] = control(leftArrowKey);
    normal[vk::Return] = plain(enterKey);
    normal[vk::Space] = plain(spaceKey);
    normal[vk::Left] = control(leftArrowKey);
    normal[vk::Up] = control(upArrowKey);
    normal[vk::Right] = control(rightArrowKey);
    normal[vk::Down] = control(downArrowKey);
    normal[vk::Multiply] = shifted(colonKey);
    normal[vk::Add] = shifted(semicolonKey);
    normal[vk::Subtract] = plain(minusKey);
    normal[vk::Divide] = plain(slashKey);
    normal[vk::Oem1] = plain(semicolonKey);
    normal[vk::OemPlus] = shifted(minusKey);
    normal[vk::OemComma] = plain(commaKey);
    normal[vk::OemMinus] = plain(minusKey);
    normal[vk::OemPeriod] = plain(periodKey);
    normal[vk::Oem2] = plain(slashKey);
    normal[vk::Oem7] = shifted(codeOfDigit(7));  // ' is SHIFT 7

    // Host shifted digits type what a US keyboard shows above them.
    auto& shift = t.shifted;
    // The digit loop above left shifted digits as None; they are filled here one by one.
    shift[vk::digit(0)] = shifted(codeOfDigit(9));  // )
    shift[vk::digit(1)] = shifted(codeOfDigit(1));  // !
    shift[vk::digit(2)] = plain(atKey);             // @
    shift[vk::digit(3)] = shifted(codeOfDigit(3));  // #
    shift[vk::digit(4)] = shifted(codeOfDigit(4));  // $
    shift[vk::digit(5)] = shifted(codeOfDigit(5));  // %
    shift[vk::digit(6)] = control(upArrowKey);      // ^
    shift[vk::digit(7)] = shifted(codeOfDigit(6));  // &
    shift[vk::digit(8)] = shifted(colonKey);        // *
    shift[vk::digit(9)] = shifted(codeOfDigit(8));  // (
    shift[vk::Oem1] = plain(colonKey);
    shift[vk::OemPlus] = shifted(semicolonKey);  // +
    shift[vk::OemComma] = shifted(commaKey);     // <
    shift[vk::OemPeriod] = shifted(periodKey);   // >
    shift[vk::Oem2] = shifted(slashKey);         // ?
    shift[vk::Oem7] = shifted(codeOfDigit(2));   // "

    auto& ctrl = t.control;
    ctrl[vk::Oem1] = control(semicolonKey);
    ctrl[vk::OemComma] = control(commaKey);
    ctrl[vk::OemMinus] = control(minusKey);
    ctrl[vk::OemPeriod] = control(periodKey);
    ctrl[vk::Oem2] = control(slashKey);
    return t;
}

SensibleTables aliceSensibleTables() {
    SensibleTables t = mc10SensibleTables();
    // Letter entries keep their SHIFT and CONTROL bits and get the moved key code; e.g. host
    // shifted A, 0x40 | 1, becomes 0x40 | 17 = 0x51. None entries are skipped because masking 0xFF
    // keeps both modifier bits and would create a CONTROL+SHIFT keystroke.
    for (SensibleTable* table : {&t.normal, &t.shifted, &t.control}) {
        for (char c = 'A'; c <= 'Z'; ++c) {
            std::uint8_t& entry = (*table)[vk::letter(c)];
            if (entry == sensible::None) continue;
            entry = static_cast<std::uint8_t>((entry & ~sensible::KeyMask) | aliceCodeOfLetter(c));
        }
    }
    // The loop above touches only letters, so every non-letter entry that used the base ; or /
    // code is reassigned here.
    t.normal[vk::Add] = shifted(aliceSemicolonKey);  // + is SHIFT ; on the Alice
    t.normal[vk::Divide] = plain(aliceSlashKey);
    t.normal[vk::Oem1] = plain(aliceSemicolonKey);
    t.normal[vk::Oem2] = plain(aliceSlashKey);
    t.shifted[vk::Oem2] = shifted(aliceSlashKey);
    t.shifted[vk::OemPlus] = shifted(aliceSemicolonKey);
    t.control[vk::Oem1] = control(aliceSemicolonKey);
    t.control[vk::Oem2] = control(aliceSlashKey);
    return t;
}

// The two-character form of a host code; for a virtual key this is its "%02X" text.
std::string hex(int vkCode) { return formatHostCode(vkCode); }

KeyBindings mc10KeyBindings() {
    KeyBindings b;
    // bind replaces the whole string at the flag of a key code; flagIndexOfCode(1) = 47 - 0 - 6 =
    // 41, so A's string goes into flag 41.
    auto bind = [&](int code, const std::string& text) { b[static_cast<std::size_t>(flagIndexOfCode(code))] = text; };
    for (char c = 'A'; c <= 'Z'; ++c) bind(codeOfLetter(c), hex(vk::letter(c)));
    for (int n = 0; n <= 9; ++n) bind(codeOfDigit(n), hex(vk::digit(n)));
    bind(atKey, hex(vk::Oem4));
    bind(colonKey, hex(vk::OemMinus));
    bind(semicolonKey, hex(vk::Oem1));
    bind(commaKey, hex(vk::OemComma));
    bind(minusKey, hex(vk::OemPlus));
    bind(periodKey, hex(vk::OemPeriod));
    bind(slashKey, hex(vk::Oem2));
    bind(enterKey, hex(vk::Return));
    // Space also gets joystick 1 buttons 1 and 6 (pairs "Ja" and "Jf").
    bind(spaceKey, hex(vk::Space) + "JaJf");
    // Break, Control and Shift are flags outside the matrix, so they are indexed directly instead
    // of through a key code; Control gets two host keys.
    b[keyflag::Break] = hex(vk::Escape);
    b[keyflag::Control] = hex(vk::Control) + hex(vk::Back);
    b[keyflag::Shift] = hex(vk::Shift);
    return b;
}

// The cursor keys, the numeric pad's edge and the stick, added to the four keys that
// CONTROL turns into arrows (the numeric pad's corners press two of them).
const std::string leftGroup = "25676461JL08";
const std::string upGroup = "26676869JU";
const std::string rightGroup = "69666327JR";
const std::string downGroup = "28616263JD";

KeyBindings withArrowGroups(KeyBindings b) {
    // += appends to the text already there, so this must run after the model's own bindings, as
    // defaultKeyBindings does.
    auto add = [&](int code, const std::string& group) { b[static_cast<std::size_t>(flagIndexOfCode(code))] += group; };
    add(leftArrowKey, leftGroup);
    add(upArrowKey, upGroup);
    add(rightArrowKey, rightGroup);
    add(downArrowKey, downGroup);
    return b;
}

KeyBindings aliceKeyBindings() {
    KeyBindings b = mc10KeyBindings();
    auto bind = [&](int code, const std::string& text) { b[static_cast<std::size_t>(flagIndexOfCode(code))] = text; };
    // All seven codes the model moves get new text here, so no host key stays bound to two of
    // them; the arrow groups added later still land on codes 1, 23, 19 and 26, whichever letter
    // now owns them.
    for (char c : {'A', 'Q', 'W', 'Z', 'M'}) bind(aliceCodeOfLetter(c), hex(vk::letter(c)));
    bind(aliceSemicolonKey, hex(vk::Oem1));
    bind(aliceSlashKey, hex(vk::Oem2));
    return b;
}

// Rows are indexed by key code 0..47; rows 27..29 have no key.
constexpr KeyLegend mc10Legends[keyCodeCount] = {
    {"@", "Shift @", "Ctrl @"},
    {"a", "Graphic 6\tShift a", "Left Arrow\tCtrl a"},
    {"b", "Graphic 15\tShift b", "ABS\tCtrl b"},
    {"c", "Graphic 13\tShift c", "INT\tCtrl c"},
    {"d", "Graphic 8\tShift d", "GOSUB\tCtrl d"},
    {"e", "Graphic 2\tShift e", "SET\tCtrl e"},
    {"f", "Graphic 9\tShift f", "RETURN\tCtrl f"},
    {"g", "Graphic 10\tShift g", "IF\tCtrl g"},
    {"h", "Shift h", "THEN\tCtrl h"},
    {"i", "Shift i", "NEXT\tCtrl i"},
    {"j", "Shift j", "GOTO\tCtrl j"},
    {"k", "Shift k", "SOUND\tCtrl k"},
    {"l", "Shift l", "PEEK\tCtrl l"},
    {"m", "Shift m", "COS\tCtrl m"},
    {"n", "Shift n", "SIN\tCtrl n"},
    {"o", "Shift o", "STEP\tCtrl o"},
    {"p", "Shift p", "INKEY$\tCtrl p"},
    {"q", "Graphic 0\tShift q", "L.DEL. Ctrl q"},
    {"r", "Graphic 3\tShift r", "RESET\tCtrl r"},
    {"s", "Graphic 7\tShift s", "Right Arrow\tCtrl s"},
    {"t", "Graphic 4\tShift t", "READ\tCtrl t"},
    {"u", "Shift u", "FOR\tCtrl u"},
    {"v", "Graphic 14\tShift v", "RND\tCtrl v"},
    {"w", "Graphic 1\tShift w", "Up Arrow\tCtrl w"},
    {"x", "Graphic 12\tShift x", "SGN\tCtrl x"},
    {"y", "Graphic 5\tShift y", "RESTORE\tCtrl y"},
    {"z", "Graphic 11\tShift z", "Down Arrow\tCtrl z"},
    {"none", "none", "none"},
    {"none", "none", "none"},
    {"none", "none", "none"},
    {"enter", "Shift enter", "Ctrl enter"},
    {"space", "Shift space", "Ctrl space"},
    {"0", "Shift 0", "Ctrl 0"},
    {"1", "!", "RUN\tCtrl 1"},
    {"2", "\"", "CONT\tCtrl 2"},
    {"3", "#", "CSAVE\tCtrl 3"},
    {"4", "$", "CLOAD\tCtrl 4"},
    {"5", "%", "NEW\tCtrl 5"},
    {"6", "&", "LIST\tCtrl 6"},
    {"7", "'", "CLEAR\tCtrl 7"},
    {"8", "(", "CLS\tCtrl 8"},
    {"9", ")", "PRINT\tCtrl 9"},
    {":", "*", "END\tCtrl :"},
    {";", "+", "POKE\tCtrl ;"},
    {",", "<", "TAN\tCtrl ,"},
    {"-", "=", "STOP\tCtrl -"},
    {".", ">", "LOG\tCtrl ."},
    {"/", "?", "SQR\tCtrl /"},
};

struct AliceLegend {
    int code;
    KeyLegend legend;
};

// keyLegend searches this list before falling back to the base rows.
constexpr AliceLegend aliceDifferences[] = {
    {1, {"q", "Graphic 0\tShift q", "Left Arrow\tCtrl q"}},
    {13, {"/", "?", "COS\tCtrl /"}},
    {17, {"a", "Graphic 6\tShift a", "L.DEL. Ctrl a"}},
    {23, {"z", "Graphic 11\tShift z", "Up Arrow\tCtrl z"}},
    {26, {"w", "Graphic 1\tShift w", "Down Arrow\tCtrl w"}},
    {43, {"m", "Shift m", "POKE\tCtrl m"}},
    {47, {";", "+", "SQR\tCtrl ;"}},
};

constexpr KeyLegend noKey{"none", "none", "none"};

}  // namespace

SensibleTables defaultSensibleTables(bool alice) { return alice ? aliceSensibleTables() : mc10SensibleTables(); }

KeyBindings defaultKeyBindings(bool alice) { return withArrowGroups(alice ? aliceKeyBindings() : mc10KeyBindings()); }

std::vector<int> parseBinding(std::string_view text) {
    // Only upper-case hex counts: "4a" is neither form and gives nothing.
    auto isUpperHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    auto hexValue = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    // Text past the 31st character is ignored before any pair is read.
    text = text.substr(0, maxBindingLength);
    std::vector<int> codes;
    // Stepping by pairs with i + 1 < size drops an odd last character. E.g. "41JaZZ" gives 0x41 =
    // 65, then 256 + 5 = 261 for "Ja", and nothing for "ZZ": {65, 261}.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const char first = text[i];
        const char second = text[i + 1];
        if (isUpperHex(first) && isUpperHex(second)) {
            const int value = hexValue(first) * 16 + hexValue(second);
            // "00" is a valid pair but adds no code.
            if (value != 0) codes.push_back(value);
            continue;
        }
        if (first != 'J' && first != 'K') continue;
        const int base = first == 'J' ? hostcode::joystick1 : hostcode::joystick2;
        switch (second) {
            case 'L': codes.push_back(base + hostcode::Left); break;
            case 'R': codes.push_back(base + hostcode::Right); break;
            case 'U': codes.push_back(base + hostcode::Up); break;
            case 'D': codes.push_back(base + hostcode::Down); break;
            default:
                // Any other second character after J or K gives nothing.
                if (second >= 'a' && second <= 'z') codes.push_back(base + hostcode::firstButton + (second - 'a'));
        }
    }
    return codes;
}

std::string formatHostCode(int code) {
    // The four-byte buffer holds two hex digits and the terminator, since code is below 256 here.
    if (code >= 0 && code < hostcode::joystick1) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(code));
        return text;
    }
    // E.g. 261 gives n = 5, a button, so "Ja"; 258 gives n = 2, so "LRUD"[1] = 'R' and "JR".
    const bool second = code > hostcode::joystick2;
    const int n = code - (second ? hostcode::joystick2 : hostcode::joystick1);
    // Numbers outside the directions and 26 buttons have no pair and give an empty string.
    if (n < hostcode::Left || n >= hostcode::firstButton + hostcode::buttonCount) return {};
    std::string pair(1, second ? 'K' : 'J');
    pair += n < hostcode::firstButton ? "LRUD"[n - 1] : static_cast<char>('a' + (n - hostcode::firstButton));
    return pair;
}

std::string formatBinding(const std::vector<int>& codes) {
    std::string text;
    // A code that formats as empty adds nothing, so it disappears from the result.
    for (int code : codes) text += formatHostCode(code);
    return text;
}

void BindingLookup::build(const KeyBindings& bindings) {
    // Only the counts are reset; slots in flags past a code's count keep their old values.
    count.fill(0);
    for (std::size_t flag = 0; flag < bindings.size(); ++flag) {
        const std::vector<int> codes = parseBinding(bindings[flag]);
        // Codes past the first 16 of a string are ignored.
        const std::size_t used = std::min(codes.size(), static_cast<std::size_t>(maxCodesPerString));
        for (std::size_t i = 0; i < used; ++i) {
            const auto code = static_cast<std::size_t>(codes[i]);
            // Strings are taken in flag order, so once a host code holds 15 flags the higher flag
            // indexes are dropped; a code repeated in one string records that flag again.
            if (count[code] >= maxFlagsPerCode) continue;
            flags[code][count[code]++] = static_cast<std::uint8_t>(flag);
        }
    }
}

const KeyLegend& keyLegend(bool alice, int code) {
    // An out-of-range code gets noKey, whose three texts are all "none".
    if (code < 0 || code >= keyCodeCount) return noKey;
    if (alice)
        for (const AliceLegend& difference : aliceDifferences)
            if (difference.code == code) return difference.legend;
    return mc10Legends[code];
}

}  // namespace quillon
