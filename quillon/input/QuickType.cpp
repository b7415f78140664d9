#include "input/QuickType.h"

#include "settings/KeyTables.h"
#include "machine/BusHooks.h"
#include "host/FileReading.h"
#include "host/HostServices.h"
#include "input/KeyboardMatrix.h"
#include "machine/Machine.h"
#include "settings/Settings.h"
#include "settings/ChooseFile.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

namespace {

using CharTable = std::array<std::uint8_t, 256>;

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t enterKey = 30;
constexpr std::uint8_t zeroKey = 32;
// SHIFT+0 flips the ROM's case bit; CONTROL+0 steps the semigraphic colour.
constexpr std::uint8_t casePrefix = sensible::Shift | zeroKey;
constexpr std::uint8_t colourPrefix = sensible::Control | zeroKey;

constexpr std::uint8_t letterKey(char letter, bool alice) {
    if (alice) {
        switch (letter) {
            case 'A': return 17;
            case 'Q': return 1;
            case 'W': return 26;
            case 'Z': return 23;
            case 'M': return 43;
            default: break;
        }
    }
    return static_cast<std::uint8_t>(letter - 'A' + 1);
}

constexpr CharTable buildTable(bool alice) {
    CharTable table{};
    for (auto& code : table) code = sensible::None;
    auto set = [&table](char c, int code) { table[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(code); };

    set('\r', enterKey);
    set(' ', 31);
    for (int digit = 0; digit < 10; ++digit) set(static_cast<char>('0' + digit), zeroKey + digit);
    set(':', 42);
    set(';', 43);
    set(',', 44);
    set('-', 45);
    set('.', 46);
    set('/', 47);
    set('@', 0);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        set(letter, letterKey(letter, alice));
        set(static_cast<char>(letter - 'A' + 'a'), letterKey(letter, alice));
    }
    // The shifted legends of the digit and punctuation keys, codes 33..47 in order.
    constexpr std::string_view shiftedKeys = "!\"#$%&'()*+<=>?";
    for (std::size_t i = 0; i < shiftedKeys.size(); ++i)
        set(shiftedKeys[i], sensible::Shift | static_cast<int>(33 + i));
    set('^', sensible::Control | 23);  // up arrow

    // Semigraphic characters: SHIFT plus the key whose graphic shows the character's
    // four quadrants (its low four bits).
    const std::string_view graphicKeys = alice ? "BVCXWGFDSQYTREZA" : "BVCXZGFDSAYTREWQ";
    for (unsigned c = 0x80; c <= 0xFF; ++c)
        table[c] = static_cast<std::uint8_t>(sensible::Shift | letterKey(graphicKeys[c & 0x0F], alice));

    if (alice) {
        set('/', 13);
        set(';', 47);
        set('+', sensible::Shift | 47);
        set('?', sensible::Shift | 13);
        set('~', sensible::Control | 23);
    }
    return table;
}

constexpr CharTable mc10Table = buildTable(false);
constexpr CharTable aliceTable = buildTable(true);

bool isUpper(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool isLower(std::uint8_t c) { return c >= 'a' && c <= 'z'; }

std::uint16_t cursorIn(const Machine& machine) {
    const auto& memory = machine.memoryImage;
    return static_cast<std::uint16_t>(memory[cursorAddress] << 8 | memory[cursorAddress + 1]);
}

}  // namespace

const std::array<std::uint8_t, 256>& quickTypeTable(bool alice) { return alice ? aliceTable : mc10Table; }

std::optional<std::string> readWholeFile(const std::string& path) {
    FileRead read = readRegularFile(path, maxTypedFileBytes);
    if (!read.ok()) return std::nullopt;
    return std::move(read.bytes);
}

namespace {

// The code points of UTF-8 text; nothing when it is not well-formed UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
        char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = point << 6 | (next & 0x3F);
        }
        constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (point < smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) return std::nullopt;
        points.push_back(point);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return points;
}

// The ASCII character a non-ASCII one is typed as; 0 drops it.
// clang-format off
char asciiFor(char32_t point) {
    switch (point) {
        case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x02BC: return '\'';
        case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: case 0x00AB: case 0x00BB: return '"';
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return '-';
        case 0x00A0: case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2007: case 0x2008:
        case 0x2009: case 0x200A: case 0x202F: case 0x205F: case 0x3000: return ' ';
        default: return 0;
    }
}
// clang-format on

}  // namespace

