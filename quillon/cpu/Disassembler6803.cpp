#include "cpu/Disassembler6803.h"

#include <cstdio>
#include <string_view>

namespace quillon {

namespace {

// The order is part of the debugger's interface: OpcodeInfo::mnemonic indexes it.
constexpr std::array<std::string_view, 128> mnemonicNames = {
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

constexpr std::uint8_t mnemonicIndex(std::string_view name) {
    for (std::size_t i = 0; i < mnemonicNames.size(); ++i) {
        if (mnemonicNames[i] == name) return static_cast<std::uint8_t>(i);
    }
    throw "unknown mnemonic";  // a typo in the tables below fails the build
}

// The executed opcode map, CPX spelled the way the assembler listing spells it.
// "*" marks opcodes outside the documented set; extraOpcodes below fills them in.
constexpr std::string_view opcodeMap[16][16] = {
    {"*", "nop", "*", "*", "lsrd", "asld", "tap", "tpa", "inx", "dex", "clv", "sev", "clc", "sec", "cli", "sei"},
    {"sba", "cba", "*", "*", "*", "*", "tab", "tba", "*", "daa", "*", "aba", "*", "*", "*", "*"},
    {"bra", "brn", "bhi", "bls", "bcc", "bcs", "bne", "beq", "bvc", "bvs", "bpl", "bmi", "bge", "blt", "bgt", "ble"},
    {"tsx", "ins", "pula", "pulb", "des", "txs", "psha", "pshb", "pulx", "rts", "abx", "rti", "pshx", "mul", "wai", "swi"},
    {"nega", "*", "*", "coma", "lsra", "*", "rora", "asra", "asla", "rola", "deca", "*", "inca", "tsta", "*", "clra"},
    {"negb", "*", "*", "comb", "lsrb", "*", "rorb", "asrb", "aslb", "rolb", "decb", "*", "incb", "tstb", "*", "clrb"},
    {"neg", "*", "*", "com", "lsr", "*", "ror", "asr", "asl", "rol", "dec", "*", "inc", "tst", "jmp", "clr"},
    {"neg", "*", "*", "com", "lsr", "*", "ror", "asr", "asl", "rol", "dec", "*", "inc", "tst", "jmp", "clr"},
    {"suba", "cmpa", "sbca", "subd", "anda", "bita", "ldaa", "*", "eora", "adca", "oraa", "adda", "cmpx", "bsr", "lds", "*"},
    {"suba", "cmpa", "sbca", "subd", "anda", "bita", "ldaa", "staa", "eora", "adca", "oraa", "adda", "cmpx", "jsr", "lds", "sts"},
    {"suba", "cmpa", "sbca", "subd", "anda", "bita", "ldaa", "staa", "eora", "adca", "oraa", "adda", "cmpx", "jsr", "lds", "sts"},
    {"suba", "cmpa", "sbca", "subd", "anda", "bita", "ldaa", "staa", "eora", "adca", "oraa", "adda", "cmpx", "jsr", "lds", "sts"},
    {"subb", "cmpb", "sbcb", "addd", "andb", "bitb", "ldab", "*", "eorb", "adcb", "orab", "addb", "ldd", "*", "ldx", "*"},
    {"subb", "cmpb", "sbcb", "addd", "andb", "bitb", "ldab", "stab", "eorb", "adcb", "orab", "addb", "ldd", "std", "ldx", "stx"},
    {"subb", "cmpb", "sbcb", "addd", "andb", "bitb", "ldab", "stab", "eorb", "adcb", "orab", "addb", "ldd", "std", "ldx", "stx"},
    {"subb", "cmpb", "sbcb", "addd", "andb", "bitb", "ldab", "stab", "eorb", "adcb", "orab", "addb", "ldd", "std", "ldx", "stx"},
};

constexpr bool takesWordImmediate(std::string_view name) {
    return name == "subd" || name == "cmpx" || name == "lds" || name == "addd" || name == "ldd" ||
           name == "ldx";
}

constexpr std::uint8_t documentedMode(int opcode, std::string_view name) {
    const int row = opcode >> 4;
    if (row == 2 || opcode == 0x8d) return ModeRelative;
    if (row <= 5) return ModeInherent;
    if (row == 6) return ModeIndexed;
    if (row == 7) return ModeExtended;
    switch ((row - 8) & 3) {
        case 0: return takesWordImmediate(name) ? ModeImmediate16 : ModeImmediate8;
        case 1: return ModeDirect;
        case 2: return ModeIndexed;
        default: return ModeExtended;
    }
}

struct ExtraOpcode {
    std::uint8_t opcode;
    std::string_view name;
    std::uint8_t mode;
    bool illegal;
};

// The "*" cells. The store-immediate forms are reported as the stores they decode as,
// since the processor does execute them that way.
constexpr ExtraOpcode extraOpcodes[] = {
    {0x00, "illegal", ModeInherent, true},      {0x02, "illegal", ModeInherent, true},
    {0x03, "illegal", ModeInherent, true},      {0x14, "illegal", ModeInherent, true},
    {0x15, "illegal", ModeInherent, true},      {0x1a, "illegal", ModeInherent, true},
    {0x1c, "illegal", ModeInherent, true},      {0x1d, "illegal", ModeInherent, true},
    {0x1e, "illegal", ModeInherent, true},      {0x1f, "illegal", ModeInherent, true},
    {0x41, "illegal", ModeInherent, true},      {0x42, "illegal", ModeInherent, true},
    {0x45, "illegal", ModeInherent, true},      {0x4b, "illegal", ModeInherent, true},
    {0x4e, "illegal", ModeInherent, true},      {0x51, "illegal", ModeInherent, true},
    {0x52, "illegal", ModeInherent, true},      {0x55, "illegal", ModeInherent, true},
    {0x5b, "illegal", ModeInherent, true},      {0x5e, "illegal", ModeInherent, true},
    {0x12, "asx1", ModeStackRelative, true},    {0x13, "asx2", ModeStackRelative, true},
    {0x18, "xgdx", ModeInherent, true},
    {0x61, "aim", ModeBitIndexed, true},        {0x62, "oim", ModeBitIndexed, true},
    {0x65, "eim", ModeBitIndexed, true},        {0x6b, "tim", ModeBitIndexed, true},
    {0x71, "aim", ModeBitDirect, true},         {0x72, "oim", ModeBitDirect, true},
    {0x75, "eim", ModeBitDirect, true},         {0x7b, "tim", ModeBitDirect, true},
    {0x87, "staa", ModeImmediate8, false},      {0xc7, "stab", ModeImmediate8, false},
    {0x8f, "sts", ModeImmediate16, false},      {0xcd, "std", ModeImmediate16, false},
    {0xcf, "stx", ModeImmediate16, false},
};

constexpr std::array<OpcodeInfo, 256> buildOpcodeTable() {
    std::array<OpcodeInfo, 256> table{};
    std::array<bool, 256> filled{};
    for (int opcode = 0; opcode < 256; ++opcode) {
        const std::string_view name = opcodeMap[opcode >> 4][opcode & 15];
        if (name == "*") continue;
        table[opcode] = {mnemonicIndex(name), documentedMode(opcode, name), false};
        filled[opcode] = true;
    }
    for (const ExtraOpcode& extra : extraOpcodes) {
        if (filled[extra.opcode]) throw "extra opcode overlaps a documented one";
        table[extra.opcode] = {mnemonicIndex(extra.name), extra.mode, extra.illegal};
        filled[extra.opcode] = true;
    }
    for (bool done : filled) {
        if (!done) throw "opcode left without an entry";
    }
    return table;
}

constexpr std::array<const char*, 128> buildMnemonicTable() {
    std::array<const char*, 128> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = mnemonicNames[i].data();
    return table;
}

constexpr std::uint8_t jsrIndex = mnemonicIndex("jsr");
constexpr std::uint8_t bsrIndex = mnemonicIndex("bsr");
constexpr std::uint8_t rtsIndex = mnemonicIndex("rts");
constexpr std::uint8_t rtiIndex = mnemonicIndex("rti");

int modeLength(std::uint8_t mode) {
    switch (mode) {
        case ModeImmediate16:
        case ModeBitDirect:
        case ModeExtended: return 3;
        case ModeRelative:
        case ModeImmediate8:
        case ModeDirect:
        case ModeIndexed:
        case ModeBitIndexed: return 2;
        default: return 1;
    }
}

}  // namespace

// The string literals behind mnemonicNames are NUL-terminated, so .data() is a C string.
constinit const std::array<const char*, 128> mnemonicTable = buildMnemonicTable();
constinit const std::array<OpcodeInfo, 256> opcodeInfoTable = buildOpcodeTable();

std::uint32_t disassemble6803(std::string& text, std::uint16_t address, std::uint8_t opcode,
                              std::uint8_t byte1, std::uint8_t byte2) {
    const OpcodeInfo& info = opcodeInfoTable[opcode];
    char buffer[32];
    int length = 1;
    if (info.illegal) {
        std::snprintf(buffer, sizeof buffer, "IL%02X", static_cast<unsigned>(opcode));
    } else {
        const unsigned word = static_cast<unsigned>(byte1) << 8 | byte2;
        const char* mnemonic = mnemonicTable[info.mnemonic];
        length = modeLength(info.mode);
        switch (info.mode) {
            case ModeRelative: {
                const auto target = static_cast<std::uint16_t>(address + 2 + static_cast<std::int8_t>(byte1));
                std::snprintf(buffer, sizeof buffer, "%-5s%04x", mnemonic, static_cast<unsigned>(target));
                break;
            }
            case ModeImmediate8:
                std::snprintf(buffer, sizeof buffer, "%-5s#%02x", mnemonic, static_cast<unsigned>(byte1));
                break;
            case ModeDirect:
                std::snprintf(buffer, sizeof buffer, "%-5s%02x", mnemonic, static_cast<unsigned>(byte1));
                break;
            case ModeIndexed:
                std::snprintf(buffer, sizeof buffer, "%-5s%02x,x", mnemonic, static_cast<unsigned>(byte1));
                break;
            case ModeImmediate16:
                std::snprintf(buffer, sizeof buffer, "%-5s#%04x", mnemonic, word);
                break;
            case ModeExtended:
                std::snprintf(buffer, sizeof buffer, "%-5s%04x", mnemonic, word);
                break;
            default:
                std::snprintf(buffer, sizeof buffer, "%-5s", mnemonic);
                break;
        }
    }
    text = buffer;
    if (text.size() < 11) text.append(11 - text.size(), ' ');

    std::uint32_t result = disassembledFlag | static_cast<std::uint32_t>(length);
    if (info.mnemonic == jsrIndex || info.mnemonic == bsrIndex) result |= callFlag;
    if (info.mnemonic == rtsIndex || info.mnemonic == rtiIndex) result |= returnFlag;
    return result;
}

bool isSubroutineCall(std::uint8_t opcode) {
    const std::uint8_t mnemonic = opcodeInfoTable[opcode].mnemonic;
    return mnemonic == jsrIndex || mnemonic == bsrIndex;
}

int callLength(std::uint8_t opcode) {
    if (!isSubroutineCall(opcode)) return -1;
    switch (opcodeInfoTable[opcode].mode) {
        case ModeImmediate16:
        case ModeBitDirect:
        case ModeExtended:
        case ModeBitIndexed: return 3;
        case ModeStackRelative: return 1;
        case ModeRelative:
        case ModeImmediate8:
        case ModeDirect:
        case ModeIndexed: return 2;
        default: return -1;
    }
}

bool isReturn(std::uint8_t opcode) {
    const std::uint8_t mnemonic = opcodeInfoTable[opcode].mnemonic;
    return mnemonic == rtsIndex || mnemonic == rtiIndex;
}

bool isIllegalOpcode(std::uint8_t opcode) { return opcodeInfoTable[opcode].illegal; }

int instructionLength(std::uint8_t opcode) { return modeLength(opcodeInfoTable[opcode].mode); }

}  // namespace quillon
