/*
 * Describes every MC6803 opcode once, in the rows table, and builds the lookup tables from it at
 * compile time. buildOpcodeInfoTable turns each row into an OpcodeInfo, resolving the name to an
 * index with mnemonicIndex and deriving the length from the mode with modeLength, so lengths are
 * never written by hand and changing a row's mode changes its length. buildMnemonicTable gives
 * each index a C string. Because both tables are constexpr, a row naming a mnemonic missing from
 * mnemonicNames fails the build.
 */
#pragma once
// The 256 opcodes of the MC6803 as this processor runs them, described once: name, addressing
// mode, length and base cycle count. The execute loop takes its cycle counts from here and
// the disassembler and the debugger everything else.

#include <array>
#include <cstdint>
#include <string_view>

namespace quillon {

// The values are stored as plain bytes in OpcodeInfo::mode; the disassembler and callLength switch
// on them.
enum AddressingMode : std::uint8_t {
    ModeInherent = 0,
    ModeRelative = 1,
    ModeImmediate8 = 2,
    ModeImmediate16 = 3,
    ModeDirect = 4,
    // Used by the $7x bit-manipulation rows (aim, oim, eim, tim), whose length modeLength gives as
    // 3.
    ModeBitDirect = 5,
    ModeExtended = 6,
    ModeIndexed = 7,
    // The $6x bit rows use ModeBitIndexed, two bytes long.
    ModeBitIndexed = 8,
    // Used only by the asx1 and asx2 rows, which modeLength gives a length of 1.
    ModeStackRelative = 9,
};

struct OpcodeInfo {
    // Always below 128, since mnemonicIndex returns a position in mnemonicNames.
    std::uint8_t mnemonic;  // index into mnemonicTable
    std::uint8_t mode;      // an AddressingMode
    // Never taken from a row: modeLength computes it from the mode, 1 to 3.
    std::uint8_t length;    // bytes, the opcode's included
    std::uint8_t cycles;    // a conditional branch costs the same taken or not
    // Copied from Row::illegal; disassemble6803 prints these as "IL" and the opcode in hex, one
    // byte long.
    bool illegal;           // outside the MC6803's documented set
};

namespace opcodes6803 {

// The order is part of the debugger's interface: OpcodeInfo::mnemonic indexes it.
// clang-format off
inline constexpr std::array<std::string_view, 128> mnemonicNames = {
    "aba",  "abx",  "adca", "adcb", "adda", "addb", "addd",    "aim",  "anda", "andb", "asl",
    "asla", "aslb", "asld", "asr",  "asra", "asrb", "bcc",     "bcs",  "beq",  "bge",  "bgt",
    "bhi",  "bita", "bitb", "ble",  "bls",  "blt",  "bmi",     "bne",  "bpl",  "bra",  "brn",
    "bsr",  "bvc",  "bvs",  "cba",  "clc",  "cli",  "clr",     "clra", "clrb", "clv",  "cmpa",
    "cmpb", "cmpx", "com",  "coma", "comb", "daa",  "dec",     "deca", "decb", "des",  "dex",
    "eim",  "eora", "eorb", "illegal", "inc", "inca", "incb",  "ins",  "inx",  "jmp",  "jsr",
    "ldaa", "ldab", "ldd",  "lds",  "ldx",  "lsr",  "lsra",    "lsrb", "lsrd", "mul",  "neg",
    "nega", "negb", "nop",  "oim",  "oraa", "orab", "psha",    "pshb", "pshx", "pula", "pulb",
    "pulx", "rol",  "rola", "rolb", "ror",  "rora", "rorb",    "rti",  "rts",  "sba",  "sbca",
    "sbcb", "sec",  "sev",  "staa", "stab", "std",  "sei",     "sts",  "stx",  "suba", "subb",
    "subd", "swi",  "wai",  "tab",  "tap",  "tba",  "tim",     "tpa",  "tst",  "tsta", "tstb",
    "tsx",  "txs",  "asx1", "asx2", "xgdx", "addx", "adcx",
};
// clang-format on

constexpr std::uint8_t mnemonicIndex(std::string_view name) {
    // A linear search returning the first match; in the uses shown it runs during constant
    // evaluation, so it costs nothing at run time.
    for (std::size_t i = 0; i < mnemonicNames.size(); ++i) {
        if (mnemonicNames[i] == name) return static_cast<std::uint8_t>(i);
    }
    // A throw cannot be part of a constant expression, so reaching it while a constexpr
    // initializer is evaluated makes that initializer ill-formed.
    throw "unknown mnemonic";  // a typo in the table below fails the build
}

// Length includes the opcode byte: ldd immediate ($CC, i16) gives 3, suba direct ($90) gives 2,
// asx1 ($12, stk) gives 1.
constexpr std::uint8_t modeLength(std::uint8_t mode) {
    switch (mode) {
        case ModeImmediate16:
        case ModeBitDirect:
        case ModeExtended: return 3;
        case ModeRelative:
        case ModeImmediate8:
        case ModeDirect:
        case ModeIndexed:
        // The bit-indexed forms carry one offset byte after the opcode, like plain indexed.
        case ModeBitIndexed: return 2;
        default: return 1;
    }
}

// One hand-written cell of the table; illegal defaults to false, so documented rows give only
// three fields.
struct Row {
    std::string_view name;
    AddressingMode mode;
    std::uint8_t cycles;
    bool illegal = false;
};

// The short aliases keep every row cell the same width.
constexpr AddressingMode inh = ModeInherent, rel = ModeRelative, im8 = ModeImmediate8, i16 = ModeImmediate16,
                         dir = ModeDirect, bdr = ModeBitDirect, ext = ModeExtended, idx = ModeIndexed,
                         bix = ModeBitIndexed, stk = ModeStackRelative;
// Named so that the fourth field of a row reads as a word rather than a bare true.
constexpr bool outside = true;

// The data-sheet counts for the documented opcodes. Those outside the set cost 2 in rows
// 0-5 and 6 in rows 6-7, and 99 for the two halt opcodes. The store-immediate forms
// ($87, $8F, $C7, $CD, $CF) are named as the stores they run as, also at 99 cycles. CPX
// is spelled the way the assembler listing spells it.
// clang-format off
constexpr Row rows[256] = {
    // 0x
    {"illegal", inh, 2, outside},  {"nop", inh, 2},               {"illegal", inh, 2, outside},  {"illegal", inh, 2, outside},
    {"lsrd", inh, 3},              {"asld", inh, 3},              {"tap", inh, 2},               {"tpa", inh, 2},
    {"inx", inh, 3},               {"dex", inh, 3},               {"clv", inh, 2},               {"sev", inh, 2},
    {"clc", inh, 2},               {"sec", inh, 2},               {"cli", inh, 2},               {"sei", inh, 2},
    // 1x
    {"sba", inh, 2},               {"cba", inh, 2},               {"asx1", stk, 2, outside},     {"asx2", stk, 2, outside},
    {"illegal", inh, 2, outside},  {"illegal", inh, 2, outside},  {"tab", inh, 2},               {"tba", inh, 2},
    {"xgdx", inh, 2, outside},     {"daa", inh, 2},               {"illegal", inh, 2, outside},  {"aba", inh, 2},
    {"illegal", inh, 2, outside},  {"illegal", inh, 2, outside},  {"illegal", inh, 2, outside},  {"illegal", inh, 2, outside},
    // 2x
    {"bra", rel, 3},               {"brn", rel, 3},               {"bhi", rel, 3},               {"bls", rel, 3},
    {"bcc", rel, 3},               {"bcs", rel, 3},               {"bne", rel, 3},               {"beq", rel, 3},
    {"bvc", rel, 3},               {"bvs", rel, 3},               {"bpl", rel, 3},               {"bmi", rel, 3},
    {"bge", rel, 3},               {"blt", rel, 3},               {"bgt", rel, 3},               {"ble", rel, 3},
    // 3x
    {"tsx", inh, 3},               {"ins", inh, 3},               {"pula", inh, 4},              {"pulb", inh, 4},
    {"des", inh, 3},               {"txs", inh, 3},               {"psha", inh, 3},              {"pshb", inh, 3},
    {"pulx", inh, 5},              {"rts", inh, 5},               {"abx", inh, 3},               {"rti", inh, 10},
    {"pshx", inh, 4},              {"mul", inh, 10},              {"wai", inh, 9},               {"swi", inh, 12},
    // 4x
    {"nega", inh, 2},              {"illegal", inh, 2, outside},  {"illegal", inh, 2, outside},  {"coma", inh, 2},
    {"lsra", inh, 2},              {"illegal", inh, 2, outside},  {"rora", inh, 2},              {"asra", inh, 2},
    {"asla", inh, 2},              {"rola", inh, 2},              {"deca", inh, 2},              {"illegal", inh, 2, outside},
    {"inca", inh, 2},              {"tsta", inh, 2},              {"illegal", inh, 99, outside}, {"clra", inh, 2},
    // 5x
    {"negb", inh, 2},              {"illegal", inh, 2, outside},  {"illegal", inh, 2, outside},  {"comb", inh, 2},
    {"lsrb", inh, 2},              {"illegal", inh, 2, outside},  {"rorb", inh, 2},              {"asrb", inh, 2},
    {"aslb", inh, 2},              {"rolb", inh, 2},              {"decb", inh, 2},              {"illegal", inh, 2, outside},
    {"incb", inh, 2},              {"tstb", inh, 2},              {"illegal", inh, 99, outside}, {"clrb", inh, 2},
    // 6x
    {"neg", idx, 6},               {"aim", bix, 6, outside},      {"oim", bix, 6, outside},      {"com", idx, 6},
    {"lsr", idx, 6},               {"eim", bix, 6, outside},      {"ror", idx, 6},               {"asr", idx, 6},
    {"asl", idx, 6},               {"rol", idx, 6},               {"dec", idx, 6},               {"tim", bix, 6, outside},
    {"inc", idx, 6},               {"tst", idx, 6},               {"jmp", idx, 3},               {"clr", idx, 6},
    // 7x
    {"neg", ext, 6},               {"aim", bdr, 6, outside},      {"oim", bdr, 6, outside},      {"com", ext, 6},
    {"lsr", ext, 6},               {"eim", bdr, 6, outside},      {"ror", ext, 6},               {"asr", ext, 6},
    {"asl", ext, 6},               {"rol", ext, 6},               {"dec", ext, 6},               {"tim", bdr, 6, outside},
    {"inc", ext, 6},               {"tst", ext, 6},               {"jmp", ext, 3},               {"clr", ext, 6},
    // 8x
    {"suba", im8, 2},              {"cmpa", im8, 2},              {"sbca", im8, 2},              {"subd", i16, 4},
    {"anda", im8, 2},              {"bita", im8, 2},              {"ldaa", im8, 2},              {"staa", im8, 99},
    {"eora", im8, 2},              {"adca", im8, 2},              {"oraa", im8, 2},              {"adda", im8, 2},
    {"cmpx", i16, 4},              {"bsr", rel, 6},               {"lds", i16, 3},               {"sts", i16, 99},
    // 9x
    {"suba", dir, 3},              {"cmpa", dir, 3},              {"sbca", dir, 3},              {"subd", dir, 5},
    {"anda", dir, 3},              {"bita", dir, 3},              {"ldaa", dir, 3},              {"staa", dir, 3},
    {"eora", dir, 3},              {"adca", dir, 3},              {"oraa", dir, 3},              {"adda", dir, 3},
    {"cmpx", dir, 5},              {"jsr", dir, 5},               {"lds", dir, 4},               {"sts", dir, 4},
    // Ax
    {"suba", idx, 4},              {"cmpa", idx, 4},              {"sbca", idx, 4},              {"subd", idx, 6},
    {"anda", idx, 4},              {"bita", idx, 4},              {"ldaa", idx, 4},              {"staa", idx, 4},
    {"eora", idx, 4},              {"adca", idx, 4},              {"oraa", idx, 4},              {"adda", idx, 4},
    {"cmpx", idx, 6},              {"jsr", idx, 6},               {"lds", idx, 5},               {"sts", idx, 5},
    // Bx
    {"suba", ext, 4},              {"cmpa", ext, 4},              {"sbca", ext, 4},              {"subd", ext, 6},
    {"anda", ext, 4},              {"bita", ext, 4},              {"ldaa", ext, 4},              {"staa", ext, 4},
    {"eora", ext, 4},              {"adca", ext, 4},              {"oraa", ext, 4},              {"adda", ext, 4},
    {"cmpx", ext, 6},              {"jsr", ext, 6},               {"lds", ext, 5},               {"sts", ext, 5},
    // Cx
    {"subb", im8, 2},              {"cmpb", im8, 2},              {"sbcb", im8, 2},              {"addd", i16, 4},
    {"andb", im8, 2},              {"bitb", im8, 2},              {"ldab", im8, 2},              {"stab", im8, 99},
    {"eorb", im8, 2},              {"adcb", im8, 2},              {"orab", im8, 2},              {"addb", im8, 2},
    {"ldd", i16, 3},               {"std", i16, 99},              {"ldx", i16, 3},               {"stx", i16, 99},
    // Dx
    {"subb", dir, 3},              {"cmpb", dir, 3},              {"sbcb", dir, 3},              {"addd", dir, 5},
    {"andb", dir, 3},              {"bitb", dir, 3},              {"ldab", dir, 3},              {"stab", dir, 3},
    {"eorb", dir, 3},              {"adcb", dir, 3},              {"orab", dir, 3},              {"addb", dir, 3},
    {"ldd", dir, 4},               {"std", dir, 4},               {"ldx", dir, 4},               {"stx", dir, 4},
    // Ex
    {"subb", idx, 4},              {"cmpb", idx, 4},              {"sbcb", idx, 4},              {"addd", idx, 6},
    {"andb", idx, 4},              {"bitb", idx, 4},              {"ldab", idx, 4},              {"stab", idx, 4},
    {"eorb", idx, 4},              {"adcb", idx, 4},              {"orab", idx, 4},              {"addb", idx, 4},
    {"ldd", idx, 5},               {"std", idx, 5},               {"ldx", idx, 5},               {"stx", idx, 5},
    // Fx
    {"subb", ext, 4},              {"cmpb", ext, 4},              {"sbcb", ext, 4},              {"addd", ext, 6},
    {"andb", ext, 4},              {"bitb", ext, 4},              {"ldab", ext, 4},              {"stab", ext, 4},
    {"eorb", ext, 4},              {"adcb", ext, 4},              {"orab", ext, 4},              {"addb", ext, 4},
    {"ldd", ext, 5},               {"std", ext, 5},               {"ldx", ext, 5},               {"stx", ext, 5},
};
// clang-format on

constexpr std::array<OpcodeInfo, 256> buildOpcodeInfoTable() {
    // Value-initialized first, then every entry is overwritten in the loop below.
    std::array<OpcodeInfo, 256> table{};
    for (std::size_t opcode = 0; opcode < table.size(); ++opcode) {
        const Row& row = rows[opcode];
        // The row's position is the opcode, so rows must stay in opcode order: rows[0x8D] is bsr,
        // relative, 6 cycles, and becomes the index of "bsr", ModeRelative, length 2, cycles 6,
        // not illegal.
        table[opcode] = {mnemonicIndex(row.name), row.mode, modeLength(row.mode), row.cycles, row.illegal};
    }
    return table;
}

constexpr std::array<const char*, 128> buildMnemonicTable() {
    // Sized to match mnemonicNames, so every index an OpcodeInfo can hold has a pointer.
    std::array<const char*, 128> table{};
    // The string literals behind mnemonicNames are NUL-terminated, so .data() is a C string.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = mnemonicNames[i].data();
    // The pointers refer to string literals, which have static storage, so they stay valid for the
    // whole run.
    return table;
}

}  // namespace opcodes6803

// As an inline constexpr variable it is one table shared by every translation unit that includes
// this header.
inline constexpr std::array<OpcodeInfo, 256> opcodeInfoTable = opcodes6803::buildOpcodeInfoTable();
// Indexed by OpcodeInfo::mnemonic to get the printable name.
inline constexpr std::array<const char*, 128> mnemonicTable = opcodes6803::buildMnemonicTable();

}  // namespace quillon
