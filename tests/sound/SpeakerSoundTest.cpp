/*
 * Drives the speaker generator frame by frame: soundFrameStart opens a frame of a given cycle
 * count, onSpeakerWrite records toggles against it, and soundFrameEnd turns them into 16-bit
 * samples. A toggle becomes a fixed-length click, positive or negative by its level and scaled by
 * the volume. The samples are written into the host's looping buffer, a lead of frames ahead of
 * its play position. HeadlessHost's buffer plays when advance is called and records what it
 * played, so tests can check what a listener heard. The other cases cover the write position:
 * catching up after underruns, restarting on overruns and after many silent frames, suspending,
 * rebuilding, and lost buffers.
 */
#include "host/HeadlessHost.h"
#include "system/Emulator.h"
#include "sound/SpeakerSound.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace quillon {
namespace {

using Samples = std::vector<std::int16_t>;

// 1470 bytes is 735 samples of two bytes. Frames here also run 1470 cycles, so two cycles make one
// sample.
constexpr int lock = 1470;  // bytes per frame at 60 frames per second
constexpr int perFrame = lock / 2;

// Cycle is counted from the frame's start, and level is the speaker bit written.
struct Toggle {
    std::uint32_t cycle;  // since the frame's start
    int level;
};

// A run of one scaled click laid into a frame: `count` of its samples from `from` on.
struct Piece {
    // at is the sample in the frame where the piece begins. from and count select part of the
    // click, for one cut short by a later toggle or split across a frame end.
    int at;
    bool positive;
    int from = 0;
    int count = clickLength;
};

// Reads little-endian 16-bit samples. The caller must make sure offset + 2 * count is within
// bytes.
Samples samplesFromBytes(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count) {
    Samples samples;
    for (std::size_t i = 0; i < count; ++i) {
        const auto low = bytes[offset + 2 * i];
        const auto high = bytes[offset + 2 * i + 1];
        samples.push_back(static_cast<std::int16_t>(low | (high << 8)));
    }
    return samples;
}

// A headless machine's sound: frames of `lock` cycles, so a toggle at cycle 2s lands on
// sample s, played through the host's emulated-rate buffer.
class SpeakerSoundTest : public ::testing::Test {
protected:
    std::ostringstream errors;
    HeadlessHost host{errors, false};
    Settings settings;
    SpeakerSound sound{settings, host};
    // A nonzero start makes onSpeakerWrite receive absolute cycles rather than cycles that happen
    // to equal frame offsets.
    std::uint32_t frameStart = 5000;

    void start() { ASSERT_TRUE(sound.init(60)); }

    // After generating, the host buffer plays exactly one frame, so writing stays the same
    // distance ahead of playing.
    void frame(const std::vector<Toggle>& toggles = {}) {
        sound.soundFrameStart(frameStart, lock);
        for (const Toggle& toggle : toggles) sound.onSpeakerWrite(frameStart + toggle.cycle, toggle.level);
        sound.soundFrameEnd();
        host.soundBuffer()->advance(lock);
        frameStart += lock;
    }

    // The samples made in frame `index` (from 0), as the listener heard them: writing
    // runs three frames ahead of playing.
    Samples heard(int index) {
        const auto& bytes = host.soundRecording().bytes();
        // The first soundLeadFrames frames played are the lead, before any written frame. Frame 0
        // therefore starts at byte (0 + 3) * 1470 = 4410 when the lead is three frames.
        const auto offset = static_cast<std::size_t>((index + soundLeadFrames) * lock);
        if (bytes.size() < offset + lock) {
            ADD_FAILURE() << "frame " << index << " has not been played yet";
            return {};
        }
        return samplesFromBytes(bytes, offset, perFrame);
    }

    // The first frame's worth of the generator's scratch samples: the frame most recently made.
    Samples made() const { return Samples(sound.sampleBuffer.begin(), sound.sampleBuffer.begin() + perFrame); }

