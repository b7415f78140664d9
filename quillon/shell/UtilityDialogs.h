#pragma once
// The Util menu's "Load Binary File" and "CSAVEM - save RAM as .C10" dialogs. Each edits a
// copy of the settings; OK commits and saves it, or shows the errors and stays open.

#include "settings/Settings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace quillon {

struct Emulator;

class LoadBinaryDialog : public QDialog {
    Q_OBJECT
public:
    LoadBinaryDialog(Emulator& system, QWidget* parent);
    void accept() override;

    QLineEdit* fileName = nullptr;
    QLineEdit* loadAddress = nullptr;
    QLineEdit* execAddress = nullptr;
    QCheckBox* setExec = nullptr;

private:
    Emulator& system_;
    Settings working_;
};

class CsavemDialog : public QDialog {
    Q_OBJECT
public:
    CsavemDialog(Emulator& system, QWidget* parent);
    void accept() override;

    QLineEdit* fileName = nullptr;
    QLineEdit* startAddress = nullptr;
    QLineEdit* endAddress = nullptr;
    QLineEdit* execAddress = nullptr;
    QLineEdit* tapeName = nullptr;

private:
    Emulator& system_;
    Settings working_;
};

}  // namespace quillon
