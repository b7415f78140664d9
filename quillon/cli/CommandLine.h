#pragma once
// The emulator's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

enum class ModelChoice { FromSettings, Mc10, Alice };

struct CommandLine {
    bool help = false;
    bool version = false;
    bool verbose = false;
    bool headless = false;
    std::string iniPath;  // empty: find the settings file through MC10.INI
    std::string romPath;  // this run's BASIC ROM, settings untouched
    ModelChoice model = ModelChoice::FromSettings;
    bool fast = false;
    std::optional<std::uint64_t> frames;
    std::optional<double> seconds;  // emulated time
    std::string screenshotPath;
    bool screenText = false;
    std::string saveRamPath;
    std::string audioOutPath;
    // Typed after power-on, after the --quicktype file's text. Every --type adds to it;
    // its two characters \n are already carriage returns.
    std::string typeText;
    std::string quickTypePath;
    // Mounted as "Play Cassette File..." would, once the typing is done.
    std::string cassettePath;
    bool wavLog = false;                     // the WAV->CAS logger on for this run
    std::string recordDir;                   // this run's folder for cassette recordings
    std::string printerPath;                 // this run's printer output file, settings untouched
    std::string scriptPath;                  // played from power-on; its end ends the run
    std::vector<std::uint16_t> breakpoints;  // armed from power-on
    std::string tracePath;                   // one line per instruction run
    std::optional<std::uint16_t> traceFrom;  // the trace starts when PC first reaches it
    std::optional<std::uint64_t> traceFrames;
    bool debug = false;         // a stop opens the command console on standard input
    std::string loadStatePath;  // the machine starts from this state instead of power-on
    std::string saveStatePath;  // the machine's state at the end of the run
    std::string error;          // set when the arguments cannot be used
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace quillon