std::string foldToAscii(std::string_view text) {
    const bool plainAscii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (plainAscii) return std::string(text);
    const auto points = decodeUtf8(text);
    if (!points) return std::string(text);
    std::string folded;
    folded.reserve(points->size());
    for (const char32_t point : *points) {
        const char ascii = point < 0x80 ? static_cast<char>(point) : asciiFor(point);
        if (ascii) folded += ascii;
    }
    return folded;
}

void QuickType::start(std::string hostText) {
    std::string text = foldToAscii(hostText);
    if (text.empty()) return;
    // From here on QuickType owns the keys: whatever the host or an earlier text held
    // would otherwise reach the program with the first key, or merge with it.
    releaseAll();
    typeText = std::move(text);
    phase = 0;
    ioCount = 0;
    frameDelay = 0;
    pos = -1;
    stallCount = 0;
    framesSinceStep = 0;
    awaitPrompt(enterTyped);
    active = true;
    // Positions of an earlier text mean nothing in this one; a guard that gave up stays so.
    caseGuard.position = colourGuard.position = -1;
    caseGuard.tries = colourGuard.tries = 0;
}

void QuickType::append(std::string hostText) {
    if (!active) {
        start(std::move(hostText));
        return;
    }
    typeText += foldToAscii(hostText);
}

void QuickType::stop() {
    const bool hadText = !typeText.empty();
    typeText.clear();
    typeText.shrink_to_fit();
    if (hadText) releaseAll();
    pos = -1;
    phase = 0;
    ioCount = 0;
    frameDelay = 0;
    lastChar = 0;
    stallCount = 0;
    framesSinceStep = 0;
    awaitPrompt(false);
    resetGuards();
    active = false;
}

void QuickType::resetGuards() {
    caseGuard = {};
    colourGuard = {};
}

void QuickType::frameTick() {
    // The keyboard reads count the stalls; the frame is where a stalled text is dropped.
    if (stallCount > quickTypeStallLimit) {
        stop();
        return;
    }
    if (frameDelay > 0) --frameDelay;
    if (promptWait.awaiting && !busyWithFiles(system) && ++promptWait.waitedFrames >= promptWaitFrames)
        promptWait.awaiting = false;
    if (phase == 2 && ++framesSinceStep >= lastKeyHoldFrames && !moreToType()) stop();
}

void QuickType::step() {
    ++stepCalls;
    // Only the typing owns the keys; an idle QuickType must not clear the host's.
    if (!active) return;
    framesSinceStep = 0;
    if (frameDelay > 0) return;
    frameDelay = 0;
    if (--ioCount > 0) return;
    ioCount = 0;

    switch (phase) {
        case 0:
            if (promptWait.awaiting && !machineWaitsForLine()) break;
            promptWait.awaiting = false;
            phase = 1;
            break;
        case 2:
            releaseAll();
            phase = 0;
            if (lastChar == carriageReturn) {
                ioCount = settings.qtkeyupdurationreturn;
                frameDelay = settings.qtframedelayreturn;
                awaitPrompt(moreToType());
            } else {
                ioCount = settings.qtkeyupduration;
                frameDelay = settings.qtframedelay;
            }
            break;
        case 1: {
            phase = 2;
            releaseAll();
            ioCount = settings.qtkeydownduration;
            ++pos;
            if (static_cast<std::size_t>(pos) >= typeText.size()) {
                stop();
                return;
            }
            const auto c = static_cast<std::uint8_t>(typeText[static_cast<std::size_t>(pos)]);
            lastChar = c;
            const std::uint8_t code = chooseCode(c);
            if (code != sensible::None) enterTyped = code == enterKey;
            keyboard.pressSensibleCode(code);
            break;
        }
        default: phase = 0; break;
    }
}

// Whether a key is still to be pressed after the current position.
bool QuickType::moreToType() const {
    const auto& table = quickTypeTable(settings.IsAlice);
    for (auto i = static_cast<std::size_t>(pos + 1); i < typeText.size(); ++i)
        if (table[static_cast<std::uint8_t>(typeText[i])] != sensible::None) return true;
    return false;
}

void QuickType::awaitPrompt(bool await) {
    promptWait.awaiting = await;
    promptWait.waitedFrames = 0;
    promptWait.quietStarted = false;
}

