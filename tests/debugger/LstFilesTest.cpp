// Assembler listings and trace logs: how lines are cut and tied to addresses, which
// listing shows the PC, and loading, removal and the eight-file limit.

#include "debugger/LstFiles.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {
namespace {

// Builds an LstFile from text in memory. The path's extension decides which address layout
// parseLstFile expects.
LstFile parsed(const std::string& path, const std::string& text) {
    LstFile file;
    file.path = path;
    parseLstFile(file, text);
    return file;
}

struct AddressCase {
    const char* path;
    const char* line;
    std::int32_t address;  // of the listing's second line
};

class LstAddressColumn : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LstAddressColumn, ReadsExactlyFourHexDigitsAtTheColumn) {
    const AddressCase& c = GetParam();
    // The first line is filler. It brings the text past the size below which a file gets no lines
    // at all.
    const LstFile file = parsed(c.path, std::string("first line of the listing\n") + c.line + "\n");
    ASSERT_GE(file.lineCount(), 2u);
    EXPECT_EQ(file.lineToAddress[1], c.address) << c.line;
    if (c.address >= 0) {
        EXPECT_EQ(file.addressToLine[static_cast<std::size_t>(c.address)], 1);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, LstAddressColumn,
    ::testing::Values(AddressCase{"prog.lst", "00010  C000 86 2A     LDAA #$2A", 0xC000},
                      AddressCase{"prog.lst", "00010  c0fe 39        RTS", 0xC0FE},
                      AddressCase{"prog.lst", "00010  C0000 86      LDAA", noLstAddress},
                      AddressCase{"prog.lst", "00010  C00 86 2A     LDAA", noLstAddress},
                      AddressCase{"prog.lst", "00010  C000", 0xC000},
                      AddressCase{"prog.lst", "00010  C00", noLstAddress},  // too short to carry one
                      AddressCase{"trace.log", "4C12 LDAA #$01", 0x4C12},
                      AddressCase{"trace.LOG", "4C12 LDAA #$01", 0x4C12},
                      AddressCase{"trace.log", "4C12 NO", noLstAddress},  // seven characters
                      AddressCase{"trace.log", "4C12 NOP", 0x4C12},
                      AddressCase{"trace.Log", "4C12 LDAA #$01", noLstAddress},
                      AddressCase{"trace.Log", "0001   4C12 86 01 LDAA", 0x4C12},
                      // Tab stops count from the line break: what follows a tab starts
                      // at column 7, 15, ...
                      AddressCase{"prog.lst", "00010\tC000 86 2A     LDAA", 0xC000},
                      AddressCase{"prog.lst", "\tC000 86 2A     LDAA", 0xC000},
                      AddressCase{"prog.lst", "000100\tC000 86 2A    LDAA", 0xC000},
                      AddressCase{"prog.lst", "0\t\tC000 86 2A", noLstAddress},
                      AddressCase{"prog.lst", "\t   C000 86 2A", noLstAddress},
                      // The shapes of dasm's and opsift's listings, at their own columns.
                      AddressCase{"prog.lst", "     12  4c0d\t\t       bd 4c 12", 0x4C0D},
                      AddressCase{"prog.lst", "      1  4c13 ????\t\t\t; before the org", noLstAddress},
                      AddressCase{"prog.lst", "     1x  4c0d\t\t       bd 4c 12", noLstAddress},
                      AddressCase{"prog.lst", "4C0D : BD 4C 12\tJSR\tdone", 0x4C0D},
                      AddressCase{"prog.lst", "4C12\t\t\t\tdone:", noLstAddress},
                      AddressCase{"prog.lst", "4C12\t 01\tdone", noLstAddress}));
// clang-format on

TEST(LstParsing, TabStopsCountFromTheLineBreakAndLinesAreCut) {
    // "\r\n" and "\n\r" each end one line, and the last line is kept without a line break. Tabs
    // expand to columns 7, 15, and so on: "ab" plus 5 spaces puts "cd" at column 7, and "0001"
    // plus 11 spaces puts "X" at column 15.
    const LstFile file = parsed("prog.lst", "ab\tcd\r\n\r\n0001\t\tX\n\r00010\tC000 86 2A LDAA\r\nlast");
    ASSERT_EQ(file.lineCount(), 5u);
    EXPECT_EQ(file.line(0), "ab     cd");
    EXPECT_EQ(file.line(1), "");
    EXPECT_EQ(file.line(2), "0001           X");
    EXPECT_EQ(file.line(3), "00010  C000 86 2A LDAA");
    EXPECT_EQ(file.line(4), "last");
    EXPECT_EQ(file.addressToLine[0xC000], 3);
}

TEST(LstParsing, TheLastLineWithAnAddressWinsAndClicksTargetTheNextAddressedLine) {
    const LstFile file = parsed("prog.lst",
                                "title\n00010  4C00 86 01  LDAA\n; comment line here\n00020  4C00 97 02  STAA\n"
                                "trailing text only\n");
    EXPECT_EQ(file.addressToLine[0x4C00], 3);
    EXPECT_EQ(file.addressAtOrAfter(0), 0x4C00);
    EXPECT_EQ(file.addressAtOrAfter(2), 0x4C00);
    EXPECT_EQ(file.addressAtOrAfter(4), -1);
}

TEST(LstParsing, AFileBelowSixteenBytesHasNoLines) {
    // The text is 15 bytes, one below the 16-byte minimum, so the file gets no lines and no
    // address map.
    const LstFile file = parsed("prog.lst", "00010  4C00 86\n");
    EXPECT_EQ(file.lineCount(), 0u);
    EXPECT_EQ(file.addressToLine[0x4C00], noLstLine);
}

struct LstSetFixture : ::testing::Test {
    testsupport::TempDirectory dir;

