#include "cli/CommandLine.h"

namespace quillon {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument == "--verbose") {
            line.verbose = true;
        } else if (argument == "--ini") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                line.error = "--ini needs a file name";
                return line;
            }
            line.iniPath = arguments[++i];
        } else {
            line.error = "unknown option: " + argument;
            return line;
        }
    }
    return line;
}

std::string usageText() {
    return "Usage: quillon [options]\n"
           "Emulates the Radio Shack MC-10 and the Alice.\n"
           "\n"
           "Options:\n"
           "  --ini FILE   use FILE as the settings file instead of the one MC10.INI names\n"
           "               (default foo.ini in the current directory)\n"
           "  --verbose    print diagnostic lines on standard error\n"
           "  --version    print the version and exit\n"
           "  --help       print this text and exit\n";
}

}  // namespace quillon
