#pragma once
// The one door from the emulation core to the platform. The core never talks to a
// window system, sound device or clock directly; it asks through this interface, which
// the Qt shell and the headless front-end implement. Called per frame or per user
// action, never per memory access.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quillon {

enum class FileDialogMode {
    Open,             // the file must exist
    Save,             // any name
    SaveAskOverwrite  // any name, ask before replacing an existing file
};

struct FileDialogRequest {
    std::string proposedPath;  // where the chooser starts
    std::string filter;        // e.g. "C10 Files (*.c10)"
    std::string defaultExtension;
    FileDialogMode mode = FileDialogMode::Open;
};

// A looping buffer of 16-bit mono 44,100 Hz samples that the host plays over and over
// while the core writes a little ahead of the play position. Positions are byte offsets.
class LoopingSoundBuffer {
public:
    virtual ~LoopingSoundBuffer() = default;

    virtual std::size_t size() const = 0;
    virtual bool isPlaying() const = 0;
    // Starts playing from the current position, wrapping at the end; false if the
    // device refuses (it may have been lost: see restore).
    virtual bool playLooping() = 0;
    virtual void stop() = 0;
    virtual bool setPlayPosition(std::size_t position) = 0;
    virtual std::size_t playPosition() const = 0;
    // Bytes the device has taken from the buffer since it was made, counted without
    // wrapping; moving the play position by hand does not count. This is what tells a
    // writer that fell a whole loop behind from one that is just in time.
    virtual std::uint64_t bytesPlayed() const = 0;
    // Copies `count` bytes in at `position`; what passes the end continues at the
    // start. False when nothing was written.
    virtual bool write(std::size_t position, const std::uint8_t* bytes, std::size_t count) = 0;
    // Makes a buffer the device took away usable again (its contents are then
    // undefined); false when it stays lost or was never lost.
    virtual bool restore() = 0;
};

// The host keyboard at one moment, by Windows virtual-key code (see settings/VirtualKeys.h).
struct HostKeyboardState {
    std::array<bool, 256> down{};
    // The emulator's main window, or its on-screen keyboard, has the keyboard focus; keys
    // typed into other windows must not reach the emulated machine.
    bool focused = false;
};

// One game controller as last polled, scaled the way the joystick rules read it.
struct HostJoystickState {
    static constexpr std::uint32_t hatCentred = 0xFFFFFFFF;

    bool present = false;  // attached, usable, and its state was read this time
    int axisCount = 0;
    int hatCount = 0;
    int x = 0;  // -720 (left) .. 720 (right)
    int y = 0;  // -720 (up) .. 720 (down)
    // The first hat's direction in hundredths of a degree clockwise from up, or hatCentred.
    std::uint32_t hat = hatCentred;
    std::array<bool, 32> buttons{};  // buttons[0] is button 1
};

class HostServices {
public:
    virtual ~HostServices() = default;

    // A modal message with an OK button; every one tells of a problem (a file that is no
    // tape, a missing ROM file), so the window shows it as a warning.
    virtual void messageBox(const std::string& title, const std::string& text) = 0;
    // Diagnostics and progress lines meant for a developer, not a dialog.
    virtual void debugOutput(const std::string& text) = 0;
    // Returns the chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> chooseFile(const FileDialogRequest& request) = 0;
    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    // The working directory as it was when the program started.
    virtual std::string startDirectory() = 0;
    // A monotonic high-resolution clock, in nanoseconds.
    virtual std::uint64_t clockNanoseconds() = 0;
    // A stopped looping sound buffer of `bytes` bytes, or null when there is no sound
    // device (a normal case: the emulation then runs silently).
    virtual std::unique_ptr<LoopingSoundBuffer> createSoundBuffer(std::size_t bytes) = 0;
    // The host keys now; called once per frame.
    virtual HostKeyboardState keyboardState() = 0;
    // Polls controller 0 or 1 (the first two attached); not present when there is none.
    virtual HostJoystickState pollJoystick(int index) = 0;
};

}  // namespace quillon
