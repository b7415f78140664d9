// The memory window's cursor, digit entry, commit and cancel; the map window's rows and
// columns; the listing window's line colours and clicks.

#include "debugger/MemoryViews.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"
#include "system/Stepping.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quillon {
namespace {

using Arrow = MemoryEditor::Arrow;

// Each test gets a machine from MachineRig plus a fresh editor; the editor keeps its own byte copy
// and per-byte flags, both indexed up to $FFFF, and a cursor that is -1 when there is none.
class MemoryEditorTest : public ::testing::Test, protected testsupport::MachineRig {
protected:
    std::unique_ptr<MemoryEditor> editor = std::make_unique<MemoryEditor>();
    // Cancelling with nothing edited still reloads the copy from the machine's memory and drops
    // the cursor, so every test starts from memory as it stands.
    void SetUp() override { cancelMemoryEdits(*system, *editor); }
};

TEST_F(MemoryEditorTest, DigitsFourThenOneAtTheHighDigitCommitThroughTheCpuWrite) {
    system->machine.memoryImage[0x4000] = 0x00;
    system->machine.memoryImage[0x4001] = 0x77;
    // Cancel again because SetUp read memory before these two bytes were set; without it the copy
    // would not hold $00 and $77.
    cancelMemoryEdits(*system, *editor);
    editor->placeCursor(0x4000);
    // The first digit fills the high half of the byte, and the cursor stays on $4000, now on its
    // low digit.
    ASSERT_TRUE(editor->typeDigit('4'));
    EXPECT_EQ(editor->cursor, 0x4000);
    // The flag word is asked about each digit: false gives the low digit (under the cursor) and
    // true gives the high digit (typed, so Edited).
    EXPECT_EQ(digitLook(editor->flags[0x4000], false), DigitLook::Cursor);
    EXPECT_EQ(digitLook(editor->flags[0x4000], true), DigitLook::Edited);
    // The second digit completes $4_ into $41 and moves the cursor to the high digit of the next
    // byte; $4000 keeps only its edited mark.
    ASSERT_TRUE(editor->typeDigit('1'));
    EXPECT_EQ(editor->copy[0x4000], 0x41);
    EXPECT_EQ(editor->cursor, 0x4001);
    EXPECT_EQ(editor->flags[0x4000], MemoryEditor::edited);
    EXPECT_EQ(editor->flags[0x4001], MemoryEditor::cursorHigh);
    EXPECT_EQ(system->machine.memoryImage[0x4000], 0x00);  // only the copy until committed

    // The write goes through the CPU's write: a write range armed over it stops the machine.
    system->debugger.writeRangeLow = 0x4000;
    // Low and high equal make a one-byte range, so only a write to $4000 itself trips it.
    system->debugger.writeRangeHigh = 0x4000;
    system->debugger.enabledChecks = stop::writeRange;
    // The commit goes through the CPU's write, so the armed range stops the machine and names the
    // address. Only edited bytes are written ($4001 keeps $77), and afterwards the cursor, the
    // edit list and every mark are cleared.
    commitMemoryEdits(*system, *editor);
    EXPECT_EQ(system->machine.memoryImage[0x4000], 0x41);
    EXPECT_EQ(system->machine.memoryImage[0x4001], 0x77);
    EXPECT_EQ(system->debugger.stopReasons, stop::writeRange);
    EXPECT_EQ(system->debugger.writeRangeDetail, "Write to $4000");
    EXPECT_EQ(editor->cursor, -1);
    EXPECT_TRUE(editor->editedAddresses().empty());
    EXPECT_EQ(editor->flags[0x4001], 0);
}

// editedAddresses lists addresses in ascending order whatever order they were typed in.
TEST_F(MemoryEditorTest, CommitWritesInAscendingOrderAndCancelDiscardsEverything) {
    // Two edits, the later address typed first; both land, lowest first.
    editor->placeCursor(0x4102);
    // A single digit is enough to mark a byte as edited.
    editor->typeDigit('a');
    editor->placeCursor(0x4100);
    editor->typeDigit('B');
    EXPECT_EQ(editor->editedAddresses(), (std::vector<std::uint16_t>{0x4100, 0x4102}));
    EXPECT_EQ(editor->flags[0x4102], MemoryEditor::edited);  // lost the cursor, kept the mark

    system->machine.memoryImage[0x4100] = 0x05;
    // Memory changed after the edit; cancel throws away both edits and re-reads, so the copy shows
    // $05 and not the typed digit.
    cancelMemoryEdits(*system, *editor);
    EXPECT_EQ(editor->cursor, -1);
    EXPECT_TRUE(editor->editedAddresses().empty());
    EXPECT_EQ(editor->copy[0x4100], 0x05);  // memory shown again
}

TEST_F(MemoryEditorTest, ARefreshReadsAgainAllButTheMarkedBytes) {
    editor->placeCursor(0x4200);
    editor->typeDigit('c');
    // 'c' then 'd' give $CD, so $4200 is edited and $4201 carries the cursor.
    editor->typeDigit('d');  // $4200 edited, cursor on $4201
    for (int address : {0x4200, 0x4201, 0x4202}) system->machine.memoryImage[static_cast<std::size_t>(address)] = 0x99;
    // A refresh re-reads every byte that has no flag set: the edited byte keeps $CD, and the byte
    // under the cursor also keeps its old value rather than $99.
    repeekMemoryWindow(*system, *editor);
    EXPECT_EQ(editor->copy[0x4200], 0xCD);
    EXPECT_NE(editor->copy[0x4201], 0x99);
    EXPECT_EQ(editor->copy[0x4202], 0x99);
}

// Without a cursor, every arrow and digit reports false and changes nothing. Once a cursor is
// placed, a key that is not a hex digit is still refused, while both cases of a-f are accepted
// elsewhere.
TEST(MemoryEditor, WithoutACursorArrowsAndDigitsDoNothing) {
    auto editor = std::make_unique<MemoryEditor>();
    editor->copy[0] = 0x12;
    for (Arrow key : {Arrow::Left, Arrow::Right, Arrow::Up, Arrow::Down}) EXPECT_FALSE(editor->arrow(key));
    EXPECT_FALSE(editor->typeDigit('7'));
    EXPECT_EQ(editor->cursor, -1);
    EXPECT_EQ(editor->copy[0], 0x12);
    EXPECT_TRUE(editor->editedAddresses().empty());
    editor->placeCursor(0x10);
    EXPECT_FALSE(editor->typeDigit('g'));  // not a hex digit
    EXPECT_TRUE(editor->editedAddresses().empty());
}

// fromHigh and toHigh tell whether the cursor sits on the high or the low digit of the byte.
struct ArrowCase {
    std::uint16_t from;
    bool fromHigh;
    Arrow key;
    std::uint16_t to;
    bool toHigh;
};

// Left and Right step one digit, crossing into the neighbouring byte at a byte edge. Up and Down
// step 16 bytes and keep the digit, so $4010 goes up to $4000. A move that would leave
// $0000..$FFFF leaves the cursor where it is: $000F cannot go up, and $FFF0 + 16 would be $10000,
// so it stays put.
class MemoryCursorMoves : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(MemoryCursorMoves, StaysInsideMemory) {
    const ArrowCase& c = GetParam();
    auto editor = std::make_unique<MemoryEditor>();
    editor->placeCursor(c.from);
    // placeCursor starts on the high digit, and one Right moves it to the low digit of the same
    // byte.
    if (!c.fromHigh) editor->arrow(Arrow::Right);
    // The arrow must report true even when it is stopped at an edge of memory.
    ASSERT_TRUE(editor->arrow(c.key));
    EXPECT_EQ(editor->cursor, c.to);
    EXPECT_EQ(editor->flags[c.to], c.toHigh ? MemoryEditor::cursorHigh : MemoryEditor::cursorLow);
    // When the cursor really moved, the byte it left must have no flags left.
    if (c.to != c.from) {
        EXPECT_EQ(editor->flags[c.from], 0);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryCursorMoves,
    ::testing::Values(ArrowCase{0x4010, true, Arrow::Left, 0x400F, false},
                      ArrowCase{0x4010, false, Arrow::Left, 0x4010, true},
                      ArrowCase{0x0000, true, Arrow::Left, 0x0000, true},     // not before 0
                      ArrowCase{0x4010, false, Arrow::Right, 0x4011, true},
                      ArrowCase{0x4010, true, Arrow::Right, 0x4010, false},
                      ArrowCase{0xFFFF, false, Arrow::Right, 0xFFFF, false},  // not past $FFFF
                      ArrowCase{0x4010, false, Arrow::Up, 0x4000, false},
                      ArrowCase{0x000F, true, Arrow::Up, 0x000F, true},
                      ArrowCase{0x4010, true, Arrow::Down, 0x4020, true},
                      ArrowCase{0xFFEF, true, Arrow::Down, 0xFFFF, true},
                      ArrowCase{0xFFF0, true, Arrow::Down, 0xFFF0, true}));
// clang-format on

TEST(MemoryEditor, TheLastDigitOfMemoryKeepsTheCursorThere) {
    // At $FFFF there is no next byte, so after the second digit the cursor stays on $FFFF's low
    // digit and the byte carries both the edited and the cursor mark.
    auto editor = std::make_unique<MemoryEditor>();
    editor->placeCursor(0xFFFF);
    editor->typeDigit('1');
    editor->typeDigit('2');
    EXPECT_EQ(editor->copy[0xFFFF], 0x12);
    EXPECT_EQ(editor->cursor, 0xFFFF);
    EXPECT_EQ(editor->flags[0xFFFF], MemoryEditor::edited | MemoryEditor::cursorLow);
}

TEST(MemoryRows, TextAndColumnsLineUp) {
    auto copy = std::make_unique<MemoryCopy>();
    // The row holds $41..$50, but $401F is set to $0D, so it shows as '.' in the character part.
    for (int i = 0; i < 16; ++i) (*copy)[0x4010 + i] = static_cast<std::uint8_t>(0x41 + i);
    (*copy)[0x401F] = 0x0D;
    // The argument is a row number, 16 bytes per row: row $401 starts at $4010.
    const std::string row = memoryRowText(*copy, 0x401);
    // Hex is lower case, in two groups of eight with an extra space between them.
    EXPECT_EQ(row, "4010:  41 42 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f 0d  ABCDEFGHIJKLMNO.");
    for (int column = 0; column < 16; ++column) {
        // Column 0 starts at index 6 (the space before "41"), and each column is 3 characters
        // wide, so column 7 starts at 27. The extra space puts column 8 at 31.
        const int start = memoryColumnStart(column);
        EXPECT_EQ(row[static_cast<std::size_t>(start)], ' ');
        EXPECT_EQ(row.substr(static_cast<std::size_t>(start) + 1, 2),
                  mapCellText(MapFormat::Hex, (*copy)[0x4010 + static_cast<std::size_t>(column)]));
        // memoryColumnAt takes a fractional character position; start+1.5 falls between a column's
        // two digits.
        EXPECT_EQ(memoryColumnAt(start + 1.5), column);
    }
    EXPECT_EQ(memoryColumnStart(8) - memoryColumnStart(7), 4);
    EXPECT_EQ(memoryColumnAt(memoryColumnStart(8) - 0.5), -1);   // the gap between the halves
    EXPECT_EQ(memoryColumnAt(2.0), -1);                          // the address
    EXPECT_EQ(memoryColumnAt(memoryColumnStart(15) + 3.5), -1);  // the characters
}

TEST(MemoryRows, BackgroundTellsReadWriteRamFromTheRest) {
    EXPECT_EQ(memoryRowBackground(access::ramWord), (Colour{240, 240, 240}));
    for (std::uint32_t word : {access::romWord, access::romImageWord, access::readOnlyRamImageWord,
                               access::unmappedWord, access::chipRegisterWord, access::portWord})
        EXPECT_EQ(memoryRowBackground(word), (Colour{160, 160, 160})) << std::hex << word;
}

// --- Map window -----------------------------------------------------------------------

TEST(MapRows, WidthZeroMakesRowsOfOneByte) {
    // The fields are base, width, x offset and magnification, in that order. A width of 0 becomes
    // 1, so each row is one byte and a 1000-pixel window still shows just 1.
    const MapSettings settings = mapSettingsFromFields("$4000", "0", "0", "1", MapFormat::Hex);
    EXPECT_EQ(settings.width, 1);
    EXPECT_EQ(mapRowStart(settings, 0), 0x4000);
    EXPECT_EQ(mapRowStart(settings, 1), 0x4001);
    EXPECT_EQ(mapBytesShown(settings, FontMeasure{}, 1000), 1);
}

TEST(MapRows, ABaseOfFFF0WrapsAcrossTheTopOfMemory) {
    const MapSettings settings = mapSettingsFromFields("$FFF0", "32", "0", "1", MapFormat::Hex);
    EXPECT_EQ(mapRowStart(settings, 0), 0xFFF0);
    // Row starts are 16-bit: $FFF0 + 32 = $10010, which wraps to $0010.
    EXPECT_EQ(mapRowStart(settings, 1), 0x0010);
    EXPECT_EQ(mapRowStart(settings, 999), static_cast<std::uint16_t>(0xFFF0 + 32 * 999));
    // The offset moves every row; the sum wraps too.
    const MapSettings shifted = mapSettingsFromFields("65520", "32", "$20", "1", MapFormat::Hex);
    EXPECT_EQ(mapRowStart(shifted, 0), 0x0010);
}

TEST(MapRows, FieldsThatDoNotParseFallBack) {
    // An unparseable base or a bare "$" gives 0, a negative width gives 1, and a magnification of
    // 0 gives 1. The format is passed through unchanged.
    const MapSettings settings = mapSettingsFromFields("zz", "-3", "$", "0", MapFormat::Irgb);
    EXPECT_EQ(settings.base, 0);
    EXPECT_EQ(settings.width, 1);
    EXPECT_EQ(settings.xOffset, 0);
    EXPECT_EQ(settings.magnify, 1);
    EXPECT_EQ(settings.format, MapFormat::Irgb);
}

struct FormatCase {
    MapFormat format;
    // -1 marks the text formats, which have no strip type.
    int stripType;
    int rowHeight;    // at magnification 4, font 13 high and 7 wide
    int columnWidth;  // likewise
    bool address;
};

// Hex and Ascii rows are the font height (13) and ignore the magnification. The strip formats Mono
// to Irgb have a row height of 4, the magnification itself, and show no address column.
class MapFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MapFormats, RowHeightColumnWidthAndStripType) {
    const FormatCase& c = GetParam();
    MapSettings settings;
    settings.magnify = 4;
    settings.format = c.format;
    const FontMeasure font{13, 7};
    EXPECT_EQ(mapStripType(c.format), c.stripType);
    EXPECT_EQ(mapRowHeight(settings, font), c.rowHeight);
    EXPECT_EQ(mapColumnWidth(settings, font), c.columnWidth);
    EXPECT_EQ(mapShowsAddress(settings, font), c.address);
    // One pixel more than five columns still shows five bytes, so a partial column is not counted.
    EXPECT_EQ(mapBytesShown(settings, font, c.columnWidth * 5 + 1), 5);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, MapFormats,
    ::testing::Values(FormatCase{MapFormat::Hex, -1, 13, 17, true},
                      FormatCase{MapFormat::Ascii, -1, 13, 10, true},
                      FormatCase{MapFormat::Asg4, 0, 48, 32, true},
                      FormatCase{MapFormat::Asg6, 1, 48, 32, true},
                      FormatCase{MapFormat::Mono, 4, 4, 32, false},
                      FormatCase{MapFormat::Parrot, 2, 4, 16, false},
                      FormatCase{MapFormat::Baboon, 3, 4, 16, false},
                      FormatCase{MapFormat::Irgb, 6, 4, 8, false}));
// clang-format on

TEST(MapRows, TextCellsAlternateByAddress) {
    // Text cells alternate by address: odd addresses darker, even addresses lighter.
    EXPECT_EQ(mapCellBackground(0x4001), (Colour{216, 216, 216}));
    EXPECT_EQ(mapCellBackground(0x4002), (Colour{240, 240, 240}));
    EXPECT_EQ(mapCellText(MapFormat::Hex, 0xA5), "a5");
    EXPECT_EQ(mapCellText(MapFormat::Ascii, 'Q'), "Q");
    // Ascii shows printable codes as themselves and $80 as '.'.
    EXPECT_EQ(mapCellText(MapFormat::Ascii, 0x80), ".");
}

// --- Listing window -------------------------------------------------------------------

class LstWindowLogic : public ::testing::Test, protected testsupport::MachineRig {
protected:
    testsupport::TempDirectory dir;
    Debugger& debugger = system->debugger;

