#pragma once
// The whole emulator: one instance of every subsystem's record, wired together by
// reference at construction. There are no globals; tests build a fresh one, and two can
// live side by side. It is large (the memory tables), so make it on the heap.

#include "system/ScriptPlayer.h"
#include "cassette/CassetteActivity.h"
#include "cassette/CassetteDeck.h"
#include "cassette/Port2Output.h"
#include "cassette/SerialPrinter.h"
#include "cpu/Cpu6803.h"
#include "debugger/Debugger.h"
#include "host/HostServices.h"
#include "input/Joystick.h"
#include "input/KeyboardMatrix.h"
#include "input/Port2Inputs.h"
#include "input/QuickType.h"
#include "system/FrameScheduler.h"
#include "machine/Machine.h"
#include "machine/MemoryMap.h"
#include "settings/Settings.h"
#include "sound/SpeakerSound.h"
#include "system/Presentation.h"
#include "video/VideoRenderer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// Main-window commands that the core posts; the front-ends carry them out after the
// frame step, as the window's message queue would.
enum class MainCommand { HardReset, SoftReset };

struct Emulator {
    explicit Emulator(HostServices& hostRef) : host(hostRef) {}
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    HostServices& host;
    Settings settings;
    // Every read and write of the settings file uses this; empty when the run writes none.
    std::string settingsPath;
    // Where F11 saves pictures; empty: "screenshots" in the start directory.
    std::string screenshotFolder;
    Machine machine;
    Debugger debugger{machine.memoryImage};
    MemoryMap memory{machine, debugger, *this};
    Cpu6803 cpu{memory, machine, debugger, *this};
    VideoRenderer video{machine};
    SpeakerSound sound{settings, host};
    FrameScheduler scheduler{*this};
    Joysticks joysticks;
    QuickType quickType{*this, machine, settings, host, keyboard, settingsPath};
    // After settings: it takes its model's tables at once.
    KeyboardMatrix keyboard{*this, machine, settings, host, joysticks, quickType};
    Port2Inputs port2Inputs{settings, machine, joysticks, quickType, keyboard};
    Presentation presentation;
    CassetteActivity cassetteActivity;
    CassetteDeck cassette{machine, cpu, settings, host, cassetteActivity, settingsPath};
    SerialPrinter printer{machine, settings, host, cassetteActivity};
    Port2Output port2Output{machine, settings, host, settingsPath, cassetteActivity, printer};
    ScriptPlayer script{*this};
    std::vector<MainCommand> postedCommands;
};

// Finds the settings file (MC10.INI, or `iniOverride` when given) and reads every
// section in order, loading the ROM images on the way. `adjust`, when given, changes the
// memory and model settings for this run only, before the ROM images load.
void readAllSettings(Emulator& system, const std::string& iniOverride = {},
                     const std::function<void(Settings&)>& adjust = {});

// Loads the BASIC ROM and character images named by the settings, or the built-in ones;
// a missing or empty file is reported and the built-in image stays.
void loadRomImages(Emulator& system);

void resetPeripherals(Emulator& system);
void softReset(Emulator& system);
void hardReset(Emulator& system);
void powerOn(Emulator& system);

// Carries out and clears the posted main-window commands, oldest first.
void runPostedCommands(Emulator& system);

// Loads an assembler listing into the debugger and remembers it as FILES "lst1".
bool loadListing(Emulator& system, const std::string& path);

// "Load LST file": the chooser, preset to the last listing loaded, then loadListing; nothing
// when eight listings are loaded or the chooser is cancelled.
void chooseListing(Emulator& system);

// Hands the processor's registers to the debugger and repaints its open windows.
void refreshDebugWindows(Emulator& system);

// The F11 screenshot of the picture as last rendered (see the video layer's writer).
std::optional<std::string> takeScreenshot(Emulator& system);
// Where screenshots go: the settings' pictures folder, else "screenshots" in the start directory.
std::string screenshotFolder(const Emulator& system);

}  // namespace quillon
