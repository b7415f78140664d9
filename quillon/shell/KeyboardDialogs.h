#pragma once
// The two key assignment dialogs of the Configure menu: "Configure Emulated Keyboard"
// (which host keys and joystick inputs work each emulated key) and "Configure Keyboard"
// (the sensible tables). Both also choose the mapping mode. What they decide lives in
// input/KeyAssignment; these lay out the controls and forward the events.

#include "input/KeyAssignment.h"
#include "shell/KeyboardPicture.h"
#include "shell/SettingsDialogs.h"

#include <QLabel>
#include <QTimer>

#include <array>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace quillon {

namespace command {
constexpr int emulatedKeyboard = 700;
constexpr int sensibleKeyboard = 3774;
}  // namespace command

// Refused with a message while anything else drives the keys; silent in full screen.
bool openEmulatedKeyboardDialog(Emulator& system, QWidget* owner);
bool openSensibleKeyboardDialog(Emulator& system, QWidget* owner);

class EmulatedKeyboardDialog : public SettingsDialog {
    Q_OBJECT
public:
    EmulatedKeyboardDialog(Emulator& system, QWidget* parent);
    void accept() override;

    QRadioButton* useEmulated = nullptr;
    QRadioButton* useSensible = nullptr;
    QCheckBox* joystick = nullptr;
    KeyboardPicture* picture = nullptr;
    QListWidget* keyCodes = nullptr;  // "maps to PC keys:"
    QLabel* pcKey = nullptr;
    QListWidget* pcKeyKeys = nullptr;  // "maps to emu keys:"
    QPlainTextEdit* help = nullptr;

    const EmulatedKeysForm& form() const { return form_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectKey(int flag);
    void takeHostCode(int code);
    void pollJoysticks();
    void refreshLists();

    Emulator& system_;
    EmulatedKeysForm form_;
    std::array<bool, 256> down_{};
    int pcCode_ = -1;
    QTimer joystickPoll_;
};

// The field that reads the combination: it follows the keys while it has the focus and
// takes them when clicked.
class CaptureField : public QLabel {
    Q_OBJECT
public:
    explicit CaptureField(QWidget* parent = nullptr);
    const std::array<bool, 256>& keysDown() const { return down_; }

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setKey(QKeyEvent* event, bool down);
    std::array<bool, 256> down_{};
};

class SensibleKeyboardDialog : public SettingsDialog {
    Q_OBJECT
public:
    SensibleKeyboardDialog(const Settings& settings, QWidget* parent);
    void accept() override;

    QRadioButton* useEmulated = nullptr;
    QRadioButton* useSensible = nullptr;
    QCheckBox* lowerCase = nullptr;
    std::array<QRadioButton*, 3> modifiers{};  // normal, SHIFT, CTRL
    QListWidget* legends = nullptr;
    QLabel* hint = nullptr;
    QListWidget* hostKeys = nullptr;
    CaptureField* capture = nullptr;

    const SensibleKeysForm& form() const { return form_; }

private:
    void fillLegends();
    void refreshHostKeys();
    void readCapture();

    SensibleKeysForm form_;
};

}  // namespace quillon
