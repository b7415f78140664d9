// The opcode map as executed: length and cost of all 256 opcodes, the opcodes outside
// the documented set, branch conditions, addressing corners and the stack.

#include "CpuRig.h"

#include "cpu/Disassembler6803.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace quillon {
namespace {

using testsupport::codeStart;
using testsupport::CpuRig;
using testsupport::hex2;
using testsupport::hex4;

// Short names for the condition-code masks, so the case tables can write flag sets such as 0xC0 |
// Z | C; the 0xC0 in those sets is the two top CC bits, which RTI is shown to force to ones.
constexpr std::uint8_t N = ccbit::N, Z = ccbit::Z, V = ccbit::V, C = ccbit::C;

// Data-sheet cycle counts; 2 and 6 for the undocumented opcodes of rows 0-5 and 6-7,
// 99 for the halt and store-immediate opcodes.
constexpr std::array<int, 256> cycleGrid = {
    // x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF
    2, 2, 2, 2, 3, 3, 2, 2,  3, 3, 2, 2,  2, 2,  2,  2,   // 0x
    2, 2, 2, 2, 2, 2, 2, 2,  2, 2, 2, 2,  2, 2,  2,  2,   // 1x
    3, 3, 3, 3, 3, 3, 3, 3,  3, 3, 3, 3,  3, 3,  3,  3,   // 2x
    3, 3, 4, 4, 3, 3, 3, 3,  5, 5, 3, 10, 4, 10, 9,  12,  // 3x
    2, 2, 2, 2, 2, 2, 2, 2,  2, 2, 2, 2,  2, 2,  99, 2,   // 4x
    2, 2, 2, 2, 2, 2, 2, 2,  2, 2, 2, 2,  2, 2,  99, 2,   // 5x
    6, 6, 6, 6, 6, 6, 6, 6,  6, 6, 6, 6,  6, 6,  3,  6,   // 6x
    6, 6, 6, 6, 6, 6, 6, 6,  6, 6, 6, 6,  6, 6,  3,  6,   // 7x
    2, 2, 2, 4, 2, 2, 2, 99, 2, 2, 2, 2,  4, 6,  3,  99,  // 8x
    3, 3, 3, 5, 3, 3, 3, 3,  3, 3, 3, 3,  5, 5,  4,  4,   // 9x
    4, 4, 4, 6, 4, 4, 4, 4,  4, 4, 4, 4,  6, 6,  5,  5,   // Ax
    4, 4, 4, 6, 4, 4, 4, 4,  4, 4, 4, 4,  6, 6,  5,  5,   // Bx
    2, 2, 2, 4, 2, 2, 2, 99, 2, 2, 2, 2,  3, 99, 3,  99,  // Cx
    3, 3, 3, 5, 3, 3, 3, 3,  3, 3, 3, 3,  4, 4,  4,  4,   // Dx
    4, 4, 4, 6, 4, 4, 4, 4,  4, 4, 4, 4,  5, 5,  5,  5,   // Ex
    4, 4, 4, 6, 4, 4, 4, 4,  4, 4, 4, 4,  5, 5,  5,  5,   // Fx
};

// Each opcode runs once at $0080 (so a direct JSR can reach the next instruction). Where
// the opcode moves PC itself, its operands, stack or vector are chosen so that it lands
// on the byte after the instruction; then PC's advance is the number of bytes consumed.
TEST(CpuOpcodes, EveryOpcodeConsumesItsLengthAndCostsItsCycles) {
    // One rig serves all 256 opcodes, so every piece of state an opcode can leave behind (halt
    // stop, WAI wait, registers, PC) is reset at the top of each round.
    CpuRig rig;
    Cpu6803& cpu = rig.cpu;
    // Code sits in page zero so that JSR direct, whose operand is one byte, can name the address
    // straight after itself ($82).
    constexpr std::uint16_t at = 0x0080;
    // SP points at the next free byte, so RTS and RTI pull from stack + 1 upward, as the cases
    // below lay them out.
    constexpr std::uint16_t stack = 0x7000;
    for (int value = 0; value < 256; ++value) {
        const auto opcode = static_cast<std::uint8_t>(value);
        // The expected next PC comes from instructionLength, so any disagreement between it and
        // what the executor consumes shows as a PC mismatch.
        const int length = instructionLength(opcode);
        const auto next = static_cast<std::uint16_t>(at + length);
        // A halt opcode from an earlier round leaves its stop set; execute then runs nothing (see
        // the halt test), and this round would never move PC.
        rig.system->debugger.clearHaltAndCatchFire();
        // WAI leaves the CPU waiting for an interrupt; without this reset the following opcode
        // would not run.
        cpu.waitingForInterrupt = false;
        cpu.d = 0x1234;
        // X is $6000 so the default indexed operand $50 addresses $6050.
        cpu.x = 0x6000;
        cpu.sp = stack;
        // 0xD0 is the two top bits plus I, the same byte the RTI case stacks, so the CC is
        // identical whether or not RTI rewrites it.
        cpu.cc = 0xD0;
        cpu.pc = at;
        // Default operands: direct $50, extended $5000, indexed $6050, branch offset 0.
        rig.load(at, {opcode, (opcode >> 4) == 2 || opcode == 0x8D ? std::uint8_t{0} : std::uint8_t{0x50}, 0x00});
        switch (opcode) {
            // X + offset = next: for JMP indexed the length is 2, next is $82, the offset is $52
            // and $30 + $52 = $82.
            case 0x6E:
            case 0xAD:  // JMP, JSR indexed
                cpu.x = 0x0030;
                rig.mem(at + 1) = static_cast<std::uint8_t>(next - 0x30);
                break;
            // JSR direct can only name a page-zero address, which is why the code runs at $0080.
            case 0x9D: rig.mem(at + 1) = static_cast<std::uint8_t>(next); break;
            case 0x7E:
            case 0xBD: rig.setWord(at + 1, next); break;
            // RTS reads its return address high byte first from stack + 1.
            case 0x39: rig.setWord(stack + 1, next); break;  // RTS
            // RTI pulls CC, B, A, X high and low, then PC, seven bytes from stack + 1, so PC lands
            // at stack + 6 and + 7.
            case 0x3B:                                       // RTI, I set on the stack
                rig.load(stack + 1, {0xD0, 0x00, 0x00, 0x00, 0x00});
                rig.setWord(stack + 6, next);
                break;
            // SWI's vector is set to next so the jump lands on the byte after the one-byte
            // instruction.
            case 0x3F: rig.setWord(0xFFFA, next); break;  // SWI
            default: break;
        }
        const std::uint32_t cyclesBefore = rig.system->machine.cycleCounter;
        const std::uint32_t historyBefore = rig.system->debugger.history.count;

        // step returns the cycles this one instruction charged.
        const std::int32_t ran = rig.step();

        EXPECT_EQ(cpu.pc, next) << hex2(opcode) << " consumed " << (cpu.pc - at) << " bytes";
        // The static cost table must match the grid, including 99 for the halt and store-immediate
        // opcodes.
        EXPECT_EQ(Cpu6803::cyclesOf(opcode), cycleGrid[opcode]) << hex2(opcode);
        // Every opcode, halts included, adds exactly one history entry.
        EXPECT_EQ(rig.system->debugger.history.count, historyBefore + 1) << hex2(opcode);
        // WAI goes on eating the budget's last cycle towards the next timer event; the
        // machine's cycle count takes the eaten cycle too.
        EXPECT_EQ(ran, cycleGrid[opcode] + (opcode == 0x3E ? 1 : 0)) << hex2(opcode);
        // The unsigned difference stays right even if the machine's counter wraps between the two
        // reads.
        EXPECT_EQ(rig.system->machine.cycleCounter - cyclesBefore, static_cast<std::uint32_t>(ran)) << hex2(opcode);
    }
}

// ---------------------------------------------------------------------------------------
// Opcodes outside the documented set that act on registers or on their own operand bytes
// (the read-modify-write ones are swept in the flag tests).

struct UndocumentedCase {
    // Label printed with each failure.
    const char* what;
    // Up to three code bytes; a shorter instruction leaves its unused bytes zero.
    std::array<std::uint8_t, 3> code;
    // Register values loaded before the step; X and SP must come out unchanged.
    std::uint16_t d, x, sp;
    std::uint8_t cc;
    // Expected D afterwards, e.g. "$14 B = A - 1 from $80": A = $80, so B becomes $7F and D reads
    // $807F.
    std::uint16_t wantD;
    std::uint8_t wantCc;
    // Expected PC advance from codeStart, which also places the sentinel byte.
    int length;
    // Compared as one byte when length is 2, otherwise as a word starting at the first operand
    // byte.
    int storedOperand;  // what the operand bytes must hold afterwards, -1 when untouched
};

TEST(CpuOpcodes, UndocumentedRegisterAndStoreImmediateOpcodes) {
    const UndocumentedCase cases[] = {
        {"$00 clears B, no flags", {0x00}, 0x1234, 0, 0, 0xCF, 0x1200, 0xCF, 1, -1},
        {"$02 with C sets A to $FF", {0x02}, 0x1234, 0, 0, 0xC1, 0xFF34, 0xC1, 1, -1},
        {"$02 without C clears A", {0x02}, 0x1234, 0, 0, 0xCE, 0x0034, 0xCE, 1, -1},
        {"$03 sets A to $FF", {0x03}, 0x1234, 0, 0, 0xC0, 0xFF34, 0xC0, 1, -1},
        {"$14 B = A - 1 from $80", {0x14}, 0x8034, 0, 0, 0xC1, 0x807F, 0xC0 | V | C, 1, -1},
        {"$1C B = A - 1 to zero", {0x1C}, 0x0134, 0, 0, 0xC8, 0x0100, 0xC0 | Z, 1, -1},
        {"$15 A = B - 1 from $80", {0x15}, 0x3480, 0, 0, 0xC0, 0x7F80, 0xC0 | V, 1, -1},
        {"$1D A = B - 1 to zero", {0x1D}, 0x3401, 0, 0, 0xCA, 0x0001, 0xC0 | Z, 1, -1},
        {"$1E as TAB", {0x1E}, 0x8034, 0, 0, 0xC3, 0x8080, 0xC0 | N | C, 1, -1},
        {"$1F A = B with C set", {0x1F}, 0x3400, 0, 0, 0xC2, 0x0000, 0xC0 | Z | C, 1, -1},
        {"$1F negative", {0x1F}, 0x0080, 0, 0, 0xC0, 0x8080, 0xC0 | N | C, 1, -1},
        {"$87 stores A = $00 over its operand", {0x87, 0x55}, 0x0012, 0, 0, 0xC8, 0x0012, 0xC0 | Z, 2, 0x00},
        {"$C7 stores B over its operand", {0xC7, 0x55}, 0x00F0, 0, 0, 0xC2, 0x00F0, 0xC0 | N, 2, 0xF0},
        {"$8F stores SP over its operands", {0x8F, 0x55, 0x66}, 0x1111, 0, 0x8001, 0xC6, 0x1111, 0xC0 | N, 3, 0x8001},
        {"$CD stores D over its operands", {0xCD, 0x55, 0x66}, 0x0000, 0, 0, 0xCB, 0x0000, 0xC0 | Z | C, 3, 0x0000},
        {"$CF stores X over its operands", {0xCF, 0x55, 0x66}, 0x1111, 0x1234, 0, 0xC0, 0x1111, 0xC0, 3, 0x1234},
    };
    // One rig for all cases; each case reloads its code and every register it checks.
    CpuRig rig;
    for (const UndocumentedCase& c : cases) {
        rig.program({c.code[0], c.code[1], c.code[2]});
        const auto after = static_cast<std::uint16_t>(codeStart + c.length);
        // A NOP placed straight after the instruction acts as a sentinel that a store-immediate
        // form must not overwrite.
        rig.mem(after) = 0x01;
        rig.cpu.d = c.d;
        rig.cpu.x = c.x;
        rig.cpu.sp = c.sp;
        rig.cpu.cc = c.cc;
        rig.step();
        EXPECT_EQ(rig.cpu.d, c.wantD) << c.what << ": " << hex4(rig.cpu.d);
        EXPECT_EQ(rig.cpu.cc, c.wantCc) << c.what << ": " << hex2(rig.cpu.cc);
        // The PC check proves the opcode consumed its operand bytes and nothing past them.
        EXPECT_EQ(rig.cpu.pc, codeStart + c.length) << c.what;
        EXPECT_EQ(rig.cpu.x, c.x) << c.what;
        EXPECT_EQ(rig.cpu.sp, c.sp) << c.what;
        if (c.storedOperand < 0) continue;
        // The stored value lives in the instruction's own operand bytes at codeStart + 1.
        const unsigned stored = c.length == 2 ? rig.mem(codeStart + 1) : rig.word(codeStart + 1);
        EXPECT_EQ(stored, static_cast<unsigned>(c.storedOperand)) << c.what;
        EXPECT_EQ(rig.mem(after), 0x01) << c.what << ": wrote past its operand";
    }
}

// Each indexed ($6x) case uses offset $10 with X = $5000, and each extended ($7x) case names
// $5010, so both forms act on the same byte.
TEST(CpuOpcodes, UndocumentedMemoryFormsOnTheDescribedValues) {
    const struct {
        const char* what;
        std::array<std::uint8_t, 3> code;
        // The byte at $5010 and the CC before the step.
        std::uint8_t before, ccIn;
        // The byte at $5010 and the CC expected after it.
        std::uint8_t after, wantCc;
    } cases[] = {
        {"$62 on $00 without C", {0x62, 0x10}, 0x00, 0xC0, 0x00, 0xC0 | Z | V | C},
        {"$72 on $00 without C", {0x72, 0x50, 0x10}, 0x00, 0xC0, 0x00, 0xC0 | Z | V | C},
        {"$62 on $01 with C", {0x62, 0x10}, 0x01, 0xC1, 0xFE, 0xC0 | N | C},
        {"$65 on $03 keeps the byte", {0x65, 0x10}, 0x03, 0xCC, 0x03, 0xC0 | V | C},
        {"$75 on $80", {0x75, 0x50, 0x10}, 0x80, 0xC3, 0x80, 0xC0},
        {"$61 on $80 sets only C", {0x61, 0x10}, 0x80, 0xCE, 0x80, 0xC0 | C},
        {"$71 on $00 sets only Z", {0x71, 0x50, 0x10}, 0x00, 0xCB, 0x00, 0xC0 | Z},
        {"$6B decrements", {0x6B, 0x10}, 0x80, 0xC1, 0x7F, 0xC0 | V | C},
        {"$7B decrements", {0x7B, 0x50, 0x10}, 0x01, 0xC0, 0x00, 0xC0 | Z},
    };
    CpuRig rig;
    for (const auto& c : cases) {
        rig.program({c.code[0], c.code[1], c.code[2]});
        rig.cpu.x = 0x5000;
        rig.cpu.cc = c.ccIn;
        // Placed after program so that the code load cannot overwrite it.
        rig.mem(0x5010) = c.before;
        rig.step();
        EXPECT_EQ(rig.mem(0x5010), c.after) << c.what;
        EXPECT_EQ(rig.cpu.cc, c.wantCc) << c.what << ": " << hex2(rig.cpu.cc);
    }
}

// Both halt opcodes, each on a fresh rig so no stop carries over between them.
TEST(CpuOpcodes, HaltOpcodesStopTheMachineUntilTheStopIsCleared) {
    for (std::uint8_t opcode : {std::uint8_t{0x4E}, std::uint8_t{0x5E}}) {
        CpuRig rig;
        // Two NOPs follow, to show where execution resumes once the stop is cleared.
        rig.program({opcode, 0x01, 0x01});
        rig.cpu.d = 0x1234;
        rig.cpu.x = 0x5678;
        rig.cpu.sp = 0x7000;
        rig.cpu.cc = 0xC5;

        // A budget of 1000 still returns only the halt's 99 cycles: the halt ends the run.
        EXPECT_EQ(rig.cpu.execute(1000), 99) << hex2(opcode);
        // PC has moved past the one-byte halt, and the register checks below show nothing else
        // changed.
        EXPECT_EQ(rig.cpu.pc, codeStart + 1);
        EXPECT_EQ(rig.cycles(), 99u);
        EXPECT_EQ(rig.cpu.d, 0x1234);
        EXPECT_EQ(rig.cpu.x, 0x5678);
        EXPECT_EQ(rig.cpu.sp, 0x7000);
        EXPECT_EQ(rig.cpu.cc, 0xC5);
        EXPECT_NE(rig.system->debugger.stopReasons & stop::haltAndCatchFire, 0u);

        // While the stop is set, execute runs nothing and charges nothing.
        EXPECT_EQ(rig.cpu.execute(1000), 0);
        EXPECT_EQ(rig.cpu.pc, codeStart + 1);

        rig.system->debugger.clearHaltAndCatchFire();
        // A budget of 1 still runs one whole NOP costing 2, so execute finishes the instruction
        // that crosses the budget.
        EXPECT_EQ(rig.cpu.execute(1), 2);  // the NOP after it
        EXPECT_EQ(rig.cpu.pc, codeStart + 2);
    }
}

// ---------------------------------------------------------------------------------------
// Branches: every condition against every combination of N, Z, V and C.

bool conditionHolds(std::uint8_t opcode, bool n, bool z, bool v, bool c) {
    // Reference model the branch test compares against; the default covers only $2F, since the
    // caller passes $20 to $2F.
    switch (opcode) {
        case 0x20: return true;
        case 0x21: return false;
        case 0x22: return !c && !z;
        case 0x23: return c || z;
        case 0x24: return !c;
        case 0x25: return c;
        case 0x26: return !z;
        case 0x27: return z;
        case 0x28: return !v;
        case 0x29: return v;
        case 0x2A: return !n;
        case 0x2B: return n;
        // The signed comparisons test N against V, so a subtraction that overflowed still ranks
        // correctly.
        case 0x2C: return n == v;
        case 0x2D: return n != v;
        case 0x2E: return !z && n == v;
        default: return z || n != v;
    }
}

TEST(CpuOpcodes, BranchesFollowTheirConditionForEveryFlagCombination) {
    CpuRig rig;
    for (int opcode = 0x20; opcode <= 0x2F; ++opcode) {
        for (unsigned flags = 0; flags < 16; ++flags) {
            // Offset $10: a taken branch lands at codeStart + $12, an untaken one at codeStart +
            // 2.
            rig.program({static_cast<std::uint8_t>(opcode), 0x10});
            // flags runs over the low nibble of CC, tested against the N, Z, V and C masks, so all
            // 16 combinations are tried.
            rig.cpu.cc = static_cast<std::uint8_t>(0xC0 | flags);
            rig.step();
            const bool taken =
                conditionHolds(static_cast<std::uint8_t>(opcode), flags & N, flags & Z, flags & V, flags & C);
            EXPECT_EQ(rig.cpu.pc, codeStart + 2 + (taken ? 0x10 : 0))
                << hex2(static_cast<unsigned>(opcode)) << " with NZVC " << hex2(flags);
            // No branch alters any flag.
            EXPECT_EQ(rig.cpu.cc, 0xC0 | flags);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Addressing corners.

TEST(CpuOpcodes, AddressingModesReadTheRightByte) {
    const struct {
        const char* what;
        std::uint16_t at;
        std::array<std::uint8_t, 3> code;
        std::uint16_t x;
        std::uint16_t dataAddress;
        std::uint16_t wantPc;
    } cases[] = {
        {"immediate", 0x4000, {0x86, 0x77}, 0, 0x4001, 0x4002},
        {"direct", 0x4000, {0x96, 0x80}, 0, 0x0080, 0x4002},
        {"extended", 0x4000, {0xB6, 0x54, 0x32}, 0, 0x5432, 0x4003},
        {"indexed", 0x4000, {0xA6, 0x05}, 0x4800, 0x4805, 0x4002},
        {"an indexed offset is never negative", 0x4000, {0xA6, 0xF0}, 0x4800, 0x48F0, 0x4002},
        {"an indexed address wraps past $FFFF", 0x4000, {0xA6, 0x30}, 0xFFF0, 0x0020, 0x4002},
        {"operand fetch at the top of memory", 0xFFFE, {0xB6, 0x51}, 0, 0x5100, 0x0001},
    };
    // Each case clears its data byte afterwards, so a later case cannot pass on a leftover $77.
    CpuRig rig;
    for (const auto& c : cases) {
        rig.load(c.at, {c.code[0], c.code[1], c.code[2]});
        rig.cpu.pc = c.at;
        rig.cpu.x = c.x;
        rig.cpu.port1Ddr = 0x00;  // the byte at $0000 after the wrap
        // For immediate mode the data is the operand byte itself, already $77 in the code.
        if (c.dataAddress != c.at + 1) rig.mem(c.dataAddress) = 0x77;
        // Clearing D means A can only read $77 if the right byte was loaded.
        rig.cpu.d = 0;
        rig.step();
        EXPECT_EQ(rig.cpu.a(), 0x77) << c.what;
        EXPECT_EQ(rig.cpu.pc, c.wantPc) << c.what;
        rig.mem(c.dataAddress) = 0;
    }
}

// Rows 8-F: the direct, indexed and extended forms of an operation must do what its
// immediate form does with the same operand; the stores must store their register.
TEST(CpuOpcodes, EveryAddressingModeOfAnOperationAgrees) {
    // Mode numbers equal the row offset: base $80 gives $8x immediate, $9x direct, $Ax indexed,
    // $Bx extended.
    enum { Immediate, Direct, Indexed, Extended };
    constexpr std::uint16_t indexBase = 0x6000;
    // Direct reads $50, indexed reads $6000 + $50, extended reads $5123, built from the code bytes
    // $51 $23; the immediate slot is unused.
    constexpr std::uint16_t operandAt[] = {0, 0x0050, indexBase + 0x50, 0x5123};
    struct After {
        std::uint16_t d, x, sp;
        std::uint8_t cc;
        // The defaulted comparison lets one check cover D, X, SP and CC together.
        bool operator==(const After&) const = default;
    };
    CpuRig rig;
    // Runs base + mode * $10 + column with `value` as its operand; returns the registers.
    auto run = [&](int base, int column, int mode, bool wide, std::uint16_t d, std::uint8_t cc, std::uint16_t value) {
        const auto opcode = static_cast<std::uint8_t>(base + mode * 0x10 + column);
        const auto high = static_cast<std::uint8_t>(value >> 8), low = static_cast<std::uint8_t>(value);
        if (mode == Immediate) {
            // A wide operand is stored high byte first; a narrow one is only the low byte.
            rig.program({opcode, wide ? high : low, low});
        } else {
            // The second byte is $50 for direct and indexed, and $51 for extended, whose third
            // byte $23 completes $5123.
            rig.program({opcode, static_cast<std::uint8_t>(mode == Extended ? 0x51 : 0x50), 0x23});
            rig.load(operandAt[mode], {wide ? high : low, low});
        }
        rig.cpu.d = d;
        // X is reset every run, since the LDX forms overwrite it and indexed addressing depends on
        // it.
        rig.cpu.x = indexBase;
        rig.cpu.sp = 0x7000;
        rig.cpu.cc = cc;
        rig.step();
        return After{rig.cpu.d, rig.cpu.x, rig.cpu.sp, rig.cpu.cc};
    };
    // Fixed seed, so a failure repeats the same operands.
    std::mt19937 random(0x6803);
    for (int base : {0x80, 0xC0}) {
        for (int column = 0; column < 16; ++column) {
            // $8D is BSR and $9D to $BD are JSR; moving PC, they cannot agree with an immediate
            // form.
            if (base == 0x80 && column == 0xD) continue;  // BSR, JSR: the call tests
            // The immediate store opcodes are the undocumented forms tested separately, so a
            // store's baseline is its direct form.
            const bool store = column == 0x7 || column == 0xF || column == 0xD;
            // Columns 3, C, D, E and F work on 16-bit operands.
            const bool wide = column == 0x3 || column == 0xC || column == 0xD || column == 0xE || column == 0xF;
            for (int trial = 0; trial < 16; ++trial) {
                const auto d = static_cast<std::uint16_t>(random());
                const auto value = static_cast<std::uint16_t>(random());
                // Bit 5 and the low four bits are random.
                const auto cc = static_cast<std::uint8_t>(0xC0 | (random() & 0x2F));  // I clear
                const After want = run(base, column, store ? Direct : Immediate, wide, d, cc, value);
                for (int mode = Direct; mode <= Extended; ++mode) {
                    const std::string what = hex2(static_cast<unsigned>(base + mode * 0x10 + column));
                    EXPECT_TRUE(run(base, column, mode, wide, d, cc, value) == want) << what;
                    if (!store) continue;
                    // Column 7 stores A for $80 and B for $C0; column D stores D; column F stores
                    // SP ($7000) for $80 and X ($6000) for $C0.
                    const unsigned registerValue = column == 0x7   ? (base == 0x80 ? d >> 8 : d & 0xFF)
                                                   : column == 0xD ? d
                                                   : base == 0x80  ? 0x7000
                                                                   : indexBase;
                    // A wide store is read back high byte first from the operand address.
                    const unsigned stored = wide ? rig.word(operandAt[mode]) : rig.mem(operandAt[mode]);
                    EXPECT_EQ(stored, registerValue) << what;
                }
            }
        }
    }
}

TEST(CpuOpcodes, PcWrapsPastTheTopWhileFetchingOperands) {
    CpuRig rig;
    rig.cpu.port1Ddr = 0x34;  // $0000 reads the Port 1 direction register
    rig.mem(0xFFFE) = 0xCE;   // LDX #
    rig.mem(0xFFFF) = 0x12;
    // LDX # reads $12 from $FFFF, then wraps to $0000, which shows Port 1's direction register
    // $34, so X = $1234 and PC ends three bytes on at $0001.
    rig.cpu.pc = 0xFFFE;
    rig.step();
    EXPECT_EQ(rig.cpu.x, 0x1234);
    EXPECT_EQ(rig.cpu.pc, 0x0001);

    // A one-byte instruction at the last address wraps PC to $0000.
    rig.mem(0xFFFF) = 0x01;  // NOP
    rig.cpu.pc = 0xFFFF;
    rig.step();
    EXPECT_EQ(rig.cpu.pc, 0x0000);
}

// Code and words run on into the next page where it continues the same storage; in the
// standard map, $5000 follows $4FFF but shows $4000 again.
TEST(CpuOpcodes, InstructionsAndWordsAcrossAPageEndReadWhatTheMapShows) {
    const struct {
        std::uint16_t at;
        std::initializer_list<std::uint8_t> code;
        std::uint16_t x;
        std::uint32_t codeBytes;  // the three bytes of the instruction as recorded
    } cases[] = {
        {0x40FE, {0xCE, 0x12}, 0x12AB, 0xAB12CE},        // LDX # with $4100 next
        {0x4FFE, {0xCE, 0x12}, 0x1234, 0x3412CE},        // LDX # with $5000 (= $4000) next
        {0x4010, {0xFE, 0x4F, 0xFF}, 0x5634, 0xFF4FFE},  // LDX $4FFF: $4FFF, then $4000
        {0x4020, {0xFE, 0x40, 0xFF}, 0x12AB, 0xFF40FE},  // LDX $40FF: $40FF, then $4100
    };
    // A fresh standard-map rig per case, so the marker bytes below are the only data.
    for (const auto& c : cases) {
        CpuRig rig(MemoryConfiguration::Standard, false);
        // Markers: $4000 = $34, $40FF = $12, $4100 = $AB, $4FFF = $56; loading the code may
        // overwrite some, as at $4FFF in the second case.
        rig.mem(0x4000) = 0x34;
        rig.mem(0x40FF) = 0x12;
        rig.mem(0x4100) = 0xAB;
        rig.mem(0x4FFF) = 0x56;
        rig.load(c.at, c.code);
        rig.cpu.pc = c.at;
        rig.step();
        EXPECT_EQ(rig.cpu.x, c.x) << hex4(c.at);
        // Only the three instruction bytes are compared; the fourth recorded byte is whatever
        // follows.
        EXPECT_EQ(rig.lastEntry().codeBytes & 0xFFFFFF, c.codeBytes) << hex4(c.at);
        EXPECT_EQ(rig.cpu.pc, static_cast<std::uint16_t>(c.at + 3)) << hex4(c.at);
    }
}

// The offset counts from the address after the two-byte instruction, e.g. $4100 + 2 - $80 = $4082.
TEST(CpuOpcodes, RelativeOffsetsAreSignedFromTheNextInstruction) {
    const struct {
        std::uint16_t at;
        std::uint8_t offset;
        std::uint16_t target;
    } cases[] = {
        {0x4100, 0x80, 0x4082}, {0x4100, 0x7F, 0x4181}, {0x4100, 0xFE, 0x4100},
        {0x4100, 0x00, 0x4102}, {0x0030, 0x80, 0xFFB2}, {0xFFF0, 0x7F, 0x0071},
    };
    CpuRig rig;
    for (const auto& c : cases) {
        // Branch and BSR must compute the same target.
        for (std::uint8_t opcode : {std::uint8_t{0x20}, std::uint8_t{0x8D}}) {
            rig.load(c.at, {opcode, c.offset});
            rig.cpu.pc = c.at;
            // SP is reset each time because BSR pushes two bytes.
            rig.cpu.sp = 0x7000;
            rig.step();
            EXPECT_EQ(rig.cpu.pc, c.target) << hex2(opcode) << " at " << hex4(c.at) << " by " << hex2(c.offset);
        }
    }
}

// ---------------------------------------------------------------------------------------
// The stack.

TEST(CpuOpcodes, PushesWriteAtSpAndPullsReadAboveIt) {
    CpuRig rig;
    rig.program({0x36, 0x37, 0x3C, 0x4F, 0x5F, 0xCE, 0x00, 0x00, 0x38, 0x33, 0x32});
    // PSHA PSHB PSHX CLRA CLRB LDX #0 PULX PULB PULA
    rig.cpu.sp = 0x7000;
    rig.cpu.d = 0x1234;
    rig.cpu.x = 0xABCD;
    // Three pushes, A, then B, then X, four bytes in all.
    rig.steps(3);
    EXPECT_EQ(rig.cpu.sp, 0x6FFC);
    // A goes first, at SP itself, then SP counts down.
    EXPECT_EQ(rig.mem(0x7000), 0x12);
    EXPECT_EQ(rig.mem(0x6FFF), 0x34);
    EXPECT_EQ(rig.mem(0x6FFE), 0xCD);  // low byte first, so the word reads high-first upward
    EXPECT_EQ(rig.mem(0x6FFD), 0xAB);
    // CLRA, CLRB and LDX #0 wipe every pushed register, so the values that come back must come
    // from the stack.
    rig.steps(3);
    EXPECT_EQ(rig.cpu.d, 0x0000);
    EXPECT_EQ(rig.cpu.x, 0x0000);
    // Pulls in reverse order restore X, B and A and return SP to $7000.
    rig.steps(3);
    EXPECT_EQ(rig.cpu.x, 0xABCD);
    EXPECT_EQ(rig.cpu.d, 0x1234);
    EXPECT_EQ(rig.cpu.sp, 0x7000);
}

// One rig for all cases; each call target gets an RTS, so a second step returns.
TEST(CpuOpcodes, CallsPushTheReturnAddressAndRtsPullsIt) {
    const struct {
        const char* what;
        std::array<std::uint8_t, 3> code;
        std::uint16_t x;
        std::uint16_t target;
        std::uint16_t returnAddress;
    } cases[] = {
        {"BSR", {0x8D, 0x20}, 0, codeStart + 0x22, codeStart + 2},
        {"JSR direct", {0x9D, 0x90}, 0, 0x0090, codeStart + 2},
        {"JSR indexed", {0xAD, 0x10}, 0x4500, 0x4510, codeStart + 2},
        {"JSR extended", {0xBD, 0x46, 0x00}, 0, 0x4600, codeStart + 3},
    };
    CpuRig rig;
    for (const auto& c : cases) {
        rig.program({c.code[0], c.code[1], c.code[2]});
        rig.mem(c.target) = 0x39;  // RTS
        rig.cpu.sp = 0x7000;
        rig.cpu.x = c.x;
        rig.cpu.cc = 0xC0;
        rig.step();
        EXPECT_EQ(rig.cpu.pc, c.target) << c.what;
        // A call pushes two bytes.
        EXPECT_EQ(rig.cpu.sp, 0x6FFE) << c.what;
        // The return address, high byte first, sits just above the new SP.
        EXPECT_EQ(rig.word(0x6FFF), c.returnAddress) << c.what;
        rig.step();
        EXPECT_EQ(rig.cpu.pc, c.returnAddress) << c.what;
        EXPECT_EQ(rig.cpu.sp, 0x7000) << c.what;
        // Neither call nor return changes the flags.
        EXPECT_EQ(rig.cpu.cc, 0xC0) << c.what;
    }
}

TEST(CpuOpcodes, StackAndIndexTransfersLeaveTheFlags) {
    const struct {
        const char* what;
        std::uint8_t opcode;
        std::uint16_t x, sp, d;
        std::uint16_t wantX, wantSp;
    } cases[] = {
        {"TSX", 0x30, 0x0000, 0x7000, 0, 0x7001, 0x7000},
        {"TXS", 0x35, 0x7000, 0x0000, 0, 0x7000, 0x6FFF},
        {"INS", 0x31, 0x1111, 0xFFFF, 0, 0x1111, 0x0000},
        {"DES", 0x34, 0x1111, 0x0000, 0, 0x1111, 0xFFFF},
        {"ABX adds B unsigned", 0x3A, 0x10FF, 0x7000, 0x0080, 0x117F, 0x7000},
        {"ABX wraps", 0x3A, 0xFFFF, 0x7000, 0x0002, 0x0001, 0x7000},
    };
    CpuRig rig;
    for (const auto& c : cases) {
        // Running with all flags clear and then all set shows these neither set nor clear any
        // flag.
        for (std::uint8_t ccIn : {std::uint8_t{0xC0}, std::uint8_t{0xFF}}) {
            rig.program({c.opcode});
            rig.cpu.x = c.x;
            rig.cpu.sp = c.sp;
            rig.cpu.d = c.d;
            rig.cpu.cc = ccIn;
            rig.step();
            EXPECT_EQ(rig.cpu.x, c.wantX) << c.what;
            EXPECT_EQ(rig.cpu.sp, c.wantSp) << c.what;
            EXPECT_EQ(rig.cpu.cc, ccIn) << c.what;
        }
    }
}

TEST(CpuOpcodes, SwiStacksSevenBytesAndTakesItsVectorWithIrqMasked) {
    CpuRig rig;
    rig.program({0x3F});
    rig.setWord(0xFFFA, 0x5000);
    rig.cpu.sp = 0x7000;
    rig.cpu.d = 0x1234;
    rig.cpu.x = 0xABCD;
    rig.cpu.cc = 0xC3;
    // SWI costs 12 cycles.
    EXPECT_EQ(rig.step(), 12);
    EXPECT_EQ(rig.cpu.pc, 0x5000);
    // Seven bytes pushed: $7000 - 7 = $6FF9.
    EXPECT_EQ(rig.cpu.sp, 0x6FF9);
    EXPECT_EQ(rig.cpu.cc, 0xC3 | ccbit::I);
    // The stacked return address $4001 is the byte after the one-byte SWI.
    const std::uint8_t stacked[] = {0xC3, 0x34, 0x12, 0xAB, 0xCD, 0x40, 0x01};  // CC B A X PC, upward
    for (int i = 0; i < 7; ++i) EXPECT_EQ(rig.mem(static_cast<std::uint16_t>(0x6FFA + i)), stacked[i]) << i;
    EXPECT_EQ(rig.cycles(), 12u);
}

TEST(CpuOpcodes, RtiRestoresEverythingAndForcesBits7And6) {
    CpuRig rig;
    rig.program({0x3B});
    // The stacked CC $05 has both top bits clear, so reading back $C5 proves RTI forces them to
    // one.
    rig.load(0x6FFA, {0x05, 0x34, 0x12, 0xAB, 0xCD, 0x45, 0x67});
    rig.cpu.sp = 0x6FF9;
    rig.step();
    EXPECT_EQ(rig.cpu.cc, 0xC5);
    EXPECT_EQ(rig.cpu.d, 0x1234);
    EXPECT_EQ(rig.cpu.x, 0xABCD);
    EXPECT_EQ(rig.cpu.pc, 0x4567);
    // Seven bytes pulled: $6FF9 + 7 = $7000.
    EXPECT_EQ(rig.cpu.sp, 0x7000);
}

}  // namespace
}  // namespace quillon
