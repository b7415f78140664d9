#include "cli/HeadlessRun.h"

#include "cli/DebugSession.h"
#include "cli/RunSetup.h"
#include "debugger/DebugConsole.h"
#include "host/AtomicFile.h"
#include "host/FileReading.h"
#include "host/HeadlessHost.h"
#include "input/QuickType.h"
#include "machine/BusHooks.h"
#include "system/Emulator.h"
#include "system/Presentation.h"
#include "system/SaveState.h"
#include "settings/Settings.h"
#include "video/ScreenText.h"
#include "video/Screenshot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <ostream>
#include <system_error>
#include <thread>

#include <signal.h>

namespace quillon {

namespace {

// The signal that asked the run to end, SIGINT or SIGTERM; 0 while none has. The handler
// only sets it: the frame loop looks at it once a frame, and the run then ends as at its
// limit, with its outputs written.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signalNumber) { stopSignal = signalNumber; }

// The handlers, for as long as the run lasts. SIGTERM also cuts short a wait for a line of
// console input (the console then ends); SIGINT, which breaks into the console, does not.
class StopSignalHandlers {
public:
    StopSignalHandlers() {
        stopSignal = 0;
        install(SIGINT, SA_RESTART, previousInterrupt_);
        install(SIGTERM, 0, previousTerminate_);
    }
    ~StopSignalHandlers() {
        sigaction(SIGINT, &previousInterrupt_, nullptr);
        sigaction(SIGTERM, &previousTerminate_, nullptr);
    }
    StopSignalHandlers(const StopSignalHandlers&) = delete;
    StopSignalHandlers& operator=(const StopSignalHandlers&) = delete;

private:
    static void install(int signalNumber, int flags, struct sigaction& previous) {
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = flags;
        sigaction(signalNumber, &action, &previous);
    }

    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
};

// A device or a pipe: a tape read from it would never end, and opening a pipe blocks the
// run until something writes to it.
bool notRegularFile(const std::string& path) {
    std::error_code error;
    return isFifoOrDevice(path) || std::filesystem::is_directory(path, error);
}

std::uint64_t frameLimit(const CommandLine& line, int framesPerSecond) {
    if (line.frames) return *line.frames;
    if (line.seconds) return static_cast<std::uint64_t>(std::ceil(*line.seconds * framesPerSecond));
    return std::numeric_limits<std::uint64_t>::max();
}

// A run that types and names no frame limit ends a little after the text is typed, and
// not before a recording or the printer has finished (each stops itself a second or so
// after the last output); when the program reads no keys for a long while, the text is
// given up instead of waiting for ever.
constexpr std::uint64_t framesAfterTyping = 60;

// A stop that no console took: the run's exit status, and how much history it prints.
constexpr int stopStatus = 3;
constexpr int stopReportHistoryLines = 16;
constexpr std::uint64_t framesWithoutKeyReads = 600;

bool outputInProgress(const Emulator& system) {
    return system.cassetteActivity.has(activity::recording) || system.cassetteActivity.has(activity::printing);
}

// A save that pauses between its blocks (a ROM does after the namefile) has written no
// end block yet: the run waits for the rest, but not for ever after a save broken off.
bool saveUnfinished(const Emulator& system) { return system.port2Output.isInsideFile(); }

struct TypingWatch {
    bool endsRun = false;
    bool gaveUp = false;
    std::uint64_t stepCallsSeen = 0;
    std::uint64_t quietFrames = 0;
    bool typed = false;         // the typing is done and the tape has stopped
    std::uint64_t typedAt = 0;  // since this frame

