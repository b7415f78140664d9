/*
 * Parses the argument list into a CommandLine of input files, conversion settings, help or version
 * flags and an error text, stopping at the first error. runConversions then hands each file to
 * convertImage in order. It writes one report line per file to the output or error stream and
 * returns 1 when any file failed or its log could not be written, else 0.
 */
#include "CommandLine.h"

#include <ostream>

namespace tapewright {

namespace {

// Options that take a value; an empty error means the value was taken.
std::string takeValue(CommandLine& line, const std::string& option, const std::string& value) {
    // Only --rate and --shape reach here, so anything that is not --rate is taken as --shape.
    if (option == "--rate") {
        if (value == "44") line.settings.rate = SampleRate::Khz44;
        else if (value == "22") line.settings.rate = SampleRate::Khz22;
        else return "--rate takes 44 or 22, not '" + value + "'";
    } else {
        if (value == "square") line.settings.shape = WaveShape::Square;
        else if (value == "sine") line.settings.shape = WaveShape::Sine;
        else return "--shape takes square or sine, not '" + value + "'";
    }
    return {};
}

// e.g. 1 gives "1 block" and 3 gives "3 blocks".
std::string blockCount(int blocks) { return std::to_string(blocks) + (blocks == 1 ? " block" : " blocks"); }

// The line that tells how one file went; `failed` is set when it counts as a failure.
std::string reportConversion(const std::string& input, const ConversionResult& result, bool& failed) {
    // Starts as a failure, so every outcome other than Converted returns with failed set.
    failed = true;
    switch (result.outcome) {
        case ConversionOutcome::InputUnreadable: return "cannot read " + input;
        case ConversionOutcome::InputNotAFile: return input + " is not a file";
        case ConversionOutcome::InputEmpty: return input + " is empty";
        case ConversionOutcome::InputTooLarge: return input + " is too large to make a WAV of (more than 8 MiB)";
        case ConversionOutcome::WavNotCreated: return "cannot create " + result.wavPath;
        case ConversionOutcome::WavIncomplete: return "writing " + result.wavPath + " failed; the file is incomplete";
        case ConversionOutcome::Converted: break;
    }
    // A converted file counts as failed only when some checksums mismatched.
    failed = result.checksumMismatches > 0;
    std::string report = input + " -> " + result.wavPath + ": " + blockCount(result.checksumsCompared) + ", ";
    report += failed ? statusText(result.checksumMismatches) : "checksums match";
    // The log is named only when logPath is set and the log did not fail.
    if (!result.logPath.empty() && !result.logFailed) report += ", log " + result.logPath;
    return report;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    // The loop ends at the first error, so later arguments are not looked at.
    for (std::size_t i = 0; i < arguments.size() && line.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        // Empty arguments, a lone '-' and everything after '--' are taken as file names, not
        // options.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            line.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument == "--log") {
            line.settings.writeLog = true;
        } else if (argument == "--rate" || argument == "--shape") {
            if (i + 1 == arguments.size()) line.error = argument + " needs a value";
            else line.error = takeValue(line, argument, arguments[++i]);
        } else {
            line.error = "unknown option: " + argument;
        }
    }
    // With no error, help or version, an empty file list is itself an error.
    if (line.error.empty() && !line.help && !line.version && line.files.empty()) line.error = "no .C10 file given";
    return line;
}

std::string usageText() {
    return "Usage: tapewright [--rate 44|22] [--shape square|sine] [--log] FILE.C10...\n"
           "       tapewright            (no arguments: open the window)\n"
           "       tapewright --help | --version\n"
           "\n"
           "Turns .C10 cassette images into 8-bit mono WAV recordings that a real MC-10 loads.\n"
           "Each FILE.C10 gives FILE_<rate><shape>.WAV beside it (for example ZAP_4Q.WAV), and\n"
           "with --log also FILE_<rate><shape>_log.TXT. Existing files are replaced.\n"
           "\n"
           "  --rate 44|22           sample rate, 44100 or 22050 Hz (default 44)\n"
           "  --shape square|sine    square for a sound card wired to the MC-10 (default),\n"
           "                         sine for recording to cassette\n"
           "  --log                  also write the log of every byte, gap and checksum\n"
           "\n"
           "Exit status: 0 when every file converted with matching checksums, 1 when a file\n"
           "could not be converted whole or had a checksum mismatch, 2 for bad arguments.\n";
}

int runConversions(const CommandLine& line, std::ostream& out, std::ostream& errors) {
    int status = 0;
    for (const std::string& input : line.files) {
        const ConversionResult result = convertImage(input, line.settings);
        bool failed = false;
        const std::string report = reportConversion(input, result, failed);
        // Converted files report to out even with mismatched checksums; only the status shows
        // those failures.
        if (result.outcome == ConversionOutcome::Converted) out << report << '\n';
        else errors << "tapewright: " << report << '\n';
        if (result.logFailed) errors << "tapewright: cannot write the log " << result.logPath << '\n';
        // Any failure makes the status 1, but the later files still convert.
        if (failed || result.logFailed) status = 1;
    }
    return status;
}

}  // namespace tapewright
