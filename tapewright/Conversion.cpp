/*
 * Reads a cassette image whole, then walks it byte by byte. BlockWalker follows the leader and
 * block framing to decide where silent gaps go and to check each block's checksum. Encoder turns
 * each byte into bit waveforms, least significant bit first, between runs of lead silence.
 * SampleWriter buffers the samples into either an open WAV file or a memory vector. convertImage
 * writes a provisional header, encodes, then closes the file and rewrites the header with the real
 * sizes through finishWav, so the header must go out before any sample and the rewrite after the
 * last flush.
 */
#include "Conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <system_error>

namespace tapewright {

namespace {

// Square-wave levels on either side of the unsigned 8-bit midpoint of 128; each half-period of a
// square bit holds one of them.
constexpr std::uint8_t squareHigh = 240;
constexpr std::uint8_t squareLow = 16;
// Lead silence surrounds the whole recording; gap silence fills the pauses the walker asks for
// between blocks.
constexpr std::uint8_t leadSilenceLevel = 128;
constexpr std::uint8_t gapSilenceLevel = 127;
constexpr std::uint8_t leaderByte = 0x55;
// Size of the header wavHeader builds: 12 bytes of RIFF/WAVE, 26 for the 18-byte fmt chunk with
// its 8-byte chunk header, and 8 for the data chunk header.
constexpr std::size_t headerBytes = 46;

// Gaps, in MC-10 processor cycles, that give the ROM time between blocks.
constexpr std::uint32_t gapBeforeNameBlock = 268;
// At 44,100 samples per second gapSamples turns these four gaps into 13, 19401, 156 and 156
// samples.
constexpr std::uint32_t gapAfterNameBlock = 393697;
constexpr std::uint32_t gapBeforeFirstDataBlock = 3183;
constexpr std::uint32_t gapAfterLaterBlock = 3170;

// One bit as a full square cycle: halfPeriod samples at squareHigh, then resize appends halfPeriod
// more at squareLow, so halfPeriod 10 gives 10 × 240 followed by 10 × 16.
std::vector<std::uint8_t> squareBit(int halfPeriod) {
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(halfPeriod), squareHigh);
    samples.resize(static_cast<std::size_t>(2 * halfPeriod), squareLow);
    return samples;
}

// Samples the sine at the middle of each slot, (i + 0.5) × π / halfPeriod, so the first half is
// positive throughout and the second half mirrors it about 128. With halfPeriod 10, i = 0 gives
// sin(0.157) ≈ 0.156, swing 17, samples 145 and 111; the peak at i = 4 gives swing 110, samples
// 238 and 18.
std::vector<std::uint8_t> sineBit(int halfPeriod) {
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(2 * halfPeriod));
    for (int i = 0; i < halfPeriod; ++i) {
        // The cast truncates toward zero, as the recordings made so far were built.
        const int swing = static_cast<int>(112.0 * std::sin((i + 0.5) * std::numbers::pi / halfPeriod));
        samples[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(128 + swing);
        samples[static_cast<std::size_t>(halfPeriod + i)] = static_cast<std::uint8_t>(128 - swing);
    }
    return samples;
}

// Writes the low `bytes` bytes of value, least significant first, as WAV header fields are
// little-endian; 0x12345678 over 2 bytes writes 0x78 then 0x34.
void putLittleEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// riffSize is the file length less the 8 bytes of RIFF id and size field; dataSize is the number
// of sample bytes after the header.
std::array<std::uint8_t, headerBytes> wavHeader(std::uint32_t sampleRate, std::uint32_t riffSize,
                                                std::uint32_t dataSize) {
    std::array<std::uint8_t, headerBytes> header{};
    auto text = [&](std::size_t at, const char* four) {
        for (std::size_t i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(four[i]);
    };
    text(0, "RIFF");
    putLittleEndian(&header[4], riffSize, 4);
    text(8, "WAVE");
    text(12, "fmt ");
    putLittleEndian(&header[16], 18, 4);  // an 18-byte format chunk, extra-size field included
    putLittleEndian(&header[20], 1, 2);   // PCM
    putLittleEndian(&header[22], 1, 2);   // mono
    putLittleEndian(&header[24], sampleRate, 4);
    putLittleEndian(&header[28], sampleRate, 4);  // one byte per sample
    // Block align of 1 byte, 8 bits per sample, and a zero extra-size field that ends the 18-byte
    // format chunk.
    putLittleEndian(&header[32], 1, 2);
    putLittleEndian(&header[34], 8, 2);
    putLittleEndian(&header[36], 0, 2);
    text(38, "data");
    putLittleEndian(&header[42], dataSize, 4);
    return header;
}

// Buffers samples on their way to the WAV file (or to memory, without a file) and counts them.
class SampleWriter {
public:
    // Only one sink is used: with memory set, flush appends there and file is never touched, so
    // file may be null in that case.
    SampleWriter(std::FILE* file, std::vector<std::uint8_t>* memory) : file_(file), memory_(memory) {
        buffer_.reserve(bufferBytes);
    }

    // If the vector would overflow the buffer, what is held is flushed first. The vector is then
    // inserted whole, so one larger than the buffer would still go in as one piece.
    void append(const std::vector<std::uint8_t>& samples) {
        if (buffer_.size() + samples.size() > bufferBytes) flush();
        buffer_.insert(buffer_.end(), samples.begin(), samples.end());
        count_ += samples.size();
    }
    // Fills a run in steps no larger than the room left in the buffer, flushing whenever it is
    // full. For example, 70000 samples into an empty buffer take 65536, a flush, then 4464.
    void appendRun(std::uint8_t level, std::uint32_t samples) {
        for (std::uint32_t left = samples; left > 0;) {
            if (buffer_.size() == bufferBytes) flush();
            const auto step = std::min<std::size_t>(left, bufferBytes - buffer_.size());
            buffer_.insert(buffer_.end(), step, level);
            left -= static_cast<std::uint32_t>(step);
        }
        count_ += samples;
    }
    // A failed fwrite sets failed_ and it stays set. The buffer is cleared either way, so count_
    // still includes samples that never reached the file.
    void flush() {
        if (memory_) memory_->insert(memory_->end(), buffer_.begin(), buffer_.end());
        else if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            failed_ = true;
        buffer_.clear();
    }
    std::uint64_t count() const { return count_; }
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t bufferBytes = 64 * 1024;
    std::FILE* file_;
    std::vector<std::uint8_t>* memory_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t count_ = 0;
    bool failed_ = false;
};

// Follows the block grammar byte by byte to find where the gaps go and to check each
// block's checksum. `d` counts the bytes of the current block from its sync byte.
class BlockWalker {
public:
    // log may be null; every log write checks it first.
    explicit BlockWalker(std::FILE* log) : log_(log) {}

    // Returns the gap, in processor cycles, to put before `byte` (0 for none). `next` is
    // the following byte of the image, or -1 at the last byte.
    std::uint32_t step(std::uint8_t byte, int next) {
        // The states run in order: leader, name block, leader, then any number of later blocks.
        // LaterBlocks always returns to itself.
        switch (state_) {
            case State::LeaderBeforeName: return leaderStep(next, gapBeforeNameBlock, State::NameBlock);
            case State::NameBlock:
                logLine("name block, byte in block %d decimal, current bytein $%02x\n", byte);
                return blockStep(byte, gapAfterNameBlock, State::LeaderBeforeData);
            case State::LeaderBeforeData:
                if (log_) std::fprintf(log_, "Postnamesynch, current bytein $%02x\n", byte);
                return leaderStep(next, gapBeforeFirstDataBlock, State::LaterBlocks);
            case State::LaterBlocks:
                logLine("Main block, byte in block %d decimal, current bytein $%02x\n", byte);
                // A leader here belongs to the next file of the image: it is skipped until the
                // block starts, so that its bytes are not taken for a block and its checksum.
                if (d_ == 0 && byte == leaderByte) return 0;
                return blockStep(byte, gapAfterLaterBlock, State::LaterBlocks);
        }
        return 0;
    }

    int compared() const { return compared_; }
    int mismatches() const { return mismatches_; }

private:
    enum class State { LeaderBeforeName, NameBlock, LeaderBeforeData, LaterBlocks };

    // The last byte of the image compares as a leader byte: no block follows it, so no gap
    // is owed, and an image of nothing but leader gets no gap at all.
    std::uint32_t leaderStep(int next, std::uint32_t gap, State blockState) {
        // A gap is owed only at the last leader byte, the one followed by a non-leader. The gap is
        // placed before that byte, and d_ is reset so that the next byte counts as d = 0 of the
        // block.
        const int following = next < 0 ? leaderByte : next;
        if (following == leaderByte) return 0;
        state_ = blockState;
        d_ = 0;
        return gap;
    }

    // d = 0 is the byte after the leader, d = 1 the type, d = 2 the length, d = 3 to length + 2
    // the data and d = length + 3 the checksum. The block ends at d = length + 5, and its gap goes
    // before that byte. For type 1, length 2 and data 0x10, 0x20 the sum is 0x33, compared at d =
    // 5, with the gap at d = 7.
    std::uint32_t blockStep(std::uint8_t byte, std::uint32_t gapAfter, State afterState) {
        const int d = d_++;
        if (d == 1) type_ = byte;
        if (d == 2) {
            length_ = byte;
            // uint8_t arithmetic wraps, so the sum is the total modulo 256; type 0xFF with length
            // 0 gives 0xFF.
            sum_ = static_cast<std::uint8_t>(type_ + length_);
        }
        if (d >= 3 && d < length_ + 3) sum_ = static_cast<std::uint8_t>(sum_ + byte);
        if (d >= 3 && log_) std::fprintf(log_, "running checksum $%02x \n", sum_);
        if (d == length_ + 3) compareChecksum(byte);
        if (d != length_ + 5) return 0;
        state_ = afterState;
        d_ = 0;
        return gapAfter;
    }

    // Counts every comparison and every mismatch; a mismatch never stops the walk or the encoding.
    void compareChecksum(std::uint8_t byte) {
        ++compared_;
        if (byte != sum_) {
            ++mismatches_;
            if (log_) std::fprintf(log_, "!!! ERROR:  Checksum mismatch $%02x $%02x\n", sum_, byte);
        } else if (log_) {
            std::fprintf(log_, "Checksum match $%02x $%02x\n", sum_, byte);
        }
    }

    // The format receives d_ first and the byte second, so both callers' formats keep that order.
    // d_ is printed before blockStep advances it.
    void logLine(const char* format, std::uint8_t byte) {
        if (log_) std::fprintf(log_, format, d_, byte);
    }

    std::FILE* log_;
    State state_ = State::LeaderBeforeName;
    // Position within the current block; it stays 0 while LaterBlocks skips leader bytes.
    int d_ = 0;
    std::uint8_t type_ = 0;
    // An int, so length_ + 5 cannot wrap: a length of 255 ends the block at d = 260.
    int length_ = 0;
    std::uint8_t sum_ = 0;
    int compared_ = 0;
    int mismatches_ = 0;
};

struct ImageRead {
    ConversionOutcome problem = ConversionOutcome::Converted;
    std::vector<std::uint8_t> bytes;
};

// Errors from status are not reported here. A missing path passes the check, fails when the stream
// opens, and comes back InputUnreadable.
ImageRead readImage(const std::string& path) {
    ImageRead read;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A folder reports a huge size, and a FIFO or device would never end.
        read.problem = ConversionOutcome::InputNotAFile;
        return read;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        read.problem = ConversionOutcome::InputUnreadable;
        return read;
    }
    // The size comes from seeking to the end; a failing tellg returns -1, which is caught below.
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        read.problem = ConversionOutcome::InputUnreadable;
    } else if (size == 0) {
        read.problem = ConversionOutcome::InputEmpty;
    } else if (static_cast<std::size_t>(size) > maxImageBytes) {
        read.problem = ConversionOutcome::InputTooLarge;
    } else {
        read.bytes.resize(static_cast<std::size_t>(size));
        if (!in.read(reinterpret_cast<char*>(read.bytes.data()), size))
            read.problem = ConversionOutcome::InputUnreadable;
    }
    return read;
}