// Called at each step while waiting after an ENTER: true once the key poll has run quietly
// for long enough. A command that runs prints between its BREAK checks; a tape routine
// looks at the keyboard only now and then; a ROM waiting for a line polls on and on with
// only the cursor blinking.
bool QuickType::machineWaitsForLine() {
    const std::uint32_t now = machine.cycleCounter;
    const bool quiet = promptWait.quietStarted && now - promptWait.lastPollAt <= promptPollGapCycles &&
                       !busyWithFiles(system) && screenAsSeen();
    promptWait.lastPollAt = now;
    if (!quiet) {
        rememberScreen();
        promptWait.quietSince = now;
        promptWait.quietStarted = true;
        return false;
    }
    return now - promptWait.quietSince >= promptQuietCycles;
}

bool QuickType::screenAsSeen() {
    const auto& memory = machine.memoryImage;
    const std::uint16_t cursor = cursorIn(machine);
    if (cursor != promptWait.cursorSeen) return false;
    // The cursor's own cell blinks.
    if (cursor >= textScreenAddress && cursor < textScreenAddress + textScreenBytes)
        promptWait.screenSeen[cursor - textScreenAddress] = memory[cursor];
    return std::equal(promptWait.screenSeen.begin(), promptWait.screenSeen.end(), memory.begin() + textScreenAddress);
}

void QuickType::rememberScreen() {
    const auto& memory = machine.memoryImage;
    promptWait.cursorSeen = cursorIn(machine);
    std::copy_n(memory.begin() + textScreenAddress, textScreenBytes, promptWait.screenSeen.begin());
}

// A prefix key is typed in place of `c` by stepping back one position, so `c` comes
// round again at the next key down.
std::uint8_t QuickType::chooseCode(std::uint8_t c) {
    const auto& memory = machine.memoryImage;
    const bool upperCaseMode = (memory[caseFlagAddress] & 0x01) != 0;
    std::uint8_t prefix = sensible::None;
    if (settings.qtuselowerflag && ((isUpper(c) && !upperCaseMode) || (isLower(c) && upperCaseMode))) {
        if (prefixAllowed(caseGuard, 1)) prefix = casePrefix;
    } else if (c >= 0x80) {
        if (!upperCaseMode) {
            if (prefixAllowed(caseGuard, 1)) prefix = casePrefix;
        } else if ((c & 0x70) != (memory[semigraphicColourAddress] & 0x70)) {
            if (prefixAllowed(colourGuard, 8)) prefix = colourPrefix;
        }
    }
    if (prefix != sensible::None) {
        --pos;
        return prefix;
    }
    return quickTypeTable(settings.IsAlice)[c];
}

// A prefix is repeated at one position at most `maxRepeats` times after the first; a
// program that ignores it then gets the character as it is, and no more prefixes of
// that kind for the rest of the text.
bool QuickType::prefixAllowed(PrefixGuard& guard, int maxRepeats) {
    if (guard.givenUp) return false;
    if (pos == guard.position) {
        if (++guard.tries > maxRepeats) {
            guard.givenUp = true;
            return false;
        }
    } else {
        guard.position = pos;
        guard.tries = 0;
    }
    return true;
}

std::string pressEnterAtLineEnds(std::string_view text) {
    std::string typed;
    typed.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool loneLineFeed = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        typed += loneLineFeed ? '\r' : text[i];
    }
    return typed;
}

void QuickType::releaseAll() { keyboard.clearKeys(); }

void QuickType::typeFile() {
    if (active) return;
    resetGuards();
    std::string path = settings.quicktype;
    if (!chooseFile(host, path, typedTextFilter, "txt", 0)) return;
    typeFileAt(path);
}

void QuickType::typeFileAt(const std::string& path) {
    if (active) return;
    auto text = readWholeFile(path);
    if (!text) {
        host.debugOutput("Could not open file\n");
        return;
    }
    if (text->empty()) return;
    start(pressEnterAtLineEnds(*text));
    settings.quicktype = path;
    writeQuickTypeFileSetting(settings, settingsPath);
}

void QuickType::paste() {
    if (scriptPlaying(system) || active || cassettePlaying(system)) return;
    std::string text = host.clipboardText();
    // The clipboard's text ends at its first zero byte.
    text.resize(std::min(text.size(), text.find('\0')));
    start(pressEnterAtLineEnds(text));
}

}  // namespace quillon
