// tapewright: turns .C10 cassette images into WAV recordings for a real MC-10.

#include "CommandLine.h"
#include "Window.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // With no arguments the window opens; any argument selects the command line.
    if (argc < 2) return tapewright::runWindow(argc, argv);
    const auto line = tapewright::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << "tapewright: " << line.error << "\nTry 'tapewright --help'.\n";
        // Unusable arguments exit with 2, which is distinct from the 0 or 1 that runConversions
        // returns.
        return 2;
    }
    // Help is checked before version, so it wins when both are given.
    if (line.help) {
        std::cout << tapewright::usageText();
        return 0;
    }
    if (line.version) {
        std::cout << "tapewright " << tapewright::version << '\n';
        return 0;
    }
    return tapewright::runConversions(line, std::cout, std::cerr);
}
