/*
 * Checks a cassette image block by block, counts its complete files and can rebuild one file in
 * normal form. readBlock moves a shared cursor forward through the image, putting up with missing
 * leaders and sync bytes. walkImage stops at a filler block or at a block cut off by the end of
 * the image. It rejects any other incomplete block, any unknown block type and any file that grows
 * too large. normalFormSize must match what appendNormalForm writes, so the size cap follows the
 * stream the walk builds.
 */
#include "cassette/CassetteImage.h"

#include <algorithm>

namespace quillon {

namespace {

struct Block {
    bool hasType = false;
    bool hasLength = false;
    bool hasChecksum = false;
    std::uint8_t type = 0;
    std::uint8_t length = 0;
    std::uint8_t checksum = 0;
    unsigned sum = 0;
    std::span<const std::uint8_t> data;

    // A block with a checksum whose type, length and checksum are all 0 counts as filler, and the
    // walk stops there.
    bool isFiller() const { return hasChecksum && type == 0 && length == 0 && checksum == 0; }
    bool isComplete() const {
        // The checksum is the low 8 bits of type + length + data: type 1, length 2, data $10 $20
        // gives $33.
        return hasChecksum && data.size() == length && checksum == static_cast<std::uint8_t>(sum);
    }
};

// Reads one block from `pos`, skipping its leader and sync byte and the $55 after it.
// Whatever the image holds, the cursor only moves forward and stops at the end.
Block readBlock(std::span<const std::uint8_t> image, std::size_t& pos) {
    const std::size_t end = image.size();
    while (pos < end && image[pos] == leaderByte) ++pos;
    if (pos < end && image[pos] == syncByte) ++pos;
    Block block;
    if (pos < end) {
        block.type = image[pos++];
        block.hasType = true;
    }
    if (block.hasType && pos < end) {
        block.length = image[pos++];
        block.hasLength = true;
    }
    if (!block.hasLength) return block;
    // A length past the end of the image takes only what is left: length 200 with 50 bytes left
    // gives 50 bytes, no checksum and an incomplete block.
    const std::size_t available = std::min<std::size_t>(block.length, end - pos);
    block.data = image.subspan(pos, available);
    pos += available;
    block.sum = block.type + block.length;
    for (std::uint8_t byte : block.data) block.sum += byte;
    if (available == block.length && pos < end) {
        block.checksum = image[pos++];
        block.hasChecksum = true;
        // Only one closing $55 is taken here; any further leader bytes are skipped by the next
        // call.
        if (pos < end && image[pos] == leaderByte) ++pos;
    }
    return block;
}

std::size_t normalFormSize(const Block& block, bool afterNamefile) {
    const bool led = block.type == blocktype::namefile || afterNamefile;
    return (led ? leaderLength : 0) + 6 + block.data.size();
}

void appendNormalForm(std::vector<std::uint8_t>& stream, const Block& block, bool afterNamefile) {
    if (block.type == blocktype::namefile || afterNamefile) stream.insert(stream.end(), leaderLength, leaderByte);
    stream.push_back(leaderByte);
    stream.push_back(syncByte);
    stream.push_back(block.type);
    stream.push_back(block.length);
    stream.insert(stream.end(), block.data.begin(), block.data.end());
    stream.push_back(block.checksum);
    stream.push_back(leaderByte);
}

}  // namespace

ImageWalk walkImage(std::span<const std::uint8_t> image, int target) {
    ImageWalk walk;
    bool namefileSeen = false;
    bool dataSeen = false;
    bool lastWasNamefile = false;
    int file = 0;
    std::size_t fileStreamBytes = 0;
    std::size_t pos = 0;
    while (pos < image.size()) {
        const Block block = readBlock(image, pos);
        if (block.isFiller()) break;
        if (!block.isComplete()) {
            // A truncated last block is accepted, so the files completed before it still count.
            if (pos >= image.size()) break;  // cut off by the end of the image
            return ImageWalk{};
        }
        fileStreamBytes += normalFormSize(block, lastWasNamefile);
        if (fileStreamBytes > maxFileStreamBytes) return ImageWalk{};
        if (file == target) {
            appendNormalForm(walk.stream, block, lastWasNamefile);
            walk.streamBuilt = true;
        }
        // The block after a namefile gets its own leader in normal form.
        lastWasNamefile = block.type == blocktype::namefile;
        if (block.type == blocktype::namefile) {
            namefileSeen = true;
        } else if (block.type == blocktype::data) {
            dataSeen = true;
        } else if (block.type == blocktype::endOfFile && namefileSeen && dataSeen) {
            ++walk.fileCount;
            walk.failed = false;
            namefileSeen = dataSeen = false;
            fileStreamBytes = 0;
            ++file;
        } else {
            return ImageWalk{};
        }
    }
    // failed starts true and is cleared only when a file completes, so an image with no complete
    // file is rejected.
    if (walk.failed) return ImageWalk{};
    return walk;
}

}  // namespace quillon
