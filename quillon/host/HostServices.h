#pragma once
// The one door from the emulation core to the platform. The core never talks to a
// window system, sound device or clock directly; it asks through this interface, which
// the Qt shell and the headless front-end implement. Called per frame or per user
// action, never per memory access.

#include <cstdint>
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

class HostServices {
public:
    virtual ~HostServices() = default;

    // A modal message with an OK button.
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
};

}  // namespace quillon