    // Silence with each piece laid over it in order, so a later piece overwrites an earlier one
    // where they meet.
    Samples expected(const std::vector<Piece>& pieces) const {
        Samples samples(perFrame, 0);
        for (const Piece& piece : pieces) {
            const auto& click = piece.positive ? sound.positiveClick : sound.negativeClick;
            for (int i = 0; i < piece.count; ++i)
                samples[static_cast<std::size_t>(piece.at + i)] = click[static_cast<std::size_t>(piece.from + i)];
        }
        return samples;
    }
};

TEST(SoundSizes, OneFrameOfBytesFollowsTheFrameRate) {
    struct Case {
        int framesPerSecond;
        int bytes;
    };
    // Bytes per frame are 88200 divided by the rate, kept to whole samples: 88200/600 = 147 comes
    // out as 148. Init fails on RecordingHost but still sizes the frame and asks once for a buffer
    // of 32 frames.
    for (const Case c : {Case{60, 1470}, Case{50, 1764}, Case{7, 12600}, Case{600, 148}, Case{1, 88200}}) {
        testsupport::RecordingHost host;
        Settings settings;
        SpeakerSound sound{settings, host};
        EXPECT_FALSE(sound.init(c.framesPerSecond));  // no sound device here
        EXPECT_EQ(sound.bytesPerFrame(), c.bytes) << c.framesPerSecond << " fps";
        ASSERT_EQ(host.soundBufferRequests.size(), 1u);
        EXPECT_EQ(host.soundBufferRequests[0], static_cast<std::size_t>(32 * c.bytes));
    }
}

TEST(SoundSizes, ClicksScaleWithTheVolumeTruncating) {
    struct Case {
        int volume;
        std::size_t index;
        std::int16_t positive;
    };
    // The values are the 100% click scaled and truncated: 31207 * 50 / 100 = 15603.5 gives 15603.
    // The negative click is the exact negation. Index 59 is the click's last sample and is already
    // 0.
    for (const Case c : {Case{50, 0, 1299}, Case{50, 11, 15603}, Case{100, 11, 31207}, Case{33, 1, 2820},
                         Case{1, 0, 25}, Case{0, 11, 0}, Case{100, 59, 0}}) {
        testsupport::RecordingHost host;
        Settings settings;
        settings.clickervolpct = c.volume;
        SpeakerSound sound{settings, host};
        sound.init(60);
        EXPECT_EQ(sound.positiveClick[c.index], c.positive) << c.volume << "% [" << c.index << "]";
        EXPECT_EQ(sound.negativeClick[c.index], -c.positive) << c.volume << "% [" << c.index << "]";
    }
}

TEST_F(SpeakerSoundTest, AToggleStartsItsClickAtItsSampleWithTheSignOfItsLevel) {
    // Real NTSC frames: 14915 cycles make 735 samples.
    struct Case {
        std::uint32_t cycle;
        int level;
        int sample;
    };
    start();
    // The sample is cycle * 735 / 14915, truncated: 100 gives 4.93, so 4, and 7458 gives 367.5, so
    // 367. At sample 734 only one click sample fits.
    for (const Case c : {Case{0, 1, 0}, Case{100, 0, 4}, Case{7458, 1, 367}, Case{14900, 0, 734}}) {
        sound.soundFrameStart(frameStart, 14915);
        sound.onSpeakerWrite(frameStart + c.cycle, c.level);
        sound.soundFrameEnd();
        frameStart += 14915;
        const int count = std::min(clickLength, perFrame - c.sample);  // cases ordered so no click spills over
        EXPECT_EQ(made(), expected({{c.sample, c.level == 1, 0, count}})) << "cycle " << c.cycle;
    }
}

TEST_F(SpeakerSoundTest, ANewToggleCutsTheRunningClick) {
    struct Case {
        const char* name;
        std::vector<Toggle> toggles;
        std::vector<Piece> pieces;
    };
    // Cycle 20 is sample 10. A toggle at cycle 60, sample 30, cuts the first click to 20 samples.
    // Cycles 20 and 21 both fall on sample 10, where the later toggle replaces the earlier. The
    // click is 60 samples long, so the cut at sample 100 leaves the one at sample 1 whole.
    const std::vector<Case> cases = {
        {"one toggle", {{20, 1}}, {{10, true}}},
        {"second toggle 20 samples later", {{20, 1}, {60, 0}}, {{10, true, 0, 20}, {30, false}}},
        {"second toggle on the same sample", {{20, 1}, {21, 0}}, {{10, false}}},
        {"three toggles", {{0, 0}, {2, 1}, {200, 0}}, {{0, false, 0, 1}, {1, true, 0, 60}, {100, false}}},
    };
    start();
    for (const Case& c : cases) {
        frame(c.toggles);
        EXPECT_EQ(made(), expected(c.pieces)) << c.name;
        // The extra silent frame lets any click that ran past the frame end finish, so the next
        // case starts clean.
        frame();  // lets the click finish before the next case
    }
}

TEST_F(SpeakerSoundTest, AClickRunningAtTheFrameEndGoesOnInTheNextFrame) {
    start();
    frame({{1400, 1}});  // sample 700: 35 samples fit
    // 2 + lead frames make sure frames 0 to 2 have all been played before they are checked.
    for (int i = 0; i < 2 + soundLeadFrames; ++i) frame();
    EXPECT_EQ(heard(0), expected({{700, true, 0, 35}}));
    EXPECT_EQ(heard(1), expected({{0, true, 35, 25}}));
    EXPECT_EQ(heard(2), expected({}));
}

TEST_F(SpeakerSoundTest, AToggleAtTheVeryEndOfAFrameSoundsAtTheStartOfTheNext) {
    struct Case {
        const char* name;
        std::vector<Toggle> toggles;
        bool positive;
    };
    // Cycle 1470 is sample 735, one past the frame's last sample. Such toggles are carried to
    // sample 0 of the next frame, and of two carried toggles only the first sounds.
    const std::vector<Case> cases = {
        {"on the frame's last cycle", {{1470, 1}}, true},
        {"past the end, the last instruction ran over", {{1600, 0}}, false},
        {"two past the end: the first one sounds", {{1470, 1}, {1490, 0}}, true},
    };
    start();
    for (const Case& c : cases) {
        frame(c.toggles);
        frame();
    }
    for (int f = 0; f < soundLeadFrames; ++f) frame();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Cases take two frames each, so case i's toggle frame is frame 2i and its click is heard
        // in frame 2i + 1.
        const int toggled = static_cast<int>(2 * i);
        EXPECT_EQ(heard(toggled), Samples(perFrame, 0)) << cases[i].name;
        EXPECT_EQ(heard(toggled + 1), expected({{0, cases[i].positive}})) << cases[i].name;
    }
}

