/*
 * Expands the character ROMs and every graphics byte into tables of palette indices, then draws
 * each frame by copying table rows into frameBitmap. rebuildVideoTables fills the tables and
 * resets drawnLatch. renderFrame reads the I/O latch and video memory, returns early when both
 * match the last drawn copy, and otherwise draws text or one of eight graphics modes.
 * renderMemoryStrip reuses the tables for the debugger, with stripColourTable giving its colours.
 */
#include "video/VideoRenderer.h"

#include <algorithm>
#include <cstring>

namespace quillon {

namespace {

// Each picture row takes bytesPerRow bytes and is repeated linesPerRow times down the 192 lines.
struct GraphicsMode {
    bool fourColour;
    int bytesPerRow;
    int linesPerRow;
};

// Indexed by (latch >> 2) & 7.
constexpr std::array<GraphicsMode, 8> graphicsModes{{
    {true, 16, 3},   // CG1  64 x 64
    {true, 32, 2},   // CG3 128 x 96
    {true, 32, 3},   // CG2 128 x 64
    {true, 32, 1},   // CG6 128 x 192
    {false, 16, 3},  // RG1 128 x 64
    {false, 16, 1},  // RG3 128 x 192
    {false, 16, 2},  // RG2 128 x 96
    {false, 32, 1},  // RG6 256 x 192
}};

// The graphics modes read at most this much; larger modes show its start again.
constexpr int graphicsWindow = 4096;

// The external-set bit is also bit 0 of the graphics mode number.
constexpr std::uint8_t latchGraphics = 0x20;
constexpr std::uint8_t latchExternalSet = 0x04;
constexpr std::uint8_t latchColourSet = 0x40;

// Palette indices of the text colours, by colour set.
struct TextColours {
    std::uint8_t inverseBackground, inverseForeground;  // codes $00-$3F
    std::uint8_t normalBackground, normalForeground;    // codes $40-$7F
    std::uint8_t semigraphicsBackground;
    std::uint8_t semigraphicsFirst;  // Green; the 8 colours follow
};
constexpr std::array<TextColours, 2> textColours{{{8, 9, 6, 7, 10, 11}, {21, 22, 19, 20, 23, 24}}};

// Semigraphics-6 colours, set 0 / set 1, for codes $80-$BF and $C0-$FF.
constexpr std::uint8_t sg6Colours[2][2] = {{13, 14}, {30, 31}};

// Bit 7 is the leftmost pixel; e.g. $A0 lights pixels 0 and 2.
void expandRow(std::array<std::uint8_t, 8>& out, std::uint8_t bits, std::uint8_t background, std::uint8_t foreground) {
    for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? foreground : background;
}

// The row bytes of a semigraphics-4 cell: 2 x 2 blocks of 4 pixels by 6 rows,
// bits 3 2 / 1 0 from top-left.
std::uint8_t semigraphics4Row(unsigned pattern, int row) {
    // Rows 0-5 use bits 3 and 2, rows 6-11 use bits 1 and 0; e.g. pattern 9 lights the top left
    // ($F0) and the bottom right ($0F).
    const unsigned pair = row < 6 ? pattern >> 2 : pattern;
    return static_cast<std::uint8_t>(((pair & 2) ? 0xF0 : 0) | ((pair & 1) ? 0x0F : 0));
}

// Semigraphics-6: 2 x 3 blocks of 4 pixels by 4 rows, bits 5 4 / 3 2 / 1 0 from the top.
std::uint8_t semigraphics6Row(unsigned pattern, int row) {
    // row / 4 is the band 0-2, shifting by 4, 2 or 0; e.g. row 5 reads bits 3 and 2.
    const unsigned pair = pattern >> (2 * (2 - row / 4));
    return static_cast<std::uint8_t>(((pair & 2) ? 0xF0 : 0) | ((pair & 1) ? 0x0F : 0));
}

// Codes below $80 come from the ROMs; codes $80 and up are semigraphics-4 in the internal set and
// semigraphics-6 in the external set.
void buildGlyphs(VideoRenderer& video) {
    const Machine& machine = video.machine;
    for (int set = 0; set < 2; ++set) {
        const TextColours& colours = textColours[set];
        for (unsigned code = 0; code < 256; ++code) {
            GlyphCell& internal = video.glyphTable[set][0][code];
            GlyphCell& external = video.glyphTable[set][1][code];
            const bool inverse = code < 0x40;
            const std::uint8_t textBackground = inverse ? colours.inverseBackground : colours.normalBackground;
            const std::uint8_t textForeground = inverse ? colours.inverseForeground : colours.normalForeground;
            // Bits 4-6 pick one of 8 colours after semigraphicsFirst; e.g. $9F gives offset 1.
            const auto sg4Foreground = static_cast<std::uint8_t>(colours.semigraphicsFirst + ((code >> 4) & 7));
            const std::uint8_t sg6Foreground = sg6Colours[set][(code >> 6) & 1];
            for (int row = 0; row < 12; ++row) {
                if (code < 0x80) {
                    // The internal ROM holds 12 rows for each of 64 glyphs, so $40-$7F reuse the
                    // rows of $00-$3F in normal colours; the external ROM has 16 bytes per code,
                    // of which 12 are used.
                    expandRow(internal[row], machine.charRom[(code & 63) * 12 + row], textBackground, textForeground);
                    expandRow(external[row], machine.extCharRom[code * 16 + row], textBackground, textForeground);
                } else {
                    expandRow(internal[row], semigraphics4Row(code & 15, row), colours.semigraphicsBackground,
                              sg4Foreground);
                    expandRow(external[row], semigraphics6Row(code & 63, row), colours.semigraphicsBackground,
                              sg6Foreground);
                }
            }
        }
    }
}

// Entries depend only on the colour set and on whether the mode is four-colour, not on the mode's
// size.
void buildGraphics(VideoRenderer& video) {
    for (int set = 0; set < 2; ++set) {
        for (int mode = 0; mode < 8; ++mode) {
            for (unsigned value = 0; value < 256; ++value) {
                GraphicsEntry& entry = video.graphicsTable[set][mode][value];
                if (graphicsModes[mode].fourColour) {
                    // Four 2-bit pixels, each twice, so all modes expand a byte to 8 entries.
                    for (int pixel = 0; pixel < 4; ++pixel) {
                        // Bits 7-6 are the leftmost pixel; e.g. $E4 gives colours 3, 2, 1, 0.
                        const unsigned colour = (value >> (6 - 2 * pixel)) & 3;
                        entry[2 * pixel] = entry[2 * pixel + 1] = static_cast<std::uint8_t>((set ? 37 : 33) + colour);
                    }
                } else {
                    expandRow(entry, static_cast<std::uint8_t>(value), set ? 43 : 41, set ? 44 : 42);
                }
            }
        }
    }
}

}  // namespace

// -1 never equals a byte latch, so the next renderFrame draws in full from the new tables.
void VideoRenderer::rebuildVideoTables() {
    buildGlyphs(*this);
    buildGraphics(*this);
    drawnLatch = -1;
}

void VideoRenderer::renderFrame() {
    const std::uint8_t latch = machine.ioLatch();
    const int colourSet = (latch & latchColourSet) ? 1 : 0;
    const std::uint8_t* video = machine.memoryImage.data() + videoRamAddress;

    static_assert(sizeof drawnVideo == graphicsWindow);
    // Text shows 512 bytes, so only those are compared and copied.
    const std::size_t shownBytes = (latch & latchGraphics) ? graphicsWindow : 512;
    if (latch == drawnLatch && std::memcmp(video, drawnVideo.data(), shownBytes) == 0) return;
    drawnLatch = latch;
    std::memcpy(drawnVideo.data(), video, shownBytes);

    if (!(latch & latchGraphics)) {
        // The text border is index 4 or 5, by colour set.
        borderIndex = 4 + colourSet;
        const auto& glyphs = glyphTable[colourSet][(latch & latchExternalSet) ? 1 : 0];
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 32; ++column) {
                const GlyphCell& cell = glyphs[video[32 * row + column]];
                for (int line = 0; line < 12; ++line)
                    std::memcpy(&frameBitmap[12 * row + line][8 * column], cell[line].data(), 8);
            }
        }
        return;
    }

    const int modeNumber = (latch >> 2) & 7;
    const GraphicsMode& mode = graphicsModes[modeNumber];
    // Graphics border: 0 or 1 for two-colour modes, 2 or 3 for four-colour modes, by colour set.
    borderIndex = (mode.fourColour ? 2 : 0) + colourSet;
    const auto& entries = graphicsTable[colourSet][modeNumber];
    int offset = 0;
    // Only the first line of each source row is drawn; e.g. CG1 reads 16 bytes per 3 lines, 1024
    // bytes in all.
    for (int line = 0; line < frameHeight; line += mode.linesPerRow) {
        auto& out = frameBitmap[line];
        if (mode.bytesPerRow == 32) {
            for (int k = 0; k < 32; ++k) std::memcpy(&out[8 * k], entries[video[offset + k]].data(), 8);
        } else {
            // Half as many bytes per row: every entry is shown two pixels wide.
            for (int k = 0; k < 16; ++k) {
                const GraphicsEntry& entry = entries[video[offset + k]];
                for (int i = 0; i < 8; ++i) out[16 * k + 2 * i] = out[16 * k + 2 * i + 1] = entry[i];
            }
        }
        // Fills the row's remaining linesPerRow - 1 lines with a copy.
        for (int repeat = 1; repeat < mode.linesPerRow; ++repeat) frameBitmap[line + repeat] = out;
        offset += mode.bytesPerRow;
        if (offset >= graphicsWindow) offset -= graphicsWindow;
    }
}

