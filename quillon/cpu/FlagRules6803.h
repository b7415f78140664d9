#pragma once
// The MC6803 condition-code rules, one function per rule. Each returns the result and
// updates only the flags its rule names in `cc`. Flags are built as bit masks and merged
// into CC in one step: these run for nearly every executed opcode.

#include "cpu/ConditionCodes6803.h"

#include <array>
#include <cstdint>

namespace quillon::flagrule {

#define QUILLON_FLAG_RULE [[gnu::always_inline]] inline

using std::uint16_t;
using std::uint8_t;

// Replaces the flags in `mask` with `bits`.
QUILLON_FLAG_RULE void update(uint8_t& cc, unsigned mask, unsigned bits) {
    cc = static_cast<uint8_t>((cc & ~mask) | bits);
}

constexpr unsigned NZ = ccbit::N | ccbit::Z;
constexpr unsigned NZV = NZ | ccbit::V;
constexpr unsigned NZVC = NZV | ccbit::C;

// N and Z of every byte, looked up: nearly every instruction sets them.
inline constexpr std::array<std::uint8_t, 256> nz8Table = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned r = 0; r < 256; ++r)
        table[r] = static_cast<std::uint8_t>(((r & 0x80) >> 4) | (r == 0 ? ccbit::Z : 0u));
    return table;
}();

QUILLON_FLAG_RULE unsigned nz8(unsigned r) { return nz8Table[r & 0xFF]; }
QUILLON_FLAG_RULE unsigned nz16(unsigned r) { return ((r & 0x8000) >> 12) | ((r & 0xFFFF) == 0 ? ccbit::Z : 0u); }
QUILLON_FLAG_RULE unsigned bitIf(bool on, unsigned bit) { return on ? bit : 0u; }

QUILLON_FLAG_RULE void setZero16(uint8_t& cc, uint16_t r) { update(cc, ccbit::Z, bitIf(r == 0, ccbit::Z)); }

// Addition with carry in: H, N, Z, V, C.
QUILLON_FLAG_RULE uint8_t add8(uint8_t& cc, uint8_t a, uint8_t m, int carry) {
    const unsigned r = static_cast<unsigned>(a) + m + static_cast<unsigned>(carry != 0);
    const unsigned half = ((a ^ m ^ r) & 0x10) << 1;
    const unsigned overflow = (((a ^ r) & (m ^ r) & 0x80) >> 6);
    update(cc, ccbit::H | NZVC, half | nz8(r) | overflow | ((r >> 8) & 1));
    return static_cast<uint8_t>(r);
}

// Subtraction with borrow in: N, Z, V, C; H untouched.
QUILLON_FLAG_RULE uint8_t subtract8(uint8_t& cc, uint8_t a, uint8_t m, int borrow) {
    const unsigned take = static_cast<unsigned>(m) + static_cast<unsigned>(borrow != 0);
    const unsigned r = (static_cast<unsigned>(a) - take) & 0xFF;
    const unsigned overflow = (((a ^ m) & (a ^ r) & 0x80) >> 6);
    update(cc, NZVC, nz8(r) | overflow | bitIf(a < take, ccbit::C));
    return static_cast<uint8_t>(r);
}

QUILLON_FLAG_RULE uint16_t add16(uint8_t& cc, uint16_t a, uint16_t m) {
    const unsigned r = static_cast<unsigned>(a) + m;
    const unsigned overflow = (((a ^ r) & (m ^ r) & 0x8000) >> 14);
    update(cc, NZVC, nz16(r) | overflow | ((r >> 16) & 1));
    return static_cast<uint16_t>(r);
}

QUILLON_FLAG_RULE uint16_t subtract16(uint8_t& cc, uint16_t a, uint16_t m) {
    const unsigned r = (static_cast<unsigned>(a) - m) & 0xFFFF;
    const unsigned overflow = (((a ^ m) & (a ^ r) & 0x8000) >> 14);
    update(cc, NZVC, nz16(r) | overflow | bitIf(a < m, ccbit::C));
    return static_cast<uint16_t>(r);
}

// Loads, stores and logic: N, Z, V cleared.
QUILLON_FLAG_RULE void setLogical8(uint8_t& cc, uint8_t r) { update(cc, NZV, nz8(r)); }
QUILLON_FLAG_RULE void setMove16(uint8_t& cc, uint16_t r) { update(cc, NZV, nz16(r)); }

// Shifts and rotates: C is the bit shifted out, V = N xor C afterwards.
QUILLON_FLAG_RULE uint8_t finishShift8(uint8_t& cc, unsigned r, unsigned carry) {
    const unsigned n = (r >> 7) & 1;
    update(cc, NZVC, nz8(r) | ((n ^ carry) << 1) | carry);
    return static_cast<uint8_t>(r);
}

QUILLON_FLAG_RULE uint8_t logicalShiftRight(uint8_t& cc, uint8_t m) { return finishShift8(cc, m >> 1, m & 1u); }