TEST_F(SpeakerSoundTest, AFrameWithoutTogglesOverwritesItsPlaceWithZeros) {
    start();
    // Put a click into every frame of the buffer, so a silent frame must really clear one.
    for (int f = 0; f < soundBufferFrames; ++f) frame({{0, 1}});
    // The scratch samples are filled with junk so the silent frame must actively write zeros. The
    // frame heard after the last click frame reuses the loop's first place, which still held a
    // click.
    std::fill(sound.sampleBuffer.begin(), sound.sampleBuffer.end(), std::int16_t{0x1234});
    const int before = sound.nextLockPos;
    frame();
    EXPECT_EQ(made(), Samples(perFrame, 0));
    EXPECT_EQ(sound.nextLockPos, before + lock);
    for (int f = 0; f < soundLeadFrames; ++f) frame();
    EXPECT_EQ(heard(soundBufferFrames - 1), expected({{0, true}}));
    EXPECT_EQ(heard(soundBufferFrames), Samples(perFrame, 0));
}

TEST_F(SpeakerSoundTest, VolumeZeroIsSilentButTogglesStillCountAsSound) {
    settings.clickervolpct = 0;
    start();
    const int frames = 40;
    for (int f = 0; f < frames; ++f) frame({{100, f % 2}});
    // Every frame has a toggle but zero volume, so all 40 frames played are zero bytes.
    // silentFrames stays 0 because the frames count as sound, and the write position just wraps:
    // (3 + 40) % 32 = 11 frames when the buffer holds 32.
    const auto& bytes = host.soundRecording().bytes();
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(frames * lock));
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
    // No resynchronisation: the write position kept moving on.
    EXPECT_EQ(sound.silentFrames, 0);
    EXPECT_EQ(sound.nextLockPos, (soundLeadFrames + frames) % soundBufferFrames * lock);
}

