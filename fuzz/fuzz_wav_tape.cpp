// WAV recordings of any content: opened and played to their end. A file that is no
// recording must be refused with a message; one that is must play without crashing.

#include "cassette/WavTape.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fuzz-wav-" + std::to_string(::getpid()) + ".wav";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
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
