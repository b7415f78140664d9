// The tape image walk: tolerant framing, strict content.

#include "TapeImages.h"
#include "cassette/CassetteImage.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using namespace testsupport;

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) append(out, part);
    return out;
}

Bytes withoutFraming(const Bytes& framed) {
    // type length data checksum only: no leader, no $55 $3C, no trailing $55
    return Bytes(framed.begin() + 2, framed.end() - 1);
}

TEST(CassetteImage, WalksGoodAndBadImages) {
    const Bytes one = tapeFile("ONE", 0x4000, pattern(300));
    const Bytes two = tapeFile("TWO", 0x5000, pattern(20, 3));
    Bytes badChecksum = one;
    badChecksum[128 + 21] ^= 0x01;  // inside the namefile block
    Bytes cutOff = joined({one, two});
    cutOff.resize(one.size() + 128 + 21 + 100);  // into TWO's data block
    const struct {
        const char* name;
        Bytes image;
        bool failed;
        int files;
    } cases[] = {
        {"one file", one, false, 1},
        {"two files", joined({one, two}), false, 2},
        {"no leaders, no sync bytes",
         joined({withoutFraming(namefile("BARE", 2, 0, 0x4000)), withoutFraming(block(1, pattern(5))),
                 withoutFraming(block(0xFF, {}))}),
         false, 1},
        {"bad checksum in the middle", joined({two, badChecksum, two}), true, 0},
        {"last file cut off: earlier files load", cutOff, false, 1},
        {"filler zero block after the last file", joined({one, Bytes{0x00, 0x00, 0x00}, Bytes(40, 0xAA)}), false, 1},
        {"end block straight after the namefile", joined({leader(), namefile("EMPTY", 2, 0, 0), block(0xFF, {})}), true,
         0},
        {"unknown block type", joined({leader(), namefile("ODD", 2, 0, 0), block(0x07, {1, 2})}), true, 0},
        {"only leader", leader(), true, 0},
        {"a namefile and nothing else", joined({leader(), namefile("HALF", 2, 0, 0)}), true, 0},
    };
    for (const auto& c : cases) {
        const ImageWalk walk = walkImage(c.image, -1);
        EXPECT_EQ(walk.failed, c.failed) << c.name;
        EXPECT_EQ(walk.fileCount, c.files) << c.name;
        EXPECT_FALSE(walk.streamBuilt) << c.name;
    }
}

TEST(CassetteImage, StreamIsTheFileInNormalForm) {
    const Bytes bare = joined({withoutFraming(namefile("BARE", 2, 0, 0x4000)), withoutFraming(block(1, {1, 2, 3})),
                               withoutFraming(block(0xFF, {}))});
    const ImageWalk walk = walkImage(bare, 0);
    ASSERT_FALSE(walk.failed);
    ASSERT_TRUE(walk.streamBuilt);
    EXPECT_EQ(walk.stream, tapeFile("BARE", 0x4000, {1, 2, 3}));
}

TEST(CassetteImage, SecondFileOfTwo) {
    const Bytes one = tapeFile("ONE", 0x4000, pattern(300));
    const Bytes two = tapeFile("TWO", 0x5000, pattern(20, 3));
    // The second file written with a short leader comes back with the normal 128.
    Bytes shortLeader = two;
    shortLeader.erase(shortLeader.begin(), shortLeader.begin() + 100);
    const ImageWalk walk = walkImage(joined({one, shortLeader}), 1);
    ASSERT_FALSE(walk.failed);
    EXPECT_EQ(walk.fileCount, 2);
    EXPECT_EQ(walk.stream, two);
}

// Blocks of nothing but a type, a zero length and a checksum grow most when rewritten;
// the stream holds them all, however many there are.
TEST(CassetteImage, DenseBlocksNeverOutgrowTheStream) {
    Bytes dense;
    for (int i = 0; i < 2000; ++i) append(dense, Bytes{0x01, 0x00, 0x01});
    Bytes image = withoutFraming(namefile("X", 2, 0, 0));
    append(image, dense);
    append(image, Bytes{0xFF, 0x00, 0xFF});
    const ImageWalk walk = walkImage(image, 0);
    ASSERT_FALSE(walk.failed);
    EXPECT_EQ(walk.fileCount, 1);
    EXPECT_EQ(walk.stream.size(), 2u * 128 + 21 + 2001u * 6);
}

}  // namespace
}  // namespace quillon