TEST_F(SpeakerSoundTest, TogglesBeyondOneFrameOfBytesAreDropped) {
    start();
    sound.soundFrameStart(frameStart, lock);
    // Fills the toggle list to one entry per byte of the frame, all at sample 0, the last one with
    // level 0. The extra toggle past that limit is not kept, so only a negative click at sample 0
    // remains, and the list is emptied at the frame end.
    for (int i = 0; i < lock; ++i) sound.onSpeakerWrite(frameStart, 0);
    sound.onSpeakerWrite(frameStart + 1000, 1);  // would start a click at sample 500
    EXPECT_EQ(sound.toggles.size(), static_cast<std::size_t>(lock));
    sound.soundFrameEnd();
    EXPECT_EQ(made(), expected({{0, false}}));
    EXPECT_TRUE(sound.toggles.empty());
}

TEST_F(SpeakerSoundTest, ATogglesCycleBeforeTheFrameStartCountsByItsDistance) {
    start();
    sound.soundFrameStart(frameStart, lock);
    // A cycle 40 before the frame start is stored as the distance 40, the same as one 40 after.
    sound.onSpeakerWrite(frameStart - 40, 1);
    sound.onSpeakerWrite(frameStart + 40, 0);
    ASSERT_EQ(sound.toggles.size(), 2u);
    EXPECT_EQ(sound.toggles[0].cycles, 40u);
    EXPECT_EQ(sound.toggles[0].bit, 1);
    EXPECT_EQ(sound.toggles[1].cycles, 40u);
    EXPECT_EQ(sound.toggles[1].bit, 0);
}

TEST(SpeakerSoundSilence, MoreThan32SilentFramesPullTheWritePositionBack) {
    struct Case {
        int silentFrames;
        bool resynchronised;
    };
    // After one frame with a toggle, 32 silent frames leave everything running. The 33rd triggers
    // a resynchronisation at the next frame start: play goes back to 0, writing to the lead, and
    // the count to zero. Without it, play sits at 33 * 1470 % (32 * 1470) = 1470.
    for (const Case c : {Case{32, false}, Case{33, true}}) {
        std::ostringstream errors;
        HeadlessHost host{errors, false};
        Settings settings;
        SpeakerSound sound{settings, host};
        ASSERT_TRUE(sound.init(60));
        auto runFrame = [&](bool toggle) {
            sound.soundFrameStart(0, lock);
            if (toggle) sound.onSpeakerWrite(10, 1);
            sound.soundFrameEnd();
            host.soundBuffer()->advance(lock);
        };
        runFrame(true);
        for (int f = 0; f < c.silentFrames; ++f) runFrame(false);
        EXPECT_EQ(sound.silentFrames, c.silentFrames);
        sound.soundFrameStart(0, lock);
        const int size = soundBufferFrames * lock;
        const auto play = static_cast<int>(host.soundBuffer()->playPosition());
        if (c.resynchronised) {
            EXPECT_EQ(play, 0);
            EXPECT_EQ(sound.nextLockPos, soundLeadFrames * lock);
            EXPECT_EQ(sound.silentFrames, 0);
        } else {
            EXPECT_EQ(play, (1 + c.silentFrames) * lock % size);
            EXPECT_EQ(sound.nextLockPos, (soundLeadFrames + 1 + c.silentFrames) * lock % size);
        }
        EXPECT_TRUE(host.soundBuffer()->isPlaying());
    }
}

