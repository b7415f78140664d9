/*
 * Tests the conversion of .C10 tape images into 8-bit WAV audio. At 44.1 kHz an image becomes
 * 22050 samples of silence at 128, each bit as one high-then-low cycle from buildBitWaveforms,
 * gaps whose length gapSamples turns from machine cycles into samples, and a closing 22050 samples
 * of silence. Block checksums are compared along the way and logged when logging is on.
 * convertImage does the file work and reports an outcome separating input problems, output
 * failures and success; encodeImage yields the same samples and counts in memory.
 */
#include "Conversion.h"
#include "TapeSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace tapewright {
namespace {

using testsupport::Bytes;
using testsupport::TempDirectory;

// Default settings, which the output-name cases show are 44.1 kHz square without a log; withLog is
// the same with logging on.
const ConversionSettings square44{};
const ConversionSettings withLog{SampleRate::Khz44, WaveShape::Square, true};

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    // Searching again from one past each hit counts overlapping occurrences too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Runs of equal samples, as (value, length).
std::vector<std::pair<int, std::size_t>> runs(const Bytes& samples, std::size_t from, std::size_t to) {
    std::vector<std::pair<int, std::size_t>> out;
    for (std::size_t i = from; i < to; ++i) {
        if (!out.empty() && out.back().first == samples[i]) ++out.back().second;
        else out.emplace_back(samples[i], 1);
    }
    return out;
}

TEST(Conversion, ShortestImageGivesLeadInGapBitsAndLeadOut) {
    TempDirectory folder;
    const auto input = folder.write("ZAP.C10", {0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55});
    const auto result = convertImage(input, withLog);
    ASSERT_EQ(result.outcome, ConversionOutcome::Converted);
    EXPECT_EQ(result.wavPath, folder.file("ZAP_4Q.WAV"));
    // 45473 = 22050 lead-in + 13 gap + 1360 bit samples + 22050 lead-out; the six bytes hold 28
    // ones and 20 zeros at 20 and 40 samples each, 28 × 20 + 20 × 40 = 1360.
    EXPECT_EQ(result.sampleCount, 45473u);
    EXPECT_EQ(result.checksumMismatches, 0);
    EXPECT_EQ(statusText(result.checksumMismatches), "--");

    const auto wav = testsupport::readWav(result.wavPath);
    EXPECT_EQ(wav.sampleRate, 44100u);
    EXPECT_EQ(wav.dataSize, 45473u);
    // The header is 46 bytes, as the replaced-output test shows, so the RIFF size, file size less
    // 8, is 45473 + 38.
    EXPECT_EQ(wav.riffSize, 45473u + 38);
    ASSERT_EQ(wav.samples.size(), 45473u);
    // The gap after the lead-in is 13 samples of 127, one below the silence level, so it shows as
    // a separate run.
    EXPECT_EQ(runs(wav.samples, 0, 22063), (std::vector<std::pair<int, std::size_t>>{{128, 22050}, {127, 13}}));
    EXPECT_EQ(runs(wav.samples, 22063 + 1360, 45473), (std::vector<std::pair<int, std::size_t>>{{128, 22050}}));
    EXPECT_EQ(testsupport::decodeBits(wav), (Bytes{0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55}));

    const auto log = testsupport::readFile(result.logPath);
    EXPECT_EQ(countOf(log, "Checksum match $ff $ff\n"), 1);
    EXPECT_EQ(countOf(log, "Checksum"), 1);
}

TEST(Conversion, BitWaveforms) {
    auto halves = [](std::uint8_t high, int highCount, std::uint8_t low, int lowCount) {
        Bytes samples(static_cast<std::size_t>(highCount), high);
        samples.insert(samples.end(), static_cast<std::size_t>(lowCount), low);
        return samples;
    };
    const auto square44bits = buildBitWaveforms(SampleRate::Khz44, WaveShape::Square);
    // Square bits are a high half at 240 and a low half at 16; a zero lasts twice as long as a
    // one, and halving the rate halves each half.
    EXPECT_EQ(square44bits.zero, halves(240, 20, 16, 20));
    EXPECT_EQ(square44bits.one, halves(240, 10, 16, 10));
    const auto square22bits = buildBitWaveforms(SampleRate::Khz22, WaveShape::Square);
    EXPECT_EQ(square22bits.zero, halves(240, 10, 16, 10));
    EXPECT_EQ(square22bits.one, halves(240, 5, 16, 5));

    // 128 ± 112 sin((i + 0.5) pi / 5), each swing cut toward zero: 34, 90, 112, 90, 34.
    EXPECT_EQ(buildBitWaveforms(SampleRate::Khz22, WaveShape::Sine).one,
              (Bytes{162, 218, 240, 218, 162, 94, 38, 16, 38, 94}));
    const auto sine44 = buildBitWaveforms(SampleRate::Khz44, WaveShape::Sine);
    ASSERT_EQ(sine44.zero.size(), 40u);
    EXPECT_EQ(sine44.zero.front(), 128 + 8);  // 112 sin(pi / 40) = 8.79
    EXPECT_EQ(sine44.zero[20], 128 - 8);
    EXPECT_EQ(sine44.one[0], 128 + 17);  // 112 sin(pi / 20) = 17.52
}

TEST(Conversion, GapLengthsInSamples) {
    struct Case {
        std::uint32_t cycles, at44, at22;
    };
    // 3183 and 3170 cycles both come to 156 samples at 44.1 kHz and 78 at 22.05 kHz, so cycle
    // counts this close give the same gap.
    for (const Case& c : {Case{268, 13, 6}, Case{393697, 19401, 9700}, Case{3183, 156, 78}, Case{3170, 156, 78}}) {
        EXPECT_EQ(gapSamples(44100, c.cycles), c.at44) << c.cycles;
        EXPECT_EQ(gapSamples(22050, c.cycles), c.at22) << c.cycles;
    }
}

TEST(Conversion, OutputNames) {
    struct Case {
        std::string input;
        ConversionSettings settings;
        std::string wav, log;
    };
    // The suffix is the rate digit (4 or 2) and shape letter (Q square, N sine); only the last
    // extension of the file name is dropped, whatever it is, the stem keeps its case, and .WAV and
    // _log.TXT are added in upper case.
    const Case cases[] = {
        {"ZAP.C10", square44, "ZAP_4Q.WAV", "ZAP_4Q_log.TXT"},
        {"/t/zap.c10", {SampleRate::Khz22, WaveShape::Sine, false}, "/t/zap_2N.WAV", "/t/zap_2N_log.TXT"},
        {"a/b.c.C10", {SampleRate::Khz22, WaveShape::Square, false}, "a/b.c_2Q.WAV", "a/b.c_2Q_log.TXT"},
        {"t/ZAP.x", {SampleRate::Khz44, WaveShape::Sine, false}, "t/ZAP_4N.WAV", "t/ZAP_4N_log.TXT"},
        // A dot in a folder name is not an extension.
        {"tapes.old/ZAP", square44, "tapes.old/ZAP_4Q.WAV", "tapes.old/ZAP_4Q_log.TXT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wavPathFor(c.input, c.settings), c.wav);
        EXPECT_EQ(logPathFor(c.input, c.settings), c.log);
    }
}

TEST(Conversion, BadDataChecksumIsCountedAndTheWavIsStillComplete) {
    TempDirectory folder;
    Bytes image = testsupport::tapeFile("BAD", Bytes(300, 0x21));
    // The first data block's checksum: after the namefile block, the leader, the first
    // block's 0x55 0x3C type N and 255 data bytes.
    const std::size_t checksumAt = 128 + 21 + 128 + 4 + 255;
    image[checksumAt] = static_cast<std::uint8_t>(image[checksumAt] + 1);
    const auto result = convertImage(folder.write("BAD.C10", image), withLog);
    ASSERT_EQ(result.outcome, ConversionOutcome::Converted);
    // 300 data bytes make two data blocks, 255 and 45, so with the name block and the end block
    // four checksums are compared.
    EXPECT_EQ(result.checksumsCompared, 4);
    EXPECT_EQ(result.checksumMismatches, 1);
    EXPECT_EQ(statusText(result.checksumMismatches), "ERROR:  1 checksum mismatches");
    const auto wav = testsupport::readWav(result.wavPath);
    EXPECT_EQ(wav.dataSize, wav.samples.size());
    // The WAV carries the image as given, altered checksum included; the mismatch shows only in
    // the counts and the log.
    EXPECT_EQ(testsupport::decodeBits(wav), image);
    const auto log = testsupport::readFile(result.logPath);
    EXPECT_EQ(countOf(log, "!!! ERROR:  Checksum mismatch $"), 1);
    EXPECT_EQ(countOf(log, "Checksum match $"), 3);
}

TEST(Conversion, LeaderOnlyImageGetsNoGap) {
    TempDirectory folder;
    const auto result = convertImage(folder.write("LEADER.C10", Bytes(40, 0x55)), withLog);
    ASSERT_EQ(result.outcome, ConversionOutcome::Converted);
    // Two 22050-sample silences plus 40 bytes of 0x55, each with four ones and four zeros at 20
    // and 40 samples: 4 × 20 + 4 × 40 = 240.
    EXPECT_EQ(result.sampleCount, 2u * 22050 + 40 * 240);
    const auto wav = testsupport::readWav(result.wavPath);
    // No sample is 127, so no gap is written, and the log below holds no Silence or block lines.
    EXPECT_EQ(std::count(wav.samples.begin(), wav.samples.end(), 127), 0);
    EXPECT_EQ(testsupport::decodeBits(wav), Bytes(40, 0x55));
    const auto log = testsupport::readFile(result.logPath);
    EXPECT_EQ(countOf(log, "Output Byte 55"), 40);
    EXPECT_EQ(countOf(log, "Silence"), 0);
    EXPECT_EQ(countOf(log, "block"), 0);
}

// Each file of an image gets its gaps where the machine needs them; the later files' leaders
// are not read as blocks, so a sound image reports no mismatch.
TEST(Conversion, SecondFileOfAnImageChecksWithoutMismatches) {
    TempDirectory folder;
    Bytes image = testsupport::tapeFile("FIRST", Bytes(600, 0x41));
    const Bytes second = testsupport::tapeFile("SECOND", Bytes(20, 0xA5));
    image.insert(image.end(), second.begin(), second.end());
    const auto result = convertImage(folder.write("TWO.C10", image), withLog);
    ASSERT_EQ(result.outcome, ConversionOutcome::Converted);
    // 600 bytes make three data blocks (255, 255, 90), so the first file has five checksums with
    // its name and end blocks, and the 20-byte second file has three.
    EXPECT_EQ(result.checksumsCompared, 5 + 3);
    EXPECT_EQ(result.checksumMismatches, 0);
    const auto log = testsupport::readFile(result.logPath);
    // Each gap line logs its cycle count and the 44.1 kHz sample count gapSamples gives for it,
    // the same pairs the gap-length test checks.
    EXPECT_EQ(countOf(log, "Write Silence cycles =268, samples = 13\n"), 1);
    EXPECT_EQ(countOf(log, "Write Silence cycles =393697, samples = 19401\n"), 1);
    EXPECT_EQ(countOf(log, "Write Silence cycles =3183, samples = 156\n"), 1);
    // After each of the first file's three data blocks and its end block, then after the
    // second file's namefile and data block.
    EXPECT_EQ(countOf(log, "Write Silence cycles =3170, samples = 156\n"), 4 + 2);
    // The gaps add no bits: decoding the WAV gives back both files byte for byte.
    EXPECT_EQ(testsupport::decodeBits(testsupport::readWav(result.wavPath)), image);
}

struct GoldenCase {
    ConversionSettings settings;
    const char* wav;
    const char* log;  // the shape does not enter the log
};

// Lets gtest print a case as its WAV file name; the suite names its cases by the two characters
// after "TWOFILES_", such as 4Q.
void PrintTo(const GoldenCase& goldenCase, std::ostream* out) { *out << goldenCase.wav; }

class GoldenConversion : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenConversion, TwoFileImageMatchesItsRecording) {
    // The image is copied into a temporary folder, so the outputs land beside the copy and never
    // over the recordings in the fixture directory.
    const std::string fixtures = TAPEWRIGHT_FIXTURE_DIR;
    TempDirectory folder;
    const auto image = testsupport::readBytes(fixtures + "/TWOFILES.C10");
    ASSERT_FALSE(image.empty());
    const auto result = convertImage(folder.write("TWOFILES.C10", image), GetParam().settings);
    ASSERT_EQ(result.outcome, ConversionOutcome::Converted);
    EXPECT_EQ(result.checksumMismatches, 0);
    EXPECT_EQ(result.wavPath, folder.file(GetParam().wav));
    // Byte-for-byte equality of the whole file, header included.
    EXPECT_TRUE(testsupport::readBytes(result.wavPath) == testsupport::readBytes(fixtures + "/" + GetParam().wav));
    EXPECT_EQ(testsupport::readFile(result.logPath), testsupport::readFile(fixtures + "/" + GetParam().log));
    EXPECT_EQ(testsupport::decodeBits(testsupport::readWav(result.wavPath)), image);
    // Without files, the same samples and checksums.
    const EncodedImage inMemory = encodeImage(image, GetParam().settings);
    EXPECT_TRUE(inMemory.samples == testsupport::readWav(result.wavPath).samples);
    EXPECT_EQ(inMemory.checksumsCompared, result.checksumsCompared);
    EXPECT_EQ(inMemory.checksumMismatches, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    RatesAndShapes, GoldenConversion,
    ::testing::Values(GoldenCase{{SampleRate::Khz44, WaveShape::Square, true}, "TWOFILES_4Q.WAV", "TWOFILES_4Q_log.TXT"},
                      GoldenCase{{SampleRate::Khz44, WaveShape::Sine, true}, "TWOFILES_4N.WAV", "TWOFILES_4Q_log.TXT"},
                      GoldenCase{{SampleRate::Khz22, WaveShape::Square, true}, "TWOFILES_2Q.WAV", "TWOFILES_2Q_log.TXT"},
                      GoldenCase{{SampleRate::Khz22, WaveShape::Sine, true}, "TWOFILES_2N.WAV", "TWOFILES_2Q_log.TXT"}),
    [](const ::testing::TestParamInfo<GoldenCase>& param) { return std::string(param.param.wav).substr(9, 2); });
// clang-format on

TEST(Conversion, ExistingOutputIsReplaced) {
    TempDirectory folder;
    folder.write("ZAP_4Q.WAV", Bytes(200000, 0xEE));
    const auto result = convertImage(folder.write("ZAP.C10", {0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55}), square44);
    ASSERT_EQ(result.outcome, ConversionOutcome::Converted);
    // The old 200000-byte file is cut to the new length, 46 header bytes plus 45473 samples, not
    // overwritten in place.
    EXPECT_EQ(std::filesystem::file_size(result.wavPath), 46u + 45473u);
}

TEST(Conversion, InputsThatWriteNothing) {
    TempDirectory folder;
    folder.write("EMPTY.C10", {});
    // resize_file makes the file one byte over maxImageBytes without writing any content.
    std::filesystem::resize_file(folder.write("HUGE.C10", {}), maxImageBytes + 1);
    EXPECT_EQ(convertImage(folder.file("MISSING.C10"), withLog).outcome, ConversionOutcome::InputUnreadable);
    EXPECT_EQ(convertImage(folder.file("EMPTY.C10"), withLog).outcome, ConversionOutcome::InputEmpty);
    EXPECT_EQ(convertImage(folder.file("HUGE.C10"), withLog).outcome, ConversionOutcome::InputTooLarge);
    for (const char* name : {"MISSING_4Q.WAV", "EMPTY_4Q.WAV", "HUGE_4Q.WAV", "EMPTY_4Q_log.TXT"})
        EXPECT_FALSE(std::filesystem::exists(folder.file(name))) << name;
    EXPECT_FALSE(canOpenForReading(folder.file("MISSING.C10")));
    // An empty file still opens; only the missing one fails.
    EXPECT_TRUE(canOpenForReading(folder.file("EMPTY.C10")));
}

TEST(Conversion, WavThatCannotBeCreated) {
    TempDirectory folder;
    std::filesystem::create_directory(folder.file("ZAP_4Q.WAV"));
    const auto result = convertImage(folder.write("ZAP.C10", {0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55}), withLog);
    // A directory at the WAV name gives WavNotCreated, and no log is started either.
    EXPECT_EQ(result.outcome, ConversionOutcome::WavNotCreated);
    EXPECT_EQ(statusText(result.checksumMismatches), "--");
    EXPECT_FALSE(std::filesystem::exists(folder.file("ZAP_4Q_log.TXT")));
}

// A full disk: every write to the WAV fails, the final header update included.
TEST(Conversion, FailedWritesLeaveAnIncompleteWav) {
    TempDirectory folder;
    std::filesystem::create_symlink("/dev/full", folder.file("ZAP_4Q.WAV"));
    const auto result = convertImage(folder.write("ZAP.C10", {0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55}), square44);
    // The WAV opens but cannot be written, which is reported apart from one that cannot be
    // created.
    EXPECT_EQ(result.outcome, ConversionOutcome::WavIncomplete);
}

TEST(Conversion, LogThatCannotBeCreatedOnlyDisablesLogging) {
    TempDirectory folder;
    std::filesystem::create_directory(folder.file("ZAP_4Q_log.TXT"));
    const auto result = convertImage(folder.write("ZAP.C10", {0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55}), withLog);
    // A blocked log is flagged in logFailed while the conversion still succeeds with the same
    // 45473 samples.
    EXPECT_EQ(result.outcome, ConversionOutcome::Converted);
    EXPECT_TRUE(result.logFailed);
    EXPECT_EQ(result.sampleCount, 45473u);
}

}  // namespace
}  // namespace tapewright
