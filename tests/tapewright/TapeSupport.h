#pragma once
// Helpers for tapewright's tests: .C10 images built from blocks, and a reader that takes a
// WAV apart and decodes its bits again without the converter's code.

#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tapewright::testsupport {

using Bytes = std::vector<std::uint8_t>;

using quillon::testsupport::readBytes;
using quillon::testsupport::readFile;
using quillon::testsupport::TempDirectory;

// 0x55 0x3C type N data checksum 0x55.
inline Bytes block(std::uint8_t type, const Bytes& data) {
    auto sum = static_cast<std::uint8_t>(type + data.size());
    for (std::uint8_t byte : data) sum = static_cast<std::uint8_t>(sum + byte);
    Bytes out{0x55, 0x3C, type, static_cast<std::uint8_t>(data.size())};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(sum);
    out.push_back(0x55);
    return out;
}

// One saved file: leader, namefile block, leader, data blocks of up to 255 bytes, end block.
inline Bytes tapeFile(const std::string& name, const Bytes& payload, std::size_t leader = 128) {
    Bytes header(name.begin(), name.end());
    header.resize(8, ' ');
    header.insert(header.end(), {2, 0, 0, 0x40, 0x00, 0x40, 0x00});
    Bytes out(leader, 0x55);
    const Bytes nameBlock = block(0x00, header);
    out.insert(out.end(), nameBlock.begin(), nameBlock.end());
    out.insert(out.end(), leader, 0x55);
    for (std::size_t at = 0; at < payload.size(); at += 255) {
        const auto end = payload.begin() + static_cast<std::ptrdiff_t>(std::min(payload.size(), at + 255));
        const Bytes dataBlock = block(0x01, Bytes(payload.begin() + static_cast<std::ptrdiff_t>(at), end));
        out.insert(out.end(), dataBlock.begin(), dataBlock.end());
    }
    const Bytes endBlock = block(0xFF, {});
    out.insert(out.end(), endBlock.begin(), endBlock.end());
    return out;
}

inline std::uint32_t littleEndian(const Bytes& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

struct Wav {
    std::uint32_t sampleRate = 0;
    std::uint32_t riffSize = 0;
    std::uint32_t dataSize = 0;
    Bytes samples;  // everything after the 46-byte header
};

inline Wav readWav(const std::string& path) {
    const Bytes file = readBytes(path);
    Wav wav;
    if (file.size() < 46) {
        ADD_FAILURE() << path << " is too short for a WAV";
        return wav;
    }
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 42), std::string("\0\0data", 6));
    wav.riffSize = littleEndian(file, 4, 4);
    wav.sampleRate = littleEndian(file, 24, 4);
    EXPECT_EQ(littleEndian(file, 28, 4), wav.sampleRate);
    wav.dataSize = littleEndian(file, 42, 4);
    wav.samples.assign(file.begin() + 46, file.end());
    return wav;
}

// Reads bits back from the samples: silence is 127 or 128, a bit is a run above the centre
// followed by a run below it, and a 0 bit lasts twice as long as a 1 bit.
inline Bytes decodeBits(const Wav& wav) {
    const std::size_t zeroThreshold = wav.sampleRate == 22050 ? 15 : 30;
    Bytes bytes;
    int bit = 0;
    std::uint8_t byte = 0;
    std::size_t i = 0;
    const auto& s = wav.samples;
    while (i < s.size()) {
        if (s[i] == 127 || s[i] == 128) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < s.size() && s[i] > 128) ++i;
        while (i < s.size() && s[i] < 127) ++i;
        if (i - start < zeroThreshold) byte = static_cast<std::uint8_t>(byte | 1 << bit);
        if (++bit == 8) {
            bytes.push_back(byte);
            byte = 0;
            bit = 0;
        }
    }
    return bytes;
}

}  // namespace tapewright::testsupport
