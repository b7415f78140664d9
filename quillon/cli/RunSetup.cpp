#include "cli/RunSetup.h"

#include "host/FileReading.h"
#include "input/QuickType.h"
#include "settings/Settings.h"
#include "system/Emulator.h"

#include <fstream>
#include <utility>

namespace quillon {

namespace {

bool readableFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in) && in.peek() != std::ifstream::traits_type::eof();
}

std::string unreadableFile(const CommandLine& line) {
    for (const auto& [path, what] : {std::pair{line.romPath, "ROM"}, std::pair{line.cassettePath, "cassette"},
                                     std::pair{line.scriptPath, "script"}}) {
        if (!path.empty() && !readableFile(path)) return std::string("cannot read the ") + what + " file " + path;
    }
    return {};
}

// The memory and model settings, changed before the ROM images load.
void adjustForThisRun(const CommandLine& line, Settings& settings) {
    if (!line.romPath.empty()) {
        settings.usebuiltinromflag = false;
        settings.ROMfilename = line.romPath;
    }
    if (line.model != ModelChoice::FromSettings) settings.IsAlice = line.model == ModelChoice::Alice;
}

}  // namespace

RunInputs readRunInputs(const CommandLine& line) {
    RunInputs inputs{{}, unreadableFile(line)};
    if (!inputs.failure.empty()) return inputs;
    if (!line.quickTypePath.empty()) {
        auto text = readWholeFile(line.quickTypePath);
        if (!text) {
            inputs.failure = "cannot read the text file " + line.quickTypePath;
            return inputs;
        }
        inputs.typed = std::move(*text);
    }
    inputs.typed += line.typeText;
    // Found out before the run starts; the run empties the file again when it opens it. A
    // FIFO or a device is opened once, by the run: its reader would take the close of a
    // trial open for the end of the trace.
    if (!line.tracePath.empty() && !isFifoOrDevice(line.tracePath) &&
        !std::ofstream(line.tracePath, std::ios::binary | std::ios::trunc))
        inputs.failure = "cannot write the trace file " + line.tracePath;
    return inputs;
}

void readSettingsForRun(Emulator& system, const CommandLine& line) {
    readAllSettings(system, line.iniPath, [&](Settings& settings) { adjustForThisRun(line, settings); });
    // After the whole file, whose SPEED section would undo it.
    if (line.fast) setSpeedMode(system.settings, SpeedMode::Fast);
    system.port2Output.recordDirectoryOverride = line.recordDir;
    system.printer.outputPathOverride = line.printerPath;
    system.scheduler.applyTimingSettings();
}

void armDebugger(Emulator& system, const CommandLine& line) {
    Debugger& debugger = system.debugger;
    for (std::uint16_t address : line.breakpoints) debugger.breakpoints.add(address);
    if (debugger.breakpoints.count > 0) debugger.enabledChecks |= stop::breakpoint;
    if (line.debug) debugger.enabledChecks |= stop::illegalOpcode;
    if (!line.tracePath.empty() && debugger.trace.open(line.tracePath, line.traceFrom, line.traceFrames))
        debugger.enabledChecks |= stop::trace;
}

StartFailure startRunInputs(Emulator& system, const CommandLine& line, const std::string& typed) {
    StartFailure failure = StartFailure::None;
    armDebugger(system, line);
    // The run leaves the settings' own script alone.
    if (!line.scriptPath.empty() && !system.script.startScript(line.scriptPath, false)) failure = StartFailure::Script;
    // A loaded state may still be typing: its text comes first.
    system.quickType.append(pressEnterAtLineEnds(typed));
    if (line.wavLog) system.cassette.toggleLogger();
    if (!line.cassettePath.empty() && !system.cassette.openImage(line.cassettePath) && failure == StartFailure::None)
        failure = StartFailure::Cassette;
    return failure;
}

}  // namespace quillon
