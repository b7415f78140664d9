// WAV recordings of any content: opened and played to their end. A file that is no
// recording must be refused with a message; one that is must play without crashing.

#include "cassette/WavTape.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Half the inputs are taken as whole files; the other half as a PCM header built from the
// first bytes (width, channels, rate) and sample data, so the decoding paths are reached.
std::string recordingFrom(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || (data[0] & 1) == 0) return std::string(reinterpret_cast<const char*>(data), size);
    const int bits = 8 * (1 + data[1] % 4);
    const int channels = 1 + data[2] % 3;
    const std::uint32_t rate = 4000u + data[3] * 200u;
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels * bits / 8);
    const std::string samples(reinterpret_cast<const char*>(data + 4), size - 4);
    std::string out = "RIFF";
    put(out, static_cast<std::uint32_t>(36 + samples.size()), 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, static_cast<std::uint32_t>(channels), 2);
    put(out, rate, 4);
    put(out, rate * blockAlign, 4);
    put(out, blockAlign, 2);
    put(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    put(out, static_cast<std::uint32_t>(samples.size()), 4);
    return out + samples;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fuzz-wav-" + std::to_string(::getpid()) + ".wav";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << recordingFrom(data, size);
    }
    quillon::WavTape tape;
    if (!tape.open(path).empty()) return 0;
    bool ended = false;
    std::uint32_t elapsed = 0;
    for (int read = 0; read < 20000 && !ended; ++read) {
        elapsed += 37;
        (void)tape.levelAt(elapsed, ended);
    }
    return 0;
}
