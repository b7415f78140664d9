/*
 * Checks tapewright's command-line front end in three layers. parseCommandLine turns arguments
 * into settings, file names, help or version flags, or an error. runConversions converts each
 * named file, printing one line per produced WAV to its output stream and problems to its error
 * stream. The built program, run as a separate process, supplies the exit statuses. Conversions
 * write into a TempDirectory, so output names and the files left on disk can be checked directly.
 */
#include "CommandLine.h"
#include "TapeSupport.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tapewright {
namespace {

using testsupport::Bytes;
using testsupport::TempDirectory;

// badChecksumImage differs from shortestImage in one byte, which the conversion reports as one
// checksum mismatch while still writing the WAV.
const Bytes shortestImage{0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55};
const Bytes badChecksumImage{0x55, 0x3C, 0xFF, 0x00, 0xFE, 0x55};

TEST(TapewrightCommandLine, OptionsAndFiles) {
    // "--" ends the options, so --odd.C10 after it is a file name; rate 22 and shape sine replace
    // the defaults of 44 and square checked below.
    const auto line = parseCommandLine({"--rate", "22", "--shape", "sine", "--log", "A.C10", "--", "--odd.C10"});
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.settings.rate, SampleRate::Khz22);
    EXPECT_EQ(line.settings.shape, WaveShape::Sine);
    EXPECT_TRUE(line.settings.writeLog);
    EXPECT_EQ(line.files, (std::vector<std::string>{"A.C10", "--odd.C10"}));

    const auto defaults = parseCommandLine({"B.C10"});
    EXPECT_EQ(defaults.settings.rate, SampleRate::Khz44);
    EXPECT_EQ(defaults.settings.shape, WaveShape::Square);
    EXPECT_FALSE(defaults.settings.writeLog);
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    EXPECT_TRUE(parseCommandLine({"--version"}).version);
}

TEST(TapewrightCommandLine, BadArguments) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Options may follow a file, so a trailing --rate with no value is an error; --log alone fails
    // for lack of an input file.
    const Case cases[] = {
        {{"--rate", "48", "A.C10"}, "--rate takes 44 or 22, not '48'"},
        {{"--shape", "triangle", "A.C10"}, "--shape takes square or sine, not 'triangle'"},
        {{"A.C10", "--rate"}, "--rate needs a value"},
        {{"--loud", "A.C10"}, "unknown option: --loud"},
        {{"--log"}, "no .C10 file given"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseCommandLine(c.arguments).error, c.error);
}

struct ConversionRun {
    int status;
    std::string out, errors;
};

// Runs the parse and the conversions against string streams, so a test sees the status and both
// streams' text without starting a process.
ConversionRun convertFiles(const std::vector<std::string>& arguments) {
    std::ostringstream out, errors;
    const int status = runConversions(parseCommandLine(arguments), out, errors);
    return {status, out.str(), errors.str()};
}

TEST(TapewrightCommandLine, OneLinePerFileAndTheStatusOfTheWorst) {
    TempDirectory folder;
    const auto good = folder.write("GOOD.C10", shortestImage);
    const auto bad = folder.write("BAD.C10", badChecksumImage);
    const auto missing = folder.file("MISSING.C10");
    const auto notAFile = folder.file("TAPES.C10");
    std::filesystem::create_directory(notAFile);

    // With --log the line names the log too; the default 44 kHz square settings give the _4Q
    // suffix.
    const ConversionRun allGood = convertFiles({"--log", good});
    EXPECT_EQ(allGood.status, 0);
    EXPECT_EQ(allGood.out, good + " -> " + folder.file("GOOD_4Q.WAV") + ": 1 block, checksums match, log " +
                               folder.file("GOOD_4Q_log.TXT") + "\n");
    EXPECT_EQ(allGood.errors, "");

    // Status 1 reflects the worst input; the good and bad files each still get an output line, the
    // mismatch is reported there rather than as an error, and the missing file and the directory
    // get error lines in argument order.
    const ConversionRun mixed = convertFiles({"--rate", "22", good, bad, missing, notAFile});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.out, good + " -> " + folder.file("GOOD_2Q.WAV") + ": 1 block, checksums match\n" + bad + " -> " +
                             folder.file("BAD_2Q.WAV") + ": 1 block, ERROR:  1 checksum mismatches\n");
    EXPECT_EQ(mixed.errors, "tapewright: cannot read " + missing + "\ntapewright: " + notAFile + " is not a file\n");
    EXPECT_TRUE(std::filesystem::exists(folder.file("BAD_2Q.WAV")));
}

