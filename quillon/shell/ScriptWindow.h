#pragma once
// The modeless "Script" window: a script's path, Browse, Go, and the player's status line.
// While it is open it counts as an open debug window (full screen waits for it to close).

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

struct Emulator;

class ScriptWindow : public QDialog {
    Q_OBJECT
public:
    ScriptWindow(Emulator& system, QWidget* parent);
    ~ScriptWindow() override;

    // Shows the player's status line; called with the debug windows' refresh.
    void refresh();
    void go();

    QLineEdit* path = nullptr;
    QLabel* status = nullptr;
    QPushButton* goButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Emulator& system_;
    QString fullStatus_;
    int statusWidth_ = -1;
};

}  // namespace quillon