    std::string listing(const std::string& name, std::uint16_t address) {
        char line[64];
        std::snprintf(line, sizeof line, "header line\n00010  %04X 86 01  LDAA #1\n", address);
        return dir.writeText(name, line);
    }
};

TEST_F(LstSetFixture, TheHighestSlotWithThePcShowsIt) {
    LstFileSet set;
    ASSERT_TRUE(set.load(listing("a.lst", 0x4C00)));
    ASSERT_TRUE(set.load(listing("b.lst", 0x5000)));
    ASSERT_TRUE(set.load(listing("c.lst", 0x4C00)));
    // a.lst and c.lst both have $4C00. The higher slot, c.lst, wins. An address found in no file
    // leaves currentFile and currentLine as they were.
    set.locatePc(0x4C00);
    EXPECT_EQ(set.currentFile, 2);
    EXPECT_EQ(set.currentLine, 1);
    set.locatePc(0x5000);
    EXPECT_EQ(set.currentFile, 1);
    set.locatePc(0x6000);  // nowhere: nothing changes
    EXPECT_EQ(set.currentFile, 1);
    EXPECT_EQ(set.currentLine, 1);
}

TEST_F(LstSetFixture, RemovingMovesLaterSlotsDownAndShowsTheLastLoaded) {
    LstFileSet set;
    for (const char* name : {"a.lst", "b.lst", "c.lst"}) ASSERT_TRUE(set.load(listing(name, 0x4C00)));
    set.locatePc(0x4C00);
    // Removing a slot shifts the later files down. currentFile moves to the last file loaded and
    // currentLine is cleared to -1. An index with no slot is ignored.
    set.remove(0);
    ASSERT_EQ(set.fileCount(), 2);
    EXPECT_EQ(set.file(0).path, dir.file("b.lst"));
    EXPECT_EQ(set.file(1).path, dir.file("c.lst"));
    EXPECT_EQ(set.currentFile, 1);
    EXPECT_EQ(set.currentLine, -1);
    set.remove(5);  // no such slot
    EXPECT_EQ(set.fileCount(), 2);
    set.removeAll();
    EXPECT_EQ(set.fileCount(), 0);
    EXPECT_EQ(set.currentFile, -1);
}

TEST_F(LstSetFixture, EightFilesAtMostAndUnreadableOnesAreRefused) {
    LstFileSet set;
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(set.load(listing("f" + std::to_string(i) + ".lst", 0x4C00)));
    // The ninth file is refused for the limit, which does not count as unreadable.
    EXPECT_FALSE(set.load(listing("ninth.lst", 0x4C00)));
    EXPECT_FALSE(set.lastLoadUnreadable);
    set.removeAll();
    EXPECT_EQ(set.fileCount(), 0);
    EXPECT_FALSE(set.load(dir.file("missing.lst")));
    EXPECT_TRUE(set.lastLoadUnreadable);
    // An empty file is refused. The test checks no unreadable flag for it.
    EXPECT_FALSE(set.load(dir.writeText("empty.lst", "")));
    std::filesystem::create_directory(dir.file("folder.lst"));
    EXPECT_FALSE(set.load(dir.file("folder.lst")));
    EXPECT_TRUE(set.lastLoadUnreadable);
    const std::string huge = dir.writeText("huge.lst", "");
    // One byte over maxListingBytes is refused as unreadable.
    std::filesystem::resize_file(huge, LstFileSet::maxListingBytes + 1);
    EXPECT_FALSE(set.load(huge));
    EXPECT_TRUE(set.lastLoadUnreadable);
    // A one-byte file still takes a slot, though it has no lines.
    EXPECT_TRUE(set.load(dir.writeText("tiny.lst", "x")));  // listed, with no lines
    EXPECT_EQ(set.file(0).lineCount(), 0u);
}

TEST_F(LstSetFixture, ALoadRemembersThePathAndAFailureSaysWhy) {
    // A separate rig started AsBuilt, whose host records the debug lines.
    testsupport::MachineRig rig(testsupport::MachineStart::AsBuilt);
    testsupport::RecordingHost& host = rig.host;
    const std::unique_ptr<Emulator>& system = rig.system;
    system->settingsPath = dir.file("run.ini");
    const std::string path = listing("prog.lst", 0x4C00);
    // A successful load stores the path in lst1 and writes it to the settings file at
    // settingsPath.
    ASSERT_TRUE(loadListing(*system, path));
    EXPECT_EQ(system->settings.lst1, path);
    EXPECT_NE(testsupport::readFile(dir.file("run.ini")).find("lst1=" + path), std::string::npos);
    // A failed load posts the debug line and keeps the earlier lst1.
    EXPECT_FALSE(loadListing(*system, dir.file("missing.lst")));
    EXPECT_EQ(host.debugLines.back(), "Could not open LST file\n");
    EXPECT_EQ(system->settings.lst1, path);
}

// The listings that dasm and opsift write of debugger/listings/listed.asm, made by the
// build: the PC finds each instruction's line, and a click on that line aims at its address.
struct ToolListing {
    const char* name;
    const char* file;
};

class ToolListings : public ::testing::TestWithParam<ToolListing> {};

// The tools write mnemonics in different cases, so lines are compared in lower case.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

TEST_P(ToolListings, EveryInstructionMapsToItsLine) {
    struct Instruction {
        std::uint16_t address;
        const char* mnemonic;
    };
    const Instruction program[] = {{0x4C00, "ldaa"}, {0x4C02, "ldx"}, {0x4C05, "staa"},
                                   {0x4C07, "inx"},  {0x4C08, "cpx"}, {0x4C0B, "bne"},
                                   {0x4C0D, "jsr"},  {0x4C10, "bra"}, {0x4C12, "rts"}};
    LstFileSet set;
    // QUILLON_LISTING_DIR is the directory where the build writes the listings.
    ASSERT_TRUE(set.load(std::string(QUILLON_LISTING_DIR) + "/" + GetParam().file));
    const LstFile& file = set.file(0);
    for (const Instruction& instruction : program) {
        // locatePc leaves currentLine alone on a miss, so clearing it first makes a miss fail the
        // assert below.
        set.currentLine = -1;
        set.locatePc(instruction.address);
        ASSERT_GE(set.currentLine, 0) << std::hex << instruction.address;
        const auto line = static_cast<std::size_t>(set.currentLine);
        EXPECT_NE(lowerCase(file.line(line)).find(instruction.mnemonic), std::string::npos)
            << std::hex << instruction.address << ": " << file.line(line);
        // A click on the line must aim at the same address that found it.
        EXPECT_EQ(file.addressAtOrAfter(line), instruction.address) << file.line(line);
    }
    // Lines before the program (title, symbol, equate) and after it map nothing there.
    for (std::size_t address : {0x0000u, 0x4000u, 0x4C13u})
        EXPECT_EQ(file.addressToLine[address], noLstLine) << address;
}

// The name field is the test-name suffix. The file field is read from the listing directory.
INSTANTIATE_TEST_SUITE_P(Tools, ToolListings,
                         ::testing::Values(ToolListing{"dasm", "listed_dasm.lst"}, ToolListing{"opsift", "listed.lst"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon
