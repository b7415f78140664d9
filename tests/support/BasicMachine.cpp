/*
 * Drives BASIC in an emulated machine from a test, one frame at a time, and decides when BASIC is
 * waiting for a line by watching the text screen and the cursor word in memory. BasicMachine's
 * constructor sets up a MachineRig, then waits for the first prompt. Every wait goes through
 * runFrame, which moves the test host's clock before each scheduler step. typeLine hands a line to
 * QuickType and then calls waitForPrompt, which runs a fresh PromptWatch frame by frame. Frames
 * with tape activity are left out of a wait's count, though a fixed ceiling still applies.
 */
#include "support/BasicMachine.h"

#include "cassette/CassetteDeck.h"
#include "cassette/Port2Output.h"
#include "system/Emulator.h"

#include <algorithm>

namespace quillon::basic {

namespace {

Screen screenOf(const Machine& machine) {
    Screen screen{};
    std::copy_n(machine.memoryImage.begin() + textScreenAddress, screen.size(), screen.begin());
    return screen;
}

// The cursor word is read high byte first, from cursorAddress, then low byte, from the next
// address.
std::uint16_t cursorOf(const Machine& machine) {
    const auto& memory = machine.memoryImage;
    return static_cast<std::uint16_t>(memory[cursorAddress] << 8 | memory[cursorAddress + 1]);
}

// Typing a line takes a few keyboard scans per key; a program that scans no more (a loop
// in machine code) never takes the rest, and the line is given up after this long.
constexpr int typingFramesPerKey = 4;
constexpr int typingFramesMinimum = 60;
// However much tape activity there is, no wait lasts longer than this.
constexpr int waitFramesCeiling = 120 * framesPerSecond;
// From power-on to the first prompt.
constexpr int bootFrames = 10 * framesPerSecond;

}  // namespace

void PromptWatch::restart(const Machine& machine) {
    screen_ = screenOf(machine);
    cursor_ = cursorOf(machine);
    quietFrames_ = 0;
    blinked_ = false;
}

// A frame counts as quiet when the cursor word is unchanged and any differing screen byte is the
// cursor's own cell. When the cursor is off the screen, cursorCell gives an index past the end, so
// any change breaks quiet. A blink seen once stays counted until a frame that is not quiet. For
// example, with promptQuietFrames 3, a blink on one frame followed by two still frames returns
// true on the second still frame.
bool PromptWatch::afterFrame(const Machine& machine) {
    const Screen screen = screenOf(machine);
    const std::uint16_t cursor = cursorOf(machine);
    const std::size_t cell = cursorCell(cursor);
    bool quiet = cursor == cursor_;
    bool cursorChanged = false;
    for (std::size_t i = 0; quiet && i < screen.size(); ++i) {
        if (screen[i] == screen_[i]) continue;
        if (i == cell) cursorChanged = true;
        else quiet = false;
    }
    // The comparison is always against the previous frame, not against the state at restart.
    screen_ = screen;
    cursor_ = cursor;
    if (!quiet) {
        quietFrames_ = 0;
        blinked_ = false;
        return false;
    }
    ++quietFrames_;
    blinked_ = blinked_ || cursorChanged;
    return blinked_ && quietFrames_ >= promptQuietFrames;
}

BasicMachine::BasicMachine(const MachineOptions& options)
    : rig_(testsupport::MachineStart::Running, [&options](testsupport::MachineRig& rig) {
          setSpeedMode(rig.settings, SpeedMode::Fast);
          applyMemoryConfiguration(rig.settings, options.memory);
          rig.settings.enableromhacksflag = options.fastLoad;
          if (!options.romFile.empty()) {
              rig.settings.usebuiltinromflag = false;
              rig.settings.ROMfilename = options.romFile;
          }
      }) {
    // The result is not checked: a machine that never shows a prompt is left for the first
    // typeLine or waitForPrompt to reveal.
    waitForPrompt(bootFrames);
}

void BasicMachine::runFrame() {
    Emulator& system = *rig_.system;
    // Moving the host clock by one frame period lets the scheduler find a frame due on every call.
    rig_.host.now += static_cast<std::uint64_t>(system.scheduler.framePeriodTicks);
    system.scheduler.runFrameStep();
    ++frames_;
}

void BasicMachine::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) runFrame();
}

bool BasicMachine::typeLine(std::string_view line, int waitFrames) {
    QuickType& quickType = rig_.system->quickType;
    // The watch below decides when the line goes; QuickType is not to wait again.
    quickType.enterTyped = false;
    quickType.start(std::string(line) + '\r');
    // A seven-key line such as PRINT 1 gets 60 + 4 × 7 = 88 frames. The loop ends earlier once
    // QuickType is no longer active.
    const int typingFrames = typingFramesMinimum + typingFramesPerKey * static_cast<int>(line.size());
    for (int i = 0; i < typingFrames && quickType.isActive(); ++i) runFrame();
    quickType.stop();
    return waitForPrompt(waitFrames);
}

bool BasicMachine::waitForPrompt(int waitFrames) {
    const Emulator& system = *rig_.system;
    PromptWatch watch;
    watch.restart(system.machine);
    int counted = 0;
    // Only frames without tape activity count towards waitFrames. The ceiling of 120 × 60 = 7200
    // frames bounds the loop however long the tape stays busy.
    for (int i = 0; i < waitFramesCeiling && counted < waitFrames; ++i) {
        runFrame();
        if (watch.afterFrame(system.machine)) return true;
        if (!tapeBusy()) ++counted;
    }
    return false;
}

Screen BasicMachine::screen() const { return screenOf(rig_.system->machine); }

std::uint16_t BasicMachine::cursor() const { return cursorOf(rig_.system->machine); }

bool BasicMachine::mountTape(const std::string& path) { return rig_.system->cassette.openImage(path); }

void BasicMachine::recordNextSaveTo(const std::string& path) { rig_.host.nextChosenFile = path; }

bool BasicMachine::finishRecording(int maxFrames) {
    Port2Output& recorder = rig_.system->port2Output;
    for (int i = 0; i < maxFrames && recorder.inSave(); ++i) runFrame();
    // ended is read before stopRecording is called, so it reports whether the save ran out by
    // itself within maxFrames.
    const bool ended = !recorder.inSave();
    recorder.stopRecording();
    return ended;
}

bool BasicMachine::tapeBusy() const { return rig_.system->cassetteActivity.any(); }

}  // namespace quillon::basic
