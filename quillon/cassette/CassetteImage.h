#pragma once
// The cassette image format (.C10, also read from .CAS and .K7): the bytes the machine
// sends to tape, leaders of $55 and blocks framed $55 $3C type length data checksum $55.
// The walk is tolerant about framing (leaders and sync bytes may be missing) and strict
// about content (a bad checksum or an unknown block type rejects the image).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillon {

namespace blocktype {
constexpr std::uint8_t namefile = 0x00;
constexpr std::uint8_t data = 0x01;
constexpr std::uint8_t endOfFile = 0xFF;
}  // namespace blocktype

constexpr std::uint8_t leaderByte = 0x55;
constexpr std::uint8_t syncByte = 0x3C;
constexpr int leaderLength = 128;
// No file a machine could save comes near this in normal form; a crafted image of tiny
// blocks, each given its leaders, would.
constexpr std::size_t maxFileStreamBytes = 16u << 20;

struct ImageWalk {
    bool failed = true;
    int fileCount = 0;                 // complete files found
    std::vector<std::uint8_t> stream;  // the target file in normal form, when it was found
    bool streamBuilt = false;
};

// Walks `image` block by block. `target` -1 only validates and counts; a file index builds
// that file's stream: 128 leader bytes before its namefile and again before the block
// after it, every block rewritten as $55 $3C type length data checksum $55. A file whose
// normal form would exceed maxFileStreamBytes makes the image bad.
ImageWalk walkImage(std::span<const std::uint8_t> image, int target);

}  // namespace quillon
