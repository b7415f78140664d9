/*
 * Turns the speaker bit into samples, one emulated frame at a time. onSpeakerWrite records each
 * toggle with its cycle offset into the frame. soundFrameEnd then synthesises that frame's samples
 * and writes them at nextLockPos in a looping host buffer that holds soundBufferFrames frames.
 * soundFrameStart, which runs before each frame, restarts a stopped buffer. It also resynchronises
 * after a long silence and rebuilds the lead whenever the write position has fallen behind the
 * device or run too far ahead of it.
 */
#include "sound/SpeakerSound.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace quillon {

const std::array<std::int16_t, clickLength> clickWaveform = {
    2599,  8548,  16266, 21004, 23964, 26567, 28385, 29525, 30328, 30803, 31091, 31207, 31143, 31036, 30793,
    30495, 30240, 29906, 29592, 29276, 28867, 28512, 28151, 27743, 27423, 27071, 26659, 26326, 25973, 25605,
    25260, 24861, 24528, 24242, 23851, 23488, 23177, 22573, 22513, 22185, 21834, 21559, 21215, 20867, 20619,
    20282, 19970, 19721, 19456, 18432, 17408, 16384, 14336, 12288, 10240, 8192,  6144,  4096,  2048,  0};

// At 60 fps, 88200 / 60 = 1470, plus 1 gives 1471, and clearing bit 0 gives 1470. At 50 fps the
// result is 1764. An fps of 0 is clamped to 1, which gives 88200.
int soundLockSize(int framesPerSecond) {
    const int fps = std::max(framesPerSecond, 1);
    return (soundBytesPerSecond / fps + 1) & ~1;
}

bool SpeakerSound::init(int framesPerSecond) {
    // lockSize is set even when the clicker is off, because the scheduler uses bytesPerFrame() to
    // time frames.
    lockSize = soundLockSize(framesPerSecond);
    bool available = true;
    if (settings.clickerflag) {
        // At 60 fps this is 32 × 1470 = 47040 bytes.
        buffer = host.createSoundBuffer(static_cast<std::size_t>(soundBufferFrames * lockSize));
        if (buffer) {
            zeroBuffer();
            const auto samples = static_cast<std::size_t>(lockSize);
            // The frame buffers hold lockSize samples, which covers soundFrameEnd's cap of two
            // frames of bytes.
            sampleBuffer.assign(samples, 0);
            sampleBytes.assign(2 * samples, 0);
            toggles.clear();
            toggles.reserve(samples);
            enabled = true;
        } else {
            available = false;
        }
    }
    buildClicks();
    resynchBuffers();
    return available;
}

void SpeakerSound::shutdown() {
    if (buffer && buffer->isPlaying()) buffer->stop();
    buffer.reset();
    sampleBuffer = {};
    sampleBytes = {};
    toggles = {};
    enabled = false;
}

bool SpeakerSound::soundRedo(int framesPerSecond) {
    shutdown();
    return init(framesPerSecond);
}

void SpeakerSound::buildClicks() {
    const int volume = settings.clickervolpct;
    for (int i = 0; i < clickLength; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The volume is a percentage. At 50 %, the peak 31207 becomes 31207 × 50 / 100 = 15603.
        positiveClick[index] = static_cast<std::int16_t>(clickWaveform[index] * volume / 100);
        negativeClick[index] = static_cast<std::int16_t>(-positiveClick[index]);
    }
}

void SpeakerSound::zeroBuffer() {
    const std::vector<std::uint8_t> zeros(buffer->size(), 0);
    buffer->write(0, zeros.data(), zeros.size());
}

void SpeakerSound::resynchBuffers() {
    if (!buffer) return;
    const bool wasPlaying = buffer->isPlaying();
    if (wasPlaying) buffer->stop();
    buffer->setPlayPosition(0);
    silentFrames = 0;
    nextLockSize = lockSize;
    // Writing starts three frames past the play position. At 60 fps that is 3 × 1470 = 4410 bytes,
    // so writtenEnd is the played count plus 4410.
    nextLockPos = soundLeadFrames * lockSize;
    writtenEnd = buffer->bytesPlayed() + static_cast<std::uint64_t>(nextLockPos);
    if (wasPlaying) buffer->playLooping();
}

std::int64_t SpeakerSound::bytesAhead() const {
    if (!buffer) return 0;
    return static_cast<std::int64_t>(writtenEnd) - static_cast<std::int64_t>(buffer->bytesPlayed());
}

// A looping buffer cannot tell by its positions alone: after a stall of a whole loop the
// play position looks just in time while the writing lands almost a loop late.
bool SpeakerSound::leadLost() {
    const std::int64_t ahead = bytesAhead();
    if (ahead < 0) {
        ++underruns;
        return true;
    }
    // The next frame would overwrite bytes not played yet.
    if (ahead + lockSize > static_cast<std::int64_t>(buffer->size())) {
        ++overruns;
        return true;
    }
    return false;
}

// Whatever is left in the buffer is stale by now; it must not play again.
void SpeakerSound::restartFromSilence() {
    buffer->stop();
    zeroBuffer();
    resynchBuffers();
    buffer->playLooping();
}