TEST_F(SpeakerSoundTest, SuspendStopsAndClearsTheBufferOnceUntilTheNextFrame) {
    start();
    // Clicks in every part of the buffer, including the part played right after resuming.
    for (int f = 0; f < soundBufferFrames; ++f) frame({{0, 1}});
    const std::size_t playedBefore = host.soundRecording().bytes().size();

    // Suspending stops the buffer, moves play to 0 and moves writing to the lead.
    sound.soundSuspend();
    LoopingSoundBuffer& buffer = *host.soundBuffer();
    EXPECT_TRUE(sound.suspended);
    EXPECT_FALSE(buffer.isPlaying());
    EXPECT_EQ(buffer.playPosition(), 0u);
    EXPECT_EQ(sound.nextLockPos, soundLeadFrames * lock);

    // Suspended: a frame end writes nothing, a second suspend changes nothing.
    sound.soundFrameEnd();
    EXPECT_EQ(sound.nextLockPos, soundLeadFrames * lock);
    buffer.setPlayPosition(lock);
    sound.soundSuspend();
    // The second suspend leaves the position set by hand in place, so it neither stops nor clears
    // a second time.
    EXPECT_EQ(buffer.playPosition(), static_cast<std::size_t>(lock));
    host.soundBuffer()->advance(lock);
    EXPECT_EQ(host.soundRecording().bytes().size(), playedBefore);

    // Resuming restarts from the top, three frames behind the writing, over zeros.
    for (int f = 0; f < soundLeadFrames; ++f) frame();
    EXPECT_FALSE(sound.suspended);
    EXPECT_TRUE(buffer.isPlaying());
    const auto& bytes = host.soundRecording().bytes();
    ASSERT_EQ(bytes.size(), playedBefore + soundLeadFrames * lock);
    EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(playedBefore), bytes.end(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(sound.nextLockPos, 2 * soundLeadFrames * lock);
}

// The device plays on while the emulation stands still (a stalled window). Within the
// lead the next frame is merely late; past it, the lead is rebuilt over silence, so the
// frame is heard three frames on and nothing stale plays first, however long the stall.
TEST_F(SpeakerSoundTest, AStallPastTheLeadRestartsThreeFramesAheadOverSilence) {
    struct Case {
        int stalledFrames;
        bool underrun;
        int heardAfterFrames;
    };
    // With a lead of three frames, a stall of k frames leaves writing 3 - k frames ahead. Two
    // stalled frames mean the next frame is heard one frame on, and three mean at once. Four or
    // more count one underrun and rebuild the lead over silence, so the click is heard three
    // frames on, even past the buffer's length.
    for (const Case c : {Case{2, false, 1}, Case{3, false, 0}, Case{4, true, 3}, Case{20, true, 3},
                         Case{soundBufferFrames + 9, true, 3}}) {
        // soundRedo starts each case on a fresh buffer and write position.
        ASSERT_TRUE(sound.soundRedo(60));
        for (int f = 0; f < 8; ++f) frame({{0, f % 2}});  // a click in every frame
        host.soundBuffer()->advance(static_cast<std::size_t>(c.stalledFrames * lock));
        const std::size_t mark = host.soundRecording().bytes().size();
        const std::uint32_t underrunsBefore = sound.underruns;

        // Cycle 200 is sample 100, where the click is looked for.
        frame({{200, 1}});
        for (int f = 0; f < soundLeadFrames; ++f) frame();
        EXPECT_EQ(sound.underruns - underrunsBefore, c.underrun ? 1u : 0u) << c.stalledFrames;
        const auto& bytes = host.soundRecording().bytes();
        const Samples before = samplesFromBytes(bytes, mark, static_cast<std::size_t>(c.heardAfterFrames * perFrame));
        if (c.underrun) {
            EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](std::int16_t v) { return v == 0; }))
                << c.stalledFrames;
        }
        const auto heardAt = mark + static_cast<std::size_t>(c.heardAfterFrames * lock);
        EXPECT_EQ(samplesFromBytes(bytes, heardAt, perFrame), expected({{100, true}})) << c.stalledFrames;
    }
    EXPECT_EQ(sound.overruns, 0u);
}

// A device that takes nothing while frames keep coming (or one far slower than the host):
// the writing restarts before it would overwrite bytes not played yet.
TEST_F(SpeakerSoundTest, WritingALoopAheadOfTheDeviceRestartsTheLead) {
    start();
    // The lead plus these frames fill the buffer exactly.
    for (int f = 0; f < soundBufferFrames - soundLeadFrames; ++f) {
        sound.soundFrameStart(frameStart, lock);
        sound.soundFrameEnd();
    }
    EXPECT_EQ(sound.overruns, 0u);
    EXPECT_EQ(sound.bytesAhead(), soundBufferFrames * lock);
    sound.soundFrameStart(frameStart, lock);
    EXPECT_EQ(sound.overruns, 1u);
    EXPECT_EQ(sound.underruns, 0u);
    EXPECT_EQ(sound.bytesAhead(), soundLeadFrames * lock);
    EXPECT_EQ(host.soundBuffer()->playPosition(), 0u);
}

