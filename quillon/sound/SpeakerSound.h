#pragma once
// The one-bit speaker made audible. Each change of the speaker bit becomes a short click
// whose sign follows the new level; once per emulated frame the clicks recorded in that
// frame are turned into samples and written into a looping host buffer a few frames
// ahead of its play position. One frame of samples also sets how long a frame lasts in
// host time, so emulation and sound keep the same pace.

#include "host/HostServices.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillon {

// 16-bit mono samples at 44,100 Hz.
constexpr int soundBytesPerSecond = 88200;
constexpr int clickLength = 60;
constexpr int soundBufferFrames = 32;  // the looping buffer holds this many frames
constexpr int soundLeadFrames = 3;     // writing starts this many frames ahead of playing

// Bytes of sound per emulated frame: (88200 / fps + 1) rounded down to an even number.
int soundLockSize(int framesPerSecond);

// The click at full volume: a fast rise and a slow decay.
extern const std::array<std::int16_t, clickLength> clickWaveform;

struct SpeakerToggle {
    std::uint8_t bit = 0;      // the speaker's new level
    std::uint32_t cycles = 0;  // since the start of the frame
};

struct SpeakerSound {
    enum class Click { None, Positive, Negative };

    SpeakerSound(const Settings& settingsRef, HostServices& hostRef) : settings(settingsRef), host(hostRef) {}
    SpeakerSound(const SpeakerSound&) = delete;
    SpeakerSound& operator=(const SpeakerSound&) = delete;

    // Builds the generator for `framesPerSecond`. True when sound can be made, or when
    // the clicker is off (nothing was asked of the host); false when the host has no
    // buffer to give. bytesPerFrame() is set either way.
    bool init(int framesPerSecond);
    void shutdown();
    bool soundRedo(int framesPerSecond);

    // The speaker bit changed to `level` at processor cycle `cycle`.
    void onSpeakerWrite(std::uint32_t cycle, int level);
    void soundFrameStart(std::uint32_t frameStart, std::int32_t frameCycles);
    void soundFrameEnd();
    void soundSuspend();
    void resynchBuffers();

    // Times the device played past everything written (the host stalled), and times the
    // writing ran a whole loop ahead of the device; each restarted the buffer three frames
    // ahead. Kept across soundRedo, for reports.
    std::uint32_t underruns = 0;
    std::uint32_t overruns = 0;
    // How far the writing is ahead of the device now, in bytes (negative: behind).
    std::int64_t bytesAhead() const;

    // The frame scheduler sets its frame period from this: one frame lasts exactly as
    // long as these bytes take to play.
    int bytesPerFrame() const { return lockSize; }

    const Settings& settings;
    HostServices& host;

    std::unique_ptr<LoopingSoundBuffer> buffer;
    int lockSize = 0;      // bytes per frame
    int nextLockPos = 0;   // where the next frame's bytes go in the buffer
    int nextLockSize = 0;  // bytes to write at the next frame end
    // The device's played-byte count at which it reaches the end of what was written.
    std::uint64_t writtenEnd = 0;
    std::vector<std::int16_t> sampleBuffer;  // one frame's samples
    std::vector<std::uint8_t> sampleBytes;   // the same, as the buffer takes them
    std::vector<SpeakerToggle> toggles;      // this frame's, at most lockSize of them

    std::array<std::int16_t, clickLength> positiveClick{};
    std::array<std::int16_t, clickLength> negativeClick{};
    Click currentClick = Click::None;
    int clickPos = 0;               // samples of currentClick already output
    std::uint8_t silentFrames = 0;  // frames since the last one with a toggle
    std::uint32_t frameStartCycle = 0;
    std::int32_t cyclesPerFrame = 0;
    bool suspended = false;
    bool enabled = false;  // clicker on and buffers made

private:
    void buildClicks();
    void zeroBuffer();
    void synthesise(int count);
    // Samples from `from` up to `to`: the rest of the sounding click, then silence.
    void fillClick(int from, int to);
    void writeSamples(int bytes);
    // After an underrun or an overrun: the lead is rebuilt over silence.
    bool leadLost();
    void restartFromSilence();
};

}  // namespace quillon
