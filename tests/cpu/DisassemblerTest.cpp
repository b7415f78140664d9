/*
 * Tests the 6803 disassembler. One table of chosen instructions checks the exact operand text and
 * the returned word for each. A sweep over all 256 opcodes compares each one with a length rule
 * written here from the opcode map's rows and columns, and with a fixed set of illegal opcodes.
 * Further tests pin chosen entries and the order of the mnemonic and opcode-info tables. The last
 * test checks the call, return, illegal and length queries, including how many opcodes count as
 * calls and as returns.
 */
#include "cpu/Disassembler6803.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace quillon {
namespace {

// Formats a value as "$" plus two upper-case hex digits, used to tag failure messages with the
// opcode. Values up to $FF fit the 8-byte buffer; snprintf cuts longer text to fit.
std::string hex(int value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "$%02X", static_cast<unsigned>(value));
    return buffer;
}

// One disassembly case: the address the opcode sits at, the opcode and the two bytes after it, the
// expected text and the expected returned word.
struct TextCase {
    std::uint16_t address;
    std::uint8_t opcode, byte1, byte2;
    const char* text;
    std::uint32_t result;
};

TEST(Disassembler, FormatsOperandsAndFlags) {
    // Each expected text is padded to 11 characters. A branch target is the address plus 2 plus
    // the signed offset, taken modulo $10000. At $0010, bne with offset $80 (-128) gives $0012 -
    // $80 = $FF92. At $FFF0, bra $7F gives $FFF2 + $7F = $10071, shown as 0071. At $1000, bra $FE
    // (-2) lands on $1000 itself.
    const TextCase cases[] = {
        {0x0000, 0x86, 0x3f, 0x00, "ldaa #3f   ", 0x80000002},
        {0x0000, 0xbd, 0xfb, 0x4d, "jsr  fb4d  ", 0xa0000003},
        {0x0000, 0x39, 0x00, 0x00, "rts        ", 0xc0000001},
        {0x1000, 0x20, 0xfe, 0x00, "bra  1000  ", 0x80000002},
        {0x0010, 0x26, 0x80, 0x00, "bne  ff92  ", 0x80000002},  // wraps below $0000
        {0xfff0, 0x20, 0x7f, 0x00, "bra  0071  ", 0x80000002},  // wraps above $FFFF
        {0x0000, 0x18, 0x00, 0x00, "IL18       ", 0x80000001},
        {0x0000, 0x87, 0x12, 0x00, "staa #12   ", 0x80000002},
        {0x0000, 0x61, 0x12, 0x34, "IL61       ", 0x80000001},
        {0x0000, 0x71, 0x12, 0x34, "IL71       ", 0x80000001},
        {0x0000, 0x4e, 0x00, 0x00, "IL4E       ", 0x80000001},  // upper-case hex
        {0x0000, 0x8c, 0x12, 0x34, "cmpx #1234 ", 0x80000003},
        {0x0000, 0x8f, 0xab, 0xcd, "sts  #abcd ", 0x80000003},
        {0x0000, 0x96, 0xab, 0xcd, "ldaa ab    ", 0x80000002},
        {0x0000, 0xa6, 0xfe, 0xcd, "ldaa fe,x  ", 0x80000002},  // offset is unsigned
        {0x0000, 0xfe, 0x42, 0x80, "ldx  4280  ", 0x80000003},
        {0x0000, 0xce, 0x00, 0x01, "ldx  #0001 ", 0x80000003},
        {0x0000, 0x7e, 0xc0, 0x00, "jmp  c000  ", 0x80000003},
        {0x0000, 0x6e, 0x00, 0x00, "jmp  00,x  ", 0x80000002},
        {0x4000, 0x8d, 0xfe, 0x00, "bsr  4000  ", 0xa0000002},
        {0x0000, 0x9d, 0x10, 0x00, "jsr  10    ", 0xa0000002},
        {0x0000, 0xad, 0x08, 0x00, "jsr  08,x  ", 0xa0000002},
        {0x0000, 0x3b, 0x00, 0x00, "rti        ", 0xc0000001},
        {0x0000, 0x3d, 0x00, 0x00, "mul        ", 0x80000001},
    };
    for (const TextCase& c : cases) {
        // Starting from non-empty text means the equality check below also proves the call
        // replaces the whole string rather than appending to it.
        std::string text = "leftover text that must be replaced";
        const std::uint32_t result = disassemble6803(text, c.address, c.opcode, c.byte1, c.byte2);
        EXPECT_EQ(text, c.text) << hex(c.opcode);
        EXPECT_EQ(result, c.result) << hex(c.opcode);
    }
}