TEST_F(SpeakerSoundTest, ADeviceKeepingPaceNeverCountsAnUnderrun) {
    start();
    // The device advances one frame per frame written, so over 128 frames the lead never changes.
    for (int f = 0; f < 4 * soundBufferFrames; ++f) frame({{static_cast<std::uint32_t>(f), f % 2}});
    EXPECT_EQ(sound.underruns, 0u);
    EXPECT_EQ(sound.overruns, 0u);
    EXPECT_EQ(sound.bytesAhead(), soundLeadFrames * lock);
}

TEST(SpeakerSoundOff, ClickerOffAsksForNoBufferAndStillSizesTheFrame) {
    struct Case {
        int framesPerSecond;
        int bytes;
    };
    // With the clicker off, init succeeds without asking for a buffer, and the frame is still
    // sized. Toggles are ignored and nothing is locked at the frame end.
    for (const Case c : {Case{60, 1470}, Case{50, 1764}}) {
        testsupport::RecordingHost host;
        Settings settings;
        settings.clickerflag = false;
        SpeakerSound sound{settings, host};
        EXPECT_TRUE(sound.init(c.framesPerSecond));
        EXPECT_TRUE(host.soundBufferRequests.empty());
        EXPECT_EQ(sound.bytesPerFrame(), c.bytes);
        EXPECT_FALSE(sound.enabled);
        sound.soundFrameStart(0, 14915);
        sound.onSpeakerWrite(100, 1);
        EXPECT_TRUE(sound.toggles.empty());
        sound.soundFrameEnd();
        EXPECT_EQ(sound.nextLockSize, 0);
    }
}

TEST(SpeakerSoundOff, WithoutASoundDeviceTheMachineRunsSilently) {
    testsupport::RecordingHost host;
    Settings settings;
    SpeakerSound sound{settings, host};
    // Init fails, so sound stays disabled. Toggles over 40 frames are dropped, and the frame size
    // is still set for 60 fps.
    EXPECT_FALSE(sound.init(60));
    EXPECT_FALSE(sound.enabled);
    for (int f = 0; f < 40; ++f) {
        sound.soundFrameStart(0, 14915);
        sound.onSpeakerWrite(100, f % 2);
        EXPECT_TRUE(sound.toggles.empty());
        sound.soundFrameEnd();
    }
    EXPECT_EQ(sound.bytesPerFrame(), lock);
}

TEST(SpeakerSoundRedo, RebuildingTakesTheNewVolumeAndFrameRate) {
    std::ostringstream errors;
    HeadlessHost host{errors, false};
    Settings settings;
    SpeakerSound sound{settings, host};
    ASSERT_TRUE(sound.init(60));
    settings.clickervolpct = 100;
    // Rebuilding at 50 fps gives 1764-byte frames, a 32-frame buffer and clicks at 100%.
    // Rebuilding with the clicker off leaves the host without a buffer.
    ASSERT_TRUE(sound.soundRedo(50));
    EXPECT_EQ(sound.bytesPerFrame(), 1764);
    EXPECT_EQ(host.soundBuffer()->size(), static_cast<std::size_t>(32 * 1764));
    EXPECT_EQ(sound.positiveClick[11], 31207);
    settings.clickerflag = false;
    ASSERT_TRUE(sound.soundRedo(50));
    EXPECT_EQ(host.soundBuffer(), nullptr);
}

// A buffer in memory that the device can take away, as a sound card may.
class LosableBuffer : public LoopingSoundBuffer {
public:
    // Writes wrap around the end of the buffer. While lost, playing and writing fail, and restore
    // succeeds only for a lost, restorable buffer.
    explicit LosableBuffer(std::size_t bytes) : data(bytes) {}
    std::vector<std::uint8_t> data;
    bool lost = false;
    bool restorable = true;
    bool playing = false;
    std::size_t position = 0;

