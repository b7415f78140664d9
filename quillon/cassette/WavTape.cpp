#include "cassette/WavTape.h"

#include "host/FileReading.h"
#include "machine/Machine.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>

namespace quillon {

namespace {

constexpr std::size_t framesPerRead = 4096;

bool isWaveContainer(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

// What the first twelve bytes say: a RIFF (or RF64) file, and whether its form is WAVE.
enum class Container { NotRiff, OtherForm, Wave };

Container containerOf(const std::string& path) {
    // A FIFO or a device would block the reader or never end.
    if (!isReadableRegularFile(path)) return Container::NotRiff;
    std::ifstream in(path, std::ios::binary);
    char header[12] = {};
    if (!in.read(header, sizeof header)) return Container::NotRiff;
    const std::string_view riff(header, 4);
    if (riff != "RIFF" && riff != "RF64") return Container::NotRiff;
    return std::string_view(header + 8, 4) == "WAVE" ? Container::Wave : Container::OtherForm;
}

}  // namespace

std::string WavTape::open(const std::string& path) {
    close();
    const Container container = containerOf(path);
    if (container == Container::NotRiff) return wavCannotReadText;
    if (container == Container::OtherForm) return wavWrongFormatText;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // A WAVE file libsndfile cannot decode holds no audio we can play.
    if (!file) return wavWrongFormatText;
    if (!isWaveContainer(info.format) || info.channels < 1 || info.frames < 1 || info.samplerate < 1) {
        sf_close(file);
        return wavWrongFormatText;
    }
    file_ = file;
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    frames_ = info.frames;
    framesRead_ = 0;
    currentLevel_ = 0;
    loudest_ = 0;
    buffer_.assign(framesPerRead * static_cast<std::size_t>(channels_), 0.0f);
    bufferFrames_ = bufferPos_ = 0;
    return {};
}

void WavTape::close() {
    if (file_) sf_close(file_);
    file_ = nullptr;
    currentLevel_ = 0;
}

bool WavTape::nextFrame(bool& ended) {
    if (bufferPos_ == bufferFrames_) {
        const sf_count_t got = sf_readf_float(file_, buffer_.data(), static_cast<sf_count_t>(framesPerRead));
        if (got <= 0) {
            ended = true;
            return false;
        }
        bufferFrames_ = static_cast<std::size_t>(got);
        bufferPos_ = 0;
    }
    currentLevel_ = mixedLevel(buffer_.data(), bufferPos_);
    loudest_ = std::max(loudest_, std::abs(currentLevel_));
    ++bufferPos_;
    return true;
}

// Normalised samples: the silent midpoint (an 8-bit $80) is exactly 0.
double WavTape::mixedLevel(const float* frames, std::size_t index) const {
    const float* frame = frames + index * static_cast<std::size_t>(channels_);
    double mixed = 0;
    for (int channel = 0; channel < channels_; ++channel) mixed += frame[channel];
    return mixed;
}

// A byte is sixteen swings. A tape's last block may be followed by a few bytes that no
// loader reads, the stop byte and the rest of a bit among them; no block fits in so few.
constexpr int trailingBytes = 8;
constexpr int trailingSwings = trailingBytes * 16;

bool WavTape::waveAhead() {
    if (!file_) return false;
    const double quiet = loudest_ / 4;
    int side = 0;  // the side of silence the last loud sample was on
    int swings = 0;
    auto look = [&](const float* frames, std::size_t count) {
        for (std::size_t i = 0; i < count && swings <= trailingSwings; ++i) {
            const double level = mixedLevel(frames, i);
            const int now = level > quiet ? 1 : level < -quiet ? -1 : side;
            if (now != side) ++swings;
            side = now;
        }
        return swings > trailingSwings;
    };
    const std::size_t buffered = bufferFrames_ - bufferPos_;
    if (look(buffer_.data() + bufferPos_ * static_cast<std::size_t>(channels_), buffered)) return true;
    const sf_count_t resumeAt = sf_seek(file_, 0, SEEK_CUR);
    if (resumeAt < 0) return true;  // nothing to look with: it may hold anything
    std::vector<float> ahead(buffer_.size());
    bool found = false;
    sf_count_t got = 0;
    while (!found && (got = sf_readf_float(file_, ahead.data(), static_cast<sf_count_t>(framesPerRead))) > 0)
        found = look(ahead.data(), static_cast<std::size_t>(got));
    sf_seek(file_, resumeAt, SEEK_SET);
    return found;
}

bool WavTape::levelAt(std::uint32_t elapsedCycles, bool& ended) {
    ended = false;
    const std::int64_t target = static_cast<std::int64_t>(sampleRate_) * elapsedCycles / cpuCyclesPerSecond;
    while (file_ && framesRead_ < target) {
        const bool got = nextFrame(ended);
        ++framesRead_;
        if (!got || framesRead_ >= frames_) {
            ended = true;
            close();
        }
    }
    return !ended && currentLevel_ > 0;
}

}  // namespace quillon