// Timing and bit waveforms are fixed by the settings at construction. The walker's state is not
// reset by encode, so each Encoder here encodes a single image.
class Encoder {
public:
    // memory defaults to null, which sends the samples to wav. Members are initialised in
    // declaration order, so timing_ is ready before anything else is built.
    Encoder(const ConversionSettings& settings, std::FILE* wav, std::FILE* log,
            std::vector<std::uint8_t>* memory = nullptr)
        : timing_(timingFor(settings.rate)), bits_(buildBitWaveforms(settings.rate, settings.shape)),
          samples_(wav, memory), walker_(log), log_(log) {}

    void encode(const std::vector<std::uint8_t>& image) {
        // Half a second of lead silence at either rate: 22050 samples at 44.1 kHz, 11025 at 22.05
        // kHz.
        samples_.appendRun(leadSilenceLevel, static_cast<std::uint32_t>(timing_.leadSilence));
        for (std::size_t p = 0; p < image.size(); ++p) encodeByte(image, p);
        samples_.appendRun(leadSilenceLevel, static_cast<std::uint32_t>(timing_.leadSilence));
        // Pushes out the last partial buffer; without it the tail of the recording would be
        // missing while count() still included it.
        samples_.flush();
    }

    const SampleWriter& samples() const { return samples_; }
    const BlockWalker& walker() const { return walker_; }

private:
    void encodeByte(const std::vector<std::uint8_t>& image, std::size_t p) {
        const std::uint8_t byte = image[p];
        logInput(byte, p);
        // -1 marks the last byte. Every other value is 0 to 255, so the two cannot collide.
        const int next = p + 1 < image.size() ? image[p + 1] : -1;
        // The gap comes before the byte's bits, because step returns the pause that precedes this
        // byte.
        const std::uint32_t gap = walker_.step(byte, next);
        if (gap > 0) writeGap(gap);
        if (log_) std::fprintf(log_, "#%zu Output Byte %02x\n", p, byte);
        // Least significant bit first. At 44.1 kHz a one bit is 20 samples and a zero bit 40, so
        // 0x55 takes 4 × 20 + 4 × 40 = 240 samples.
        for (int bit = 0; bit < 8; ++bit) samples_.append((byte >> bit) & 1 ? bits_.one : bits_.zero);
    }

