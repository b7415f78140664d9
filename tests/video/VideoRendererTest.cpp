/*
 * Checks VideoRenderer through the VideoRig fixture: a test sets the video latch, pokes video
 * memory from $4000, calls renderFrame and reads palette indices back through frameBitmap, pixel
 * and borderIndex. Table-driven suites cover text and semigraphics cells, the byte layout and line
 * step of all eight graphics modes, and the wrap in modes 3 and 7. Single tests cover when glyph
 * tables take effect and clearVideoRam. The rest exercises renderMemoryStrip, the debugger's
 * picture of a 64K memory range, and its colour table.
 */
#include "video/VideoRig.h"

#include "support/TempDirectory.h"
#include "video/VideoRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quillon {
namespace {

using Video = testsupport::VideoRig;

struct PixelCheck {
    int x;
    int y;
    int index;
};

// A RenderCase holds the latch value, the bytes to poke, the palette indices expected at picture
// pixels, and the expected border index.
struct RenderCase {
    const char* name;
    std::uint8_t latch;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> pokes;
    std::vector<PixelCheck> pixels;
    int border;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const RenderCase& c) { return out << c.name; }

class RenderCases : public Video, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RenderCases, PixelsAndBorder) {
    const RenderCase& c = GetParam();
    // In these tables, latch bit 0x40 picks colour set 1, 0x04 the external set, and 0x20 graphics
    // with the mode in bits 4-2. So 0x3C is mode 7 and 0x60 is mode 0 in set 1.
    setLatch(c.latch);
    for (const auto& [address, value] : c.pokes) poke(address, value);
    video().renderFrame();
    // Semigraphics colour comes from bits 6-4 on background 10. $A8 has 010 there, so its block is
    // 11 + 2 = 13; $8F gives 11 and $FF gives 18.
    for (const PixelCheck& p : c.pixels) EXPECT_EQ(pixel(p.x, p.y), p.index) << "pixel " << p.x << "," << p.y;
    // The cases expect border 4 or 5 for the two text sets, and 0 to 3 for the graphics cases
    // listed.
    EXPECT_EQ(video().borderIndex, c.border);
}

