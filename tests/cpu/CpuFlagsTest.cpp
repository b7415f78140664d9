// Condition codes against references written from the flag rules, run through the real
// opcodes: every operand pair and carry for the 8-bit arithmetic, every value for the
// single-operand rules, and a dense fixed-seed sample for the 16-bit ones.

#include "CpuRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>

namespace quillon {
namespace {

using testsupport::codeStart;
using testsupport::CpuRig;
using testsupport::hex2;
using testsupport::hex4;

using Bytes = std::initializer_list<std::uint8_t>;

// Short names for the condition-code masks from ccbit, used by every reference and table below.
constexpr std::uint8_t H = ccbit::H, N = ccbit::N, Z = ccbit::Z, V = ccbit::V, C = ccbit::C;

// What an instruction should leave: the 8-bit result and the whole CC byte, so a reference also
// states which flags it must not touch.
struct Outcome {
    std::uint8_t result;
    std::uint8_t cc;
};

// The flags in `owned` take the values in `set`; every other bit of `ccIn` stays.
std::uint8_t withFlags(std::uint8_t ccIn, std::uint8_t owned, std::uint8_t set) {
    // Bits of set outside owned are dropped, so a caller can pass a set holding more flags than
    // the rule owns.
    return static_cast<std::uint8_t>((ccIn & ~owned) | (set & owned));
}

// N comes from bit 7 and Z from the low byte only, so an unmasked sum such as 0x100 gives Z and
// not N.
std::uint8_t nz(unsigned r) { return static_cast<std::uint8_t>(((r & 0x80) ? N : 0) | ((r & 0xFF) == 0 ? Z : 0)); }

// Two's-complement reading of a byte: 0x7F is 127 and 0x80 is -128.
int asSigned(std::uint8_t value) { return value < 0x80 ? value : value - 256; }

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& test) {
    return test.param.name;
}

// Stop a sweep after a handful of mismatches so one bug does not print 100,000 lines.
constexpr int failureLimit = 8;

// ---------------------------------------------------------------------------------------
// Two-operand 8-bit rules: addition, subtraction, logic.

Outcome addReference(std::uint8_t a, std::uint8_t m, int carry, std::uint8_t ccIn) {
    // Works in int so the carry out of bit 7 survives. For a=0x7F, m=0x00 and carry 1, the sum is
    // 0x80 and the signed sum 128 overflows into V. The low nibbles, 0xF+0+1, exceed 0xF into H,
    // and there is no C; the WorkedExamples table expects exactly this.
    const int sum = a + m + carry;
    const int signedSum = asSigned(a) + asSigned(m) + carry;
    std::uint8_t set = nz(static_cast<unsigned>(sum));
    if ((a & 0x0F) + (m & 0x0F) + carry > 0x0F) set |= H;
    if (signedSum < -128 || signedSum > 127) set |= V;
    if (sum > 0xFF) set |= C;
    return {static_cast<std::uint8_t>(sum), withFlags(ccIn, H | N | Z | V | C, set)};
}

Outcome subtractReference(std::uint8_t a, std::uint8_t m, int borrow, std::uint8_t ccIn) {
    // Subtraction owns no H, so whatever H came in stays. 0x00 - 0x01 with no borrow gives -1,
    // stored as 0xFF with N and C, and with no V since the signed difference -1 is in range.
    const int difference = a - m - borrow;
    const int signedDifference = asSigned(a) - asSigned(m) - borrow;
    std::uint8_t set = nz(static_cast<unsigned>(difference));
    if (signedDifference < -128 || signedDifference > 127) set |= V;
    if (difference < 0) set |= C;
    return {static_cast<std::uint8_t>(difference), withFlags(ccIn, N | Z | V | C, set)};
}

Outcome logicalReference(unsigned r, std::uint8_t ccIn) {
    // The set value carries only N and Z, so V, which the rule owns, comes out clear, while C and
    // H are kept.
    return {static_cast<std::uint8_t>(r), withFlags(ccIn, N | Z | V, nz(r))};
}

// C as 0 or 1, the carry or borrow fed into the references.
int carryOf(std::uint8_t cc) { return (cc & C) ? 1 : 0; }

using BinaryReference = Outcome (*)(std::uint8_t a, std::uint8_t m, std::uint8_t ccIn);

// Where the second operand comes from: the byte after the opcode, or accumulator B with A as the
// register.
enum class Operand { Immediate, AccumulatorB };

struct BinaryCase {
    const char* name;
    std::uint8_t opcode;
    bool destinationB;  // the register operand is B (else A)
    Operand operand;
    bool keepsResult;  // false for compares and BIT
    BinaryReference reference;
};

// Parameter names in failure messages instead of bytes.
void PrintTo(const BinaryCase& c, std::ostream* out) { *out << c.name; }

// Adapters to the BinaryReference signature that choose the carry-in. Plain add and subtract use
// 0, the with-carry forms take C from the incoming CC, subtractAndOne always borrows one, and load
// ignores the register value.
Outcome add(std::uint8_t a, std::uint8_t m, std::uint8_t cc) { return addReference(a, m, 0, cc); }
Outcome addWithCarry(std::uint8_t a, std::uint8_t m, std::uint8_t cc) { return addReference(a, m, carryOf(cc), cc); }
Outcome subtract(std::uint8_t a, std::uint8_t m, std::uint8_t cc) { return subtractReference(a, m, 0, cc); }
Outcome subtractWithCarry(std::uint8_t a, std::uint8_t m, std::uint8_t cc) {
    return subtractReference(a, m, carryOf(cc), cc);
}
Outcome subtractAndOne(std::uint8_t a, std::uint8_t m, std::uint8_t cc) { return subtractReference(a, m, 1, cc); }
Outcome logicalAnd(std::uint8_t a, std::uint8_t m, std::uint8_t cc) { return logicalReference(a & m, cc); }
Outcome logicalOr(std::uint8_t a, std::uint8_t m, std::uint8_t cc) { return logicalReference(a | m, cc); }
Outcome exclusiveOr(std::uint8_t a, std::uint8_t m, std::uint8_t cc) { return logicalReference(a ^ m, cc); }
Outcome load(std::uint8_t, std::uint8_t m, std::uint8_t cc) { return logicalReference(m, cc); }

constexpr Operand Imm = Operand::Immediate, AccB = Operand::AccumulatorB;

// The Opcode rows expect 0x18 and 0x1A to add B to A like ABA, 0x12 to subtract B and the incoming
// C from A, and 0x13 to subtract B and one more.
const BinaryCase binaryCases[] = {
    {"ADDA", 0x8B, false, Imm, true, add},
    {"ADCA", 0x89, false, Imm, true, addWithCarry},
    {"ADDB", 0xCB, true, Imm, true, add},
    {"ADCB", 0xC9, true, Imm, true, addWithCarry},
    {"ABA", 0x1B, false, AccB, true, add},
    {"Opcode18", 0x18, false, AccB, true, add},
    {"Opcode1A", 0x1A, false, AccB, true, add},
    {"SUBA", 0x80, false, Imm, true, subtract},
    {"SBCA", 0x82, false, Imm, true, subtractWithCarry},
    {"CMPA", 0x81, false, Imm, false, subtract},
    {"SUBB", 0xC0, true, Imm, true, subtract},
    {"SBCB", 0xC2, true, Imm, true, subtractWithCarry},
    {"CMPB", 0xC1, true, Imm, false, subtract},
    {"SBA", 0x10, false, AccB, true, subtract},
    {"CBA", 0x11, false, AccB, false, subtract},
    {"Opcode12", 0x12, false, AccB, true, subtractWithCarry},
    {"Opcode13", 0x13, false, AccB, true, subtractAndOne},
    {"ANDA", 0x84, false, Imm, true, logicalAnd},
    {"BITB", 0xC5, true, Imm, false, logicalAnd},
    {"EORA", 0x88, false, Imm, true, exclusiveOr},
    {"ORAB", 0xCA, true, Imm, true, logicalOr},
    {"LDAA", 0x86, false, Imm, true, load},
};

// Varies the flags a rule must leave alone (and H, which addition replaces) with the operands.
std::uint8_t scrambledCc(unsigned a, unsigned m, int carry) {
    // The mask keeps bits 1 to 5 of a*7 + m*13 and the carry is ORed into bit 0, so the other
    // flags vary from pair to pair; for a=1 and m=1 the formula gives 20, which is 0x14 after the
    // mask.
    return static_cast<std::uint8_t>(ccbit::alwaysSet | ((a * 7 + m * 13) & 0x3E) | carry);
}

class BinaryRule : public ::testing::TestWithParam<BinaryCase> {};

// Runs each opcode over all 256 × 256 operand pairs with both carries, 131,072 executions. The
// failure limit is checked only in the two outer loops, so a pair always runs both carries.
TEST_P(BinaryRule, EveryOperandPairAndCarryMatchesTheReference) {
    const BinaryCase& c = GetParam();
    CpuRig rig;
    // The opcode is written once; each iteration rewrites only the operand byte and the registers.
    rig.mem(codeStart) = c.opcode;
    int failures = 0;
    for (unsigned a = 0; a < 256 && failures < failureLimit; ++a) {
        for (unsigned m = 0; m < 256 && failures < failureLimit; ++m) {
            for (int carry = 0; carry < 2; ++carry) {
                const auto ra = static_cast<std::uint8_t>(a);
                const auto rm = static_cast<std::uint8_t>(m);
                const std::uint8_t ccIn = scrambledCc(a, m, carry);
                // The accumulator not under test carries a value of its own.
                const auto other = static_cast<std::uint8_t>(a ^ m ^ 0x5A);
                std::uint16_t d;
                // D holds A in its high byte and B in its low one. For B-source opcodes A gets a
                // and B gets m; otherwise the register under test gets a and the other one gets
                // other.
                if (c.operand == Operand::AccumulatorB) d = static_cast<std::uint16_t>(ra << 8 | rm);
                else if (c.destinationB) d = static_cast<std::uint16_t>(other << 8 | ra);
                else d = static_cast<std::uint16_t>(ra << 8 | other);
                rig.mem(codeStart + 1) = rm;
                // Resetting PC before each step re-executes the same instruction.
                rig.cpu.pc = codeStart;
                rig.cpu.d = d;
                rig.cpu.cc = ccIn;
                rig.step();

                const Outcome want = c.reference(ra, rm, ccIn);
                const std::uint8_t result = c.destinationB ? rig.cpu.b() : rig.cpu.a();
                const std::uint8_t otherNow = c.destinationB ? rig.cpu.a() : rig.cpu.b();
                // With B as the source, B must still hold m afterwards.
                const std::uint8_t otherWant = c.operand == Operand::AccumulatorB ? rm : other;
                // Compares and BIT leave the register as it was, so only their flags come from the
                // reference.
                const std::uint8_t resultWant = c.keepsResult ? want.result : ra;
                if (result != resultWant || rig.cpu.cc != want.cc || otherNow != otherWant) {
                    ADD_FAILURE() << c.name << " a=" << hex2(a) << " m=" << hex2(m) << " cc=" << hex2(ccIn)
                                  << ": result " << hex2(result) << " want " << hex2(resultWant) << ", cc "
                                  << hex2(rig.cpu.cc) << " want " << hex2(want.cc) << ", other " << hex2(otherNow)
                                  << " want " << hex2(otherWant);
                    ++failures;
                }
            }
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cpu, BinaryRule, ::testing::ValuesIn(binaryCases), caseName<BinaryCase>);
// clang-format on

// ---------------------------------------------------------------------------------------
// 16-bit rules over edge values crossed with each other, then a fixed-seed sample.

struct Outcome16 {
    std::uint16_t result;
    std::uint8_t cc;
};

// 16-bit counterpart of nz; masking with 0xFFFF gives Z for a wrapped sum such as 0x10000.
std::uint8_t nz16(unsigned r) {
    return static_cast<std::uint8_t>(((r & 0x8000) ? N : 0) | ((r & 0xFFFF) == 0 ? Z : 0));
}

int asSigned16(std::uint16_t value) { return value < 0x8000 ? value : value - 65536; }

// long holds sums up to 0x1FFFE and differences down to -0xFFFF. H is not owned, so it passes
// through unchanged.
Outcome16 add16Reference(std::uint16_t a, std::uint16_t m, std::uint8_t ccIn) {
    const long sum = static_cast<long>(a) + m;
    const long signedSum = asSigned16(a) + asSigned16(m);
    std::uint8_t set = nz16(static_cast<unsigned>(sum));
    if (signedSum < -32768 || signedSum > 32767) set |= V;
    if (sum > 0xFFFF) set |= C;
    return {static_cast<std::uint16_t>(sum), withFlags(ccIn, N | Z | V | C, set)};
}

Outcome16 subtract16Reference(std::uint16_t a, std::uint16_t m, std::uint8_t ccIn) {
    // 0x0000 - 0x0001 gives -1: the result is 0xFFFF with N and C, and there is no V because -1 is
    // in range.
    const long difference = static_cast<long>(a) - m;
    const long signedDifference = asSigned16(a) - asSigned16(m);
    std::uint8_t set = nz16(static_cast<unsigned>(difference));
    if (signedDifference < -32768 || signedDifference > 32767) set |= V;
    if (difference < 0) set |= C;
    return {static_cast<std::uint16_t>(difference), withFlags(ccIn, N | Z | V | C, set)};
}

Outcome16 move16Reference(std::uint16_t, std::uint16_t m, std::uint8_t ccIn) {
    // Loads set N and Z from the loaded word, clear V and keep C; the old register value is not
    // used.
    return {m, withFlags(ccIn, N | Z | V, nz16(m))};
}

enum class Register16 { D, X, SP };

struct WordCase {
    const char* name;
    std::uint8_t opcode;
    Register16 reg;
    bool keepsResult;
    Outcome16 (*reference)(std::uint16_t a, std::uint16_t m, std::uint8_t ccIn);
};

void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }

// CPX runs the subtraction for its flags only, so X must keep its value.
const WordCase wordCases[] = {
    {"ADDD", 0xC3, Register16::D, true, add16Reference},      {"SUBD", 0x83, Register16::D, true, subtract16Reference},
    {"CPX", 0x8C, Register16::X, false, subtract16Reference}, {"LDD", 0xCC, Register16::D, true, move16Reference},
    {"LDX", 0xCE, Register16::X, true, move16Reference},      {"LDS", 0x8E, Register16::SP, true, move16Reference},
};

// Returns a reference so the test can both seed the register under test and read it back.
std::uint16_t& registerOf(Cpu6803& cpu, Register16 reg) {
    switch (reg) {
        case Register16::D: return cpu.d;
        case Register16::X: return cpu.x;
        default: return cpu.sp;
    }
}

class WordRule : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordRule, EdgeValuesAndASampleMatchTheReference) {
    const WordCase& c = GetParam();
    CpuRig rig;
    rig.mem(codeStart) = c.opcode;
    int failures = 0;
    // Checks one case: write the operand word, fill D, X and SP with 0x2468, then seed the
    // register under test. This order matters, since seeding first would be overwritten.
    auto check = [&](std::uint16_t a, std::uint16_t m, std::uint8_t ccIn) {
        rig.setWord(codeStart + 1, m);
        rig.cpu.pc = codeStart;
        rig.cpu.d = rig.cpu.x = rig.cpu.sp = 0x2468;
        registerOf(rig.cpu, c.reg) = a;
        rig.cpu.cc = ccIn;
        rig.step();
        const Outcome16 want = c.reference(a, m, ccIn);
        const std::uint16_t resultWant = c.keepsResult ? want.result : a;
        const std::uint16_t result = registerOf(rig.cpu, c.reg);
        if (result != resultWant || rig.cpu.cc != want.cc) {
            ADD_FAILURE() << c.name << " a=" << hex4(a) << " m=" << hex4(m) << " cc=" << hex2(ccIn) << ": result "
                          << hex4(result) << " want " << hex4(resultWant) << ", cc " << hex2(rig.cpu.cc) << " want "
                          << hex2(want.cc);
            ++failures;
        }
    };