    void logInput(std::uint8_t byte, std::size_t p) {
        if (!log_) return;
        if (byte >= 32 && byte <= 126) std::fprintf(log_, "Inbyte $%02x '%c' at file position $%04zx\n", byte, byte, p);
        else std::fprintf(log_, "Inbyte $%02x     at file position $%04zx\n", byte, p);
    }

    void writeGap(std::uint32_t cycles) {
        // A gap shorter than one sample truncates to 0 and writes nothing, not even a log line.
        const std::uint32_t count = gapSamples(timing_.samplesPerSecond, cycles);
        if (count == 0) return;
        if (log_) std::fprintf(log_, "Write Silence cycles =%u, samples = %u\n", cycles, count);
        samples_.appendRun(gapSilenceLevel, count);
    }

    RateTiming timing_;
    BitWaveforms bits_;
    SampleWriter samples_;
    BlockWalker walker_;
    std::FILE* log_;
};

// Closes the finished WAV, then opens it again to put the real sizes into its header.
bool finishWav(std::FILE* wav, const std::string& path, std::uint32_t sampleRate, std::uint32_t sampleCount) {
    // The writing handle is closed first so its buffered samples are written before the header
    // rewrite. A failed close is remembered, but the header is still attempted.
    const bool closed = std::fclose(wav) == 0;
    // r+b opens for update without truncating and starts at offset 0, so the header overwrites the
    // provisional one in place.
    std::FILE* update = std::fopen(path.c_str(), "r+b");
    if (update == nullptr) return false;
    // riffSize is 38 + sampleCount: the 46-byte header less the 8 bytes of RIFF id and size, plus
    // one byte per sample.
    const auto header = wavHeader(sampleRate, static_cast<std::uint32_t>(headerBytes - 8) + sampleCount, sampleCount);
    const bool written = std::fwrite(header.data(), 1, header.size(), update) == header.size();
    // True only when the first close, the header write and this close all succeeded.
    return std::fclose(update) == 0 && written && closed;
}

}  // namespace