// Length by the opcode map's rule, written from rows and columns rather than from the table.
int mapLength(int opcode) {
    // The row is the high nibble and the column the low nibble, e.g. $C6 gives row 12, column 6.
    const int row = opcode >> 4;
    const int column = opcode & 15;
    // Of these named cases, only $8F, $CD and $CF get a length other than the row rule below would
    // give (it gives them 2). The others return the same value their row gives.
    switch (opcode) {
        case 0x61:
        case 0x62:
        case 0x65:
        case 0x6b: return 2;
        case 0x71:
        case 0x72:
        case 0x75:
        case 0x7b: return 3;
        case 0x87:
        case 0xc7: return 2;
        case 0x8f:
        case 0xcd:
        case 0xcf: return 3;
        case 0x8d: return 2;
        default: break;
    }
    // Rows $0, $1, $3, $4 and $5 are one byte. Row $2 (relative) and row $6 (indexed) are two
    // bytes, and row $7 (extended) is three.
    if (row < 2 || (row >= 3 && row <= 5)) return 1;
    if (row == 2 || row == 6) return 2;
    if (row == 7) return 3;
    // Rows $8 to $F repeat in blocks of four. Offset 0 ($8x, $Cx) is two bytes, except columns 3,
    // C and E, which take a 16-bit operand: $8C cmpx gives 3. Offsets 1 and 2 are two bytes, and
    // offset 3 is three. Example: $C6 gives (12 - 8) % 4 = 0 with column 6, so 2.
    switch ((row - 8) % 4) {
        case 0: return column == 0x3 || column == 0xc || column == 0xe ? 3 : 2;
        case 1:
        case 2: return 2;
        default: return 3;
    }
}

// Several of these still have names and modes in opcodeInfoTable (see $12, $18 and $62 below), yet
// they must disassemble as "IL" plus the opcode.
const std::set<int> illegalOpcodes = {
    0x00, 0x02, 0x03, 0x12, 0x13, 0x14, 0x15, 0x18, 0x1a, 0x1c, 0x1d, 0x1e, 0x1f, 0x41, 0x42, 0x45,
    0x4b, 0x4e, 0x51, 0x52, 0x55, 0x5b, 0x5e, 0x61, 0x62, 0x65, 0x6b, 0x71, 0x72, 0x75, 0x7b,
};

TEST(Disassembler, EveryOpcodeAgreesWithTheMap) {
    for (int opcode = 0; opcode < 256; ++opcode) {
        const auto op = static_cast<std::uint8_t>(opcode);
        std::string text;
        // The address and operand bytes are the same for every opcode, so only the opcode varies.
        const std::uint32_t result = disassemble6803(text, 0x1234, op, 0x56, 0x78);
        const bool illegal = illegalOpcodes.count(opcode) != 0;

        EXPECT_EQ(isIllegalOpcode(op), illegal) << hex(opcode);
        EXPECT_EQ(instructionLength(op), mapLength(opcode)) << hex(opcode);
        EXPECT_NE(result & disassembledFlag, 0u) << hex(opcode);
        // An illegal opcode reports length 1 in the result even when instructionLength gives 2 or
        // 3, as with the IL71 case above, whose map length is 3.
        EXPECT_EQ(result & lengthMask, illegal ? 1u : static_cast<unsigned>(instructionLength(op))) << hex(opcode);
        EXPECT_EQ((result & callFlag) != 0, isSubroutineCall(op)) << hex(opcode);
        EXPECT_EQ((result & returnFlag) != 0, isReturn(op)) << hex(opcode);
        // The text must be at least the 11-column width and contain no NUL, so its size stops at
        // the formatted characters.
        EXPECT_GE(text.size(), 11u) << hex(opcode);
        EXPECT_EQ(text.find('\0'), std::string::npos) << hex(opcode);

        if (illegal) {
            char expected[8];
            std::snprintf(expected, sizeof expected, "IL%02X", static_cast<unsigned>(opcode));
            EXPECT_EQ(text.substr(0, 4), expected);
            // After "IL" and the two upper-case digits, only spaces may follow.
            EXPECT_EQ(text.find_first_not_of(' ', 4), std::string::npos) << hex(opcode);
        } else {
            std::string mnemonic = mnemonicTable[opcodeInfoTable[op].mnemonic];
            // Pads the mnemonic to five columns, matching the "jsr  " and "ldaa " layout in the
            // text cases.
            mnemonic.resize(5, ' ');
            EXPECT_EQ(text.substr(0, 5), mnemonic) << hex(opcode);
        }
    }
}

