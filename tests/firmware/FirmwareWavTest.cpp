// Recordings of real tapes, with their noise, gaps and offsets, loaded bit by bit by the
// built-in firmware the way a user loads them: CLOADM loads the exact bytes, or says
// ?IO ERROR; it never says OK over wrong bytes.

#include "cassette/TapeImages.h"
#include "cassette/TapeWaves.h"
#include "firmware/FirmwareRun.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillon {
namespace {

using namespace testsupport;

constexpr std::uint16_t loadAddress = 0x4800;
constexpr double gapCycles = 3132;  // 3.5 ms

// The pieces of a machine-code file as a machine records it, a gap after each: leader and
// namefile, leader and first data block, then each further block alone.
std::vector<Bytes> recordedFile(const Bytes& data) {
    std::vector<Bytes> pieces;
    Bytes head = leader();
    append(head, namefile("NOISY", 2, 0, loadAddress));
    pieces.push_back(head);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        Bytes piece = at == 0 ? leader() : Bytes{};
        append(piece, block(0x01, Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                        data.begin() + static_cast<std::ptrdiff_t>(at + n))));
        pieces.push_back(piece);
    }
    pieces.push_back(block(0xFF, {}));
    return pieces;
}

struct Loaded {
    std::string screen;
    Bytes memory;
};

Loaded cloadm(const Bytes& wav) {
    TempDirectory dir;
    dir.write("tape.wav", wav);
    dir.writeText("run.ini", "[MEMORY]\r\nenableromhacksflag=0\r\n");  // every bit through the firmware
    const auto run = runQuillon(dir.path(), {"--headless", "--fast", "--ini", "run.ini", "--type", "CLOADM\\n",
                                             "--cassette", "tape.wav", "--save-ram", "ram.bin", "--screen-text"});
    const std::string text = readFile(dir.file("ram.bin"));
    return {tidyScreen(run.out), Bytes(text.begin(), text.end())};
}

bool loadedExactly(const Loaded& loaded, const Bytes& data) {
    return loaded.memory.size() == 65536 && std::equal(data.begin(), data.end(), loaded.memory.begin() + loadAddress);
}

std::string describe(const WavShape& shape) {
    return std::to_string(shape.rate) + " Hz, " + std::to_string(shape.bits) + " bits, " +
           std::to_string(shape.channels) + " channels";
}

TEST(FirmwareWav, NoisyRecordingsLoadTheirExactBytes) {
    const Bytes data = pattern(700, 5);
    const struct {
        WavShape shape;
        Noise noise;
    } recordings[] = {
        {{44100, 8, 1}, {}},
        {{22050, 8, 1}, {}},
        {{44100, 16, 1}, {}},
        {{48000, 16, 2}, {}},
        {{22050, 8, 2}, {}},
        // below the midpoint the gaps give long periods too, 0 bits among the 1s
        {{22050, 8, 1}, {-2, 4, 3, 4}},
        {{44100, 16, 1}, {-5, 8, 10, 7}},
    };
    for (const auto& r : recordings) {
        const Loaded loaded =
            cloadm(noisyWavFile(recordedLevels(recordedFile(data), r.shape.rate, gapCycles), r.shape, r.noise));
        const std::string what = describe(r.shape) + ", offset " + std::to_string(r.noise.offset);
        EXPECT_NE(loaded.screen.find("CLOADM\nOK\n"), std::string::npos) << what << "\n" << loaded.screen;
        EXPECT_TRUE(loadedExactly(loaded, data)) << what;
    }
}

// Damage to a block stops the load with ?IO ERROR, never OK over wrong bytes. The last
// block is all $80, which never holds four 1s in a row, so no sync byte can hide in its
// bits: with its own sync byte lost the sync loop runs through it to the end block's.
TEST(FirmwareWav, DamagedBlocksNeverLoadWrongBytesWithOk) {
    Bytes data = pattern(600, 3);
    std::fill(data.begin() + 510, data.end(), 0x80);
    const WavShape shape{44100, 8, 1};
    const struct {
        const char* what;
        void (*damage)(std::vector<Bytes>&);
    } cases[] = {
        {"a data byte changed", [](std::vector<Bytes>& p) { p[2][100] ^= 0x10; }},
        {"a checksum changed", [](std::vector<Bytes>& p) { p[2][p[2].size() - 2] ^= 0x01; }},
        {"a block's type changed", [](std::vector<Bytes>& p) { p[3][2] = 0x02; }},
        // a $3C that no $55 leads to is not trusted; the block it belonged to is missed
        {"the second block without its opening $55", [](std::vector<Bytes>& p) { p[2].erase(p[2].begin()); }},
        {"the second block's sync byte lost", [](std::vector<Bytes>& p) { p[2][1] = 0x55; }},
        {"the last block's sync byte lost", [](std::vector<Bytes>& p) { p[3][1] = 0x55; }},
    };
    for (const auto& c : cases) {
        std::vector<Bytes> pieces = recordedFile(data);
        c.damage(pieces);
        const Loaded loaded = cloadm(noisyWavFile(recordedLevels(pieces, shape.rate, gapCycles), shape, Noise{}));
        EXPECT_NE(loaded.screen.find("CLOADM\n?IO ERROR\n"), std::string::npos) << c.what << "\n" << loaded.screen;
    }
}

}  // namespace
}  // namespace quillon