// Glyph 32 has rows 0 = $81 and 11 = $3C; external cell $41 has rows 0 = $80, 11 = $01.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Edges, RenderCases,
    ::testing::Values(
        RenderCase{"code $60 is glyph 32 in 6/7", 0x00, {{0x4000, 0x60}},
                   {{0, 0, 7}, {1, 0, 6}, {7, 0, 7}, {0, 5, 6}, {1, 11, 6}, {2, 11, 7}, {5, 11, 7}, {6, 11, 6}}, 4},
        RenderCase{"code $20 is glyph 32 in 8/9", 0x00, {{0x4000, 0x20}}, {{0, 0, 9}, {1, 0, 8}, {2, 11, 9}}, 4},
        RenderCase{"set 1 normal text", 0x40, {{0x4000, 0x60}}, {{0, 0, 20}, {1, 0, 19}}, 5},
        RenderCase{"set 1 inverse text", 0x40, {{0x4000, 0x20}}, {{0, 0, 22}, {1, 0, 21}}, 5},
        RenderCase{"$8F full green", 0x00, {{0x4000, 0x8F}}, {{0, 0, 11}, {7, 0, 11}, {0, 11, 11}, {7, 11, 11}}, 4},
        RenderCase{"$FF full orange", 0x00, {{0x4000, 0xFF}}, {{0, 0, 18}, {7, 11, 18}}, 4},
        RenderCase{"set 1 $9F full yellow", 0x40, {{0x4000, 0x9F}}, {{0, 0, 25}, {7, 11, 25}}, 5},
        RenderCase{"$A8 top-left block blue", 0x00, {{0x4000, 0xA8}},
                   {{0, 0, 13}, {3, 5, 13}, {4, 0, 10}, {0, 6, 10}, {7, 11, 10}}, 4},
        RenderCase{"external $C3 bottom band red", 0x04, {{0x4000, 0xC3}},
                   {{0, 0, 10}, {7, 7, 10}, {0, 8, 14}, {7, 11, 14}}, 4},
        RenderCase{"external $83 bottom band blue", 0x04, {{0x4000, 0x83}}, {{0, 7, 10}, {0, 8, 13}}, 4},
        RenderCase{"external set 1 $C3 orange", 0x44, {{0x4000, 0xC3}}, {{0, 0, 23}, {0, 8, 31}}, 5},
        RenderCase{"external set 1 $83 magenta", 0x44, {{0x4000, 0x83}}, {{0, 0, 23}, {0, 8, 30}}, 5},
        RenderCase{"external text cell, 12 rows", 0x04, {{0x4000, 0x41}, {0x4020, 0x60}},
                   {{0, 0, 7}, {1, 0, 6}, {7, 11, 7}, {6, 11, 6}, {0, 12, 6}, {7, 12, 6}}, 4},
        RenderCase{"cells land at 8 x 12 steps", 0x00, {{0x4021, 0x8F}, {0x41FF, 0xFF}},
                   {{7, 12, 8}, {8, 11, 8}, {8, 12, 11}, {15, 23, 11}, {16, 23, 8}, {248, 180, 18}, {255, 191, 18}},
                   4},
        RenderCase{"mode 7 byte $80", 0x3C, {{0x4000, 0x80}}, {{0, 0, 42}, {1, 0, 41}, {0, 1, 41}}, 0},
        RenderCase{"mode 7 set 1", 0x7C, {{0x4000, 0x80}}, {{0, 0, 44}, {1, 0, 43}}, 1},
        RenderCase{"mode 0 $1B", 0x20, {{0x4000, 0x1B}},
                   {{0, 0, 33}, {3, 0, 33}, {4, 0, 34}, {7, 0, 34}, {8, 0, 35}, {11, 0, 35}, {12, 0, 36},
                    {15, 0, 36}, {15, 2, 36}, {12, 3, 33}, {16, 0, 33}},
                   2},
        RenderCase{"mode 0 set 1", 0x60, {{0x4000, 0x1B}}, {{0, 0, 37}, {4, 0, 38}, {8, 0, 39}, {12, 0, 40}}, 3}),
    [](const ::testing::TestParamInfo<RenderCase>& p) { return "case" + std::to_string(p.index); });
// clang-format on

struct ModeCase {
    int mode;
    int bytesPerRow;
    int linesPerRow;
    std::vector<int> run;  // the first 16 pixels of a line whose bytes are $B4 $00
    int onesIndex;         // what a $FF byte shows
};

// Names the case by its mode in gtest output.
std::ostream& operator<<(std::ostream& out, const ModeCase& c) { return out << "mode " << c.mode; }

class GraphicsModes : public Video, public ::testing::WithParamInterface<ModeCase> {};

// $B4 = 10 11 01 00: as 2-bit pixels Blue Red Yellow Green, as bits 1 0 1 1 0 1 0 0.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AllEight, GraphicsModes,
    ::testing::Values(
        ModeCase{0, 16, 3, {35, 35, 35, 35, 36, 36, 36, 36, 34, 34, 34, 34, 33, 33, 33, 33}, 36},
        ModeCase{1, 32, 2, {35, 35, 36, 36, 34, 34, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33}, 36},
        ModeCase{2, 32, 3, {35, 35, 36, 36, 34, 34, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33}, 36},
        ModeCase{3, 32, 1, {35, 35, 36, 36, 34, 34, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33}, 36},
        ModeCase{4, 16, 3, {42, 42, 41, 41, 42, 42, 42, 42, 41, 41, 42, 42, 41, 41, 41, 41}, 42},
        ModeCase{5, 16, 1, {42, 42, 41, 41, 42, 42, 42, 42, 41, 41, 42, 42, 41, 41, 41, 41}, 42},
        ModeCase{6, 16, 2, {42, 42, 41, 41, 42, 42, 42, 42, 41, 41, 42, 42, 41, 41, 41, 41}, 42},
        ModeCase{7, 32, 1, {42, 41, 42, 42, 41, 42, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41}, 42}),
    [](const ::testing::TestParamInfo<ModeCase>& p) { return "mode" + std::to_string(p.param.mode); });
