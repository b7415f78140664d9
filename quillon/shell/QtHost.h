#pragma once
// The platform for the desktop window: Qt dialogs, clipboard and key state, SDL sound
// and game controllers.

#include "host/HostServices.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <array>
#include <string>

namespace quillon {

class QtHost : public HostServices {
public:
    QtHost();
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // The window dialogs belong to and whose focus lets keys through.
    void setMainWindow(QWidget* window) { mainWindow_ = window; }
    // The on-screen keyboard window, which lets keys through as well while it is active.
    void setKeyboardWindow(QWidget* window) { keyboardWindow_ = window; }

    void messageBox(const std::string& title, const std::string& text) override;
    void debugOutput(const std::string& text) override;
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;
    std::string clipboardText() override;
    void setClipboardText(const std::string& text) override;
    std::string startDirectory() override { return startDirectory_; }
    std::uint64_t clockNanoseconds() override;
    std::unique_ptr<LoopingSoundBuffer> createSoundBuffer(std::size_t bytes) override;
    HostKeyboardState keyboardState() override;
    HostJoystickState pollJoystick(int index) override;

    // Key presses and releases as the window sees them, by virtual-key code. A key pressed
    // and released between two looks of the machine (a quick tap, a tool typing) still
    // shows as down to the next look, so that no keystroke is lost.
    void setKeyDown(std::uint8_t code, bool down);
    // Releases every key, when the keyboard goes elsewhere (a menu, another window). A key
    // released so is held by the user still: its release goes elsewhere and its repeats may
    // come back, so it is not pressed again until its release has been seen.
    void releaseAllKeys();
    // Keys released away from the machine are forgotten (the window is active again).
    void forgetReleasedKeys() { releasedAway_.fill(false); }

private:
    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> keyboardWindow_;
    std::string startDirectory_;
    QElapsedTimer clock_;
    std::array<bool, 256> keysDown_{};
    std::array<bool, 256> pressNotSeen_{};  // down since the last look
    std::array<bool, 256> releaseAfterLook_{};
    std::array<bool, 256> releasedAway_{};  // released by releaseAllKeys, release not yet seen
    bool sdlAudio_ = false;
    bool sdlJoystick_ = false;
};

}  // namespace quillon
