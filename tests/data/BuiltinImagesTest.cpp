// Checks on the embedded character generator: the shapes themselves are judged by eye, but
// a slipped dot in the margins or a duplicated glyph is easy to miss in a drawing.

#include "BuiltinImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

constexpr int glyphCount = 64;
constexpr int rowsPerGlyph = 12;
constexpr int spaceGlyph = 0x20;
constexpr int commaGlyph = 0x2C;
constexpr int semicolonGlyph = 0x3B;
// Columns 0, 1 and 7 separate neighbouring characters on screen.
constexpr std::uint8_t marginColumns = 0b1100'0001;

std::span<const std::uint8_t, rowsPerGlyph> glyphRows(int glyph) {
    return quillon::builtinCharset().subspan(static_cast<std::size_t>(glyph) * rowsPerGlyph).first<rowsPerGlyph>();
}

bool rowIsLit(int glyph, int row) { return glyphRows(glyph)[static_cast<std::size_t>(row)] != 0; }

}  // namespace

TEST(BuiltinCharset, SpaceIsBlank) {
    for (int row = 0; row < rowsPerGlyph; ++row) {
        EXPECT_FALSE(rowIsLit(spaceGlyph, row)) << "row " << row;
    }
}

TEST(BuiltinCharset, EveryOtherGlyphIsLitAndStaysInsideItsCell) {
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        if (glyph == spaceGlyph) continue;
        SCOPED_TRACE(::testing::Message() << "glyph $" << std::hex << glyph);
        bool lit = false;
        for (int row = 0; row < rowsPerGlyph; ++row) {
            const std::uint8_t bits = glyphRows(glyph)[static_cast<std::size_t>(row)];
            lit = lit || bits != 0;
            EXPECT_EQ(bits & marginColumns, 0) << "row " << row;
        }
        EXPECT_TRUE(lit);
        for (int row : {0, 1, 2, 11}) {
            EXPECT_FALSE(rowIsLit(glyph, row)) << "row " << row;
        }
        // Only the comma and semicolon tails reach below the body.
        const bool descends = glyph == commaGlyph || glyph == semicolonGlyph;
        EXPECT_EQ(rowIsLit(glyph, 10), descends);
    }
}

TEST(BuiltinCharset, NoTwoGlyphsAreIdentical) {
    for (int first = 0; first < glyphCount; ++first) {
        for (int second = first + 1; second < glyphCount; ++second) {
            const auto a = glyphRows(first);
            const auto b = glyphRows(second);
            EXPECT_FALSE(std::equal(a.begin(), a.end(), b.begin()))
                << "glyphs $" << std::hex << first << " and $" << second;
        }
    }
}
