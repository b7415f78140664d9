/*
 * Applies the MC6803 condition-code rules one flag at a time. Each rule computes its result in a
 * wider unsigned value, narrows it, then sets or clears each flag it names through assign, leaving
 * every other bit of cc as it was. setNZ8 and setNZ16 supply N and Z to most rules. finishShift8
 * is shared by the 8-bit shifts and rotates and derives V from the N it has just written, so its
 * order of steps matters.
 */
#pragma once
// The MC6803 condition-code rules, one function per rule. Each returns the result and
// updates only the flags its rule names in `cc`.

#include "cpu/Cpu6803.h"

#include <cstdint>

namespace quillon::flags {

// Each rule is a few instructions used on every executed opcode: always inline them.
#define QUILLON_FLAG_RULE [[gnu::always_inline]] inline

using std::uint8_t;
using std::uint16_t;

// Any nonzero value passed as `on` counts as true, so callers pass masks such as r & 0x80
// directly.
QUILLON_FLAG_RULE void assign(uint8_t& cc, uint8_t bit, bool on) {
    cc = static_cast<uint8_t>(on ? (cc | bit) : (cc & ~bit));
}

QUILLON_FLAG_RULE void setNZ8(uint8_t& cc, uint8_t r) {
    assign(cc, flag::N, r & 0x80);
    assign(cc, flag::Z, r == 0);
}

QUILLON_FLAG_RULE void setNZ16(uint8_t& cc, uint16_t r) {
    assign(cc, flag::N, r & 0x8000);
    assign(cc, flag::Z, r == 0);
}

QUILLON_FLAG_RULE void setZero16(uint8_t& cc, uint16_t r) { assign(cc, flag::Z, r == 0); }

// Addition with carry in: H, N, Z, V, C.
QUILLON_FLAG_RULE uint8_t add8(uint8_t& cc, uint8_t a, uint8_t m, int carry) {
    const unsigned r = static_cast<unsigned>(a) + m + static_cast<unsigned>(carry != 0);
    const auto result = static_cast<uint8_t>(r);
    // Bit 4 of a ^ m ^ r is the carry into bit 4: $08 + $08 = $10 gives $10 there, so H is set.
    assign(cc, flag::H, (a ^ m ^ r) & 0x10);
    setNZ8(cc, result);
    // V is set when the result's sign differs from both operands' signs: $7F + $01 = $80 sets V.
    assign(cc, flag::V, (a ^ r) & (m ^ r) & 0x80);
    // C comes from bit 8 of the unnarrowed sum: $FF + $01 = $100 sets C and leaves a zero result,
    // so Z is set as well.
    assign(cc, flag::C, r & 0x100);
    return result;
}

// Subtraction with borrow in: N, Z, V, C; H untouched.
QUILLON_FLAG_RULE uint8_t subtract8(uint8_t& cc, uint8_t a, uint8_t m, int borrow) {
    // The borrow joins m before the comparison below, so m = $FF with borrow gives take = $100: C
    // is always set and the result equals a.
    const unsigned take = static_cast<unsigned>(m) + static_cast<unsigned>(borrow != 0);
    const auto result = static_cast<uint8_t>(a - take);
    setNZ8(cc, result);
    // V uses m rather than take: the operands' signs differ and the result's sign differs from a,
    // as in $80 - $01 = $7F.
    assign(cc, flag::V, (a ^ m) & (a ^ result) & 0x80);
    assign(cc, flag::C, a < take);
    return result;
}

QUILLON_FLAG_RULE uint16_t add16(uint8_t& cc, uint16_t a, uint16_t m) {
    // The sum is formed in unsigned, so bit 16 holds the carry: $FFFF + $0001 gives C and Z.
    const unsigned r = static_cast<unsigned>(a) + m;
    const auto result = static_cast<uint16_t>(r);
    setNZ16(cc, result);
    assign(cc, flag::V, (a ^ result) & (m ^ result) & 0x8000);
    assign(cc, flag::C, r & 0x10000);
    return result;
}

QUILLON_FLAG_RULE uint16_t subtract16(uint8_t& cc, uint16_t a, uint16_t m) {
    // The subtraction is done after promotion to int; the cast wraps it, and C compares the
    // unsigned 16-bit inputs.
    const auto result = static_cast<uint16_t>(a - m);
    setNZ16(cc, result);
    assign(cc, flag::V, (a ^ m) & (a ^ result) & 0x8000);
    assign(cc, flag::C, a < m);
    return result;
}

// Loads, stores and logic: N, Z, V cleared.
QUILLON_FLAG_RULE void setLogical8(uint8_t& cc, uint8_t r) {
    // H and C are not touched by the logical rules.
    setNZ8(cc, r);
    assign(cc, flag::V, false);
}

QUILLON_FLAG_RULE void setMove16(uint8_t& cc, uint16_t r) {
    setNZ16(cc, r);
    assign(cc, flag::V, false);
}

// Shifts and rotates: C is the bit shifted out, V = N xor C afterwards.
QUILLON_FLAG_RULE uint8_t finishShift8(uint8_t& cc, uint8_t r, bool carry) {
    // N must be written before V is derived from it on the third step; C may come first because V
    // uses the `carry` argument.
    assign(cc, flag::C, carry);
    setNZ8(cc, r);
    assign(cc, flag::V, ((cc & flag::N) != 0) != carry);
    return r;
}

QUILLON_FLAG_RULE uint8_t logicalShiftRight(uint8_t& cc, uint8_t m) {
    return finishShift8(cc, static_cast<uint8_t>(m >> 1), m & 0x01);
}

QUILLON_FLAG_RULE uint8_t arithmeticShiftRight(uint8_t& cc, uint8_t m) {
    // Bit 7 is kept, so $81 becomes $C0 with C set.
    return finishShift8(cc, static_cast<uint8_t>((m >> 1) | (m & 0x80)), m & 0x01);
}

QUILLON_FLAG_RULE uint8_t shiftLeft(uint8_t& cc, uint8_t m) {
    // The shift happens in int and the cast drops the old bit 7, which becomes C.
    return finishShift8(cc, static_cast<uint8_t>(m << 1), m & 0x80);
}

QUILLON_FLAG_RULE uint8_t rotateRight(uint8_t& cc, uint8_t m) {
    // The old C is read into r before finishShift8 overwrites it: with C set, $01 becomes $80 with
    // C and N set, so V is clear.
    const auto r = static_cast<uint8_t>((m >> 1) | ((cc & flag::C) ? 0x80 : 0x00));
    return finishShift8(cc, r, m & 0x01);
}

QUILLON_FLAG_RULE uint8_t rotateLeft(uint8_t& cc, uint8_t m) {
    const auto r = static_cast<uint8_t>((m << 1) | ((cc & flag::C) ? 0x01 : 0x00));
    return finishShift8(cc, r, m & 0x80);
}

QUILLON_FLAG_RULE uint16_t shiftRight16(uint8_t& cc, uint16_t m) {
    const auto r = static_cast<uint16_t>(m >> 1);
    const bool carry = m & 0x0001;
    assign(cc, flag::C, carry);
    setNZ16(cc, r);
    assign(cc, flag::V, carry);  // N is 0
    return r;
}

QUILLON_FLAG_RULE uint16_t shiftLeft16(uint8_t& cc, uint16_t m) {
    // The shift happens in int; the cast drops bit 15, which becomes C.
    const auto r = static_cast<uint16_t>(m << 1);
    const bool carry = m & 0x8000;
    assign(cc, flag::C, carry);
    setNZ16(cc, r);
    assign(cc, flag::V, ((cc & flag::N) != 0) != carry);
    return r;
}

// INC and DEC leave C alone.
QUILLON_FLAG_RULE uint8_t increment(uint8_t& cc, uint8_t m) {
    const auto r = static_cast<uint8_t>(m + 1);
    setNZ8(cc, r);
    // Only $7F to $80 crosses the sign boundary upward.
    assign(cc, flag::V, m == 0x7F);
    return r;
}

QUILLON_FLAG_RULE uint8_t decrement(uint8_t& cc, uint8_t m) {
    const auto r = static_cast<uint8_t>(m - 1);
    setNZ8(cc, r);
    // Only $80 to $7F crosses the sign boundary downward.
    assign(cc, flag::V, m == 0x80);
    return r;
}

QUILLON_FLAG_RULE uint8_t negate(uint8_t& cc, uint8_t m) {
    // C is set for every m except 0, and V only for m = $80, whose negation is $80 again.
    const auto r = static_cast<uint8_t>(0 - m);
    setNZ8(cc, r);
    assign(cc, flag::V, r == 0x80);
    assign(cc, flag::C, r != 0);
    return r;
}

// The indexed and extended forms of opcode $x2: 0 - m - C with C always set after.
QUILLON_FLAG_RULE uint8_t negateWithBorrowIn(uint8_t& cc, uint8_t m) {
    const unsigned carry = (cc & flag::C) ? 1 : 0;
    const auto r = static_cast<uint8_t>(0 - m - carry);
    // V compares bit 7 of m with bit 7 of m - 1 + C: with C clear, m = $80 gives r = $80 and probe
    // $7F, so V is set.
    const auto probe = static_cast<uint8_t>(m - 1 + carry);
    setNZ8(cc, r);
    assign(cc, flag::V, ((m ^ probe) & 0x80) != 0);
    assign(cc, flag::C, true);
    return r;
}

QUILLON_FLAG_RULE uint8_t complement(uint8_t& cc, uint8_t m) {
    const auto r = static_cast<uint8_t>(~m);
    setNZ8(cc, r);
    assign(cc, flag::V, false);
    assign(cc, flag::C, true);
    return r;
}

QUILLON_FLAG_RULE void clear(uint8_t& cc) {
    cc = static_cast<uint8_t>((cc & ~(flag::N | flag::V | flag::C)) | flag::Z);
}

QUILLON_FLAG_RULE void test(uint8_t& cc, uint8_t m) {
    setNZ8(cc, m);
    assign(cc, flag::V, false);
    assign(cc, flag::C, false);
}

// Opcode $x1: N, Z, V, C cleared, then Z if zero, else C (and N below $80).
QUILLON_FLAG_RULE void testKeepingValue(uint8_t& cc, uint8_t m) {
    // N ends up set for nonzero values below $80: $05 gives C and N, $90 gives C alone.
    cc = static_cast<uint8_t>(cc & ~(flag::N | flag::Z | flag::V | flag::C));
    if (m == 0) {
        cc |= flag::Z;
        return;
    }
    cc |= flag::C;
    if (m < 0x80) cc |= flag::N;
}

QUILLON_FLAG_RULE uint16_t multiply(uint8_t& cc, uint8_t a, uint8_t b) {
    // The product is at most $FE01 and fits 16 bits; C is bit 7 of the product, and N, Z and V are
    // untouched.
    const auto r = static_cast<uint16_t>(a * b);
    assign(cc, flag::C, r & 0x80);
    return r;
}

QUILLON_FLAG_RULE uint8_t decimalAdjust(uint8_t& cc, uint8_t a) {
    const unsigned low = a & 0x0F;
    const unsigned high = a & 0xF0;
    unsigned correction = (low > 9 || (cc & flag::H)) ? 0x06 : 0x00;
    // The high digit is corrected when it is above 9, when it is 9 with a low digit above 9, or
    // when C is set: $9A with clear flags gets $66, giving $100.
    if ((high > 0x80 && low > 9) || high > 0x90 || (cc & flag::C)) correction |= 0x60;
    const unsigned sum = a + correction;
    const auto r = static_cast<uint8_t>(sum);
    setNZ8(cc, r);
    assign(cc, flag::V, false);
    // C is only ever set here, never cleared: $9A adjusts to $00 with Z and C set.
    if (sum & 0x100) cc |= flag::C;
    return r;
}

#undef QUILLON_FLAG_RULE

}  // namespace quillon::flags