    // Lines 1 and 3 carry $C000, line 2 $C002; line 0 is a heading.
    void loadProgramListing() {
        // Index 0 is the heading and index 4 the trailer, neither with an address.
        const std::string path = dir.writeText("prog.lst",
                                               "       heading of the listing\n"
                                               "00001  C000 86 2A  LDAA #$2A\n"
                                               "00002  C002 39     RTS\n"
                                               "00003  C000        again\n"
                                               "       trailer\n");
        ASSERT_TRUE(debugger.loadLstFile(path));
        // The PC is set before the rebuild, which is what derives currentLine from it.
        debugger.snapshot.pc = 0xC000;
        lstLinesRebuilt(debugger);
    }
};

TEST_F(LstWindowLogic, TheSameAddressOnTwoLinesShowsTheLaterAsThePcLine) {
    loadProgramListing();
    // Two lines carry $C000, and the later one, index 3, becomes the current line.
    EXPECT_EQ(debugger.lstFiles.currentLine, 3);
    EXPECT_EQ(lstLineLook(debugger, 3), LstLineLook::PcLine);
    EXPECT_EQ(lstLineLook(debugger, 1), LstLineLook::Plain);
    // A breakpoint at that address marks both lines but the PC line.
    toggleLstBreakpoint(debugger, 1);
    EXPECT_TRUE(debugger.breakpoints.contains(0xC000));
    EXPECT_EQ(lstLineLook(debugger, 1), LstLineLook::Breakpoint);
    EXPECT_EQ(lstLineLook(debugger, 3), LstLineLook::PcLine);
}

TEST_F(LstWindowLogic, ColoursGoPcLineThenBreakpointThenCursorTarget) {
    loadProgramListing();
    selectLstLine(debugger, 2);
    EXPECT_EQ(debugger.lstCursorTarget, 0xC002);
    EXPECT_EQ(lstLineLook(debugger, 2), LstLineLook::CursorTarget);
    debugger.breakpoints.add(0xC002);
    EXPECT_EQ(lstLineLook(debugger, 2), LstLineLook::Breakpoint);
    debugger.lstFiles.currentLine = 2;
    EXPECT_EQ(lstLineLook(debugger, 2), LstLineLook::PcLine);
    EXPECT_EQ(lstLineLook(debugger, 0), LstLineLook::Plain);  // no address: never a target

    EXPECT_EQ(lstLineBackground(LstLineLook::PcLine), (Colour{240, 240, 48}));
    EXPECT_EQ(lstLineBackground(LstLineLook::Breakpoint), (Colour{240, 160, 160}));
    EXPECT_EQ(lstLineBackground(LstLineLook::CursorTarget), (Colour{48, 240, 240}));
    EXPECT_EQ(lstLineBackground(LstLineLook::Plain), (Colour{240, 240, 240}));
}

TEST_F(LstWindowLogic, ClicksOnLinesWithoutAnAddressAimAtTheNextOne) {
    loadProgramListing();
    selectLstLine(debugger, 0);
    EXPECT_EQ(debugger.lstCursorTarget, 0xC000);
    // The trailer has no addressed line after it, so the target is -1 and a toggle there adds
    // nothing.
    selectLstLine(debugger, 4);  // no addressed line follows
    EXPECT_EQ(debugger.lstCursorTarget, -1);
    toggleLstBreakpoint(debugger, 4);
    EXPECT_EQ(debugger.breakpoints.count, 0);
    toggleLstBreakpoint(debugger, 0);
    toggleLstBreakpoint(debugger, 1);  // the same address again: cleared
    EXPECT_EQ(debugger.breakpoints.count, 0);
    // A rebuilt list drops the target.
    selectLstLine(debugger, 2);
    // Rebuilding the lines resets the cursor target.
    lstLinesRebuilt(debugger);
    EXPECT_EQ(debugger.lstCursorTarget, Debugger::noCursorTarget);
}

TEST_F(LstWindowLogic, FileListNamesEachListingWithoutFolderOrExtension) {
    loadProgramListing();
    // A second file with a different line layout is also accepted.
    ASSERT_TRUE(debugger.loadLstFile(dir.writeText("trace.run.log", "4000 LDAA #$01 ....\n")));
    // Only the folder and the last extension are removed: "trace.run.log" becomes "trace.run".
    EXPECT_EQ(lstFileNames(debugger.lstFiles), (std::vector<std::string>{"prog", "trace.run"}));
    // The change counter goes up once per load and once per removal: 2 after two loads, 3 after
    // the removal.
    EXPECT_EQ(debugger.lstFiles.changes, 2u);
    debugger.removeLstFile(0);
    EXPECT_EQ(lstFileNames(debugger.lstFiles), (std::vector<std::string>{"trace.run"}));
    EXPECT_EQ(debugger.lstFiles.changes, 3u);
}

}  // namespace
}  // namespace quillon
