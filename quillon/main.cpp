// quillon: the MC-10 / Alice emulator.

#include "cli/CommandLine.h"
#include "cli/HeadlessRun.h"
#include "shell/WindowRun.h"

#include <iostream>

// Exit status 2 marks a command-line error and 0 help or version; otherwise the run's own status
// is returned.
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
    if (line.headless) return quillon::runHeadless(line, std::cout, std::cerr);
    // A window is tried only when headless mode was not asked for and a display is found.
    if (quillon::displayAvailable()) return quillon::runWindow(line, argc, argv);
    // Without a display, show the boot as text rather than fail.
    std::cerr << "quillon: no display to open a window on; running without one\n";
    auto boot = line;
    // When neither a frame count nor a seconds limit was given, the text boot runs for three
    // seconds.
    if (!boot.frames && !boot.seconds) boot.seconds = 3;
    boot.screenText = true;
    return quillon::runHeadless(boot, std::cout, std::cerr);
}
