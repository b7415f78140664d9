#pragma once
// Types host text into the emulated keyboard, paced by the emulated program's own
// keyboard reads, so listings and commands go through the ROM's keyboard routines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

struct Emulator;
class HostServices;
struct KeyboardMatrix;
struct Machine;
struct Settings;

// The byte the MC-10 and Alice ROMs keep the case bit in (bit 0 set: letters type upper
// case), and the one whose bits 4..6 hold the colour of typed semigraphic characters.
inline constexpr std::uint16_t caseFlagAddress = 0x421C;
inline constexpr std::uint16_t semigraphicColourAddress = 0x4282;

// More keyboard reads than this without a step, while a script plays, and QuickType
// gives up on the program.
inline constexpr int quickTypeStallLimit = 8192;

// The text screen, and where the MC-10 and Alice ROMs keep the cursor's address.
inline constexpr std::uint16_t textScreenAddress = 0x4000;
inline constexpr std::size_t textScreenBytes = 512;
inline constexpr std::uint16_t cursorAddress = 0x4280;

// After ENTER the machine runs the line, and a BASIC command's BREAK checks read the
// keyboard and throw away any key they find. So the key after an ENTER waits until the
// machine asks for a line again: its key poll has run this long, each poll soon after the
// last, with nothing new on the screen but the blinking cursor.
inline constexpr std::uint32_t promptQuietCycles = 8000;
inline constexpr std::uint32_t promptPollGapCycles = 15000;
// A program that never settles (a game that keeps drawing) gets the key after this many
// frames of waiting; frames while a tape or the printer is busy do not count.
inline constexpr int promptWaitFrames = 600;
// The text's last key, held this many frames without a keyboard read: the program has
// taken it and gone its way (an EXEC that never polls again), and the typing is done.
inline constexpr int lastKeyHoldFrames = 6;

// Host text as the emulated keyboard should type it: a lone LF (Unix line ends, a newline
// typed on a command line) becomes CR, the key that is ENTER; CR LF stays as it is (the LF
// types nothing).
std::string pressEnterAtLineEnds(std::string_view text);

// Host text as the emulated keyboard can type it, one character for each character: in
// UTF-8 text (text from a browser, an editor, the clipboard) typographic quotes, dashes and
// wide or non-breaking spaces become their ASCII forms and other non-ASCII characters are
// dropped, so that a curly quote does not type three semigraphic blocks. Text that is not
// UTF-8 with a multibyte character passes unchanged: there bytes above $7F are the
// machine's own semigraphic codes.
std::string foldToAscii(std::string_view text);

struct QuickType {
    QuickType(Emulator& systemRef, const Machine& machineRef, Settings& settingsRef, HostServices& hostRef,
              KeyboardMatrix& keyboardRef, const std::string& settingsPathRef)
        : system(systemRef), machine(machineRef), settings(settingsRef), host(hostRef), keyboard(keyboardRef),
          settingsPath(settingsPathRef) {}
    QuickType(const QuickType&) = delete;
    QuickType& operator=(const QuickType&) = delete;

    Emulator& system;  // only handed to the bus hooks
    const Machine& machine;
    Settings& settings;
    HostServices& host;
    KeyboardMatrix& keyboard;
    const std::string& settingsPath;  // where "Quick Type..." remembers its file

    // Keyboard reads since the last step while a script plays (the stall watchdog).
    int stallCount = 0;

    bool isActive() const { return active; }
    // Starts typing `text` (ignored when empty); any earlier text is dropped.
    void start(std::string text);
    // Types `text` after what is still being typed, or starts it when nothing is.
    void append(std::string text);
    // Drops the text, releases every key and goes idle.
    void stop();
    // One qualifying Port 2 read (Port 1 bit 2 low) while typing.
    void step();
    // Once per frame while typing; also drops a text whose program has stalled.
    void frameTick();
    // The "Quick Type..." command: chooses a text file and types it.
    void typeFile();
    // Types the text file at `path` (a dropped file) and remembers it as Quick Type's file.
    void typeFileAt(const std::string& path);
    // The "Paste" command: types the host clipboard.
    void paste();

    // The fields below are QuickType's own; see QuickType.cpp.

    // Tries of a prefix key at one text position, and whether it stopped trying.
    struct PrefixGuard {
        std::ptrdiff_t position = -1;
        int tries = 0;
        bool givenUp = false;
    };

    std::string typeText;
    std::ptrdiff_t pos = -1;  // the character being typed; -1 before the first
    int phase = 0;            // 0 between characters, 1 ready for a key down, 2 key held down
    int ioCount = 0;          // steps still to wait
    int frameDelay = 0;       // frames still to wait
    std::uint8_t lastChar = 0;
    bool active = false;
    PrefixGuard caseGuard;
    PrefixGuard colourGuard;
    // Every call of step, counted for the whole run: a front-end watching for a program
    // that never reads the keyboard compares it across frames.
    std::uint64_t stepCalls = 0;

    // Waiting, after an ENTER, for the machine to ask for a line again: whether, for how
    // many frames, and the quiet run of key polls so far (since when, the last poll, and
    // the screen and the cursor as it began).
    struct PromptWait {
        bool awaiting = false;
        int waitedFrames = 0;
        bool quietStarted = false;
        std::uint32_t quietSince = 0;
        std::uint32_t lastPollAt = 0;
        std::uint16_t cursorSeen = 0;
        std::array<std::uint8_t, textScreenBytes> screenSeen{};
    };
    PromptWait promptWait;
    // The last key typed was ENTER: kept from one text to the next, so a text that follows
    // (a script's next line) waits for the prompt as well.
    bool enterTyped = false;
    int framesSinceStep = 0;

    // Forgets both guards, given-up flags included.
    void resetGuards();

private:
    std::uint8_t chooseCode(std::uint8_t c);
    bool moreToType() const;
    void awaitPrompt(bool await);
    bool machineWaitsForLine();
    bool screenAsSeen();
    void rememberScreen();
    bool prefixAllowed(PrefixGuard& guard, int maxRepeats);
    void releaseAll();
};

// The QuickType character table of each model: the sensible code (bit 7 CONTROL, bit 6
// SHIFT, bits 0..5 key code; 0xFF types nothing) for every byte value.
const std::array<std::uint8_t, 256>& quickTypeTable(bool alice);

// Typing this much takes days; a larger "text" is surely no text.
constexpr std::size_t maxTypedFileBytes = 16u << 20;

// The whole file as bytes; nothing when it is no regular file, is larger than
// maxTypedFileBytes, or cannot be read to its end.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace quillon
