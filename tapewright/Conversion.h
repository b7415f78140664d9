#pragma once
// Turns a .C10 cassette image into an 8-bit mono WAV recording that a real MC-10 can load,
// with an optional log of how each byte was read. Standard library only.

#include <cstdint>
#include <string>
#include <vector>

namespace tapewright {

inline constexpr const char* version = "0.1";

enum class SampleRate { Khz44, Khz22 };
enum class WaveShape { Square, Sine };

struct ConversionSettings {
    SampleRate rate = SampleRate::Khz44;
    WaveShape shape = WaveShape::Square;
    bool writeLog = false;
};

// Sample counts of one rate: a bit is one full cycle of two half-periods.
struct RateTiming {
    std::uint32_t samplesPerSecond;
    int oneHalfPeriod;
    int zeroHalfPeriod;
    int leadSilence;  // before the first and after the last byte
};

RateTiming timingFor(SampleRate rate);

// The samples of one bit, high half first.
struct BitWaveforms {
    std::vector<std::uint8_t> zero;
    std::vector<std::uint8_t> one;
};

BitWaveforms buildBitWaveforms(SampleRate rate, WaveShape shape);

// Samples that last as long as `cycles` of the MC-10's processor clock.
std::uint32_t gapSamples(std::uint32_t samplesPerSecond, std::uint32_t cycles);

// The input path cut at the extension of its file name, then "_", the rate digit and the
// shape letter ("ZAP.C10" at 44 kHz square gives "ZAP_4Q").
std::string outputStem(const std::string& inputPath, const ConversionSettings& settings);
std::string wavPathFor(const std::string& inputPath, const ConversionSettings& settings);
std::string logPathFor(const std::string& inputPath, const ConversionSettings& settings);

enum class ConversionOutcome {
    InputUnreadable,  // nothing written
    InputNotAFile,    // nothing written: a folder, FIFO or device
    InputEmpty,       // nothing written
    InputTooLarge,    // nothing written: its WAV would outgrow the format's 32-bit sizes
    WavNotCreated,    // nothing written
    WavIncomplete,    // a write or the final header update failed; the file is not whole
    Converted,
};

struct ConversionResult {
    ConversionOutcome outcome = ConversionOutcome::InputUnreadable;
    std::string wavPath;
    std::string logPath;
    int checksumsCompared = 0;
    int checksumMismatches = 0;
    std::uint32_t sampleCount = 0;
    bool logFailed = false;  // a log was wanted but could not be created or written whole
};

// Larger images are refused: the sample count of their WAV could pass 2^32.
inline constexpr std::size_t maxImageBytes = 8u * 1024u * 1024u;

bool canOpenForReading(const std::string& path);

ConversionResult convertImage(const std::string& inputPath, const ConversionSettings& settings);

// The conversion without files: the WAV's samples (what follows its header) and the
// checksums the walk through the blocks compared. No log.
struct EncodedImage {
    std::vector<std::uint8_t> samples;
    int checksumsCompared = 0;
    int checksumMismatches = 0;
};
EncodedImage encodeImage(const std::vector<std::uint8_t>& image, const ConversionSettings& settings);

// What the window shows after a conversion: "--", or the number of checksum mismatches.
std::string statusText(int checksumMismatches);

}  // namespace tapewright