void SpeakerSound::onSpeakerWrite(std::uint32_t cycle, int level) {
    // Once a frame has lockSize toggles, any further toggles in it are dropped.
    if (!enabled || toggles.size() >= static_cast<std::size_t>(lockSize)) return;
    // A reset can pull the cycle counter back below the frame start; the distance is kept.
    const auto since = static_cast<std::int32_t>(cycle - frameStartCycle);
    // The signed distance is taken as an absolute value, so a counter that moved back still yields
    // an offset within the frame.
    const auto magnitude = static_cast<std::uint32_t>(std::llabs(static_cast<long long>(since)));
    toggles.push_back({static_cast<std::uint8_t>(level ? 1 : 0), magnitude});
}

void SpeakerSound::soundFrameStart(std::uint32_t frameStart, std::int32_t frameCycles) {
    frameStartCycle = frameStart;
    cyclesPerFrame = frameCycles;
    nextLockSize = 0;
    suspended = false;
    bool foundStopped = false;
    if (buffer && !buffer->isPlaying()) {
        foundStopped = true;
        // If playing fails, the buffer is restored and one more attempt is made.
        if (!buffer->playLooping() && buffer->restore()) buffer->playLooping();
    }
    if (buffer && buffer->isPlaying()) nextLockSize = lockSize;
    // A resync happens when the buffer had stopped, when there is no buffer, or after more than 32
    // toggle-free frames. Only otherwise is the lead checked.
    if (foundStopped || !buffer || silentFrames > 32) resynchBuffers();
    else if (buffer->isPlaying() && leadLost()) restartFromSilence();
}

void SpeakerSound::soundFrameEnd() {
    if (suspended || nextLockSize == 0) return;
    // A frame never writes more than two frames' worth of bytes.
    const int bytes = std::min(nextLockSize, 2 * lockSize);
    if (buffer && !sampleBuffer.empty()) {
        const bool hadToggles = !toggles.empty();
        synthesise(bytes / 2);
        silentFrames = hadToggles ? std::uint8_t{0} : static_cast<std::uint8_t>(silentFrames + 1);
        writeSamples(bytes);
    }
    // The position wraps modulo the buffer size, and writtenEnd keeps advancing even when nothing
    // was written.
    nextLockPos += bytes;
    if (nextLockPos >= soundBufferFrames * lockSize) nextLockPos -= soundBufferFrames * lockSize;
    writtenEnd += static_cast<std::uint64_t>(bytes);
}

void SpeakerSound::soundSuspend() {
    if (suspended) return;
    suspended = true;
    // Silence, so resuming never replays what was left in the buffer.
    if (buffer) {
        buffer->stop();
        zeroBuffer();
        buffer->setPlayPosition(0);
    }
    // The lead is reset here, but nothing is written until soundFrameStart clears suspended.
    nextLockSize = lockSize;
    nextLockPos = soundLeadFrames * lockSize;
}

void SpeakerSound::writeSamples(int bytes) {
    const auto count = static_cast<std::size_t>(bytes);
    // Little-endian 16-bit samples: on a little-endian host that is the buffer as it lies.
    if constexpr (std::endian::native == std::endian::little) {
        // count / 2 * 2 copies only whole samples.
        std::memcpy(sampleBytes.data(), sampleBuffer.data(), count / 2 * 2);
    } else {
        for (std::size_t i = 0; i < count / 2; ++i) {
            const auto sample = static_cast<std::uint16_t>(sampleBuffer[i]);
            sampleBytes[2 * i] = static_cast<std::uint8_t>(sample & 0xFF);
            sampleBytes[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
        }
    }
    const auto position = static_cast<std::size_t>(nextLockPos);
    // A failed write is retried once, and only if restore succeeds.
    if (!buffer->write(position, sampleBytes.data(), count) && buffer->restore())
        buffer->write(position, sampleBytes.data(), count);
}

void SpeakerSound::fillClick(int from, int to) {
    const std::array<std::int16_t, clickLength>* click = currentClick == Click::Positive   ? &positiveClick
                                                         : currentClick == Click::Negative ? &negativeClick
                                                                                           : nullptr;
    int w = from;
    for (; w < to && click && clickPos < clickLength; ++w)
        sampleBuffer[static_cast<std::size_t>(w)] = (*click)[static_cast<std::size_t>(clickPos++)];
    // Past the click the speaker is silent.
    if (w < to) std::fill(sampleBuffer.begin() + w, sampleBuffer.begin() + to, std::int16_t{0});
}

void SpeakerSound::synthesise(int count) {
    int w = 0;
    const auto frameCycles = static_cast<std::uint64_t>(std::max(cyclesPerFrame, 1));
    for (const SpeakerToggle& toggle : toggles) {
        if (w >= count) break;
        // The cycle offset is scaled to a sample index within the frame. With lockSize 1470 and
        // 15000 cycles per frame, a toggle at cycle 7500 gives 7500 × 1470 / 15000 / 2 = 367, the
        // middle of 735 samples.
        const std::uint64_t index = toggle.cycles * static_cast<std::uint64_t>(lockSize) / frameCycles / 2;
        const int t = static_cast<int>(std::min<std::uint64_t>(index, static_cast<std::uint64_t>(count)));
        fillClick(w, t);
        w = std::max(w, t);
        // Each toggle cuts off the previous click at its own index and starts a new click from its
        // first sample.
        clickPos = 0;
        currentClick = toggle.bit ? Click::Positive : Click::Negative;
    }
    toggles.clear();
    // The samples after the last toggle receive the rest of the current click, then silence.
    fillClick(w, count);
}

}  // namespace quillon