// Every count at 22,050 Hz is half the one at 44,100 Hz, so a bit and the lead silence last the
// same time at either rate.
RateTiming timingFor(SampleRate rate) {
    if (rate == SampleRate::Khz22) return {22050, 5, 10, 11025};
    return {44100, 10, 20, 22050};
}

BitWaveforms buildBitWaveforms(SampleRate rate, WaveShape shape) {
    const RateTiming timing = timingFor(rate);
    // Both shapes use the half-periods of the rate; only the sample values differ.
    if (shape == WaveShape::Sine) return {sineBit(timing.zeroHalfPeriod), sineBit(timing.oneHalfPeriod)};
    return {squareBit(timing.zeroHalfPeriod), squareBit(timing.oneHalfPeriod)};
}

std::uint32_t gapSamples(std::uint32_t samplesPerSecond, std::uint32_t cycles) {
    // One cycle of the 894,886.25 Hz clock, in seconds.
    constexpr double secondsPerCycle = 1.1174604593600584e-6;
    // samples = samplesPerSecond × cycles × seconds per cycle, truncated. 44100 × 268 × 1.11746e-6
    // ≈ 13.2 gives 13, and the same gap at 22050 gives 6.
    return static_cast<std::uint32_t>(samplesPerSecond * static_cast<double>(cycles) * secondsPerCycle);
}