// clang-format on

TEST_P(GraphicsModes, ByteLayoutAndRowStep) {
    const ModeCase& c = GetParam();
    // Mode 5, for example, gives 0x20 | 0x14 = 0x34.
    setLatch(static_cast<std::uint8_t>(0x20 | c.mode << 2));
    poke(0x4000, 0xB4);
    poke(static_cast<std::uint16_t>(0x4000 + c.bytesPerRow - 1), 0x03);  // lights only the row's right end
    poke(static_cast<std::uint16_t>(0x4000 + c.bytesPerRow), 0xFF);      // first byte of the next row
    video().renderFrame();

    // The run ends in pixels taken from the $00 byte, so its last entry is the colour of an
    // all-zero byte.
    const int zeroIndex = c.run.back();
    for (int line = 0; line < c.linesPerRow; ++line) {
        // In 16-byte modes these 16 pixels are byte 0 alone. In 32-byte modes they are byte 0
        // followed by the $00 byte.
        const std::vector<int> shown(video().frameBitmap[line].begin(), video().frameBitmap[line].begin() + 16);
        EXPECT_EQ(shown, c.run) << "line " << line;
        // In mode 0, byte 15 ($03) covers pixels 240-255 with only 252-255 set, so 247 shows the
        // zero colour. In mode 7, pixel 247 falls in byte 30, which is still 0.
        EXPECT_EQ(pixel(255, line), c.onesIndex) << "line " << line;
        EXPECT_EQ(pixel(247, line), zeroIndex) << "line " << line;
    }
    // Line linesPerRow is the first line of the next memory row, whose first byte is $FF.
    EXPECT_EQ(pixel(0, c.linesPerRow), c.onesIndex);
    EXPECT_EQ(pixel(255, c.linesPerRow), zeroIndex);
}

class LargeModes : public Video, public ::testing::WithParamInterface<int> {};

TEST_P(LargeModes, BottomThirdRepeatsTheFirst2K) {
    setLatch(static_cast<std::uint8_t>(0x20 | GetParam() << 2));
    // The whole 6K is filled with a varying pattern, so equal lines can only come from reading the
    // same bytes.
    for (int i = 0; i < 0x1800; ++i)
        poke(static_cast<std::uint16_t>(0x4000 + i), static_cast<std::uint8_t>(i * 7 + (i >> 5)));
    poke(0x4000, 0x00);
    poke(0x5000, 0xFF);  // what line 128 would show without the wrap
    video().renderFrame();
    for (int line = 128; line < 192; ++line)
        EXPECT_EQ(video().frameBitmap[line], video().frameBitmap[line - 128]) << "line " << line;
    // This shows the pattern varies, so the equalities above are not true by accident.
    EXPECT_NE(video().frameBitmap[127], video().frameBitmap[0]);
    EXPECT_EQ(pixel(0, 128), GetParam() == 7 ? 41 : 33);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes3And7, LargeModes, ::testing::Values(3, 7));
// clang-format on

struct BlockCase {
    int bit;
    int left, top, width, height;
};

// Lit pixels of a one-bit semigraphics code must fill exactly that bit's block.
void expectOnlyBlockLit(const VideoRenderer& video, const BlockCase& b, int lit) {
    // Both the place of each lit pixel and their count are checked, so a block that is too small
    // fails as well as one that spills over.
    int count = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            if (video.frameBitmap[y][x] == lit) {
                ++count;
                EXPECT_TRUE(x >= b.left && x < b.left + b.width && y >= b.top && y < b.top + b.height)
                    << "bit " << b.bit << " lights " << x << "," << y;
            }
    EXPECT_EQ(count, b.width * b.height) << "bit " << b.bit;
}

