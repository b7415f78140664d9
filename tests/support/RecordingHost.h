#pragma once
// A HostServices for tests: remembers every request the core made and answers from
// values the test sets up.

#include "host/HostServices.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon::testsupport {

class RecordingHost : public HostServices {
public:
    struct Message {
        std::string title;
        std::string text;
    };

    std::vector<Message> messages;
    std::vector<std::string> debugLines;
    std::vector<FileDialogRequest> fileRequests;
    std::optional<std::string> nextChosenFile;
    std::string clipboard;
    std::string startDir = ".";
    std::uint64_t now = 0;
    std::vector<std::size_t> soundBufferRequests;  // sizes asked for; there is no sound device
    HostKeyboardState keyboard{{}, true};          // the window has the focus, no key is down
    std::vector<HostJoystickState> joysticks = std::vector<HostJoystickState>(2);  // none attached
    int joystickPolls = 0;                                                         // one per controller asked

    void messageBox(const std::string& title, const std::string& text) override { messages.push_back({title, text}); }
    void debugOutput(const std::string& text) override { debugLines.push_back(text); }
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override {
        fileRequests.push_back(request);
        return std::exchange(nextChosenFile, std::nullopt);
    }
    std::string clipboardText() override { return clipboard; }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::string startDirectory() override { return startDir; }
    std::uint64_t clockNanoseconds() override { return now; }
    std::unique_ptr<LoopingSoundBuffer> createSoundBuffer(std::size_t bytes) override {
        soundBufferRequests.push_back(bytes);
        return nullptr;
    }
    HostKeyboardState keyboardState() override { return keyboard; }
    HostJoystickState pollJoystick(int index) override {
        ++joystickPolls;
        const auto i = static_cast<std::size_t>(index);
        return i < joysticks.size() ? joysticks[i] : HostJoystickState{};
    }

    // Test helpers.
    void press(std::uint8_t virtualKey) { keyboard.down[virtualKey] = true; }
    void release(std::uint8_t virtualKey) { keyboard.down[virtualKey] = false; }
    void releaseAll() { keyboard.down.fill(false); }
};

}  // namespace quillon::testsupport
