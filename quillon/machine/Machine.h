#pragma once
// The emulated computer apart from the processor registers: its memory image, the ROM
// and character images, the I/O latch and the cycle counter.

#include <array>
#include <cstdint>

namespace quillon {

constexpr std::uint16_t ioLatchAddress = 0xBFFF;
// The processor clock: every conversion between cycles and real time uses it.
constexpr std::int64_t cpuCyclesPerSecond = 894900;

struct Machine {
    // One byte per CPU address: RAM, the ROM copy placed at reset, the on-chip register
    // bytes as last written at $00-$1F, and the I/O latch at $BFFF.
    std::array<std::uint8_t, 65536> memoryImage{};
    // The BASIC ROM as loaded; with an 8 KiB ROM both halves hold the same bytes.
    std::array<std::uint8_t, 16384> romImage{};
    int romSize = 8192;
    std::array<std::uint8_t, 768> charRom{};      // 64 glyphs x 12 rows
    std::array<std::uint8_t, 4096> extCharRom{};  // 256 cells x 16 rows
    std::uint8_t speakerBit = 0;                  // 0 or $80
    std::uint32_t cycleCounter = 0;               // wraps; users take differences
    std::uint32_t lastCycleQuery = 0;
    bool romHacksActive = false;

    std::uint8_t ioLatch() const { return memoryImage[ioLatchAddress]; }
};

inline std::uint32_t cycleCount(const Machine& machine) { return machine.cycleCounter; }

// Returns the counter and stores in `delta` the cycles since the previous query (the
// previous value counts as 0 after a reset).
std::uint32_t cyclesSinceLastQuery(Machine& machine, std::uint32_t& delta);

// Stores the BASIC EXEC address where the ROM keeps it ($421F high, $4220 low).
void setExecAddress(Machine& machine, std::uint16_t address);

}  // namespace quillon
