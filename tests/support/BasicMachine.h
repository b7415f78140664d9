#pragma once
// The built-in firmware's BASIC driven as a person at the keyboard would: power on, type
// a line, wait until BASIC asks for the next one, look at the screen. Everything runs in
// this process, frame by frame at Fast! speed, so a whole case takes milliseconds.

#include "input/QuickType.h"
#include "settings/Settings.h"
#include "support/MachineRig.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::basic {

using Screen = std::array<std::uint8_t, textScreenBytes>;

inline constexpr int framesPerSecond = 60;
// The recordings typed a line, then let four seconds of machine time pass.
inline constexpr int recordedLineFrames = 4 * framesPerSecond;
// BASIC waiting for a line blinks the cursor, and nothing else on the screen changes: the
// cursor's cell changed while the rest stood still for this many frames.
inline constexpr int promptQuietFrames = 3;

// The cursor's cell as an index into the screen; textScreenBytes when it stands outside.
inline std::size_t cursorCell(std::uint16_t cursor) {
    const bool onScreen = cursor >= textScreenAddress && cursor < textScreenAddress + textScreenBytes;
    return onScreen ? cursor - textScreenAddress : textScreenBytes;
}

struct MachineOptions {
    MemoryConfiguration memory = MemoryConfiguration::Standard;
    bool fastLoad = true;  // the cassette traps of the built-in firmware
    std::string romFile;   // a BASIC ROM image to run instead of the built-in firmware
};

// Watches the frames for BASIC's line editor waiting: the screen stands still, the cursor
// too, and blinks in its cell. A program running prints or stands still without a blink.
class PromptWatch {
public:
    void restart(const Machine& machine);
    // Called after each frame; true once BASIC evidently waits for a line.
    bool afterFrame(const Machine& machine);

private:
    Screen screen_{};
    std::uint16_t cursor_ = 0;
    int quietFrames_ = 0;
    bool blinked_ = false;
};

class BasicMachine {
public:
    // Powered on and at BASIC's first prompt.
    explicit BasicMachine(const MachineOptions& options = {});
    BasicMachine(const BasicMachine&) = delete;
    BasicMachine& operator=(const BasicMachine&) = delete;

    // Types `line` and ENTER, then runs until BASIC waits for a line again, or until
    // `waitFrames` frames have passed after the ENTER (frames of tape activity not
    // counted). True when BASIC was seen waiting.
    bool typeLine(std::string_view line, int waitFrames = recordedLineFrames);
    // Runs until BASIC waits for a line, at most `waitFrames` frames as above.
    bool waitForPrompt(int waitFrames = recordedLineFrames);
    void runFrames(int frames);
    void runFrame();

    Screen screen() const;
    // Where the cursor stands ($4280-$4281).
    std::uint16_t cursor() const;
    std::uint64_t frames() const { return frames_; }
    std::uint8_t peek(std::uint16_t address) const { return rig_.system->machine.memoryImage[address]; }
    Emulator& emulator() { return *rig_.system; }

    // Puts a tape image in the deck; false when it cannot be read.
    bool mountTape(const std::string& path);
    // The next save the machine makes is recorded into the file at `path`, as if chosen
    // in the save box.
    void recordNextSaveTo(const std::string& path);
    // Lets a save run out and closes its file; false when it did not end in `maxFrames`.
    bool finishRecording(int maxFrames = 10 * framesPerSecond);

private:
    bool tapeBusy() const;

    testsupport::MachineRig rig_;
    std::uint64_t frames_ = 0;
};

}  // namespace quillon::basic