void VideoRenderer::clearVideoRam() {
    std::fill_n(machine.memoryImage.begin() + videoRamAddress, 512, std::uint8_t{0});
}

MemoryStrip renderMemoryStrip(const VideoRenderer& renderer, std::span<const std::uint8_t> memory, std::uint16_t start,
                              int type, int count, int scale) {
    // More than 64 KiB would only repeat memory, and keeps the sizes far from overflow.
    if (memory.size() != 65536 || scale < 1 || scale > 16 || count < 1 || count > 65536 || type < 0 || type > 6)
        return {};

    static constexpr int bytePixels[7] = {8, 8, 4, 4, 8, 8, 2};
    MemoryStrip strip;
    strip.width = bytePixels[type] * count;
    // Text strips are 12 rows tall and the others one; e.g. type 0 with count 3 is 24 x 12 pixels.
    strip.height = type <= 1 ? 12 : 1;
    strip.scale = scale;
    strip.pixels.resize(static_cast<std::size_t>(strip.width) * static_cast<std::size_t>(strip.height));

    for (int i = 0; i < count; ++i) {
        // The 16-bit cast wraps the address: start $FFFF with i 1 reads $0000.
        const std::uint8_t byte = memory[static_cast<std::uint16_t>(start + i)];
        std::uint8_t* out = strip.pixels.data() + static_cast<std::size_t>(i) * bytePixels[type];
        switch (type) {
            case 0:
            case 1: {
                const GlyphCell& cell = renderer.glyphTable[0][type][byte];
                for (int line = 0; line < 12; ++line)
                    std::memcpy(out + static_cast<std::size_t>(line) * strip.width, cell[line].data(), 8);
                break;
            }
            case 2:
            case 3: {
                // Mode 3's four-colour entries hold each pixel twice, so the even entries give one
                // pixel per 2-bit group; type 2 or 3 selects the colour set.
                const GraphicsEntry& entry = renderer.graphicsTable[type - 2][3][byte];
                for (int pixel = 0; pixel < 4; ++pixel) out[pixel] = entry[2 * pixel];
                break;
            }
            case 4:
            case 5: std::memcpy(out, renderer.graphicsTable[0][7][byte].data(), 8); break;
            default:
                // e.g. byte $3A gives indices base + 3, then base + 10.
                out[0] = static_cast<std::uint8_t>(nibbleColourBase + (byte >> 4));
                out[1] = static_cast<std::uint8_t>(nibbleColourBase + (byte & 15));
                break;
        }
    }
    return strip;
}

std::array<Colour, 64> stripColourTable(const Palette& palette) {
    static constexpr Colour nibbleColours[16] = {
        {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},   {128, 0, 0},     {128, 0, 128},
        {128, 128, 0},   {192, 192, 192}, {128, 128, 128}, {128, 128, 255}, {128, 255, 128}, {128, 255, 255},
        {255, 128, 128}, {255, 128, 255}, {255, 255, 128}, {255, 255, 255},
    };
    std::array<Colour, 64> table{};
    // Palette first, then the nibble colours; later entries keep the value-initialised table's
    // contents.
    std::copy(palette.begin(), palette.end(), table.begin());
    std::copy(std::begin(nibbleColours), std::end(nibbleColours), table.begin() + nibbleColourBase);
    return table;
}

}  // namespace quillon