std::string outputStem(const std::string& inputPath, const ConversionSettings& settings) {
    // Only a dot in the file name itself starts the extension, never one in a folder name.
    const auto nameStart = inputPath.find_last_of('/');
    // Only '/' separates folders here. At 44 kHz square, "tapes/v1.2/ZAP" has no extension and
    // becomes "tapes/v1.2/ZAP_4Q", while "a/b.c.C10" is cut at the last dot to "a/b.c_4Q".
    const auto dot = inputPath.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (nameStart == std::string::npos || dot > nameStart);
    std::string stem = hasExtension ? inputPath.substr(0, dot) : inputPath;
    stem += settings.rate == SampleRate::Khz22 ? "_2" : "_4";
    stem += settings.shape == WaveShape::Sine ? "N" : "Q";
    return stem;
}

std::string wavPathFor(const std::string& inputPath, const ConversionSettings& settings) {
    return outputStem(inputPath, settings) + ".WAV";
}

std::string logPathFor(const std::string& inputPath, const ConversionSettings& settings) {
    return outputStem(inputPath, settings) + "_log.TXT";
}

// Opens and at once closes a temporary stream. It reports only whether the file could be opened at
// this moment; readImage opens it again later.
bool canOpenForReading(const std::string& path) { return std::ifstream(path, std::ios::binary).is_open(); }

// The steps run in a fixed order: read the image, open the WAV, optionally open the log, write a
// provisional header, encode, record the counts, rewrite the header, close the log. A failure to
// read or to create the WAV returns before anything later is touched. A log that cannot be opened
// only sets logFailed, and the conversion goes on without it.
ConversionResult convertImage(const std::string& inputPath, const ConversionSettings& settings) {
    ConversionResult result;
    const ImageRead image = readImage(inputPath);
    result.outcome = image.problem;
    if (image.problem != ConversionOutcome::Converted) return result;

    result.wavPath = wavPathFor(inputPath, settings);
    std::FILE* wav = std::fopen(result.wavPath.c_str(), "wb");
    if (wav == nullptr) {
        result.outcome = ConversionOutcome::WavNotCreated;
        return result;
    }
    std::FILE* log = nullptr;
    if (settings.writeLog) {
        result.logPath = logPathFor(inputPath, settings);
        log = std::fopen(result.logPath.c_str(), "w");
        result.logFailed = log == nullptr;
    }

    // The sizes are not known yet: the header goes out empty and is rewritten at the end.
    const auto provisional = wavHeader(44100, 0, 0);
    // finishWav overwrites every field of this header, so its 44100 rate and zero sizes never
    // survive a successful run.
    bool wavWritten = std::fwrite(provisional.data(), 1, provisional.size(), wav) == provisional.size();
    Encoder encoder(settings, wav, log);
    encoder.encode(image.bytes);
    // failed() stays set once any flush has failed, so one bad write anywhere marks the WAV
    // incomplete.
    wavWritten = wavWritten && !encoder.samples().failed();

    // For scale, an 8 MiB image of zero bytes at 44.1 kHz gives 8,388,608 × 8 × 40 = 2,684,354,560
    // bit samples before silence and gaps.
    result.sampleCount = static_cast<std::uint32_t>(encoder.samples().count());
    result.checksumsCompared = encoder.walker().compared();
    result.checksumMismatches = encoder.walker().mismatches();
    const bool finished = finishWav(wav, result.wavPath, timingFor(settings.rate).samplesPerSecond, result.sampleCount);
    if (log != nullptr) {
        // ferror is read before fclose, after which the stream may no longer be used. Either an
        // earlier write error or a failing close marks the log failed.
        const bool logWritten = std::ferror(log) == 0;
        if (std::fclose(log) != 0 || !logWritten) result.logFailed = true;
    }
    result.outcome = wavWritten && finished ? ConversionOutcome::Converted : ConversionOutcome::WavIncomplete;
    return result;
}

// The same Encoder with no files: samples go to encoded.samples through the memory sink, without a
// WAV header, and nothing is logged.
EncodedImage encodeImage(const std::vector<std::uint8_t>& image, const ConversionSettings& settings) {
    EncodedImage encoded;
    Encoder encoder(settings, nullptr, nullptr, &encoded.samples);
    encoder.encode(image);
    encoded.checksumsCompared = encoder.walker().compared();
    encoded.checksumMismatches = encoder.walker().mismatches();
    return encoded;
}

// A count of 3 gives "ERROR:  3 checksum mismatches"; the plural is used for every nonzero count,
// 1 included.
std::string statusText(int checksumMismatches) {
    if (checksumMismatches == 0) return "--";
    return "ERROR:  " + std::to_string(checksumMismatches) + " checksum mismatches";
}

}  // namespace tapewright