TEST_F(Video, Semigraphics4BitsLightTheirQuarter) {
    for (const BlockCase& b :
         {BlockCase{3, 0, 0, 4, 6}, BlockCase{2, 4, 0, 4, 6}, BlockCase{1, 0, 6, 4, 6}, BlockCase{0, 4, 6, 4, 6}}) {
        // Colour bits 6-4 stay 000, so the lit quarter is green 11. Each pass overwrites the same
        // cell.
        poke(0x4000, static_cast<std::uint8_t>(0x80 | 1 << b.bit));
        video().renderFrame();
        expectOnlyBlockLit(video(), b, 11);
    }
}

TEST_F(Video, ExternalSetUsesSemigraphics6Bands) {
    setLatch(0x04);
    for (const BlockCase& b : {BlockCase{5, 0, 0, 4, 4}, BlockCase{4, 4, 0, 4, 4}, BlockCase{3, 0, 4, 4, 4},
                               BlockCase{2, 4, 4, 4, 4}, BlockCase{1, 0, 8, 4, 4}, BlockCase{0, 4, 8, 4, 4}}) {
        // With bit 6 clear the lit band is 13; the $C3 cases show that bit 6 set gives 14.
        poke(0x4000, static_cast<std::uint8_t>(0x80 | 1 << b.bit));
        video().renderFrame();
        expectOnlyBlockLit(video(), b, 13);
    }
    // The same codes through the internal set are semigraphics-4.
    setLatch(0x00);
    poke(0x4000, 0xA0);  // no pattern bits: all background
    video().renderFrame();
    EXPECT_EQ(pixel(0, 0), 10);
    poke(0x4000, 0xB3);  // semigraphics-4: Red, bottom half
    video().renderFrame();
    EXPECT_EQ(pixel(0, 6), 14);
    EXPECT_EQ(pixel(0, 5), 10);
}

// An unchanged screen is not drawn again; every change since the last frame is.
TEST_F(Video, EachFrameShowsTheMemoryAndLatchAsTheyAreNow) {
    poke(0x4000, 0x60);
    video().renderFrame();
    EXPECT_EQ(pixel(0, 0), 7);
    // A second render with nothing changed must leave the frame as it was.
    video().renderFrame();
    EXPECT_EQ(pixel(0, 0), 7);
    poke(0x41FF, 0x8F);  // the last text cell
    video().renderFrame();
    EXPECT_EQ(pixel(255, 191), 11);
    setLatch(0x40);
    video().renderFrame();
    EXPECT_EQ(pixel(0, 0), 20);
    EXPECT_EQ(video().borderIndex, 5);
    setLatch(0x20 | 0x1C);  // RG6: the bytes past the text screen count too
    video().renderFrame();
    EXPECT_EQ(pixel(0, 100), 41);
    poke(0x4000 + 100 * 32, 0x80);
    video().renderFrame();
    EXPECT_EQ(pixel(0, 100), 42);
}

TEST_F(Video, CharacterImagesShowOnlyAfterARebuild) {
    setLatch(0x04);
    poke(0x4000, 0x41);
    // External glyphs are 16 bytes apart, so this clears the top row of $41, which was $80.
    machine().extCharRom[0x41 * 16] = 0x00;
    video().renderFrame();
    // The pixel is still 7 because renderFrame uses the tables built before the edit.
    EXPECT_EQ(pixel(0, 0), 7);
    video().rebuildVideoTables();
    video().renderFrame();
    EXPECT_EQ(pixel(0, 0), 6);
}

