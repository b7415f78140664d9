/*
 * Builds the text, colours and editing behaviour behind the Memory, Map and Listing windows, which
 * only draw what these functions return. MemoryEditor edits a private copy of memory and keeps a
 * flag byte per address that holds the two cursor-digit marks and the edited mark. The cursor
 * moves by clearing the old cell's marks and setting one digit mark on the new cell, so at most
 * one cell is marked at a time. The Map functions turn the typed fields into MapSettings and
 * derive each row's start address and the size of each cell. The Listing functions read the
 * debugger's listings, breakpoints and cursor target to colour a line, and they turn a clicked
 * line into a cursor target or a breakpoint.
 */
#include "debugger/MemoryViews.h"

#include "debugger/Debugger.h"
#include "machine/AccessClass.h"
#include "settings/ParseAddress.h"

#include <cstdio>
#include <filesystem>

namespace quillon {

namespace {

// The top address, the edge that arrows and typing stop at instead of wrapping.
constexpr std::uint16_t lastAddress = 0xFFFF;
// Both digit marks, cleared together so a cell never keeps a stale mark.
constexpr std::uint8_t cursorMarks = MemoryEditor::cursorHigh | MemoryEditor::cursorLow;
constexpr int addressPrefixLength = 6;  // "0000: "
// Asg4 and Asg6 rows are this many units tall (the units of the font height) per step of magnify.
constexpr int glyphHeight = 12;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only printable ASCII, 0x20..0x7E, shows as itself; every other byte shows as '.'.
char shown(std::uint8_t byte) { return byte >= ' ' && byte <= '~' ? static_cast<char>(byte) : '.'; }

// A number field; `fallback` when it does not parse, and for 0 when `zeroFalls`.
int fieldValue(std::string_view text, int fallback, bool zeroFalls) {
    // A negative value counts as a failed parse, so "zz" gives the fallback, and so does "0" when
    // zeroFalls is set.
    const int value = parseAddress(text).value;
    if (value < 0 || (zeroFalls && value == 0)) return fallback;
    return value;
}

}  // namespace

// --- Memory window --------------------------------------------------------------------

void MemoryEditor::moveCursor(std::uint16_t address, std::uint8_t digit) {
    // A cursor of -1 means there is no old cell to clear.
    if (cursor >= 0) flags[static_cast<std::size_t>(cursor)] &= static_cast<std::uint8_t>(~cursorMarks);
    cursor = address;
    // The edited mark survives the move; only the digit marks are replaced.
    flags[address] = static_cast<std::uint8_t>((flags[address] & ~cursorMarks) | digit);
}

void MemoryEditor::placeCursor(std::uint16_t address) { moveCursor(address, cursorHigh); }

// The call returns false only when there is no cursor; at an edge the key is still consumed and
// the cursor stays put.
bool MemoryEditor::arrow(Arrow key) {
    if (cursor < 0) return false;
    const auto at = static_cast<std::uint16_t>(cursor);
    const bool high = (flags[at] & cursorHigh) != 0;
    const std::uint8_t digit = high ? cursorHigh : cursorLow;
    switch (key) {
        case Arrow::Left:
            // Left from a high digit goes to the previous byte's low digit: the high digit of
            // $0010 goes to the low digit of $000F, and nothing moves at $0000.
            if (!high) moveCursor(at, cursorHigh);
            else if (at > 0) moveCursor(static_cast<std::uint16_t>(at - 1), cursorLow);
            break;
        case Arrow::Right:
            if (high) moveCursor(at, cursorLow);
            else if (at < lastAddress) moveCursor(static_cast<std::uint16_t>(at + 1), cursorHigh);
            break;
        case Arrow::Up:
            // Up and Down keep the same digit and refuse to go past the first or last row.
            if (at >= bytesPerRow) moveCursor(static_cast<std::uint16_t>(at - bytesPerRow), digit);
            break;
        case Arrow::Down:
            if (at <= lastAddress - bytesPerRow) moveCursor(static_cast<std::uint16_t>(at + bytesPerRow), digit);
            break;
    }
    return true;
}

// A non-hex character or a missing cursor returns false with nothing changed.
bool MemoryEditor::typeDigit(char digit) {
    const int value = hexValue(digit);
    if (cursor < 0 || value < 0) return false;
    const auto at = static_cast<std::uint16_t>(cursor);
    std::uint8_t& byte = copy[at];
    if (flags[at] & cursorHigh) {
        // A high digit replaces the top nibble and then moves to the low digit of the same byte:
        // 0x3C with '7' typed becomes 0x7C, and then 'A' gives 0x7A and moves to the next address.
        byte = static_cast<std::uint8_t>((byte & 0x0F) | (value << 4));
        flags[at] |= edited;
        moveCursor(at, cursorLow);
    } else {
        byte = static_cast<std::uint8_t>((byte & 0xF0) | value);
        flags[at] |= edited;
        // At $FFFF the cursor stays where it is.
        if (at < lastAddress) moveCursor(static_cast<std::uint16_t>(at + 1), cursorHigh);
    }
    return true;
}

// All 65536 flags are scanned, so the list comes out in ascending address order.
std::vector<std::uint16_t> MemoryEditor::editedAddresses() const {
    std::vector<std::uint16_t> addresses;
    for (std::size_t address = 0; address < flags.size(); ++address)
        if (flags[address] & edited) addresses.push_back(static_cast<std::uint16_t>(address));
    return addresses;
}

// A row is "aaaa:", then " hh" per byte with an extra space before column 8, then two spaces and
// the printable text; the 96-byte buffer has to hold all of it for bytesPerRow bytes.
std::string memoryRowText(const MemoryCopy& copy, int row) {
    const std::size_t first = static_cast<std::size_t>(row) * MemoryEditor::bytesPerRow;
    char text[96];
    int length = std::snprintf(text, sizeof text, "%04x: ", static_cast<unsigned>(first));
    for (int column = 0; column < MemoryEditor::bytesPerRow; ++column) {
        if (column == 8) text[length++] = ' ';
        length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " %02x",
                                copy[first + static_cast<std::size_t>(column)]);
    }
    text[length++] = ' ';
    text[length++] = ' ';
    for (int column = 0; column < MemoryEditor::bytesPerRow; ++column)
        text[length++] = shown(copy[first + static_cast<std::size_t>(column)]);
    return std::string(text, static_cast<std::size_t>(length));
}

