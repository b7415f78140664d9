#pragma once
// A recording of a real tape played into the cassette input. The samples are consumed at
// the recording's own rate against emulated time; the input reads high while the level
// (all channels mixed) is above the silent midpoint. libsndfile reads what users'
// recordings really are: 8-, 16-, 24-bit or float PCM, mono or stereo, any rate.

#include <cstdint>
#include <string>
#include <vector>

struct sf_private_tag;

namespace quillon {

class WavTape {
public:
    WavTape() = default;
    ~WavTape() { close(); }
    WavTape(const WavTape&) = delete;
    WavTape& operator=(const WavTape&) = delete;

    // Opens the recording; on failure returns the message to show, else "".
    std::string open(const std::string& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    // Consumes the samples due `elapsedCycles` after playback started and returns the
    // input level of the last one (true: high). `ended` becomes true when the recording
    // has run out; the level is then low.
    bool levelAt(std::uint32_t elapsedCycles, bool& ended);

    // Whether the rest of the recording still holds a wave a loader could read: more than
    // a few bytes' swings beyond a quarter of the loudest sample played so far. Silence,
    // the hiss of a blank tape and the bytes after a tape's last block do not count. Reads
    // ahead and comes back; the samples are consumed as before.
    bool waveAhead();

    int sampleRate() const { return sampleRate_; }
    std::int64_t frameCount() const { return frames_; }
    std::int64_t framesRead() const { return framesRead_; }

private:
    bool nextFrame(bool& ended);
    double mixedLevel(const float* frames, std::size_t index) const;

    sf_private_tag* file_ = nullptr;
    int sampleRate_ = 0;
    int channels_ = 1;
    std::int64_t frames_ = 0;
    std::int64_t framesRead_ = 0;
    double currentLevel_ = 0;  // mixed level of the last frame; 0 is silence
    double loudest_ = 0;       // the largest mixed level played, either side of silence
    std::vector<float> buffer_;
    std::size_t bufferFrames_ = 0;
    std::size_t bufferPos_ = 0;
};

inline constexpr const char* wavCannotReadText = "Cannot read input WAV file";
inline constexpr const char* wavWrongFormatText = "Input file must be an 8-bit Mono WAV file";

}  // namespace quillon