    // Thirteen values around zero, byte, sign and carry boundaries, crossed with each other and
    // with two CC values, give 338 checks, which failureLimit does not cut short.
    const std::uint16_t edges[] = {0x0000, 0x0001, 0x007F, 0x0080, 0x00FF, 0x0100, 0x7FFE,
                                   0x7FFF, 0x8000, 0x8001, 0xFF00, 0xFFFE, 0xFFFF};
    for (std::uint16_t a : edges)
        for (std::uint16_t m : edges)
            for (std::uint8_t ccIn : {std::uint8_t{0xC0}, std::uint8_t{0xFF}}) check(a, m, ccIn);

    // A fixed seed makes the sample the same on every run, so a failure can be repeated; each
    // 32-bit draw is cut to its low 16 bits.
    std::mt19937 random(0x6803);
    for (int i = 0; i < 100000 && failures < failureLimit; ++i) {
        const auto a = static_cast<std::uint16_t>(random());
        const auto m = static_cast<std::uint16_t>(random());
        // Random low six CC bits, with the always-set bits forced on.
        check(a, m, static_cast<std::uint8_t>(ccbit::alwaysSet | (random() & 0x3F)));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cpu, WordRule, ::testing::ValuesIn(wordCases), caseName<WordCase>);
// clang-format on

// ---------------------------------------------------------------------------------------
// Single-operand rules on A, B, an indexed and an extended byte: every value, with C
// and the flags the rule must keep both ways.

using UnaryReference = Outcome (*)(std::uint8_t m, std::uint8_t ccIn);

// After a shift, V is N exclusive-or C. ASL of 0x40 gives 0x80 with N and no carry out, so V is
// set; ASL of 0xC0 gives 0x80 with N and C, so V is clear.
Outcome shiftOutcome(unsigned r, bool carryOut, std::uint8_t ccIn) {
    std::uint8_t set = nz(r);
    if (carryOut) set |= C;
    if (((set & N) != 0) != carryOut) set |= V;
    return {static_cast<std::uint8_t>(r), withFlags(ccIn, N | Z | V | C, set)};
}

Outcome negateReference(std::uint8_t m, std::uint8_t ccIn) {
    // Negation is 256 - m, masked. Only m=0x80 gives 0x80 and sets V, and only m=0 gives 0, so
    // every other value sets C; m=0x01 gives 0xFF with N and C.
    const unsigned r = (256u - m) & 0xFF;
    std::uint8_t set = nz(r);
    if (r == 0x80) set |= V;
    if (r != 0) set |= C;
    return {static_cast<std::uint8_t>(r), withFlags(ccIn, N | Z | V | C, set)};
}

// $41/$51/$61/$71: value kept; Z if zero, else C and, below $80, N.
Outcome testKeepingReference(std::uint8_t m, std::uint8_t ccIn) {
    // Against WorkedExamples: 0x80 gives C alone, 0x01 gives N and C, and 0x00 gives Z alone.
    const std::uint8_t set = m == 0 ? Z : static_cast<std::uint8_t>(C | (m < 0x80 ? N : 0));
    return {m, withFlags(ccIn, N | Z | V | C, set)};
}

// $42/$52: 0 - register - C by the subtraction rule.
Outcome negateWithBorrowRegisterReference(std::uint8_t m, std::uint8_t ccIn) {
    return subtractReference(0, m, carryOf(ccIn), ccIn);
}

// $62/$72: 0 - m - C; C always set; V from bit 7 of m against bit 7 of m - 1 + C.
Outcome negateWithBorrowMemoryReference(std::uint8_t m, std::uint8_t ccIn) {
    // For m=0 without carry, r=0 sets Z and the probe is 0xFF, whose bit 7 differs from m's, so V
    // is set too. The flags are Z, V and C, unlike the register form, which gives Z alone.
    const int c = carryOf(ccIn);
    const unsigned r = static_cast<unsigned>(0 - m - c) & 0xFF;
    const unsigned probe = static_cast<unsigned>(m - 1 + c) & 0xFF;
    std::uint8_t set = static_cast<std::uint8_t>(nz(r) | C);
    if ((m ^ probe) & 0x80) set |= V;
    return {static_cast<std::uint8_t>(r), withFlags(ccIn, N | Z | V | C, set)};
}

Outcome complementReference(std::uint8_t m, std::uint8_t ccIn) {
    // C always comes out set and V clear.
    const unsigned r = ~m & 0xFFu;
    return {static_cast<std::uint8_t>(r), withFlags(ccIn, N | Z | V | C, static_cast<std::uint8_t>(nz(r) | C))};
}

// Bit 7 of the result is always 0, so N is clear and V equals C. LSRB on 0x02 gives 0x01 with V,
// N, Z and C all clear, as WorkedExamples expects.
Outcome lsrReference(std::uint8_t m, std::uint8_t ccIn) { return shiftOutcome(m >> 1, m & 1, ccIn); }

// $65/$75: the flags of LSR, the byte written back as it was.
Outcome lsrFlagsOnlyReference(std::uint8_t m, std::uint8_t ccIn) { return {m, lsrReference(m, ccIn).cc}; }

Outcome rorReference(std::uint8_t m, std::uint8_t ccIn) {
    // The incoming C becomes bit 7 and bit 0 goes out to C.
    return shiftOutcome((m >> 1) | (carryOf(ccIn) << 7), m & 1, ccIn);
}

// Bit 7 is copied back into itself, so the sign is kept: 0x81 gives 0xC0 with C.
Outcome asrReference(std::uint8_t m, std::uint8_t ccIn) { return shiftOutcome((m >> 1) | (m & 0x80), m & 1, ccIn); }

Outcome aslReference(std::uint8_t m, std::uint8_t ccIn) { return shiftOutcome((m << 1) & 0xFF, m & 0x80, ccIn); }

Outcome rolReference(std::uint8_t m, std::uint8_t ccIn) {
    // The incoming C enters bit 0 and bit 7 goes out to C.
    return shiftOutcome(((m << 1) | carryOf(ccIn)) & 0xFF, m & 0x80, ccIn);
}

Outcome decrementReference(std::uint8_t m, std::uint8_t ccIn) {
    // Adding 255 and masking is m - 1 with wraparound, so 0x00 becomes 0xFF. V is set only for
    // 0x80, and C is kept.
    const unsigned r = (m + 255u) & 0xFF;
    const auto set = static_cast<std::uint8_t>(nz(r) | (m == 0x80 ? V : 0));
    return {static_cast<std::uint8_t>(r), withFlags(ccIn, N | Z | V, set)};
}

Outcome incrementReference(std::uint8_t m, std::uint8_t ccIn) {
    // V is set only when 0x7F becomes 0x80; 0xFF wraps to 0 with Z, and C is kept.
    const unsigned r = (m + 1u) & 0xFF;
    const auto set = static_cast<std::uint8_t>(nz(r) | (m == 0x7F ? V : 0));
    return {static_cast<std::uint8_t>(r), withFlags(ccIn, N | Z | V, set)};
}

// Same flags as a load of m, except that C is cleared too.
Outcome testReference(std::uint8_t m, std::uint8_t ccIn) { return {m, withFlags(ccIn, N | Z | V | C, nz(m))}; }

// Result 0 with Z set and N, V and C cleared.
Outcome clearReference(std::uint8_t, std::uint8_t ccIn) { return {0, withFlags(ccIn, N | Z | V | C, Z)}; }

// One low-nibble column run over rows 4 to 7. onRegister serves rows 4 and 5, the A and B forms,
// and onMemory serves rows 6 and 7, the indexed and extended bytes.
struct UnaryColumn {
    const char* name;
    std::uint8_t column;  // low nibble of $4x, $5x, $6x, $7x
    UnaryReference onRegister;
    UnaryReference onMemory;
};

void PrintTo(const UnaryColumn& c, std::ostream* out) { *out << c.name; }

// Where a column's register and memory forms differ, the table gives two references, as for
// Opcode42 and Opcode45; every other column uses one rule for all four rows.
const UnaryColumn unaryColumns[] = {
    {"NEG", 0x0, negateReference, negateReference},
    {"Opcode41", 0x1, testKeepingReference, testKeepingReference},
    {"Opcode42", 0x2, negateWithBorrowRegisterReference, negateWithBorrowMemoryReference},
    {"COM", 0x3, complementReference, complementReference},
    {"LSR", 0x4, lsrReference, lsrReference},
    {"Opcode45", 0x5, lsrReference, lsrFlagsOnlyReference},
    {"ROR", 0x6, rorReference, rorReference},
    {"ASR", 0x7, asrReference, asrReference},
    {"ASL", 0x8, aslReference, aslReference},
    {"ROL", 0x9, rolReference, rolReference},
    {"DEC", 0xA, decrementReference, decrementReference},
    {"Opcode4B", 0xB, decrementReference, decrementReference},
    {"INC", 0xC, incrementReference, incrementReference},
    {"TST", 0xD, testReference, testReference},
    {"CLR", 0xF, clearReference, clearReference},
};

class UnaryRule : public ::testing::TestWithParam<UnaryColumn> {};

TEST_P(UnaryRule, EveryValueOnEveryTargetMatchesTheReference) {
    const UnaryColumn& c = GetParam();
    CpuRig rig;
    // The indexed operand is at 0x5000 + 0x10 = 0x5010, the extended one at 0x5123.
    constexpr std::uint16_t indexBase = 0x5000;
    constexpr std::uint8_t indexOffset = 0x10;
    constexpr std::uint16_t extendedAddress = 0x5123;
    const std::uint8_t ccIns[] = {0xC0, 0xC1, 0xEE, 0xFF, 0xD4, 0xEB};
    int failures = 0;
    for (int row = 4; row <= 7 && failures < failureLimit; ++row) {
        const auto opcode = static_cast<std::uint8_t>(row << 4 | c.column);
        // Three bytes are always written. Row 7 then overwrites the two after the opcode with the
        // extended address, and the one-byte register forms do not use them.
        rig.load(codeStart, {opcode, indexOffset, 0x00});
        if (row == 7) rig.setWord(codeStart + 1, extendedAddress);
        // The register rows still use 0x5123 as a memory byte that must stay untouched.
        const std::uint16_t target = row == 6 ? indexBase + indexOffset : extendedAddress;
        // Instruction length is 1 byte for the register rows, 2 for indexed and 3 for extended,
        // checked through the final PC.
        const int length = row < 6 ? 1 : row == 6 ? 2 : 3;
        for (unsigned m = 0; m < 256 && failures < failureLimit; ++m) {
            for (std::uint8_t ccIn : ccIns) {
                const auto value = static_cast<std::uint8_t>(m);
                const auto other = static_cast<std::uint8_t>(m ^ 0xA5);
                rig.cpu.pc = codeStart;
                rig.cpu.x = indexBase;
                rig.cpu.cc = ccIn;
                // Row 4 puts value in A and other in B; rows 5 to 7 put other in A and value in B,
                // so for the memory rows D must come back as other:value.
                rig.cpu.d = row == 4 ? static_cast<std::uint16_t>(value << 8 | other)
                                     : static_cast<std::uint16_t>(other << 8 | value);
                // The register rows fill the memory byte with other, so a stray write shows up.
                rig.mem(target) = row < 6 ? other : value;
                rig.step();

                const Outcome want = (row < 6 ? c.onRegister : c.onMemory)(value, ccIn);
                std::uint8_t got;
                bool othersKept;
                if (row == 4) {
                    got = rig.cpu.a();
                    othersKept = rig.cpu.b() == other && rig.mem(target) == other;
                } else if (row == 5) {
                    got = rig.cpu.b();
                    othersKept = rig.cpu.a() == other && rig.mem(target) == other;
                } else {
                    got = rig.mem(target);
                    othersKept = rig.cpu.d == (other << 8 | value);
                }
                // Every row must also keep X and advance PC by exactly the instruction length.
                othersKept = othersKept && rig.cpu.x == indexBase && rig.cpu.pc == codeStart + length;
                if (got != want.result || rig.cpu.cc != want.cc || !othersKept) {
                    ADD_FAILURE() << "opcode " << hex2(opcode) << " m=" << hex2(m) << " cc=" << hex2(ccIn) << ": value "
                                  << hex2(got) << " want " << hex2(want.result) << ", cc " << hex2(rig.cpu.cc)
                                  << " want " << hex2(want.cc) << (othersKept ? "" : ", and something else changed");
                    ++failures;
                }
            }
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cpu, UnaryRule, ::testing::ValuesIn(unaryColumns), caseName<UnaryColumn>);
// clang-format on

// ---------------------------------------------------------------------------------------
// DAA, MUL, the 16-bit shifts, INX/DEX, the CC transfers and the flag instructions.

Outcome decimalAdjustReference(std::uint8_t a, std::uint8_t ccIn) {
    // For 0x9A with no flags set, the low nibble 0xA is over 9, giving 0x06, and the high nibble
    // 0x90 is over 0x80 with the low one over 9, giving 0x60. 0x9A + 0x66 = 0x100, so the result
    // is 0x00 with Z and C.
    const unsigned low = a & 0x0F;
    const unsigned high = a & 0xF0;
    unsigned correction = 0;
    if (low > 9 || (ccIn & H)) correction = 0x06;
    if ((high > 0x80 && low > 9) || high > 0x90 || (ccIn & C)) correction |= 0x60;
    const unsigned sum = a + correction;
    std::uint8_t set = nz(sum);
    // The adjustment only ever sets C, never clears it; V, which the rule owns, always comes out
    // clear.
    if ((ccIn & C) || sum > 0xFF) set |= C;
    return {static_cast<std::uint8_t>(sum), withFlags(ccIn, N | Z | V | C, set)};
}

TEST(CpuFlags, DaaMatchesTheRuleForEveryValueAndHalfCarryAndCarry) {
    CpuRig rig;
    rig.mem(codeStart) = 0x19;
    int failures = 0;
    for (unsigned a = 0; a < 256 && failures < failureLimit; ++a) {
        for (std::uint8_t ccIn : Bytes{0xC0, 0xC1, 0xE0, 0xE1, 0xCE, 0xFF}) {
            rig.cpu.pc = codeStart;
            // B holds 0x3C and must come out unchanged.
            rig.cpu.d = static_cast<std::uint16_t>(a << 8 | 0x3C);
            rig.cpu.cc = ccIn;
            rig.step();
            const Outcome want = decimalAdjustReference(static_cast<std::uint8_t>(a), ccIn);
            if (rig.cpu.a() != want.result || rig.cpu.cc != want.cc || rig.cpu.b() != 0x3C) {
                ADD_FAILURE() << "DAA a=" << hex2(a) << " cc=" << hex2(ccIn) << ": " << hex2(rig.cpu.a()) << "/"
                              << hex2(rig.cpu.cc) << " want " << hex2(want.result) << "/" << hex2(want.cc);
                ++failures;
            }
        }
    }
}

// What DAA is for: ADDA or ADCA of two BCD bytes followed by DAA gives their BCD sum.
TEST(CpuFlags, AddThenDaaIsADecimalAdditionForEveryBcdPair) {
    CpuRig rig;
    // Packs 0 to 99 as two decimal digits, so 45 becomes 0x45.
    auto bcd = [](unsigned n) { return static_cast<std::uint8_t>((n / 10) << 4 | n % 10); };
    int failures = 0;
    for (unsigned x = 0; x < 100 && failures < failureLimit; ++x) {
        for (unsigned y = 0; y < 100 && failures < failureLimit; ++y) {
            for (unsigned carry = 0; carry < 2; ++carry) {
                rig.program({0x89, bcd(y), 0x19});  // ADCA #y; DAA
                rig.cpu.d = static_cast<std::uint16_t>(bcd(x) << 8);
                // The incoming carry feeds ADCA, so the two steps add x, y and the carry.
                rig.cpu.cc = static_cast<std::uint8_t>(0xC0 | carry);
                rig.steps(2);
                const unsigned sum = x + y + carry;
                // A must hold the last two decimal digits, and C must be set exactly when the sum
                // passes 99: 99 + 1 gives 0x00 with C.
                if (rig.cpu.a() != bcd(sum % 100) || ((rig.cpu.cc & C) != 0) != (sum > 99)) {
                    ADD_FAILURE() << x << " + " << y << " + " << carry << " gave " << hex2(rig.cpu.a())
                                  << " C=" << (rig.cpu.cc & C);
                    ++failures;
                }
            }
        }
    }
}

TEST(CpuFlags, MulGivesTheProductAndBit7AsCarryForEveryPair) {
    CpuRig rig;
    rig.mem(codeStart) = 0x3D;
    int failures = 0;
    for (unsigned a = 0; a < 256 && failures < failureLimit; ++a) {
        for (unsigned b = 0; b < 256 && failures < failureLimit; ++b) {
            // The carry-in comes from the parity of a ^ b, which varies C, the only flag MUL owns.
            const std::uint8_t ccIn = scrambledCc(a, b, (a ^ b) & 1);
            rig.cpu.pc = codeStart;
            rig.cpu.d = static_cast<std::uint16_t>(a << 8 | b);
            rig.cpu.cc = ccIn;
            rig.step();
            // The product always fits D, at most 0xFE01. 0x0F × 0x0F = 0xE1 puts 0x00 in A and
            // 0xE1 in B, and its bit 7 sets C.
            const unsigned product = a * b;
            const std::uint8_t wantCc = withFlags(ccIn, C, (product & 0x80) ? C : 0);
            if (rig.cpu.d != product || rig.cpu.cc != wantCc) {
                ADD_FAILURE() << "MUL " << hex2(a) << " x " << hex2(b) << ": " << hex4(rig.cpu.d) << "/"
                              << hex2(rig.cpu.cc) << " want " << hex4(product) << "/" << hex2(wantCc);
                ++failures;
            }
        }
    }
}

TEST(CpuFlags, LsrdAndAsldMatchTheShiftRuleForEveryValue) {
    CpuRig rig;
    int failures = 0;
    // 0x04 is expected to shift D right and 0x05 to shift it left, each over all 65,536 values
    // with two CC bytes.
    for (std::uint8_t opcode : Bytes{0x04, 0x05}) {
        rig.mem(codeStart) = opcode;
        for (unsigned value = 0; value < 65536 && failures < failureLimit; ++value) {
            for (std::uint8_t ccIn : Bytes{0xC0, 0xFF}) {
                rig.cpu.pc = codeStart;
                rig.cpu.d = static_cast<std::uint16_t>(value);
                rig.cpu.cc = ccIn;
                rig.step();
                const bool left = opcode == 0x05;
                const unsigned r = left ? (value << 1) & 0xFFFF : value >> 1;
                // Right shifts carry out bit 0, left shifts bit 15.
                const bool carryOut = left ? (value & 0x8000) != 0 : (value & 1) != 0;
                std::uint8_t set = nz16(r);
                if (carryOut) set |= C;
                // Same V = N exclusive-or C rule as the 8-bit shifts.
                if (((set & N) != 0) != carryOut) set |= V;
                const std::uint8_t wantCc = withFlags(ccIn, N | Z | V | C, set);
                if (rig.cpu.d != r || rig.cpu.cc != wantCc) {
                    ADD_FAILURE() << hex2(opcode) << " on " << hex4(value) << ": " << hex4(rig.cpu.d) << "/"
                                  << hex2(rig.cpu.cc) << " want " << hex4(r) << "/" << hex2(wantCc);
                    ++failures;
                }
            }
        }
    }
}

TEST(CpuFlags, InxAndDexTouchOnlyZForEveryValue) {
    CpuRig rig;
    int failures = 0;
    for (std::uint8_t opcode : Bytes{0x08, 0x09}) {
        rig.mem(codeStart) = opcode;
        for (unsigned value = 0; value < 65536 && failures < failureLimit; ++value) {
            const std::uint8_t ccIn = (value & 1) ? 0xFB : 0xC4;  // Z set with the rest clear, and the reverse
            rig.cpu.pc = codeStart;
            rig.cpu.x = static_cast<std::uint16_t>(value);
            rig.cpu.cc = ccIn;
            rig.step();
            // X wraps: 0xFFFF + 1 and 0x0001 - 1 both give 0, the only results that set Z.
            const auto want = static_cast<std::uint16_t>(opcode == 0x08 ? value + 1 : value - 1);
            const std::uint8_t wantCc = withFlags(ccIn, Z, want == 0 ? Z : 0);
            if (rig.cpu.x != want || rig.cpu.cc != wantCc) {
                ADD_FAILURE() << hex2(opcode) << " on " << hex4(value) << ": " << hex4(rig.cpu.x) << "/"
                              << hex2(rig.cpu.cc) << " want " << hex4(want) << "/" << hex2(wantCc);
                ++failures;
            }
        }
    }
}

TEST(CpuFlags, TapAndTpaForceBits7And6ForEveryValue) {
    CpuRig rig;
    for (unsigned value = 0; value < 256; ++value) {
        const auto v = static_cast<std::uint8_t>(value);
        rig.program({0x06});  // TAP
        rig.cpu.d = static_cast<std::uint16_t>(v << 8 | 0x11);
        rig.cpu.cc = 0xD0;
        // TAP copies A into CC with the always-set bits forced, whatever CC held before. TPA
        // copies CC into A the same way, while CC itself keeps the raw value seeded, even with
        // those bits clear.
        rig.step();
        ASSERT_EQ(rig.cpu.cc, v | ccbit::alwaysSet) << "TAP " << hex2(v);

        rig.program({0x07});  // TPA
        rig.cpu.cc = v;
        rig.step();
        ASSERT_EQ(rig.cpu.a(), v | ccbit::alwaysSet) << "TPA " << hex2(v);
        ASSERT_EQ(rig.cpu.cc, v) << "TPA " << hex2(v);
        ASSERT_EQ(rig.cpu.b(), 0x11);
    }
}

TEST(CpuFlags, FlagInstructionsChangeTheirFlagOnly) {
    const struct {
        const char* name;
        std::uint8_t opcode;
        std::uint8_t bit;
        bool set;
    } cases[] = {
        {"CLV", 0x0A, V, false}, {"SEV", 0x0B, V, true},         {"CLC", 0x0C, C, false},
        {"SEC", 0x0D, C, true},  {"CLI", 0x0E, ccbit::I, false}, {"SEI", 0x0F, ccbit::I, true},
    };
    CpuRig rig;
    for (const auto& c : cases) {
        for (unsigned ccIn = 0; ccIn < 256; ++ccIn) {
            // Each of the six instructions runs from all 256 CC values and may change only its own
            // bit.
            rig.program({c.opcode});
            rig.cpu.cc = static_cast<std::uint8_t>(ccIn);
            rig.step();
            ASSERT_EQ(rig.cpu.cc, withFlags(static_cast<std::uint8_t>(ccIn), c.bit, c.set ? c.bit : 0))
                << c.name << " from " << hex2(ccIn);
        }
    }
}

// The worked examples that pin down the rules' corners.
TEST(CpuFlags, WorkedExamples) {
    const struct {
        const char* what;
        std::array<std::uint8_t, 2> code;
        std::uint8_t a, b, ccIn;
        std::uint8_t wantA, wantB, wantCc;
    } cases[] = {
        {"ADCA #$00 on $7F with C", {0x89, 0x00}, 0x7F, 0, 0xC1, 0x80, 0, 0xC0 | H | N | V},
        {"SUBA #$01 on $00, H clear", {0x80, 0x01}, 0x00, 0, 0xC0, 0xFF, 0, 0xC0 | N | C},
        {"SUBA #$01 on $00, H set stays", {0x80, 0x01}, 0x00, 0, 0xC0 | H, 0xFF, 0, 0xC0 | H | N | C},
        {"DAA after $99 + $01", {0x19}, 0x9A, 0, 0xC0, 0x00, 0, 0xC0 | Z | C},
        {"DAA keeps a C that was set", {0x19}, 0x12, 0, 0xC1, 0x72, 0, 0xC0 | C},
        {"MUL $80 x $02", {0x3D}, 0x80, 0x02, 0xC1, 0x01, 0x00, 0xC0},
        {"MUL $0F x $0F", {0x3D}, 0x0F, 0x0F, 0xC0, 0x00, 0xE1, 0xC0 | C},
        {"LSRB on $02 with V set", {0x54}, 0, 0x02, 0xC0 | V, 0, 0x01, 0xC0},
        {"$41 on $80", {0x41}, 0x80, 0, 0xC0 | N | Z | V, 0x80, 0, 0xC0 | C},
        {"$41 on $01", {0x41}, 0x01, 0, 0xC0 | Z | V, 0x01, 0, 0xC0 | N | C},
        {"$41 on $00", {0x41}, 0x00, 0, 0xC0 | N | V | C, 0x00, 0, 0xC0 | Z},
        {"$42 on $00 without C", {0x42}, 0x00, 0, 0xC0, 0x00, 0, 0xC0 | Z},
    };
    CpuRig rig;
    for (const auto& c : cases) {
        // The one-byte examples still load two code bytes; the second lies after the instruction
        // and only one step runs.
        rig.program({c.code[0], c.code[1]});
        rig.cpu.d = static_cast<std::uint16_t>(c.a << 8 | c.b);
        rig.cpu.cc = c.ccIn;
        rig.step();
        EXPECT_EQ(rig.cpu.a(), c.wantA) << c.what;
        EXPECT_EQ(rig.cpu.b(), c.wantB) << c.what;
        EXPECT_EQ(rig.cpu.cc, c.wantCc) << c.what << ": " << hex2(rig.cpu.cc);
    }
}

}  // namespace
}  // namespace quillon