// The character index where a column's hex digits start, one further for columns 8 and up because
// of the gap in memoryRowText.
int memoryColumnStart(int column) { return addressPrefixLength + memoryColumnWidth * column + (column >= 8 ? 1 : 0); }

// The position is in characters; the address prefix, the gap and the text area give -1.
int memoryColumnAt(double position) {
    for (int column = 0; column < MemoryEditor::bytesPerRow; ++column) {
        const int start = memoryColumnStart(column);
        if (position >= start && position < start + memoryColumnWidth) return column;
    }
    return -1;
}

// The cursor look beats the edited look when a digit has both.
DigitLook digitLook(std::uint8_t flags, bool highDigit) {
    if (flags & (highDigit ? MemoryEditor::cursorHigh : MemoryEditor::cursorLow)) return DigitLook::Cursor;
    if (flags & MemoryEditor::edited) return DigitLook::Edited;
    return DigitLook::Plain;
}

Colour memoryRowBackground(std::uint32_t accessWord) {
    // A row is light only when its access word has Ram in both the read bits and the shifted write
    // bits.
    const bool readWriteRam =
        (accessWord & access::Ram) != 0 && (accessWord & (access::Ram << access::writeShift)) != 0;
    return readWriteRam ? Colour{240, 240, 240} : Colour{160, 160, 160};
}

// --- Map window -----------------------------------------------------------------------

MapSettings mapSettingsFromFields(std::string_view base, std::string_view width, std::string_view xOffset,
                                  std::string_view magnify, MapFormat format) {
    MapSettings settings;
    // Base and xOffset fall back to 0; width and magnify fall back to 1 on a bad or zero entry, so
    // that rows advance through memory and cells have a size.
    settings.base = static_cast<std::uint16_t>(fieldValue(base, 0, false));
    settings.width = fieldValue(width, 1, true);
    settings.xOffset = static_cast<std::uint16_t>(fieldValue(xOffset, 0, false));
    settings.magnify = fieldValue(magnify, 1, true);
    settings.format = format;
    return settings;
}

std::uint16_t mapRowStart(const MapSettings& settings, int row) {
    // The sum is computed in 32 bits and wrapped to 64 KiB: base 0xFFF0, xOffset 0, width 32 and
    // row 1 give 0x10010, which shows as 0x0010.
    const std::uint32_t start = static_cast<std::uint32_t>(settings.xOffset) + settings.base +
                                static_cast<std::uint32_t>(settings.width) * static_cast<std::uint32_t>(row);
    return static_cast<std::uint16_t>(start & 0xFFFF);
}

int mapRowHeight(const MapSettings& settings, const FontMeasure& font) {
    const int magnify = settings.magnify;
    switch (settings.format) {
        case MapFormat::Hex:
        case MapFormat::Ascii: return font.height;
        case MapFormat::Asg4:
        case MapFormat::Asg6: return glyphHeight * magnify;
        // Every other graphic format gets one unit of height per step of magnify.
        default: return magnify;
    }
}

int mapColumnWidth(const MapSettings& settings, const FontMeasure& font) {
    switch (settings.format) {
        case MapFormat::Hex: return 2 * font.charWidth + 3;
        case MapFormat::Ascii: return font.charWidth + 3;
        case MapFormat::Asg4:
        case MapFormat::Asg6:
        case MapFormat::Mono: return 8 * settings.magnify;
        case MapFormat::Parrot:
        case MapFormat::Baboon: return 4 * settings.magnify;
        case MapFormat::Irgb: return 2 * settings.magnify;
    }
    // Reached only for a format value outside the named cases.
    return 1;
}

