#pragma once
// The debug windows that are open, by menu command: the one place that knows every kind
// of debug window, so that the windows themselves need not know each other.

#include "shell/DebugWindows.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <map>

class QWidget;

namespace quillon {

struct Emulator;

class DebugWindowSet : public QObject {
    Q_OBJECT
public:
    static constexpr int slotCount = 4;  // memory and map windows each

    DebugWindowSet(Emulator& system, QWidget* parent) : QObject(parent), system_(system), parent_(parent) {}
    ~DebugWindowSet() override { closeAll(); }
    // The Debug menu's window commands and "Load LST file".
    static bool isDebugCommand(int id);
    // A single window opens, or closes when open; a memory or map window opens in the lowest
    // free slot (nothing when all four are open); nothing opens in full screen. "Load LST
    // file" shows the chooser.
    void run(int id, bool fullScreen);
    // The open window of a single-window command, else the one in slot 0.
    DebugWindow* window(int id) const;
    DebugWindow* window(int id, int slot) const;
    void refreshAll();
    void closeAll();

Q_SIGNALS:
    // A window's command or edit changed the machine, and every open window has shown it.
    void changedMachine();

private:
    void opened(DebugWindow* window);
    Emulator& system_;
    QWidget* parent_;
    std::map<int, QPointer<DebugWindow>> open_;
    std::map<int, std::array<QPointer<DebugWindow>, slotCount>> slots_;
};

}  // namespace quillon
