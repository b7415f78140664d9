// The headless console's reading of commands and the text of its answers, and the trace
// file's lines.

#include "debugger/DebugConsole.h"
#include "debugger/TraceWriter.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Accepts "$", "0x" or "0X" followed by hex, or plain decimal. Anything else gives -1: hex without
// a prefix, a prefix with no digits, empty text, a sign, a bad digit, or a value above $FFFF such
// as $10000 or 65536.
TEST(DebugConsole, NumbersReadInHexadecimalOrDecimal) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"$e000", 0xE000}, {"0xE000", 0xE000}, {"0Xff", 0xFF}, {"57344", 57344}, {"0", 0},
        {"$10000", -1},    {"65536", -1},      {"0x", -1},     {"e000", -1},     {"$", -1},
        {"-1", -1},        {"", -1},           {"0xg1", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(parseConsoleNumber(c.text), c.value) << c.text;
}

// Omitted counts fall back to the default constants. Blanks before, between and after words are
// ignored, as in "  m  $4000   $20 ".
TEST(DebugConsole, CommandsAndTheirArguments) {
    using A = ConsoleAction;
    const struct {
        const char* line;
        ConsoleAction action;
        int address;  // -1: none
        int count;
        int value;
    } cases[] = {
        {"", A::None, -1, 0, 0},
        {"   ", A::None, -1, 0, 0},
        {"r", A::Registers, -1, 0, 0},
        {"d", A::Disassemble, -1, defaultDisassemblyLines, 0},
        {"d $e000", A::Disassemble, 0xE000, defaultDisassemblyLines, 0},
        {"d 0xe000 5", A::Disassemble, 0xE000, 5, 0},
        {"m $4000", A::Memory, 0x4000, defaultMemoryBytes, 0},
        {"  m  $4000   $20 ", A::Memory, 0x4000, 32, 0},
        {"h", A::History, -1, defaultHistoryLines, 0},
        {"h 100", A::History, -1, 100, 0},
        {"b $e011", A::Break, 0xE011, 0, 0},
        {"bc 57361", A::BreakClear, 57361, 0, 0},
        {"w $4000 $ff", A::Write, 0x4000, 0, 0xFF},
        {"s", A::StepIn, -1, 0, 0},
        {"o", A::StepOver, -1, 0, 0},
        {"u", A::StepOut, -1, 0, 0},
        {"c", A::Continue, -1, 0, 0},
        {"q", A::Quit, -1, 0, 0},
        {"?", A::Help, -1, 0, 0},
    };
    for (const auto& c : cases) {
        const ConsoleCommand command = parseConsoleCommand(c.line);
        EXPECT_EQ(command.action, c.action) << c.line << ": " << command.error;
        // The address is optional; an absent one is compared as -1.
        EXPECT_EQ(command.address ? int{*command.address} : -1, c.address) << c.line;
        EXPECT_EQ(command.count, c.count) << c.line;
        EXPECT_EQ(int{command.value}, c.value) << c.line;
    }
}

// A bad line gives Invalid plus a message containing the quoted text. Counts 0 and 24001 are
// refused, and so is a byte value of 256.
TEST(DebugConsole, BadLinesSayWhatIsWrong) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"x", "unknown command 'x'"},         {"m", "wrong number of arguments for 'm'"},
        {"r 1", "wrong number of arguments"}, {"b", "wrong number of arguments for 'b'"},
        {"b e000", "not an address: e000"},   {"w $4000 256", "not a byte: 256"},
        {"w $4000", "wrong number"},          {"d $e000 0", "not a count: 0"},
        {"h 24001", "not a count: 24001"},    {"m $4000 many", "not a count: many"},
    };
    for (const auto& c : cases) {
        const ConsoleCommand command = parseConsoleCommand(c.line);
        EXPECT_EQ(command.action, ConsoleAction::Invalid) << c.line;
        EXPECT_NE(command.error.find(c.error), std::string::npos) << c.line << ": " << command.error;
    }
}

