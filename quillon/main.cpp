// quillon: the MC-10 / Alice emulator.

#include "cli/CommandLine.h"
#include "cli/HeadlessRun.h"

#include <iostream>

int main(int argc, char** argv) {
    const auto line = quillon::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << "quillon: " << line.error << "\nTry 'quillon --help'.\n";
        return 2;
    }
    if (line.help) {
        std::cout << quillon::usageText();
        return 0;
    }
    if (line.version) {
        std::cout << "quillon " << QUILLON_VERSION << '\n';
        return 0;
    }
    if (!line.headless)
        std::cerr << "quillon: the desktop window is not built yet; running without a display\n";
    return quillon::runHeadless(line, std::cout, std::cerr);
}
