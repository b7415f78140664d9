/*
 * Moves program bytes between host files and the machine's 64 KiB memory. A binary file is loaded
 * at a given address with a text reason returned on failure, and an empty string on success. A
 * memory range is turned into a cassette byte image of a leader, a name block, a leader, data
 * blocks of at most 255 bytes and an end-of-file block, then written atomically. The whole RAM can
 * also be written atomically to ram.bin in a folder.
 */
#include "automation/MemoryTransfer.h"

#include "cassette/CassetteImage.h"
#include "host/AtomicFile.h"
#include "host/FileReading.h"
#include "machine/Machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace quillon {

namespace {

// Tape names are padded with spaces or cut to eight bytes.
constexpr std::size_t tapeNameLength = 8;
// A block's length byte holds at most 255.
constexpr std::size_t maxBlockData = 255;
constexpr std::uint8_t machineCodeFile = 2;

using Bytes = std::vector<std::uint8_t>;

// Each block is leader, sync, type, length, data, checksum, leader; the checksum is the low byte
// of type plus length plus data, so type 1, length 2 and data 3, 4 give 10.
void appendBlock(Bytes& out, std::uint8_t type, const std::uint8_t* data, std::size_t length) {
    out.push_back(leaderByte);
    out.push_back(syncByte);
    out.push_back(type);
    out.push_back(static_cast<std::uint8_t>(length));
    unsigned sum = type + static_cast<unsigned>(length);
    for (std::size_t i = 0; i < length; ++i) {
        out.push_back(data[i]);
        sum += data[i];
    }
    out.push_back(static_cast<std::uint8_t>(sum));
    out.push_back(leaderByte);
}

void appendLeader(Bytes& out) { out.insert(out.end(), static_cast<std::size_t>(leaderLength), leaderByte); }

Bytes namefileData(const CsavemRange& range) {
    Bytes data(tapeNameLength, ' ');
    std::copy_n(range.tapeName.begin(), std::min(tapeNameLength, range.tapeName.size()), data.begin());
    // After the eight-byte name come the file type, two zero bytes, the exec address high byte
    // first and the start address high byte first, fifteen bytes in all.
    const Bytes rest{machineCodeFile,
                     0,
                     0,
                     static_cast<std::uint8_t>(range.exec >> 8),
                     static_cast<std::uint8_t>(range.exec & 0xFF),
                     static_cast<std::uint8_t>(range.start >> 8),
                     static_cast<std::uint8_t>(range.start & 0xFF)};
    data.insert(data.end(), rest.begin(), rest.end());
    return data;
}

}  // namespace

std::string loadBinaryFileProblem(Machine& machine, const std::string& path, std::uint16_t address) {
    // The room from the address to the end of memory is worked out before the read.
    const std::size_t room = machine.memoryImage.size() - address;
    // The read is capped at the size of memory, so larger files come back as TooLarge.
    const FileRead read = readRegularFile(path, machine.memoryImage.size());
    const std::string reason = read.error ? std::string(": ") + std::strerror(read.error) : "";
    switch (read.problem) {
        case FileReadProblem::None: break;
        case FileReadProblem::Missing: return "There is no file " + path + reason;
        case FileReadProblem::NotAFile: return path + " is a folder or a device, not a file";
        case FileReadProblem::TooLarge: return path + " holds more than the 65536 bytes of the memory";
        // Any other problem is reported as unreadable.
        default: return "Cannot read " + path + reason;
    }
    const std::size_t size = read.bytes.size();
    // An empty file is refused rather than loading nothing.
    if (size == 0) return path + " is empty";
    // At $FF00 there are 256 bytes of room, so a 300-byte file is refused and memory is left
    // unchanged.
    if (size > room) {
        char text[160];
        std::snprintf(text, sizeof text, " holds %zu bytes: from $%04X only %zu fit below $10000", size,
                      static_cast<unsigned>(address), room);
        return path + text;
    }
    std::copy(read.bytes.begin(), read.bytes.end(), machine.memoryImage.begin() + address);
    return "";
}

Bytes csavemImage(const std::array<std::uint8_t, 65536>& memory, const CsavemRange& range) {
    Bytes out;
    appendLeader(out);
    const Bytes name = namefileData(range);
    appendBlock(out, blocktype::namefile, name.data(), name.size());
    appendLeader(out);
    // When start is above end no data blocks are written, only the name and end-of-file blocks.
    if (range.start <= range.end) {
        const std::size_t last = range.end;
        // start $1000 and end $11FF give 512 bytes in blocks of 255, 255 and 2; the size_t counter
        // does not wrap when end is $FFFF.
        for (std::size_t at = range.start; at <= last; at += maxBlockData)
            appendBlock(out, blocktype::data, memory.data() + at, std::min(maxBlockData, last - at + 1));
    }
    // The end-of-file block carries no data.
    appendBlock(out, blocktype::endOfFile, nullptr, 0);
    return out;
}

bool writeCsavemFile(const std::string& path, const std::array<std::uint8_t, 65536>& memory, const CsavemRange& range) {
    return writeFileAtomically(path, csavemImage(memory, range));
}

std::string ramDumpPath(const std::string& directory) {
    return (std::filesystem::path(directory) / "ram.bin").string();
}

bool saveRam(const Machine& machine, const std::string& directory) {
    const auto& image = machine.memoryImage;
    // Every byte of memory is written, whatever it holds.
    return writeFileAtomically(ramDumpPath(directory), Bytes(image.begin(), image.end()));
}

}  // namespace quillon
