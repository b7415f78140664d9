#pragma once
// tapewright's command line, for converting many tapes at once or without a display.

#include "Conversion.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tapewright {

struct CommandLine {
    bool help = false;
    bool version = false;
    ConversionSettings settings;
    std::vector<std::string> files;
    std::string error;  // set when the arguments cannot be used
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

// Converts every file of the line, one line of output each. Returns the exit status: 0 when
// every file converted whole and without a checksum mismatch, 1 otherwise.
int runConversions(const CommandLine& line, std::ostream& out, std::ostream& errors);

}  // namespace tapewright