TEST(DebugConsole, RegisterLineShowsEveryRegisterAndTheFlags) {
    RegisterSnapshot registers;
    registers.pc = 0xE011;
    registers.a = 0x12;
    registers.b = 0x55;
    registers.d = 0x1255;
    registers.x = 0x4003;
    registers.sp = 0x4FFF;
    registers.cc = 0xC4;  // the two top bits always set, Z
    // Values are lower-case hex. The flags show six positions, HINZVC, each a letter where set and
    // a dot otherwise. $C4 has only bit 2 (Z) among the low six, hence "...Z..", followed by the
    // raw value.
    EXPECT_EQ(registerLine(registers), "pc=e011 a=12 b=55 d=1255 x=4003 s=4fff cc=...Z.. (c4)");
}

// A zeroed 64 KiB image; peek reads straight from it, so each test controls every byte the console
// functions see.
class ConsoleMemory : public ::testing::Test {
protected:
    std::array<std::uint8_t, 65536> memory{};
    // Declared after memory, so memory is initialised before this lambda that captures this.
    PeekByte peek = [this](std::uint16_t address) { return memory[address]; };
};

// The three-byte instruction at $FFFE takes its operand from $FFFF and $0000, and the
// next line starts at $0001.
TEST_F(ConsoleMemory, DisassemblyWrapsAtTheEndOfMemory) {
    memory[0xFFFD] = 0x01;  // nop
    memory[0xFFFE] = 0xBD;  // jsr $e013
    memory[0xFFFF] = 0xE0;
    memory[0x0000] = 0x13;
    memory[0x0001] = 0x86;  // ldaa #$03
    memory[0x0002] = 0x03;
    const std::vector<std::string> lines = disassemblyLines(peek, 0xFFFD, 4);
    ASSERT_EQ(lines.size(), 4u);
    // The byte column is padded so the mnemonic starts at column 15 whatever the instruction's
    // length.
    EXPECT_EQ(lines[0].substr(0, 16), "fffd 01        n");
    EXPECT_EQ(lines[1].substr(0, 20), "fffe bd e0 13  jsr  ");
    EXPECT_NE(lines[1].find("e013"), std::string::npos) << lines[1];
    // The jsr used $FFFE, $FFFF and $0000, so the next instruction starts at $0001.
    EXPECT_EQ(lines[2].substr(0, 23), "0001 86 03     ldaa #03");
    // ldaa #03 is two bytes, so the fourth line starts at $0003.
    EXPECT_EQ(lines[3].substr(0, 5), "0003 ");
}

TEST_F(ConsoleMemory, DumpShowsSixteenBytesALineWithTheirCharacters) {
    const std::string text = "HELLO, WORLD!\x01\x7f";
    // Fifteen characters from $FFF8 fill $FFF8-$FFFF, and the mask sends the last seven to
    // $0000-$0006.
    for (std::size_t i = 0; i < text.size(); ++i) memory[(0xFFF8 + i) & 0xFFFF] = static_cast<std::uint8_t>(text[i]);
    // 18 bytes from $FFF8: 16 on the first line ($FFF8-$0007), 2 on a second line starting at
    // $0008.
    const std::vector<std::string> lines = memoryDumpLines(peek, 0xFFF8, 18);
    ASSERT_EQ(lines.size(), 2u);
    // Bytes outside printable text ($01, $7F, $00) show as '.' in the character column.
    EXPECT_EQ(lines[0], "fff8: 48 45 4c 4c 4f 2c 20 57 4f 52 4c 44 21 01 7f 00  |HELLO, WORLD!...|");
    // A short line is padded with three spaces per missing byte (14 × 3) so the character column
    // stays aligned.
    EXPECT_EQ(lines[1], "0008: 00 00" + std::string(14 * 3, ' ') + "  |..|");
}

HistoryEntry entry(std::uint32_t pcBefore, std::uint32_t codeBytes, std::uint32_t pcAfter, std::uint32_t d,
                   std::uint32_t x, std::uint32_t sp, std::uint32_t cc) {
    return {pcBefore, codeBytes, pcAfter, d, x, sp, cc};
}

