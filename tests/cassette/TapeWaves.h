#pragma once
// WAV recordings of a tape, as a recorder would have taken them from a real machine:
// the cassette wave of an image's bytes at a sample rate, width and channel count.

#include "TapeImages.h"

#include <algorithm>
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

inline Bytes wavHeader(std::size_t frames, const WavShape& shape) {
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(shape.bits / 8);
    const std::uint32_t dataSize =
        static_cast<std::uint32_t>(frames) * bytesPerSample * static_cast<std::uint32_t>(shape.channels);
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
    return out;
}

inline Bytes wavFile(const std::vector<int>& levels, const WavShape& shape) {
    Bytes out = wavHeader(levels.size(), shape);
    for (int level : levels) {
        for (int channel = 0; channel < shape.channels; ++channel) {
            const int value = channel == 0 ? level : 0;
            if (shape.bits == 8) out.push_back(static_cast<std::uint8_t>(0x80 + value * 0x40));
            else put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 12000)));
        }
    }
    return out;
}

// What a real recording adds: a DC offset, noise everywhere and more of it in the gaps,
// in 128ths of full scale, from a fixed seed so that every run hears the same tape.
struct Noise {
    int offset = 2;
    int everywhere = 4;
    int inGaps = 3;
    std::uint32_t seed = 12345;
};

// A small generator of our own: the same numbers on every platform.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 1) {}
    // -range..+range
    int next(int range) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return range ? static_cast<int>(state_ % static_cast<std::uint32_t>(2 * range + 1)) - range : 0;
    }

private:
    std::uint32_t state_;
};

// A recording of tape pieces (a leader and a block, or a block alone) as a machine writes
// them, each followed by a silent gap of `gapCycles`, after a silent lead-in as long.
// Samples are in 128ths of full scale: the wave swings +-64.
inline std::vector<int> recordedLevels(const std::vector<Bytes>& pieces, int rate, double gapCycles) {
    std::vector<int> levels;
    auto gap = [&] {
        const std::vector<int> silence(static_cast<std::size_t>(gapCycles * rate / 894900.0), 0);
        levels.insert(levels.end(), silence.begin(), silence.end());
    };
    gap();
    for (const Bytes& piece : pieces) {
        std::vector<int> wave = tapeLevels(piece, rate);
        wave.resize(wave.size() - static_cast<std::size_t>(2000.0 * rate / 894900.0));  // no run-on
        for (int level : wave) levels.push_back(level * 64);
        gap();
    }
    return levels;
}

// A noisy WAV of such levels: silence (0) gets the gaps' noise, every sample the noise and
// the offset; the other channels carry only noise and offset.
inline Bytes noisyWavFile(const std::vector<int>& levels, const WavShape& shape, const Noise& noise) {
    NoiseSource random(noise.seed);
    Bytes out = wavHeader(levels.size(), shape);
    for (int level : levels) {
        for (int channel = 0; channel < shape.channels; ++channel) {
            int value = (channel == 0 ? level : 0) + noise.offset + random.next(noise.everywhere);
            if (channel == 0 && level == 0) value += random.next(noise.inGaps);
            if (shape.bits == 8) out.push_back(static_cast<std::uint8_t>(std::clamp(0x80 + value, 0, 255)));
            else
                put16(out,
                      static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value * 256, -32768, 32767))));
        }
    }
    return out;
}

}  // namespace quillon::testsupport
