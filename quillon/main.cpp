// quillon: the MC-10 / Alice emulator.
//
// The desktop window and the processor are still being built; for now the program reads
// its settings, loads the ROM images, powers the machine on and reports what it set up.

#include "cli/CommandLine.h"
#include "host/HeadlessHost.h"
#include "machine/Emulator.h"

#include <iostream>
#include <memory>

namespace {

const char* configurationName(quillon::MemoryConfiguration config) {
    switch (config) {
        case quillon::MemoryConfiguration::Standard: return "standard 4K";
        case quillon::MemoryConfiguration::Expansion16K: return "16K expansion";
        case quillon::MemoryConfiguration::Expansion40K: return "40K homebrew expansion";
        case quillon::MemoryConfiguration::Enhanced: return "emulator enhanced";
    }
    return "?";
}

void reportMachine(const quillon::Emulator& system) {
    const auto& settings = system.settings;
    std::cout << "Settings file: " << system.settingsPath << '\n'
              << "Model: " << (settings.IsAlice ? "Alice" : "MC-10") << '\n'
              << "Memory: " << configurationName(quillon::memoryConfiguration(settings)) << '\n'
              << "BASIC ROM: "
              << (settings.usebuiltinromflag ? std::string("built-in") : settings.ROMfilename) << " ("
              << system.machine.romSize << " bytes)\n"
              << "Fast-load traps: " << (system.machine.romHacksActive ? "on" : "off") << '\n'
              << "The machine is powered on; the processor, display and window are not built yet.\n";
}

}  // namespace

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
    quillon::HeadlessHost host(std::cerr, line.verbose);
    auto system = std::make_unique<quillon::Emulator>(host);
    quillon::readAllSettings(*system, line.iniPath);
    quillon::powerOn(*system);
    reportMachine(*system);
    return 0;
}
