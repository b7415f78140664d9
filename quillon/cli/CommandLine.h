#pragma once
// The emulator's command line.

#include <string>
#include <vector>

namespace quillon {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool verbose = false;
    std::string iniPath;  // empty: find the settings file through MC10.INI
    std::string error;    // set when the arguments cannot be used
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace quillon
