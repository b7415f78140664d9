#pragma once
// The Port 2 output decoder with its printer, fed writes at scripted cycle times.

#include "cassette/Port2Output.h"
#include "cassette/SerialPrinter.h"
#include "machine/Machine.h"
#include "settings/Settings.h"
#include "support/RecordingHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillon::testsupport {

// The recorder's and the printer's bit times, in cycles.
inline constexpr std::uint32_t oneHalf = 213;
inline constexpr std::uint32_t zeroHalf = 426;
inline constexpr std::uint32_t printerBitTime = 1491;

// A tape file as the ROM writes it: leader, namefile block, leader, data block, end block.
inline std::vector<std::uint8_t> tapeBlock(std::uint8_t type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> block{0x55, 0x3C, type, static_cast<std::uint8_t>(data.size())};
    unsigned sum = type + static_cast<unsigned>(data.size());
    for (std::uint8_t byte : data) sum += byte;
    block.insert(block.end(), data.begin(), data.end());
    block.push_back(static_cast<std::uint8_t>(sum));
    block.push_back(0x55);
    return block;
}

inline std::vector<std::uint8_t> tapeFile(const std::string& name8, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> namefile(name8.begin(), name8.end());
    namefile.resize(8, ' ');
    namefile.resize(15, 0x00);  // type, flags, exec and load addresses
    std::vector<std::uint8_t> tape(128, 0x55);
    const auto first = tapeBlock(0x00, namefile);
    tape.insert(tape.end(), first.begin(), first.end());
    tape.insert(tape.end(), 128, 0x55);
    const auto body = tapeBlock(0x01, data);
    tape.insert(tape.end(), body.begin(), body.end());
    const auto end = tapeBlock(0xFF, {});
    tape.insert(tape.end(), end.begin(), end.end());
    return tape;
}

struct Port2Rig {
    RecordingHost host;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    Settings settings;
    std::string settingsPath;
    CassetteActivity activity;
    SerialPrinter printer{*machine, settings, host, activity};
    Port2Output output{*machine, settings, host, settingsPath, activity, printer};

    // Writes `value` `after` cycles after the previous write.
    void write(std::uint32_t after, std::uint8_t value) {
        machine->cycleCounter += after;
        output.onPort2Write(value);
    }
    void wait(std::uint32_t cycles) { machine->cycleCounter += cycles; }

    // One cassette bit: a 0 after the high half, then a 1 after as long again.
    void tapeBit(bool one) {
        const std::uint32_t half = one ? oneHalf : zeroHalf;
        write(half, 0);
        write(half, 1);
    }
    void tapeByte(std::uint8_t byte) {
        for (int bit = 0; bit < 8; ++bit) tapeBit((byte >> bit) & 1);
    }
    // Arms the decoder and writes `bytes` as the ROM would.
    void record(const std::vector<std::uint8_t>& bytes) {
        write(5000, 1);
        for (std::uint8_t byte : bytes) tapeByte(byte);
    }

    // One 600-baud character after a resting line: start bit, eight data bits, two stops.
    void printChar(std::uint8_t c) {
        write(printerBitTime, 0);
        for (int bit = 0; bit < 8; ++bit) write(printerBitTime, (c >> bit) & 1);
        write(printerBitTime, 1);
        write(printerBitTime, 1);
    }
    void print(const std::string& text) {
        write(printerBitTime * 4, 1);  // the line rests at 1
        for (char c : text) printChar(static_cast<std::uint8_t>(c));
    }

    int linesContaining(const std::string& text) const {
        int count = 0;
        for (const auto& line : host.debugLines)
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }
};

}  // namespace quillon::testsupport