    std::size_t size() const override { return data.size(); }
    bool isPlaying() const override { return playing; }
    bool playLooping() override {
        if (lost) return false;
        playing = true;
        return true;
    }
    void stop() override { playing = false; }
    bool setPlayPosition(std::size_t at) override {
        if (at >= data.size()) return false;
        position = at;
        return true;
    }
    std::size_t playPosition() const override { return position; }
    std::uint64_t bytesPlayed() const override { return 0; }
    bool write(std::size_t at, const std::uint8_t* bytes, std::size_t count) override {
        if (lost || at >= data.size() || count > data.size()) return false;
        for (std::size_t i = 0; i < count; ++i) data[(at + i) % data.size()] = bytes[i];
        return true;
    }
    bool restore() override {
        if (!lost || !restorable) return false;
        lost = false;
        return true;
    }
};

class LosingHost : public testsupport::RecordingHost {
public:
    // The sound owns the buffer. This pointer lets the test reach into the buffer it was given.
    LosableBuffer* made = nullptr;
    std::unique_ptr<LoopingSoundBuffer> createSoundBuffer(std::size_t bytes) override {
        auto buffer = std::make_unique<LosableBuffer>(bytes);
        made = buffer.get();
        return buffer;
    }
};

TEST(SpeakerSoundLostBuffer, ALostBufferIsRestoredOnceOrTheFrameIsSkipped) {
    for (const bool restorable : {true, false}) {
        LosingHost host;
        Settings settings;
        SpeakerSound sound{settings, host};
        ASSERT_TRUE(sound.init(60));
        LosableBuffer& buffer = *host.made;
        // A lost buffer at frame start is played again only if it can be restored. It is lost
        // again before the frame end: a restorable buffer still receives the positive click at the
        // lead, an unrestorable one keeps zeros. Either way the write position moves on one frame,
        // so the frame is not retried.
        buffer.restorable = restorable;
        buffer.lost = true;
        sound.soundFrameStart(0, lock);
        EXPECT_EQ(buffer.isPlaying(), restorable) << "restorable " << restorable;
        sound.onSpeakerWrite(0, 1);
        buffer.lost = true;
        sound.soundFrameEnd();
        const auto written = samplesFromBytes(buffer.data, soundLeadFrames * lock, 1);
        EXPECT_EQ(written[0], restorable ? sound.positiveClick[0] : 0) << "restorable " << restorable;
        EXPECT_EQ(sound.nextLockPos, (soundLeadFrames + 1) * lock) << "restorable " << restorable;
    }
}

TEST(SpeakerSoundWiring, TheLatchSpeakerBitReachesTheGenerator) {
    std::ostringstream errors;
    HeadlessHost host{errors, false};
    auto system = std::make_unique<Emulator>(host);
    loadRomImages(*system);
    hardReset(*system);
    ASSERT_TRUE(system->sound.init(60));
    Machine& machine = system->machine;
    system->sound.soundFrameStart(machine.cycleCounter, 14915);
    machine.cycleCounter += 500;
    // Writes to 0xBFFF toggle only when bit 7 changes. 0x80 then 0x81 keep it, so they give one
    // toggle, and 0x00 gives the second. Toggle cycles count from the frame start: 500, then 500 +
    // 200 = 700.
    system->memory.writeByte(0xBFFF, 0x80);
    machine.cycleCounter += 200;
    system->memory.writeByte(0xBFFF, 0x81);  // same speaker bit: no toggle
    system->memory.writeByte(0xBFFF, 0x00);
    ASSERT_EQ(system->sound.toggles.size(), 2u);
    EXPECT_EQ(system->sound.toggles[0].bit, 1);
    EXPECT_EQ(system->sound.toggles[0].cycles, 500u);
    EXPECT_EQ(system->sound.toggles[1].bit, 0);
    EXPECT_EQ(system->sound.toggles[1].cycles, 700u);
}

}  // namespace
}  // namespace quillon
