// Bit-level playback against a scripted series of Port 2 reads.

#include "TapeImages.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillon {
namespace {

using namespace testsupport;

struct PlaybackRig : testsupport::MachineRig {
    testsupport::TempDirectory dir;
    CassetteDeck& deck = system->cassette;

    PlaybackRig() : MachineRig(testsupport::MachineStart::PowerOn) {}
    bool mount(const Bytes& image) { return deck.mountImage(image, "tape.c10"); }
    bool readAt(std::uint32_t cycle) {
        system->machine.cycleCounter = cycle;
        return deck.updateInput() != 0;
    }
    // A tape routine's polling loop, its reads a few cycles apart, the last at `cycle`:
    // the tape moves from then on.
    bool engageAt(std::uint32_t cycle) {
        bool level = false;
        for (int i = tapePollRun - 1; i >= 0; --i) level = readAt(cycle - static_cast<std::uint32_t>(i) * 4);
        return level;
    }
    // Reads every `step` cycles from `from` while the deck plays, or up to `until`; returns
    // the length of each level the input held.
    std::vector<std::uint32_t> halves(std::uint32_t from, std::uint32_t until, std::uint32_t step = 1) {
        std::vector<std::uint32_t> lengths;
        bool level = engageAt(from);
        std::uint32_t since = from;
        for (std::uint32_t t = from + step; t < until && deck.isPlaying(); t += step) {
            if (readAt(t) == level) continue;
            lengths.push_back(t - since);
            since = t;
            level = !level;
        }
        return lengths;
    }
};

TEST(Playback, SendsEachByteLeastSignificantBitFirst) {
    PlaybackRig rig;
    ASSERT_TRUE(rig.mount(tapeFile("A", 0x4000, {1})));
    EXPECT_FALSE(rig.deck.started);
    const auto lengths = rig.halves(1000, 1000 + 2 * 4800);
    // $55 = 1,0,1,0,1,0,1,0; the last bit's low half is the longer one.
    const std::vector<std::uint32_t> firstByte = {197, 229, 389, 421, 197, 229, 389, 421,
                                                  197, 229, 389, 421, 197, 229, 389, 473};
    ASSERT_GE(lengths.size(), 16u);
    EXPECT_EQ(std::vector<std::uint32_t>(lengths.begin(), lengths.begin() + 16), firstByte);
}

TEST(Playback, OneEdgePerReadAndLateReadsStretchTheWave) {
    PlaybackRig rig;
    ASSERT_TRUE(rig.mount(tapeFile("A", 0x4000, {1})));
    EXPECT_TRUE(rig.engageAt(100)) << "the first polling loop starts the tape, high";
    EXPECT_TRUE(rig.readAt(296));
    EXPECT_FALSE(rig.readAt(5000)) << "long overdue: still only one edge";
    EXPECT_FALSE(rig.readAt(5000 + 228));
    EXPECT_TRUE(rig.readAt(5000 + 229)) << "the low half counts from the late read";
}

// Gaps stretch the last low half: after the first leader, the namefile block, the second
// leader and each data block.
TEST(Playback, GapsFollowTheFileLayout) {
    PlaybackRig rig;
    ASSERT_TRUE(rig.mount(tapeFile("GAPS", 0x4000, pattern(300))));
    const auto lengths = rig.halves(0, 30'000'000, 3);
    std::vector<std::uint32_t> gaps;
    for (std::uint32_t length : lengths)
        if (length > 600) gaps.push_back(length);
    ASSERT_EQ(gaps.size(), 5u);
    const std::uint32_t expected[] = {690, 10000, 3605, 2893, 2893};
    for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(static_cast<double>(gaps[i]), expected[i], 3) << i;
    EXPECT_FALSE(rig.deck.isPlaying()) << "the stream's end stops the tape";
    EXPECT_EQ(rig.system->machine.memoryImage[0x03] & 0x10, 0) << "and the input rests low";
}

// Decoding the wave by the length of each high half gives back the stream.
TEST(Playback, WaveDecodesToTheStream) {
    PlaybackRig rig;
    const Bytes image = tapeFile("ROUND", 0x4000, pattern(600));
    ASSERT_TRUE(rig.mount(image));
    const auto lengths = rig.halves(0, 60'000'000, 5);
    Bytes decoded;
    unsigned byte = 0;
    int bits = 0;
    for (std::size_t i = 0; i < lengths.size(); i += 2) {
        if (lengths[i] < 300) byte |= 1u << bits;
        if (++bits == 8) {
            decoded.push_back(static_cast<std::uint8_t>(byte));
            byte = 0;
            bits = 0;
        }
    }
    ASSERT_EQ(decoded.size(), image.size());
    for (std::size_t i = 0; i < image.size(); ++i) ASSERT_EQ(decoded[i], image[i]) << "byte " << i;
}

// Reads that are no tape routine's loop (a keyboard scan reads Port 2 between row reads)
// leave the tape where it is.
TEST(Playback, OnlyATapeRoutinesPollingLoopStartsTheTape) {
    PlaybackRig rig;
    ASSERT_TRUE(rig.mount(tapeFile("K", 0x4000, {1})));
    for (std::uint32_t t = 1000; t < 200000; t += 2000) {
        for (int i = 0; i < 3; ++i) rig.readAt(t + static_cast<std::uint32_t>(i) * 20);
        rig.deck.noteKeyboardRead();
    }
    for (std::uint32_t t = 300000; t < 300000 + 16 * 400; t += 400) rig.readAt(t);
    EXPECT_FALSE(rig.deck.started) << "reads far apart are no polling loop either";
    EXPECT_EQ(rig.deck.status().state, TapeState::Waiting);
    rig.engageAt(400000);
    EXPECT_TRUE(rig.deck.isPlaying());
    EXPECT_EQ(rig.system->cassetteActivity.bits & activity::playing, activity::playing);
}

// When the program stops reading the tape, it waits where it stands, the input low; the
// next polling loop goes on with the same half of the same bit.
TEST(Playback, WaitsWhereItStandsWhenTheProgramStopsReading) {
    PlaybackRig rig;
    ASSERT_TRUE(rig.mount(tapeFile("IDLE", 0x4000, {1})));
    const auto before = rig.halves(1000, 1000 + 2500);
    ASSERT_EQ(before.size(), 8u) << "the first four bits of the leader";
    const std::uint32_t last = 1000 + 2500 - 1;
    rig.system->machine.cycleCounter = last + tapeQuietCycles;
    rig.deck.frameIdleCheck();
    EXPECT_TRUE(rig.deck.isPlaying());
    rig.system->machine.cycleCounter = last + tapeQuietCycles + 1;
    rig.deck.frameIdleCheck();
    EXPECT_FALSE(rig.deck.isPlaying());
    EXPECT_EQ(rig.deck.status().state, TapeState::Waiting);
    EXPECT_EQ(rig.system->machine.memoryImage[0x03] & 0x10, 0);
    EXPECT_EQ(rig.system->cassetteActivity.bits & activity::playing, 0);
    EXPECT_FALSE(rig.deck.rawImage.empty());

    const std::size_t position = rig.deck.streamPos;
    const int bit = rig.deck.bitIndex;
    rig.halves(2'000'000, 2'000'000 + 2000);
    EXPECT_EQ(rig.deck.streamPos, position) << "the same leader byte";
    EXPECT_GT(rig.deck.bitIndex, bit);
}

TEST(Playback, BadImagesAreRefusedWithTheirBox) {
    PlaybackRig rig;
    Bytes bad = tapeFile("BAD", 0x4000, pattern(10));
    bad[140] ^= 0xFF;
    EXPECT_FALSE(rig.mount(bad));
    ASSERT_EQ(rig.host.messages.size(), 1u);
    EXPECT_EQ(rig.host.messages[0].title, "ZUVIV32");
    EXPECT_EQ(rig.host.messages[0].text, "This does not appear to be a good\n CAS/C10/K7 file");
    EXPECT_FALSE(rig.deck.isPlaying());
    EXPECT_TRUE(rig.deck.rawImage.empty());

    EXPECT_FALSE(rig.deck.openImage(rig.dir.file("missing.c10")));
    EXPECT_FALSE(rig.mount({}));
    EXPECT_EQ(rig.host.messages.size(), 1u) << "missing and empty files fail silently";
}

// Far beyond any real tape: the whole file, or a file of tiny blocks that would grow
// dozens of times over once each block gets its leaders.
TEST(Playback, OversizedImagesAreRefusedWithTheBadImageBox) {
    Bytes large = tapeFile("BIG", 0x4000, pattern(200));
    large.resize(maxImageBytes + 1, 0x00);
    Bytes tiny = leader();
    for (int i = 0; i < 200000; ++i) append(tiny, block(0x00, {static_cast<std::uint8_t>(i)}));
    append(tiny, block(0x01, {1}));
    append(tiny, block(0xFF, {}));
    for (const Bytes* image : {&large, &tiny}) {
        PlaybackRig rig;
        ASSERT_TRUE(rig.mount(tapeFile("OLD", 0x4000, {1})));
        EXPECT_FALSE(rig.mount(*image));
        ASSERT_EQ(rig.host.messages.size(), 1u);
        EXPECT_EQ(rig.host.messages[0].title, "ZUVIV32");
        EXPECT_EQ(rig.deck.status().state, TapeState::Empty);
    }
}

TEST(Playback, ResetStopsTheTapeAndFreesTheImage) {
    PlaybackRig rig;
    ASSERT_TRUE(rig.mount(tapeFile("R", 0x4000, {1})));
    softReset(*rig.system);
    EXPECT_FALSE(rig.deck.isPlaying());
    EXPECT_TRUE(rig.deck.rawImage.empty());
}

TEST(Playback, PeeksDoNotMoveTheTape) {
    PlaybackRig rig;
    ASSERT_TRUE(rig.mount(tapeFile("P", 0x4000, {1})));
    rig.system->machine.cycleCounter = 50;
    for (int i = 0; i < 5; ++i) (void)rig.system->memory.peekByte(0x0003);
    EXPECT_FALSE(rig.deck.started) << "a look does not press play";
    for (int i = 0; i < tapePollRun; ++i) rig.system->memory.readByte(0x0003);
    EXPECT_TRUE(rig.deck.started);
    const std::uint32_t edge = rig.deck.nextEdgeAt;
    rig.system->machine.cycleCounter = edge + 10;
    const std::uint8_t seen = rig.system->memory.peekByte(0x0003);
    EXPECT_EQ(rig.deck.nextEdgeAt, edge);
    EXPECT_EQ(seen & 0x10, 0x10) << "still the level before the due edge";
}

}  // namespace
}  // namespace quillon
