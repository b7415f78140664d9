#pragma once
// The "Keyboard" window of the Help menu: the emulated keyboard with its keys lit while
// they are down, whatever presses them, and pressed by the mouse. It reports its mouse
// and focus to the machine's on-screen keyboard, which the frame's scan reads.

#include "shell/KeyboardPicture.h"

#include <QDialog>
#include <QTimer>

namespace quillon {

struct Emulator;
class QtHost;

namespace command {
constexpr int keyboardWindow = 4701;
}

class KeyboardWindow : public QDialog {
    Q_OBJECT
public:
    KeyboardWindow(Emulator& system, QtHost& host, QWidget* parent);
    ~KeyboardWindow() override;

    KeyboardPicture* picture = nullptr;

    // Takes the keys now down and the model's layout into the picture.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void forwardKey(QKeyEvent* event, bool down);
    void reportPicture();

    Emulator& system_;
    QtHost& host_;
    QTimer poll_;
};

}  // namespace quillon
