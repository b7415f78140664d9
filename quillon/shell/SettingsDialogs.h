#pragma once
// The Configure menu's settings dialogs. Each edits a copy of the settings; its opener
// runs it modally and, on OK, commits the copy, writes the dialog's section of the
// settings file and applies what the rest of the emulator takes from it. Cancel or
// closing leaves settings, file and machine alone.

#include "settings/Settings.h"
#include "settings/SettingsForms.h"

#include <QAbstractButton>
#include <QDialog>

#include <array>
#include <optional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace quillon {

struct Emulator;

namespace command {
constexpr int emulatedSystem = 900;
constexpr int memorySettings = 3772;
constexpr int printerSettings = 3773;
constexpr int videoSettings = 3775;
constexpr int soundSettings = 3783;
constexpr int timingSettings = 3782;
constexpr int quickTypeSettings = 1600;
}  // namespace command

// What the main window still has to do after a dialog closed with OK.
struct SettingsOutcome {
    bool accepted = false;
    bool hardReset = false;       // the machine itself changed: model or memory
    bool rebuildDisplay = false;  // character images or palette changed
    bool rescale = false;         // the window size setting changed
    bool retime = false;          // the frame timing changed
};

bool isSettingsCommand(int id);
// Opens the dialog of a settings command and applies what it may apply itself.
SettingsOutcome openSettingsDialog(int id, Emulator& system, QWidget* owner);

bool openSystemDialog(Emulator& system, QWidget* owner);
bool openMemoryDialog(Emulator& system, QWidget* owner);
bool openPrinterDialog(Emulator& system, QWidget* owner);
bool openVideoDialog(Emulator& system, QWidget* owner);
bool openSoundDialog(Emulator& system, QWidget* owner);
bool openTimingDialog(Emulator& system, QWidget* owner);
bool openQuickTypeDialog(Emulator& system, QWidget* owner);

// The base of the settings dialogs: the copy it edits, OK and Cancel under its controls.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(const Settings& settings, const char* caption, QWidget* parent);
    const Settings& working() const { return working_; }
    QPushButton* okButton() const { return ok_; }

protected:
    // Puts OK and Cancel below what the dialog laid out.
    void addButtons(QLayout* controls);
    Settings working_;

private:
    QPushButton* ok_ = nullptr;
};

class SystemDialog : public SettingsDialog {
    Q_OBJECT
public:
    SystemDialog(const Settings& settings, QWidget* parent);
    void accept() override;
    QRadioButton* mc10 = nullptr;
    QRadioButton* alice = nullptr;
};

class MemoryDialog : public SettingsDialog {
    Q_OBJECT
public:
    MemoryDialog(Emulator& system, QWidget* parent);
    void accept() override;

    QRadioButton* normalMap = nullptr;
    QRadioButton* enhancedMap = nullptr;
    std::array<QRadioButton*, 3> expanders{};
    QCheckBox* writeRom = nullptr;
    QRadioButton* builtinRom = nullptr;
    QRadioButton* romFromFile = nullptr;
    QCheckBox* romHacks = nullptr;
    QRadioButton* builtinChar = nullptr;
    QRadioButton* charFromFile = nullptr;
    QRadioButton* noCharX = nullptr;
    QRadioButton* charXFromFile = nullptr;
    // Browse and the name, for the BASIC ROM, the character ROM and the external one.
    std::array<QPushButton*, 3> browse{};
    std::array<QLineEdit*, 3> names{};

private:
    MemoryForm formOfControls() const;
    void applyEnableRules();

    Emulator& system_;
    std::array<std::string, 3> chosen_;
};

class PrinterDialog : public SettingsDialog {
    Q_OBJECT
public:
    PrinterDialog(Emulator& system, QWidget* parent);
    void accept() override;

    std::array<QRadioButton*, 3> serial{};
    QCheckBox* autoLinefeed = nullptr;
    QRadioButton* unlimitedWidth = nullptr;
    QRadioButton* fixedWidth = nullptr;
    QLineEdit* widthField = nullptr;
    QPushButton* browse = nullptr;
    QLabel* fileName = nullptr;
    QLabel* destination = nullptr;  // the whole path printouts go to

private:
    std::string outputPath() const;

    Emulator& system_;
    std::optional<std::string> chosen_;
};

// A palette entry drawn as a rectangle of its colour; a click offers to change it.
class ColourSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColourSwatch(const Colour& colour, QWidget* parent);
    QSize sizeHint() const override { return {44, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Colour& colour_;
};

class ColorsDialog : public SettingsDialog {
    Q_OBJECT
public:
    ColorsDialog(const Settings& settings, QWidget* parent);
    void accept() override;

    std::array<ColourSwatch*, paletteSize> swatches{};
    std::array<QRadioButton*, 3> scales{};

private:
    void chooseColour(int index);
};

class SoundDialog : public SettingsDialog {
    Q_OBJECT
public:
    SoundDialog(const Settings& settings, QWidget* parent);
    void accept() override;

    QCheckBox* clicker = nullptr;
    QSlider* volume = nullptr;
    QLabel* volumeText = nullptr;
};

class TimingDialog : public SettingsDialog {
    Q_OBJECT
public:
    TimingDialog(const Settings& settings, QWidget* parent);
    void accept() override;

    std::array<QRadioButton*, 4> modes{};  // NTSC, Pal, Custom, Fast!
    QSlider* speed = nullptr;
    QLabel* speedText = nullptr;
    QPushButton* hundredPercent = nullptr;
    std::array<QLineEdit*, 3> fields{};  // active scan, border + VBlank, frames per second
    QCheckBox* videoUpdate = nullptr;
    QSlider* videoRate = nullptr;
    QLabel* videoRateText = nullptr;
    QCheckBox* speedUpFiles = nullptr;
    QPushButton* defaults = nullptr;

private:
    void showForm();

    TimingForm form_{working_};
};

class QuickTypeDialog : public SettingsDialog {
    Q_OBJECT
public:
    QuickTypeDialog(const Settings& settings, QWidget* parent);
    void accept() override;

    std::array<QLineEdit*, 5> fields{};
    QCheckBox* speedUpFiles = nullptr;
    QCheckBox* lowerCase = nullptr;
};

}  // namespace quillon