// Never-written entries are left out, and the newest comes last.
TEST(DebugConsole, HistoryTailListsTheWrittenEntriesOldestFirst) {
    // With count set to 1, the expected order lists the slot at capacity-1 before the slot at 0.
    // The remaining cleared slots produce no lines.
    HistoryRing ring;
    ring.clear();
    ring.count = 1;  // one entry at the end of the ring, one at its start
    // codeBytes holds the opcode in the low byte and its operands in the next bytes: $86, $03
    // reads as ldaa #03, and $CE, $40, $00 in the next entry reads as ldx #4000. The $CE above the
    // two used bytes is not shown.
    ring.entries[HistoryRing::capacity - 1] = entry(0xE003, 0x00CE0386, 0xE005, 0x0300, 0, 0x4FFF, 0xC0);
    ring.entries[0] = entry(0xE005, 0x000040CE, 0xE008, 0x0300, 0x4000, 0x4FFF, 0xC0);
    const std::vector<std::string> lines = historyTailLines(ring, 16);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 14), "e003 ldaa #03 ");
    EXPECT_NE(lines[0].find("pc=e005 d=0300 x=0000 s=4fff cc=......"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].substr(0, 15), "e005 ldx  #4000");
    // A count smaller than the written entries keeps only that many lines.
    EXPECT_EQ(historyTailLines(ring, 1).size(), 1u);
}

TEST(TraceWriter, LineHoldsCyclesAddressTextAndRegisters) {
    // The low byte $26 is bne with offset $FA (-6), so the target is $E00C + 2 - 6 = $E008. The
    // $BD above the two used bytes does not appear.
    const HistoryEntry bne = entry(0xE00C, 0xBDFA26, 0xE008, 0x02AB, 0x4001, 0x4FFF, 0xC8);
    // The cycle count is zero-padded to ten digits. D $02AB is shown split into a and b. cc $C8
    // sets bit 3, shown as N.
    EXPECT_EQ(traceLine(bne, 25), "0000000025 e00c bne  e008   a=02 b=ab x=4001 s=4fff cc=..N...\n");
}

std::string fileText(const std::filesystem::path& path) {
    // Binary mode, so the newline bytes are compared exactly as written.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// From the first instruction at the start address, for two frames from there.
TEST(TraceWriter, WindowStartsAtTheAddressAndEndsAfterItsFrames) {
    testsupport::TempDirectory dir;
    TraceWriter trace;
    // The third argument is the start address and the fourth the number of frames.
    ASSERT_TRUE(trace.open(dir.file("t.txt"), 0xE008, 2));
    const HistoryEntry nop1 = entry(0xE000, 0x01, 0xE001, 0, 0, 0, 0xC0);
    const HistoryEntry nop2 = entry(0xE008, 0x01, 0xE009, 0, 0, 0, 0xC0);
    // The first record is at $E000, before the start address, so it writes nothing yet returns
    // true. nop2 at $E008 opens the window, and nop1 in the next frame still falls inside it.
    EXPECT_TRUE(trace.record(nop1, 2, 5));
    EXPECT_TRUE(trace.record(nop2, 4, 6));
    EXPECT_TRUE(trace.record(nop1, 6, 7));
    // Past the two frames, record returns false and the writer closes itself, leaving the two
    // lines written.
    EXPECT_FALSE(trace.record(nop2, 8, 8));
    EXPECT_FALSE(trace.isOpen());
    EXPECT_EQ(trace.linesWritten(), 2u);
    EXPECT_EQ(fileText(dir.file("t.txt")), traceLine(nop2, 4) + traceLine(nop1, 6));
}

TEST(TraceWriter, AFileThatCannotBeMadeIsRefused) {
    testsupport::TempDirectory dir;
    TraceWriter trace;
    // The file can't be created, so open fails. record then refuses, and close reports the
    // failure.
    EXPECT_FALSE(trace.open((dir.path() / "no-such-folder" / "t.txt").string(), std::nullopt, std::nullopt));
    EXPECT_FALSE(trace.record(entry(0xE000, 1, 0xE001, 0, 0, 0, 0), 2, 0));
    EXPECT_FALSE(trace.close()) << "the run's end reports the trace it could not write";
    // A later open on a valid path succeeds and closes cleanly, so the earlier failure does not
    // carry over.
    ASSERT_TRUE(trace.open(dir.file("t.txt"), std::nullopt, std::nullopt));
    EXPECT_TRUE(trace.close());
}

}  // namespace
}  // namespace quillon
