/*
 * Tests of sound in the headless host. It hands out a sound buffer and follows it, and each
 * advanceSound call moves a playing buffer's position and appends the bytes it passes over to the
 * host's SoundRecording. The recording outlives the buffers. It can be written as a 16-bit mono
 * 44100 Hz WAV file all at once, or streamed as it grows so that the target is replaced only when
 * finishStream succeeds. A write that fails leaves no new file behind.
 */
#include "host/HeadlessHost.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;

class HeadlessSoundTest : public ::testing::Test {
protected:
    std::ostringstream errors;
    HeadlessHost host{errors, false};
};

// Writing 5 bytes at offset 6 of 8 wraps: 1 and 2 land at 6 and 7, then 3, 4 and 5 at 0 to 2.
// Playing 8 bytes from 6 records 1, 2, 3, 4, 5 and the three untouched zeros, and ends one lap
// later back at 6.
TEST_F(HeadlessSoundTest, WritesWrapAroundTheEndOfTheBuffer) {
    auto buffer = host.createSoundBuffer(8);
    ASSERT_NE(buffer, nullptr);
    const Bytes bytes = {1, 2, 3, 4, 5};
    EXPECT_TRUE(buffer->write(6, bytes.data(), bytes.size()));
    EXPECT_FALSE(buffer->write(8, bytes.data(), 1));     // outside
    EXPECT_FALSE(buffer->write(0, Bytes(9).data(), 9));  // larger than the buffer
    // A play position must lie below the size, as a write offset must.
    EXPECT_FALSE(buffer->setPlayPosition(8));
    ASSERT_TRUE(buffer->setPlayPosition(6));
    ASSERT_TRUE(buffer->playLooping());
    host.advanceSound(8);
    EXPECT_EQ(host.soundRecording().bytes(), (Bytes{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(buffer->playPosition(), 6u);
}

TEST_F(HeadlessSoundTest, OnlyAPlayingBufferMovesAndRecords) {
    auto buffer = host.createSoundBuffer(4);
    const Bytes bytes = {9, 8, 7, 6};
    buffer->write(0, bytes.data(), bytes.size());
    // The buffer is not yet playing, so its position stays at 0 and nothing is recorded.
    host.advanceSound(3);
    EXPECT_EQ(buffer->playPosition(), 0u);
    EXPECT_TRUE(host.soundRecording().bytes().empty());
    buffer->playLooping();
    host.advanceSound(3);
    // Stopping holds the position at 3. The next advance adds nothing, and playing again resumes
    // from byte 6.
    buffer->stop();
    host.advanceSound(3);
    buffer->playLooping();
    host.advanceSound(3);  // passes the end: 6, then 9, 8
    EXPECT_EQ(host.soundRecording().bytes(), (Bytes{9, 8, 7, 6, 9, 8}));
    EXPECT_EQ(buffer->playPosition(), 2u);
}

TEST_F(HeadlessSoundTest, TheHostFollowsTheLiveBufferAndKeepsTheRecordingAcrossBuffers) {
    EXPECT_EQ(host.soundBuffer(), nullptr);
    // A buffer of size 0 is refused, and the host has no buffer until one is made.
    EXPECT_EQ(host.createSoundBuffer(0), nullptr);
    auto first = host.createSoundBuffer(2);
    EXPECT_EQ(host.soundBuffer(), first.get());
    const Bytes one = {1, 1};
    first->write(0, one.data(), 2);
    first->playLooping();
    host.advanceSound(2);
    // Destroying the buffer clears the host's pointer. The recording keeps the first buffer's
    // bytes, and the second buffer's bytes follow them.
    first.reset();
    EXPECT_EQ(host.soundBuffer(), nullptr);
    host.advanceSound(2);  // nothing to play

    auto second = host.createSoundBuffer(2);
    EXPECT_EQ(host.soundBuffer(), second.get());
    const Bytes two = {2, 2};
    second->write(0, two.data(), 2);
    second->playLooping();
    host.advanceSound(2);
    EXPECT_EQ(host.soundRecording().bytes(), (Bytes{1, 1, 2, 2}));
}

TEST_F(HeadlessSoundTest, TheWavFileIs16BitMono44100WithExactSizes) {
    testsupport::TempDirectory folder;
    auto buffer = host.createSoundBuffer(7);
    // Three samples (1, -2, 0x1234) and half of a fourth, which is not written.
    const Bytes bytes = {0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12, 0x77};
    buffer->write(0, bytes.data(), bytes.size());
    buffer->playLooping();
    // All seven bytes are played, but the header's sizes count only the six that make whole
    // samples.
    host.advanceSound(7);
    const std::string path = folder.file("sound.wav");
    ASSERT_TRUE(host.writeSoundWav(path));
    const std::string file = testsupport::readFile(path);
    const Bytes expected = {'R',  'I',  'F',  'F',  42,   0,   0, 0, 'W', 'A', 'V', 'E',  // RIFF, 36 + data
                            'f',  'm',  't',  ' ',  16,   0,   0, 0,                      // fmt chunk of 16
                            1,    0,    1,    0,                                          // PCM, mono
                            0x44, 0xAC, 0,    0,                                          // 44100 per second
                            0x88, 0x58, 0x01, 0,                                          // 88200 bytes per second
                            2,    0,    16,   0,                                          // 2-byte frames, 16 bits
                            'd',  'a',  't',  'a',  6,    0,   0, 0,                      // data chunk of 6
                            0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12};
    EXPECT_EQ(Bytes(file.begin(), file.end()), expected);
    // Only the finished file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(HeadlessSoundTest, AWavThatCannotBeWrittenReportsFailureAndLeavesNothing) {
    testsupport::TempDirectory folder;
    // The missing folder is not created to let the write succeed.
    EXPECT_FALSE(host.writeSoundWav(folder.file("missing/sound.wav")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

// One frame of sound at 60 frames a second, different in every frame.
Bytes frameOfSound(unsigned frame) {
    // 1470 bytes are 735 two-byte samples, one sixtieth of a second at 44100 samples a second.
    Bytes bytes(1470);
    // Values wrap at 256, and each frame starts 7 higher than the one before, so no two frames
    // match.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(frame * 7 + i);
    return bytes;
}

// Streamed as it is played, the file is the one the whole recording makes at the end,
// byte for byte, the bytes left out at the start included.
TEST_F(HeadlessSoundTest, AStreamedWavIsTheWavOfTheWholeRecording) {
    testsupport::TempDirectory folder;
    SoundRecording kept;
    SoundRecording streamed;
    // Both recordings drop their first 1000 bytes, so the streamed file must equal the one written
    // from memory.
    kept.skipNext(1000);
    streamed.skipNext(1000);
    ASSERT_TRUE(streamed.streamTo(folder.file("streamed.wav")));
    for (unsigned frame = 0; frame < 120; ++frame) {
        const Bytes bytes = frameOfSound(frame);
        kept.append(bytes.data(), bytes.size());
        streamed.append(bytes.data(), bytes.size());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("streamed.wav"))) << "replaced only when finished";
    ASSERT_TRUE(streamed.finishStream());
    // 120 frames of 1470 bytes, less the 1000 skipped, leave 175400 bytes kept.
    ASSERT_EQ(kept.bytes().size(), 120u * 1470u - 1000u);
    ASSERT_TRUE(kept.writeWav(folder.file("kept.wav")));
    EXPECT_EQ(testsupport::readBytes(folder.file("streamed.wav")), testsupport::readBytes(folder.file("kept.wav")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << "no temporary is left";
}

// A run's sound once stayed in memory to its end: 317 MB an emulated hour. Streamed, what
// waits in memory stays within one block however long the run.
TEST_F(HeadlessSoundTest, AStreamedRecordingHoldsNoMoreThanABlockInMemory) {
    testsupport::TempDirectory folder;
    auto buffer = host.createSoundBuffer(4410);
    buffer->playLooping();
    SoundRecording& recording = host.soundRecording();
    ASSERT_TRUE(recording.streamTo(folder.file("long.wav")));
    std::size_t most = 0;
    const unsigned frames = 60 * 60 * 2;  // two emulated minutes
    for (unsigned frame = 0; frame < frames; ++frame) {
        const Bytes bytes = frameOfSound(frame);
        buffer->write(0, bytes.data(), bytes.size());
        // Each frame writes 1470 bytes and plays 1470, so the stream takes exactly one frame per
        // pass of the loop.
        host.advanceSound(bytes.size());
        most = std::max(most, recording.bufferedBytes());
    }
    // The bytes waiting in memory never pass 64 KiB over the 7200 frames, and bytes() holds
    // nothing while streaming.
    EXPECT_LE(most, 64u * 1024u);
    EXPECT_TRUE(recording.bytes().empty());
    ASSERT_TRUE(recording.finishStream());
    // A 44-byte header plus 7200 frames of 1470 bytes makes 10584044 bytes.
    EXPECT_EQ(std::filesystem::file_size(folder.file("long.wav")), 44u + frames * 1470u);
}

TEST_F(HeadlessSoundTest, AStreamThatCannotBeWrittenSaysSoAndLeavesTheOldFile) {
    testsupport::TempDirectory folder;
    SoundRecording recording;
    EXPECT_FALSE(recording.streamTo(folder.file("missing/sound.wav")));
    const std::string old = folder.writeText("old.wav", "the old file");
    ASSERT_TRUE(recording.streamTo(old));
    const Bytes bytes = frameOfSound(0);
    recording.append(bytes.data(), bytes.size());
    // A full device fails on its first write, so streamTo reports the failure at once instead of
    // at finishStream.
    EXPECT_FALSE(SoundRecording().streamTo("/dev/full")) << "a full disk takes not even the header";
    EXPECT_EQ(testsupport::readFile(old), "the old file") << "until the stream is finished";
    ASSERT_TRUE(recording.finishStream());
    // The old file now holds the 44-byte header and the single frame appended.
    EXPECT_EQ(std::filesystem::file_size(old), 44u + 1470u);
}

}  // namespace
}  // namespace quillon