QUILLON_FLAG_RULE uint8_t arithmeticShiftRight(uint8_t& cc, uint8_t m) {
    return finishShift8(cc, (m >> 1) | (m & 0x80u), m & 1u);
}

QUILLON_FLAG_RULE uint8_t shiftLeft(uint8_t& cc, uint8_t m) { return finishShift8(cc, (m << 1) & 0xFFu, m >> 7); }

QUILLON_FLAG_RULE uint8_t rotateRight(uint8_t& cc, uint8_t m) {
    return finishShift8(cc, (m >> 1) | ((cc & ccbit::C) << 7), m & 1u);
}

QUILLON_FLAG_RULE uint8_t rotateLeft(uint8_t& cc, uint8_t m) {
    return finishShift8(cc, ((m << 1) & 0xFFu) | (cc & ccbit::C), m >> 7);
}

QUILLON_FLAG_RULE uint16_t shiftRight16(uint8_t& cc, uint16_t m) {
    const unsigned r = m >> 1;
    const unsigned carry = m & 1u;
    update(cc, NZVC, nz16(r) | (carry << 1) | carry);  // N is 0, so V = C
    return static_cast<uint16_t>(r);
}

QUILLON_FLAG_RULE uint16_t shiftLeft16(uint8_t& cc, uint16_t m) {
    const unsigned r = (static_cast<unsigned>(m) << 1) & 0xFFFF;
    const unsigned carry = m >> 15;
    const unsigned n = r >> 15;
    update(cc, NZVC, nz16(r) | ((n ^ carry) << 1) | carry);
    return static_cast<uint16_t>(r);
}

// INC and DEC leave C alone.
QUILLON_FLAG_RULE uint8_t increment(uint8_t& cc, uint8_t m) {
    const unsigned r = (m + 1u) & 0xFF;
    update(cc, NZV, nz8(r) | bitIf(m == 0x7F, ccbit::V));
    return static_cast<uint8_t>(r);
}

QUILLON_FLAG_RULE uint8_t decrement(uint8_t& cc, uint8_t m) {
    const unsigned r = (m - 1u) & 0xFF;
    update(cc, NZV, nz8(r) | bitIf(m == 0x80, ccbit::V));
    return static_cast<uint8_t>(r);
}

QUILLON_FLAG_RULE uint8_t negate(uint8_t& cc, uint8_t m) {
    const unsigned r = (0u - m) & 0xFF;
    update(cc, NZVC, nz8(r) | bitIf(r == 0x80, ccbit::V) | bitIf(r != 0, ccbit::C));
    return static_cast<uint8_t>(r);
}

// The indexed and extended forms of opcode $x2: 0 - m - C with C always set after.
QUILLON_FLAG_RULE uint8_t negateWithBorrowIn(uint8_t& cc, uint8_t m) {
    const unsigned carry = cc & ccbit::C;
    const unsigned r = (0u - m - carry) & 0xFF;
    const unsigned probe = (m - 1u + carry) & 0xFF;
    update(cc, NZVC, nz8(r) | (((m ^ probe) & 0x80) >> 6) | ccbit::C);
    return static_cast<uint8_t>(r);
}

QUILLON_FLAG_RULE uint8_t complement(uint8_t& cc, uint8_t m) {
    const unsigned r = ~static_cast<unsigned>(m) & 0xFF;
    update(cc, NZVC, nz8(r) | ccbit::C);
    return static_cast<uint8_t>(r);
}

QUILLON_FLAG_RULE void clear(uint8_t& cc) { update(cc, NZVC, ccbit::Z); }

QUILLON_FLAG_RULE void test(uint8_t& cc, uint8_t m) { update(cc, NZVC, nz8(m)); }

// Opcode $x1: N, Z, V, C cleared, then Z if zero, else C (and N below $80).
QUILLON_FLAG_RULE void testKeepingValue(uint8_t& cc, uint8_t m) {
    const unsigned bits = m == 0 ? ccbit::Z : (ccbit::C | bitIf(m < 0x80, ccbit::N));
    update(cc, NZVC, bits);
}

QUILLON_FLAG_RULE uint16_t multiply(uint8_t& cc, uint8_t a, uint8_t b) {
    const unsigned r = static_cast<unsigned>(a) * b;
    update(cc, ccbit::C, (r >> 7) & 1);
    return static_cast<uint16_t>(r);
}

QUILLON_FLAG_RULE uint8_t decimalAdjust(uint8_t& cc, uint8_t a) {
    const unsigned low = a & 0x0F;
    const unsigned high = a & 0xF0;
    unsigned correction = (low > 9 || (cc & ccbit::H)) ? 0x06 : 0x00;
    if ((high > 0x80 && low > 9) || high > 0x90 || (cc & ccbit::C)) correction |= 0x60;
    const unsigned sum = a + correction;
    // A carry that was set stays set.
    update(cc, NZV, nz8(sum));
    cc = static_cast<uint8_t>(cc | ((sum >> 8) & 1));
    return static_cast<uint8_t>(sum);
}

#undef QUILLON_FLAG_RULE

}  // namespace quillon::flagrule
