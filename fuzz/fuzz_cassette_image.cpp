// Tape images of any content: walked, mounted, played bit by bit and read through the
// fast-load traps. Nothing may crash, hang or read outside the image.

#include "cassette/CassetteImage.h"
#include "host/HeadlessHost.h"
#include "system/Emulator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace quillon;

void playThroughTraps(Emulator& system) {
    CassetteDeck& deck = system.cassette;
    std::uint8_t opcode = 0;
    for (int block = 0; block < 64 && deck.trapFetch(trapaddress::findLeader, opcode); ++block) {
        deck.trapFetch(trapaddress::leaderCount, opcode);
        deck.trapFetch(trapaddress::syncLoop, opcode);
        for (int byte = 0; byte < 260 && deck.trapFetch(trapaddress::readByte, opcode); ++byte) {
        }
    }
}

// Polls as a tape routine does, with now and then a pause long enough to stop the tape.
void playBitByBit(Emulator& system, const std::uint8_t* data, std::size_t size) {
    CassetteDeck& deck = system.cassette;
    for (std::size_t i = 0; i < 4096 && deck.status().state != TapeState::AtEnd; ++i) {
        const std::uint8_t step = size ? data[i % size] : 0;
        system.machine.cycleCounter += step < 0xF0 ? 8u + step : tapeQuietCycles + 1;
        deck.updateInput();
        if (i % 512 == 0) deck.frameIdleCheck();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> image(data, size);
    const ImageWalk walk = walkImage(image, -1);
    for (int file = 0; file < walk.fileCount && file < 4; ++file) (void)walkImage(image, file);

    static std::ostringstream quiet;
    quiet.str({});
    static HeadlessHost host(quiet, false);
    static auto system = std::make_unique<Emulator>(host);
    if (system->cassette.mountImage(std::vector<std::uint8_t>(data, data + size), "fuzz.c10")) {
        if (size % 2) playThroughTraps(*system);
        else playBitByBit(*system, data, size);
    }
    return 0;
}
