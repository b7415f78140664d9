#pragma once
// WAV recordings of a tape, as a recorder would have taken them from a real machine:
// the cassette wave of an image's bytes at a sample rate, width and channel count.

#include "TapeImages.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::testsupport {

struct WavShape {
    int rate = 44100;
    int bits = 8;      // 8 or 16
    int channels = 1;  // the wave in the first, silence in the others
};

inline void put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void put32(Bytes& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Levels (+1 high, -1 low) sample by sample for the image's bytes, with each half of a
// bit as long as the machine makes it.
inline std::vector<int> tapeLevels(const Bytes& image, int rate) {
    std::vector<int> levels;
    double at = 0;
    auto half = [&](int level, double cycles) {
        const double end = at + cycles * rate / 894900.0;
        while (static_cast<double>(levels.size()) < end) levels.push_back(level);
        at = end;
    };
    for (std::uint8_t byte : image) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool one = (byte >> bit) & 1;
            half(+1, one ? 197 : 389);
            half(-1, bit == 7 ? (one ? 281 : 473) : (one ? 229 : 421));
        }
    }
    half(0, 2000);  // the recorder runs on a little after the tape
    return levels;
}

inline Bytes wavFile(const std::vector<int>& levels, const WavShape& shape) {
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(shape.bits / 8);
    const std::uint32_t dataSize = static_cast<std::uint32_t>(levels.size()) * bytesPerSample *
                                   static_cast<std::uint32_t>(shape.channels);
    Bytes out{'R', 'I', 'F', 'F'};
    put32(out, 36 + dataSize);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<unsigned>(shape.channels));
    put32(out, static_cast<std::uint32_t>(shape.rate));
    put32(out, static_cast<std::uint32_t>(shape.rate) * bytesPerSample * static_cast<std::uint32_t>(shape.channels));
    put16(out, bytesPerSample * static_cast<unsigned>(shape.channels));
    put16(out, static_cast<unsigned>(shape.bits));
    for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
    put32(out, dataSize);
    for (int level : levels) {
        for (int channel = 0; channel < shape.channels; ++channel) {
            const int value = channel == 0 ? level : 0;
            if (shape.bits == 8)
                out.push_back(static_cast<std::uint8_t>(0x80 + value * 0x40));
            else
                put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 12000)));
        }
    }
    return out;
}

}  // namespace quillon::testsupport