// The window cannot tell a half-written WAV from a good one; the command line must.
TEST(TapewrightCommandLine, IncompleteWavIsAnError) {
    TempDirectory folder;
    // /dev/full opens but fails every write, so the WAV is started and cannot be finished, and no
    // output line appears for it.
    std::filesystem::create_symlink("/dev/full", folder.file("ZAP_4Q.WAV"));
    const ConversionRun run = convertFiles({folder.write("ZAP.C10", shortestImage)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.errors, "tapewright: writing " + folder.file("ZAP_4Q.WAV") + " failed; the file is incomplete\n");
}

TEST(TapewrightCommandLine, OutputsThatCannotBeMadeAreErrors) {
    TempDirectory folder;
    // Directories at the WAV and log names block their creation; a blocked WAV gives only an error
    // line, while a blocked log still leaves the WAV made and its output line just lacks the log
    // part.
    std::filesystem::create_directory(folder.file("NOWAV_4Q.WAV"));
    std::filesystem::create_directory(folder.file("NOLOG_4Q_log.TXT"));
    const auto noWav = folder.write("NOWAV.C10", shortestImage);
    const auto noLog = folder.write("NOLOG.C10", shortestImage);
    const auto empty = folder.write("EMPTY.C10", {});
    const ConversionRun run = convertFiles({"--log", noWav, noLog, empty});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, noLog + " -> " + folder.file("NOLOG_4Q.WAV") + ": 1 block, checksums match\n");
    EXPECT_EQ(run.errors, "tapewright: cannot create " + folder.file("NOWAV_4Q.WAV") +
                              "\ntapewright: cannot write the log " + folder.file("NOLOG_4Q_log.TXT") +
                              "\ntapewright: " + empty + " is empty\n");
}

quillon::testsupport::ProgramRun runTapewright(const std::vector<std::string>& arguments) {
    // TAPEWRIGHT_BINARY names the built program; runProgram returns its exit status and the text
    // of both output streams.
    return quillon::testsupport::runProgram(TAPEWRIGHT_BINARY, arguments);
}

TEST(TapewrightProgram, ConvertsFromTheCommandLineWithItsExitStatus) {
    TempDirectory folder;
    const auto first = folder.write("FIRST.C10", testsupport::tapeFile("FIRST", Bytes(40, 0x20)));
    const auto second = folder.write("SECOND.C10", shortestImage);
    // Rate 22 with sine gives the _2N suffix and 22050 samples per second; FIRST's 40 data bytes
    // come out as 3 blocks.
    const auto converted = runTapewright({"--rate", "22", "--shape", "sine", "--log", first, second});
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(testsupport::readWav(folder.file("FIRST_2N.WAV")).sampleRate, 22050u);
    EXPECT_TRUE(std::filesystem::exists(folder.file("FIRST_2N_log.TXT")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("SECOND_2N.WAV")));
    EXPECT_EQ(converted.out, first + " -> " + folder.file("FIRST_2N.WAV") + ": 3 blocks, checksums match, log " +
                                 folder.file("FIRST_2N_log.TXT") + "\n" + second + " -> " +
                                 folder.file("SECOND_2N.WAV") + ": 1 block, checksums match, log " +
                                 folder.file("SECOND_2N_log.TXT") + "\n");

    // The exit status is 1 when a file converts with a checksum mismatch, 2 for a bad argument,
    // whose message is followed by a hint to try --help, and 0 for --version and --help.
    EXPECT_EQ(runTapewright({folder.write("BAD.C10", badChecksumImage)}).status, 1);
    const auto badShape = runTapewright({"--shape", "round", first});
    EXPECT_EQ(badShape.status, 2);
    EXPECT_EQ(badShape.err, "tapewright: --shape takes square or sine, not 'round'\nTry 'tapewright --help'.\n");
    const auto version = runTapewright({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tapewright 0.1\n");
    const auto help = runTapewright({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tapewright"), std::string::npos);
}

}  // namespace
}  // namespace tapewright
