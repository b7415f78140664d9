#pragma once
// The MC6847 picture: video memory at $4000 and the mode bits of the I/O latch become a
// 256 x 192 image of palette indices plus the palette index of the border. Every
// character cell and graphics byte is expanded into palette indices ahead of time, so a
// frame is table copies only; the colours themselves stay in Settings::palette and are
// applied by whoever shows or saves the picture.

#include "machine/Machine.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace quillon {

constexpr int frameWidth = 256;
constexpr int frameHeight = 192;
constexpr std::uint16_t videoRamAddress = 0x4000;

// One 8 x 12 character cell, rows top to bottom, as palette indices.
using GlyphCell = std::array<std::array<std::uint8_t, 8>, 12>;
// The eight palette indices one graphics byte expands to.
using GraphicsEntry = std::array<std::uint8_t, 8>;

struct VideoRenderer {
    explicit VideoRenderer(Machine& machineRef) : machine(machineRef) { rebuildVideoTables(); }
    VideoRenderer(const VideoRenderer&) = delete;
    VideoRenderer& operator=(const VideoRenderer&) = delete;

    Machine& machine;
    std::array<std::array<std::uint8_t, frameWidth>, frameHeight> frameBitmap{};
    int borderIndex = 4;  // what a cleared latch shows until the first render
    // [colour set][character set: 0 internal, 1 external][code]
    std::array<std::array<std::array<GlyphCell, 256>, 2>, 2> glyphTable{};
    // [colour set][graphics mode][byte value]
    std::array<std::array<std::array<GraphicsEntry, 256>, 8>, 2> graphicsTable{};

    // Re-expands both tables; needed whenever charRom or extCharRom change.
    void rebuildVideoTables();
    // Draws frameBitmap and sets borderIndex from the memory and latch as they are now.
    void renderFrame();

    // What frameBitmap was last drawn from: a frame with the same latch and the same
    // video memory is drawn already (an idle prompt redraws nothing). -1: nothing drawn
    // since the tables were built.
    int drawnLatch = -1;
    std::array<std::uint8_t, 4096> drawnVideo{};
    // Zeroes $4000-$41FF, the text screen.
    void clearVideoRam();
};

// A strip of memory drawn as the display would show it, for the debugger's memory map.
// Pixels are palette indices into stripColourTable(); the viewer enlarges it `scale`
// times. An empty strip (width 0) means the request was refused.
struct MemoryStrip {
    int width = 0;
    int height = 0;
    int scale = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, `width` bytes each
};

// Strip index of nibble value 0 in type-6 strips; values 1-15 follow.
constexpr int nibbleColourBase = paletteSize;

// `count` bytes of the 64 KiB `memory` from `start` (wrapping at 16 bits), by `type`:
//   0, 1  text with the internal / external character set: 8 x 12 pixels per byte
//   2, 3  4-colour graphics, colour set 0 / 1: four 1 x 1 pixels per byte
//   4, 5  2-colour graphics (both colour set 0): eight pixels per byte
//   6     nibbles: two pixels per byte, high nibble first
// Colour set 0 except for type 3. Refused when `memory` is not 64 KiB, `scale` is outside
// 1..16, `count` is outside 1..65536 or `type` is not 0..6.
MemoryStrip renderMemoryStrip(const VideoRenderer& renderer, std::span<const std::uint8_t> memory, std::uint16_t start,
                              int type, int count, int scale);

// The strip's 64 colours: the 45 palette entries, the 16 nibble colours, then black.
std::array<Colour, 64> stripColourTable(const Palette& palette);

}  // namespace quillon