TEST_F(Video, LoadingTheRomImagesRebuildsTheTables) {
    testsupport::TempDirectory dir;
    std::vector<std::uint8_t> chars(768, 0);
    chars[0] = 0xFF;  // glyph 0, top row
    // This turns off the built-in glyphs so loadRomImages reads the file: 768 bytes, 64 glyphs of
    // 12 rows each.
    system->settings.usebuiltincharflag = false;
    system->settings.CHARfilename = dir.write("chars.bin", chars);
    loadRomImages(*system);
    // Code $40 shows glyph 0 in normal colours. No rebuildVideoTables call is made, so
    // loadRomImages must rebuild the tables itself.
    poke(0x4000, 0x40);
    video().renderFrame();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(x, 0), 7);
    EXPECT_EQ(pixel(0, 1), 6);
}

TEST_F(Video, ClearVideoRamZeroesExactlyTheTextScreen) {
    // One byte on either side of $4000-$41FF is filled too, so a clear that runs past the 512-byte
    // screen is caught.
    for (int address = 0x3FFF; address <= 0x4200; ++address) poke(static_cast<std::uint16_t>(address), 0xAA);
    video().clearVideoRam();
    const auto& memory = machine().memoryImage;
    EXPECT_TRUE(std::all_of(memory.begin() + 0x4000, memory.begin() + 0x4200, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(memory[0x3FFF], 0xAA);
    EXPECT_EQ(memory[0x4200], 0xAA);
}

// --- the debugger's memory strip ---

struct StripSizeCase {
    int type;
    int width;
    int height;
};

TEST_F(Video, StripSizeFollowsTheType) {
    const std::vector<std::uint8_t> memory(65536, 0);
    for (const StripSizeCase& c :
         {StripSizeCase{0, 24, 12}, StripSizeCase{1, 24, 12}, StripSizeCase{2, 12, 1}, StripSizeCase{3, 12, 1},
          StripSizeCase{4, 24, 1}, StripSizeCase{5, 24, 1}, StripSizeCase{6, 6, 1}}) {
        // The strip starts at $1000 with three units. Text types give 8 x 12 per cell (24 x 12),
        // types 2-3 give four pixels per byte, 4-5 eight, and type 6 two. The scale is only
        // stored, and pixels holds width x height unscaled entries.
        const MemoryStrip strip = renderMemoryStrip(video(), memory, 0x1000, c.type, 3, 5);
        EXPECT_EQ(strip.width, c.width) << "type " << c.type;
        EXPECT_EQ(strip.height, c.height) << "type " << c.type;
        EXPECT_EQ(strip.scale, 5);
        EXPECT_EQ(strip.pixels.size(), static_cast<std::size_t>(c.width * c.height));
    }
}

TEST_F(Video, StripRefusesBadRequests) {
    const std::vector<std::uint8_t> full(65536, 0);
    const std::vector<std::uint8_t> partial(100, 0);
    struct Case {
        const std::vector<std::uint8_t>* memory;
        int type, count, scale;
    };
    // Each of these is refused with width 0 and no pixels: scale 0 or 17, a count of 0 or -1,
    // types 7 and -1, and memory that is not 65536 bytes long.
    for (const Case& c : {Case{&full, 0, 1, 0}, Case{&full, 0, 1, 17}, Case{&full, 0, 0, 1}, Case{&full, 0, -1, 1},
                          Case{&full, 7, 1, 1}, Case{&full, -1, 1, 1}, Case{&partial, 0, 1, 1}}) {
        const MemoryStrip strip = renderMemoryStrip(video(), *c.memory, 0, c.type, c.count, c.scale);
        EXPECT_EQ(strip.width, 0) << c.type << " " << c.count << " " << c.scale;
        EXPECT_TRUE(strip.pixels.empty());
    }
    EXPECT_EQ(renderMemoryStrip(video(), {}, 0, 0, 1, 1).width, 0);
    // Scale 16 is still accepted: one type-6 byte gives width 2.
    EXPECT_EQ(renderMemoryStrip(video(), full, 0, 6, 1, 16).width, 2);
}

TEST_F(Video, StripPixelsWrapAt64K) {
    std::vector<std::uint8_t> memory(65536, 0);
    memory[0xFFFF] = 0xB4;
    memory[0x0000] = 0x3A;
    struct Case {
        int type;
        std::vector<int> pixels;
    };
    for (const Case& c : {
             Case{2, {35, 36, 34, 33, 33, 36, 35, 35}},
             Case{3, {39, 40, 38, 37, 37, 40, 39, 39}},
             Case{4, {42, 41, 42, 42, 41, 42, 41, 41, 41, 41, 42, 42, 42, 41, 42, 41}},
             Case{5, {42, 41, 42, 42, 41, 42, 41, 41, 41, 41, 42, 42, 42, 41, 42, 41}},
             Case{6, {45 + 0xB, 45 + 0x4, 45 + 0x3, 45 + 0xA}},
         }) {
        // Starting at $FFFF with a count of 2, the second byte read is $0000. For type 6, $B4
        // gives nibbles B and 4 and $3A gives 3 and A, each shown as 45 plus the nibble.
        const MemoryStrip strip = renderMemoryStrip(video(), memory, 0xFFFF, c.type, 2, 1);
        EXPECT_EQ(std::vector<int>(strip.pixels.begin(), strip.pixels.end()), c.pixels) << "type " << c.type;
    }
}

TEST_F(Video, TextStripsUseColourSet0WhateverTheLatch) {
    // Colour set 1 in the latch must not reach the strip: $60 still shows 7 on 6, not 20 on 19.
    setLatch(0x40);
    std::vector<std::uint8_t> memory(65536, 0);
    memory[0x2000] = 0x60;
    memory[0x2001] = 0xC3;
    memory[0x2002] = 0x41;
    const MemoryStrip internal = renderMemoryStrip(video(), memory, 0x2000, 0, 3, 1);
    const auto at = [](const MemoryStrip& s, int x, int y) {
        return s.pixels[static_cast<std::size_t>(y * s.width + x)];
    };
    EXPECT_EQ(at(internal, 0, 0), 7);
    EXPECT_EQ(at(internal, 1, 0), 6);
    EXPECT_EQ(at(internal, 2, 11), 7);
    EXPECT_EQ(at(internal, 8, 0), 10);  // $C3 as semigraphics-4: bottom half in Buff
    EXPECT_EQ(at(internal, 8, 6), 15);
    // With the external set, $C3 is semigraphics-6 and $41 is external text. The third cell starts
    // at x 16.
    const MemoryStrip external = renderMemoryStrip(video(), memory, 0x2000, 1, 3, 1);
    EXPECT_EQ(at(external, 8, 0), 10);
    EXPECT_EQ(at(external, 8, 11), 14);
    EXPECT_EQ(at(external, 16, 0), 7);
    EXPECT_EQ(at(external, 23, 11), 7);
}

TEST(StripColours, PaletteThenNibbleColoursThenBlack) {
    Palette palette = defaultPalette();
    // Changing entries 0 and 44 shows that the table copies the palette it is given, not the
    // default one.
    palette[0] = Colour{1, 2, 3};
    palette[44] = Colour{4, 5, 6};
    const auto table = stripColourTable(palette);
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), table.begin()));
    // Entries 45 to 60 are the 16 nibble colours, where 45 + $F = 60 is white. Entries 61 to 63
    // are black.
    EXPECT_EQ(table[45], (Colour{0, 0, 0}));
    EXPECT_EQ(table[46], (Colour{0, 0, 128}));
    EXPECT_EQ(table[52], (Colour{192, 192, 192}));
    EXPECT_EQ(table[53], (Colour{128, 128, 128}));
    EXPECT_EQ(table[54], (Colour{128, 128, 255}));
    EXPECT_EQ(table[60], (Colour{255, 255, 255}));
    for (int i = 61; i < 64; ++i) EXPECT_EQ(table[i], (Colour{0, 0, 0}));
}

}  // namespace
}  // namespace quillon