    // After each frame run; returns the frame limit from now on. `tapeBusy`: the program
    // is reading the tape, which keeps the run going.
    std::uint64_t afterFrame(Emulator& system, std::uint64_t limit, bool tapeBusy) {
        if (!endsRun) return limit;
        QuickType& quickType = system.quickType;
        if (quickType.isActive()) {
            // A program busy with a tape (a long CLOAD) or the printer reads no keys, and
            // has not given up on them.
            if (quickType.stepCalls != stepCallsSeen || busyWithFiles(system)) {
                stepCallsSeen = quickType.stepCalls;
                quietFrames = 0;
            } else if (++quietFrames >= framesWithoutKeyReads) {
                quickType.stop();
                gaveUp = true;
            }
        }
        const std::uint64_t now = system.scheduler.framesRun;
        if (quickType.isActive() || tapeBusy) {
            typed = false;
            return limit;
        }
        if (!typed) {
            typed = true;
            typedAt = now;
        }
        // The typed command may only start its output a little after the last key, and a
        // second output (the next save of the line) a little after the first ended.
        if (outputInProgress(system)) {
            typedAt = now;
            return limit;
        }
        if (now < typedAt + framesAfterTyping) return limit;
        if (saveUnfinished(system) && now < typedAt + framesWithoutKeyReads) return limit;
        endsRun = false;
        return now;
    }
};

// The frame loop: paced against the clock unless Fast!, sleeping between frames.
void runFrames(Emulator& system, HeadlessHost& host, std::uint64_t limit, TypingWatch& typing, bool scriptEndsRun) {
    FrameScheduler& scheduler = system.scheduler;
    const auto maxNap = std::chrono::milliseconds(50);
    while (!stopSignal && scheduler.framesRun < limit && !system.debugger.stopReasons &&
           !(scriptEndsRun && !system.script.isPlaying())) {
        const auto nap = std::chrono::nanoseconds(scheduler.nanosecondsUntilDue());
        if (nap.count() > 0) {
            std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(nap, maxNap));
            continue;
        }
        const std::uint64_t before = scheduler.framesRun;
        const bool redraw = scheduler.runFrameStep();
        runPostedCommands(system);
        if (scheduler.framesRun != before) {
            host.advanceSound(static_cast<std::size_t>(system.sound.bytesPerFrame()));
            limit = typing.afterFrame(system, limit, system.cassette.isPlaying());
        }
        if (redraw) presentFrame(system);
    }
}

// The speaker writes its frames a few frames ahead of the play cursor.
std::size_t soundLeadBytes(const Emulator& system) {
    return static_cast<std::size_t>(soundLeadFrames) * static_cast<std::size_t>(system.sound.bytesPerFrame());
}

// The sound goes to the file as it is played, leaving out the silence the cursor crosses
// before the first frame, so that the file holds every frame, each sample at its
// emulated time. False when the file cannot be written.
bool startSoundFile(const CommandLine& line, Emulator& system, HeadlessHost& host) {
    SoundRecording& recording = host.soundRecording();
    recording.setKeeping(false);
    if (line.audioOutPath.empty()) return true;
    recording.skipNext(soundLeadBytes(system));
    return recording.streamTo(line.audioOutPath);
}

// Plays out the frames written ahead of the cursor.
void finishSound(Emulator& system, HeadlessHost& host) {
    if (host.soundBuffer()) host.advanceSound(soundLeadBytes(system));
}

// A cassette recording is being written to its file.
bool recordingOpen(const Emulator& system) { return system.port2Output.isRecording() && system.port2Output.outputFile; }

// A recording longer than this after the run's end is a program writing without end.
constexpr int secondsToFinishRecording = 600;

// A state takes no open file along: the run that loads it goes on with the recording but
// writes nothing more of it. So the file is finished here: the machine runs on, unpaced
// and unheard, until the recording ends by itself. Whatever else the run wrote was taken
// at its end. Returns the frames run on; the file is still open when that failed.
std::uint64_t runOnToFinishRecording(Emulator& system) {
    FrameScheduler& scheduler = system.scheduler;
    setSpeedMode(system.settings, SpeedMode::Fast);
    const std::uint64_t start = scheduler.framesRun;
    const std::uint64_t limit = start + static_cast<std::uint64_t>(secondsToFinishRecording) *
                                            static_cast<std::uint64_t>(scheduler.framesPerSecond);
    while (recordingOpen(system) && !stopSignal && !system.debugger.stopReasons && scheduler.framesRun < limit) {
        scheduler.runFrameStep();
        runPostedCommands(system);
    }
    return scheduler.framesRun - start;
}

// A recording the run's end would cut off: with a state saved, finished after the run;
// otherwise, or when it cannot be finished, cut off, and said so, since the file would
// look finished.
void endRecordingInProgress(const CommandLine& line, bool stateSaved, Emulator& system, std::ostream& errors) {
    if (!recordingOpen(system)) return;
    const std::string path = system.port2Output.outputPath;
    if (stateSaved) {
        const std::uint64_t frames = runOnToFinishRecording(system);
        if (!recordingOpen(system)) {
            errors << "quillon: " << line.saveStatePath << " was saved during the cassette recording " << path
                   << ", which a run from it does not resume: the machine ran on " << frames
                   << " frames after the state to finish it\n";
            return;
        }
    }
    errors << "quillon: the run ended during the cassette recording " << path << ": the file is cut off\n";
}

// Closes a recording or a printout the end of the run cut off, and names the files that
// could not be written: without --verbose nobody saw the debug lines. False if any.
bool finishPort2Output(Emulator& system, std::ostream& errors) {
    system.port2Output.stopRecording();
    system.port2Output.closePrinter();
    for (const std::string& path : system.port2Output.unwrittenPaths)
        errors << "quillon: cannot write the cassette recording " << path << '\n';
    for (const std::string& path : system.printer.unwrittenPaths)
        errors << "quillon: cannot write the printer file " << path << '\n';
    return system.port2Output.unwrittenPaths.empty() && system.printer.unwrittenPaths.empty();
}

bool writeOutputs(const CommandLine& line, Emulator& system, HeadlessHost& host, std::ostream& out,
                  std::ostream& errors) {
    bool ok = true;
    auto fail = [&](const std::string& what, const std::string& path) {
        errors << "quillon: cannot write " << what << " " << path << '\n';
        ok = false;
    };
    system.video.renderFrame();
    if (!line.screenshotPath.empty() &&
        !writeFileAtomically(line.screenshotPath, encodeScreenshot(system.video, system.settings.palette)))
        fail("the screenshot", line.screenshotPath);
    if (!line.saveRamPath.empty()) {
        const auto& image = system.machine.memoryImage;
        if (!writeFileAtomically(line.saveRamPath, std::vector<std::uint8_t>(image.begin(), image.end())))
            fail("the memory image", line.saveRamPath);
    }
    if (!line.audioOutPath.empty() && !host.soundRecording().finishStream()) fail("the sound", line.audioOutPath);
    // A full disk or a closed standard output shows only when the text is flushed.
    if (line.screenText && !(out << screenText(system.machine) << std::flush))
        fail("the screen text", "to standard output");
    return ok;
}

// The run's inputs, and what only a run without a window refuses. The tape is looked at
// before anything opens it.
RunInputs readHeadlessInputs(const CommandLine& line) {
    if (!line.cassettePath.empty() && notRegularFile(line.cassettePath))
        return {{}, "cannot read the cassette file " + line.cassettePath + ": not a regular file"};
    RunInputs inputs = readRunInputs(line);
    std::error_code folderError;
    if (inputs.failure.empty() && !line.recordDir.empty() &&
        !std::filesystem::is_directory(line.recordDir, folderError))
        inputs.failure = "no such folder for recordings: " + line.recordDir;
    return inputs;
}

}  // namespace

