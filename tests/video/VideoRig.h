#pragma once
// A fresh emulator with small, known character images (so pictures do not depend on the
// built-in font) and helpers to poke video memory and read the picture back.

#include "support/MachineRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace quillon::testsupport {

class VideoRig : public ::testing::Test, protected MachineRig {
protected:
    VideoRig() : MachineRig(MachineStart::AsBuilt) {
        Machine& m = system->machine;
        // Internal glyph 32: the two outer pixels on top, a bar of four at the bottom.
        m.charRom[32 * 12 + 0] = 0x81;
        m.charRom[32 * 12 + 11] = 0x3C;
        // External cell $41: top-left pixel, bottom-right pixel; row 12 must never show.
        m.extCharRom[0x41 * 16 + 0] = 0x80;
        m.extCharRom[0x41 * 16 + 11] = 0x01;
        m.extCharRom[0x41 * 16 + 12] = 0xFF;
        video().rebuildVideoTables();
    }

    VideoRenderer& video() { return system->video; }
    Machine& machine() { return system->machine; }
    void poke(std::uint16_t address, std::uint8_t value) { machine().memoryImage[address] = value; }
    void pokeAll(std::initializer_list<std::pair<std::uint16_t, std::uint8_t>> bytes) {
        for (const auto& [address, value] : bytes) poke(address, value);
    }
    void setLatch(std::uint8_t latch) { poke(ioLatchAddress, latch); }
    int pixel(int x, int y) const { return system->video.frameBitmap[y][x]; }
};

}  // namespace quillon::testsupport
