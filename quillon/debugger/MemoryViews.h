#pragma once
// What the memory, map and listing windows decide: the memory window's edit cursor, digit
// entry and its marks, the map window's rows and columns, and the colour of a listing line.
// The windows only draw what these say and forward clicks and keys.

#include "debugger/DebugViews.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct BreakpointList;
struct Debugger;
class LstFileSet;

// --- Memory window --------------------------------------------------------------------

// A memory window's copy of memory, its edit cursor and the marks on each byte.
struct MemoryEditor {
    static constexpr int rowCount = 4096;
    static constexpr int bytesPerRow = 16;
    // Flag bits, one flag byte per address.
    static constexpr std::uint8_t cursorHigh = 1;
    static constexpr std::uint8_t cursorLow = 2;
    static constexpr std::uint8_t edited = 4;

    enum class Arrow { Left, Right, Up, Down };

    std::int32_t cursor = -1;  // the address under the cursor, -1 for none
    MemoryCopy copy{};
    std::array<std::uint8_t, 65536> flags{};

    // Every byte without a mark is read again; an edited or cursor byte keeps the copy's.
    template <typename Peek>
    void repeek(Peek&& peek) {
        for (std::size_t address = 0; address < copy.size(); ++address)
            if (flags[address] == 0) copy[address] = peek(static_cast<std::uint16_t>(address));
    }
    template <typename Peek>
    void repeekRow(int row, Peek&& peek) {
        const std::size_t first = static_cast<std::size_t>(row) * bytesPerRow;
        for (std::size_t address = first; address < first + bytesPerRow; ++address)
            if (flags[address] == 0) copy[address] = peek(static_cast<std::uint16_t>(address));
    }
    // "Cancel edits": no cursor, no marks, all of memory read again.
    template <typename Peek>
    void cancel(Peek&& peek) {
        cursor = -1;
        flags.fill(0);
        repeek(peek);
    }

    // The cursor on the high digit of `address`; the byte keeps its edited mark.
    void placeCursor(std::uint16_t address);
    // False when there is no cursor (the key does nothing then).
    bool arrow(Arrow key);
    // A hex digit (either case); false when it is none or there is no cursor.
    bool typeDigit(char digit);
    // The addresses marked edited, ascending: the order "Commit edits" writes them in.
    std::vector<std::uint16_t> editedAddresses() const;

private:
    void moveCursor(std::uint16_t address, std::uint8_t digit);
};

// A memory row's text: "%04x: ", the 16 bytes at their columns, two spaces, the characters.
std::string memoryRowText(const MemoryCopy& copy, int row);
// Where byte column k (0..15) starts in the row's text; each column is a space and two
// digits, with one more space between the eighth and the ninth.
int memoryColumnStart(int column);
inline constexpr int memoryColumnWidth = 3;
// The column whose span holds character position `position` of the row, or -1.
int memoryColumnAt(double position);

enum class DigitLook { Plain, Cursor, Edited };
// How one digit of a byte is drawn, from the byte's flags.
DigitLook digitLook(std::uint8_t flags, bool highDigit);

// The memory window's row background: light grey where the row's address is RAM that reads
// and writes, darker elsewhere.
Colour memoryRowBackground(std::uint32_t accessWord);

inline constexpr Colour debugTextColour{16, 16, 16};
inline constexpr Colour cursorDigitBackground{144, 192, 144};
inline constexpr Colour cursorDigitColour{16, 16, 96};
inline constexpr Colour editedDigitColour{112, 32, 32};

// --- Map window -----------------------------------------------------------------------

enum class MapFormat { Hex, Ascii, Asg4, Asg6, Mono, Parrot, Baboon, Irgb };
inline constexpr std::array<const char*, 8> mapFormatNames{"Hex",  "ASCII",  "ASG4",   "ASG6",
                                                           "Mono", "Parrot", "Baboon", "iRGB"};

struct MapSettings {
    static constexpr int rowCount = 1000;
    std::uint16_t base = 0x4000;
    int width = 32;
    std::uint16_t xOffset = 0;
    int magnify = 1;
    MapFormat format = MapFormat::Hex;
};

// "Fetch": the fields as typed; base and offset 0, width and magnification 1 when they do
// not parse or are 0.
MapSettings mapSettingsFromFields(std::string_view base, std::string_view width, std::string_view xOffset,
                                  std::string_view magnify, MapFormat format);

// The address row `row` starts at, wrapping at 64 KiB.
std::uint16_t mapRowStart(const MapSettings& settings, int row);

// The font's measures the text formats use.
struct FontMeasure {
    int height = 12;
    int charWidth = 8;
};

int mapRowHeight(const MapSettings& settings, const FontMeasure& font);
int mapColumnWidth(const MapSettings& settings, const FontMeasure& font);
// How many of the row's bytes are drawn into `available` pixels: at least 1, at most the width.
int mapBytesShown(const MapSettings& settings, const FontMeasure& font, int available);
// The address prefix is drawn on rows at least the font's height less 3 high.
bool mapShowsAddress(const MapSettings& settings, const FontMeasure& font);
// The strip type a graphics format hands over, -1 for Hex and ASCII.
int mapStripType(MapFormat format);
// Hex and ASCII cells alternate by address.
Colour mapCellBackground(std::uint16_t address);
// One byte as Hex or ASCII shows it.
std::string mapCellText(MapFormat format, std::uint8_t byte);

// --- Listing window -------------------------------------------------------------------

enum class LstLineLook { PcLine, Breakpoint, CursorTarget, Plain };
// The PC line first, then a breakpoint at the line's address, then the Run To Cursor target.
LstLineLook lstLineLook(const Debugger& debugger, int line);
Colour lstLineBackground(LstLineLook look);

// The file list: each listing's name without folder or extension ("File %d" without a path).
std::vector<std::string> lstFileNames(const LstFileSet& files);
// The line list was made anew: no Run To Cursor target; the PC's line in the shown file
// becomes the PC line.
void lstLinesRebuilt(Debugger& debugger);
// A line selected: its address (or the next addressed line's) is the Run To Cursor target.
void selectLstLine(Debugger& debugger, int line);
// A line double-clicked: a breakpoint at that address is set or cleared.
void toggleLstBreakpoint(Debugger& debugger, int line);

}  // namespace quillon