// Each chosen opcode must map to this name and addressing mode. The last group includes opcodes
// that the sweep treats as illegal; $C7, $CD and $CF are stores with immediate modes that are not
// illegal.
TEST(Disassembler, MnemonicsFollowTheMap) {
    const struct {
        std::uint8_t opcode;
        const char* mnemonic;
        std::uint8_t mode;
    } cases[] = {
        {0x01, "nop", ModeInherent},
        {0x19, "daa", ModeInherent},
        {0x1b, "aba", ModeInherent},
        {0x2f, "ble", ModeRelative},
        {0x3d, "mul", ModeInherent},
        {0x3a, "abx", ModeInherent},
        {0x5f, "clrb", ModeInherent},
        {0x6e, "jmp", ModeIndexed},
        {0x7d, "tst", ModeExtended},
        {0x83, "subd", ModeImmediate16},
        {0x8c, "cmpx", ModeImmediate16},
        {0x8d, "bsr", ModeRelative},
        {0x8e, "lds", ModeImmediate16},
        {0x9c, "cmpx", ModeDirect},
        {0xac, "cmpx", ModeIndexed},
        {0xbc, "cmpx", ModeExtended},
        {0xc3, "addd", ModeImmediate16},
        {0xcc, "ldd", ModeImmediate16},
        {0xce, "ldx", ModeImmediate16},
        {0xc6, "ldab", ModeImmediate8},
        {0xdd, "std", ModeDirect},
        {0xef, "stx", ModeIndexed},
        {0xf3, "addd", ModeExtended},
        {0xfa, "orab", ModeExtended},
        // outside the documented set
        {0x00, "illegal", ModeInherent},
        {0x12, "asx1", ModeStackRelative},
        {0x13, "asx2", ModeStackRelative},
        {0x18, "xgdx", ModeInherent},
        {0x62, "oim", ModeBitIndexed},
        {0x75, "eim", ModeBitDirect},
        {0x7b, "tim", ModeBitDirect},
        {0xc7, "stab", ModeImmediate8},
        {0xcd, "std", ModeImmediate16},
        {0xcf, "stx", ModeImmediate16},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(mnemonicTable[opcodeInfoTable[c.opcode].mnemonic], c.mnemonic) << hex(c.opcode);
        EXPECT_EQ(opcodeInfoTable[c.opcode].mode, c.mode) << hex(c.opcode);
    }
}

TEST(Disassembler, MnemonicTableOrder) {
    EXPECT_STREQ(mnemonicTable[0], "aba");
    EXPECT_STREQ(mnemonicTable[45], "cmpx");
    EXPECT_STREQ(mnemonicTable[58], "illegal");
    EXPECT_STREQ(mnemonicTable[105], "sei");  // after "std": the order is not alphabetical
    EXPECT_STREQ(mnemonicTable[123], "asx1");
    EXPECT_STREQ(mnemonicTable[126], "addx");
    EXPECT_STREQ(mnemonicTable[127], "adcx");
    // The set keeps one copy of each name, so its size equals the table's only if no name repeats.
    std::set<std::string> distinct(mnemonicTable.begin(), mnemonicTable.end());
    EXPECT_EQ(distinct.size(), mnemonicTable.size());
    for (const OpcodeInfo& info : opcodeInfoTable) {
        EXPECT_LT(info.mnemonic, 126);  // addx and adcx name no opcode
    }
}

// callLength is -1 for non-calls and equals the instruction length for calls: 2 for $8D, $9D and
// $AD, and 3 for $BD. $3E and $3F are neither calls nor returns.
TEST(Disassembler, Queries) {
    const struct {
        std::uint8_t opcode;
        bool call;
        int callLength;
        bool ret;
        bool illegal;
        int length;
    } cases[] = {
        {0x8d, true, 2, false, false, 2},   {0x9d, true, 2, false, false, 2},   {0xad, true, 2, false, false, 2},
        {0xbd, true, 3, false, false, 3},   {0x39, false, -1, true, false, 1},  {0x3b, false, -1, true, false, 1},
        {0x3f, false, -1, false, false, 1}, {0x3e, false, -1, false, false, 1}, {0x20, false, -1, false, false, 2},
        {0x6e, false, -1, false, false, 2}, {0x7e, false, -1, false, false, 3}, {0x12, false, -1, false, true, 1},
        {0x18, false, -1, false, true, 1},  {0x4e, false, -1, false, true, 1},  {0x61, false, -1, false, true, 2},
        {0x71, false, -1, false, true, 3},  {0x87, false, -1, false, false, 2}, {0x8f, false, -1, false, false, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isSubroutineCall(c.opcode), c.call) << hex(c.opcode);
        EXPECT_EQ(callLength(c.opcode), c.callLength) << hex(c.opcode);
        EXPECT_EQ(isReturn(c.opcode), c.ret) << hex(c.opcode);
        EXPECT_EQ(isIllegalOpcode(c.opcode), c.illegal) << hex(c.opcode);
        EXPECT_EQ(instructionLength(c.opcode), c.length) << hex(c.opcode);
    }
    int calls = 0;
    int returns = 0;
    for (int opcode = 0; opcode < 256; ++opcode) {
        // A bool adds as 0 or 1, so the totals count matching opcodes. Four calls and two returns
        // mean the listed $8D, $9D, $AD, $BD and $39, $3B are the only ones.
        calls += isSubroutineCall(static_cast<std::uint8_t>(opcode));
        returns += isReturn(static_cast<std::uint8_t>(opcode));
    }
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(returns, 2);
}

}  // namespace
}  // namespace quillon