int mapBytesShown(const MapSettings& settings, const FontMeasure& font, int available) {
    const int column = mapColumnWidth(settings, font);
    // The count is capped at the row width and kept at 1 or more, even when the window is narrower
    // than one cell.
    int fit = column > 0 ? available / column : 1;
    if (fit > settings.width) fit = settings.width;
    return fit < 1 ? 1 : fit;
}

bool mapShowsAddress(const MapSettings& settings, const FontMeasure& font) {
    // The address label is drawn only when a row is at most 3 units shorter than the font.
    return mapRowHeight(settings, font) >= font.height - 3;
}

int mapStripType(MapFormat format) {
    switch (format) {
        case MapFormat::Asg4: return 0;
        case MapFormat::Asg6: return 1;
        case MapFormat::Parrot: return 2;
        case MapFormat::Baboon: return 3;
        case MapFormat::Mono: return 4;
        case MapFormat::Irgb: return 6;
        // The text formats, Hex and Ascii, have no strip type.
        default: return -1;
    }
}

Colour mapCellBackground(std::uint16_t address) {
    // Neighbouring addresses alternate between two shades.
    return (address & 1) ? Colour{216, 216, 216} : Colour{240, 240, 240};
}

std::string mapCellText(MapFormat format, std::uint8_t byte) {
    if (format == MapFormat::Ascii) return std::string(1, shown(byte));
    char text[4];
    std::snprintf(text, sizeof text, "%02x", byte);
    return text;
}

// --- Listing window -------------------------------------------------------------------

LstLineLook lstLineLook(const Debugger& debugger, int line) {
    const LstFileSet& files = debugger.lstFiles;
    // The PC line is tested before the file is checked and wins over breakpoint and cursor-target
    // colouring.
    if (line == files.currentLine) return LstLineLook::PcLine;
    if (files.currentFile < 0 || files.currentFile >= files.fileCount()) return LstLineLook::Plain;
    const LstFile& file = files.file(files.currentFile);
    // A listing too short to parse has an empty lineToAddress, so all of its lines show plain.
    if (line < 0 || static_cast<std::size_t>(line) >= file.lineToAddress.size()) return LstLineLook::Plain;
    const std::int32_t address = file.lineToAddress[static_cast<std::size_t>(line)];
    if (address == noLstAddress) return LstLineLook::Plain;
    // A breakpoint wins over the cursor target when one address has both.
    if (debugger.breakpoints.contains(address)) return LstLineLook::Breakpoint;
    if (address == debugger.lstCursorTarget) return LstLineLook::CursorTarget;
    return LstLineLook::Plain;
}

Colour lstLineBackground(LstLineLook look) {
    switch (look) {
        case LstLineLook::PcLine: return {240, 240, 48};
        case LstLineLook::Breakpoint: return {240, 160, 160};
        case LstLineLook::CursorTarget: return {48, 240, 240};
        case LstLineLook::Plain: break;
    }
    return {240, 240, 240};
}

std::vector<std::string> lstFileNames(const LstFileSet& files) {
    std::vector<std::string> names;
    for (int slot = 0; slot < files.fileCount(); ++slot) {
        const std::string& path = files.file(slot).path;
        // A listing with an empty path is named by its slot, as in "File 2".
        if (path.empty()) names.push_back("File " + std::to_string(slot));
        else names.push_back(std::filesystem::path(path).stem().string());
    }
    return names;
}

void lstLinesRebuilt(Debugger& debugger) {
    // A rebuilt list drops the run-to-cursor target and moves the PC line to the snapshot's PC;
    // when the listing has no line for that PC, currentLine keeps its old value.
    debugger.lstCursorTarget = Debugger::noCursorTarget;
    LstFileSet& files = debugger.lstFiles;
    if (files.currentFile < 0 || files.currentFile >= files.fileCount()) return;
    const std::int32_t line = files.file(files.currentFile).addressToLine[debugger.snapshot.pc];
    if (line != noLstLine) files.currentLine = line;
}

namespace {

// A line with no address of its own takes the next addressed line's address below it; -1 when
// there is none, no listing is current, or the line is out of range.
std::int32_t shownLineAddress(const Debugger& debugger, int line) {
    const LstFileSet& files = debugger.lstFiles;
    if (files.currentFile < 0 || files.currentFile >= files.fileCount() || line < 0) return -1;
    const LstFile& file = files.file(files.currentFile);
    if (static_cast<std::size_t>(line) >= file.lineCount()) return -1;
    return file.addressAtOrAfter(static_cast<std::size_t>(line));
}

}  // namespace

// A target of -1 never equals an instruction's PC, so a click below the last addressed line
// disarms the run-to-cursor.
void selectLstLine(Debugger& debugger, int line) { debugger.lstCursorTarget = shownLineAddress(debugger, line); }

void toggleLstBreakpoint(Debugger& debugger, int line) {
    const std::int32_t address = shownLineAddress(debugger, line);
    // -1 leaves the breakpoints as they are.
    if (address >= 0) debugger.breakpoints.toggle(address);
}

}  // namespace quillon
