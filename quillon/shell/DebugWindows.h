#pragma once
// The modeless debug windows ("Breaks", "Register Display", "Disassembly Display",
// "History Display") and the set of those open. Each lays out its controls and forwards
// them to the debugger's commands; what a line says or a field means is decided below.

#include "debugger/Debugger.h"
#include "system/Stepping.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QFont>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quillon {

struct Emulator;

// Menu command numbers of the debug windows.
namespace command {
constexpr int registerWindow = 3904;
constexpr int historyWindow = 4102;
constexpr int disassemblyWindow = 4202;
constexpr int breaksWindow = 4401;
constexpr int memoryWindow = 3901;
constexpr int lstWindow = 4302;
constexpr int loadLstFile = 3903;
constexpr int mapWindow = 4600;
}  // namespace command

// The system's fixed-pitch font: the debug windows line their columns up in it.
QFont fixedFont();

class DebugWindow : public QDialog {
    Q_OBJECT
public:
    DebugWindow(Emulator& system, QWidget* parent, const QString& title);
    ~DebugWindow() override;

    // The command controls follow the machine's state, then the window repaints.
    void refresh();

Q_SIGNALS:
    // A command, a register write or a breakpoint changed what the windows show: every
    // open window refreshes.
    void changedMachine();

protected:
    // A button that issues a debugger command; enabled while stopped unless it is "Break".
    QPushButton* commandButton(const QString& text, void (*command)(Emulator&));
    // A control enabled only while the machine is stopped.
    void enableWhileStopped(QWidget* control) { stoppedControls_.push_back(control); }
    virtual void repaintView() = 0;

    Emulator& system_;

private:
    std::vector<QWidget*> stoppedControls_;
    std::vector<QWidget*> runningControls_;
};

// The register fields and the read-only texts beside them, with their write button.
class RegisterFields : public QWidget {
    Q_OBJECT
public:
    RegisterFields(const QString& writeText, QWidget* parent = nullptr);
    void show(const RegisterSnapshot& registers);
    // The fields as typed, for Write; they show the registers again at the next refresh.
    RegisterEdits takeEdits();
    void setStopped(bool stopped);

    QLineEdit *a, *b, *d, *x, *cc, *s, *pc;
    QLabel *aBeside, *bBeside, *dBeside, *xBeside, *ccBeside, *sBeside, *pcBeside;
    QPushButton* write = nullptr;
};

class RegisterWindow : public DebugWindow {
    Q_OBJECT
public:
    RegisterWindow(Emulator& system, QWidget* parent);
    RegisterFields* fields = nullptr;

protected:
    void repaintView() override;
};

class BreaksWindow : public DebugWindow {
    Q_OBJECT
public:
    BreaksWindow(Emulator& system, QWidget* parent);

    // Every check box by its bit, and the edit fields as "Run until" reads them.
    std::map<std::uint32_t, QCheckBox*> checks;
    QLineEdit *pc, *x, *a, *b, *d, *s, *memoryAddress, *memoryValue, *ccMask, *ccValue;
    QLineEdit *readLow, *readHigh, *writeLow, *writeHigh;
    QListWidget* reasons = nullptr;
    QListWidget* breakpointList = nullptr;
    QLineEdit* breakpointField = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* runUntilButton = nullptr;
    RegisterFields* registers = nullptr;

    void runUntil();
    void addBreakpoint();

protected:
    void repaintView() override;

private:
    BreaksFields typedFields() const;
    void rebuildBreakpointList();
};

// 24000 history lines, made as they are drawn.
class HistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit HistoryModel(const Debugger& debugger, QObject* parent)
        : QAbstractListModel(parent), debugger_(debugger) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const Debugger& debugger_;
};

class HistoryWindow : public DebugWindow {
    Q_OBJECT
public:
    HistoryWindow(Emulator& system, QWidget* parent);
    ~HistoryWindow() override;
    QListView* list = nullptr;
    HistoryModel* model = nullptr;
    QPushButton* toClipboard = nullptr;

protected:
    void repaintView() override;
};

class DisassemblyWindow : public DebugWindow {
    Q_OBJECT
public:
    DisassemblyWindow(Emulator& system, QWidget* parent);
    QListWidget* list = nullptr;
    QRadioButton* fromPc = nullptr;
    QRadioButton* fromAddress = nullptr;
    QLineEdit* address = nullptr;
    QPushButton* dump = nullptr;

protected:
    void repaintView() override;

private:
    std::unique_ptr<MemoryCopy> copy_;
    DisassemblyStart start_;
};

}  // namespace quillon