void powerOnHeadless(Emulator& system) {
    FrameScheduler& scheduler = system.scheduler;
    scheduler.initCounter();
    if (system.sound.init(scheduler.framesPerSecond)) scheduler.setFramePeriodTicks(system.sound.bytesPerFrame());
    powerOn(system);
}

int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& errors) {
    // From the start: a FIFO among the files opens only once it has a reader.
    const StopSignalHandlers stopSignals;
    const RunInputs inputs = readHeadlessInputs(line);
    if (!inputs.failure.empty()) {
        errors << "quillon: " << inputs.failure << '\n';
        return 2;
    }
    HeadlessHost host(errors, line.verbose);
    auto system = std::make_unique<Emulator>(host);
    readSettingsForRun(*system, line);
    // The run reads the settings file and never writes it: what a script or a tape changes
    // (the listing, the tape folder) stays with this run.
    system->settingsPath.clear();
    // The logger works through the fast I/O traps; without them it would log nothing.
    if (line.wavLog && !system->machine.romHacksActive) {
        errors << "quillon: --wav-log needs the built-in ROM's fast I/O (MEMORY enableromhacksflag=1, no --rom)\n";
        return 2;
    }
    powerOnHeadless(*system);
    if (!line.loadStatePath.empty()) {
        if (const std::string problem = loadStateFile(*system, line.loadStatePath); !problem.empty()) {
            errors << "quillon: cannot load the state " << line.loadStatePath << ": " << problem << '\n';
            return 2;
        }
    }
    switch (startRunInputs(*system, line, inputs.typed)) {
        case StartFailure::Script:
            errors << "quillon: cannot read the script file " << line.scriptPath << '\n';
            return 2;
        case StartFailure::Cassette: return 2;  // the deck has said why
        case StartFailure::None: break;
    }
    if (!startSoundFile(line, *system, host)) {
        errors << "quillon: cannot write the sound " << line.audioOutPath << '\n';
        return 2;
    }
    const bool scripted = !line.scriptPath.empty();
    TypingWatch typing;
    const bool typesOrPlays = !line.quickTypePath.empty() || !line.typeText.empty() || !line.cassettePath.empty();
    typing.endsRun = typesOrPlays && !scripted && !line.frames && !line.seconds;

    FrameScheduler& scheduler = system->scheduler;
    Debugger& debugger = system->debugger;
    const std::uint64_t limit = frameLimit(line, scheduler.framesPerSecond);
    runFrames(*system, host, limit, typing, scripted);
    // With the console, Ctrl+C breaks into it instead of ending the run.
    while (line.debug) {
        if (stopSignal == SIGINT) {
            stopSignal = 0;
            if (!debugger.stopReasons) debugger.toggleManualBreak();
        }
        if (stopSignal || !debugger.stopReasons) break;
        printStop(*system, out, defaultHistoryLines);
        if (runDebugConsole(*system, std::cin, out) == ConsoleEnd::Quit) break;
        if (stopSignal == SIGINT) stopSignal = 0;
        runFrames(*system, host, limit, typing, scripted);
    }
    const bool stopped = !line.debug && debugger.stopReasons;
    if (stopped) {
        errors << "quillon: the machine stopped after " << scheduler.framesRun << " frames\n";
        printStop(*system, errors, stopReportHistoryLines);
    }
    const bool traceLost = !debugger.trace.close();
    if (traceLost) errors << "quillon: cannot write the trace file " << line.tracePath << '\n';
    const bool scriptFailed = system->script.lastEnd() == ScriptEnd::CommandFailed;
    if (scriptFailed) errors << "quillon: the script stopped at: " << system->script.statusLine() << '\n';
    if (typing.gaveUp)
        errors << "quillon: typing given up: the program read no keys for " << framesWithoutKeyReads << " frames\n";

    // Before the recorder and the printer are closed: they are part of the state.
    bool stateLost = false;
    if (!line.saveStatePath.empty()) {
        if (const std::string problem = saveStateFile(*system, line.saveStatePath); !problem.empty()) {
            errors << "quillon: cannot save the state " << line.saveStatePath << ": " << problem << '\n';
            stateLost = true;
        }
    }
    finishSound(*system, host);
    if (!line.audioOutPath.empty() && !system->settings.clickerflag)
        errors << "quillon: the speaker is switched off in the settings (SOUND clickerflag=0): " << line.audioOutPath
               << " holds no sound\n";
    const bool written = writeOutputs(line, *system, host, out, errors);
    // After the outputs, which show the machine as the run ended.
    endRecordingInProgress(line, !line.saveStatePath.empty() && !stateLost, *system, errors);
    const bool outputsLost = !finishPort2Output(*system, errors) || stateLost;
    if (!written || outputsLost || traceLost) return 2;
    if (stopped) return stopStatus;
    return typing.gaveUp || scriptFailed ? 1 : 0;
}

}  // namespace quillon
