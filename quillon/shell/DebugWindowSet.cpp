/*
 * Opens, closes, refreshes and deletes the debug windows for menu commands. Each single-window
 * command keeps one QPointer in open_, keyed by command id. Memory and map commands each keep four
 * QPointer slots in slots_. Windows delete themselves when closed, which turns their QPointer null
 * and frees the id or slot. Each window's changedMachine goes through refreshAll before the set
 * emits its own changedMachine.
 */
#include "shell/DebugWindowSet.h"

#include "shell/MemoryWindows.h"
#include "system/Emulator.h"

namespace quillon {

namespace {

// Only memory and map windows can be open several at a time.
bool isSlotted(int id) { return id == command::memoryWindow || id == command::mapWindow; }

}  // namespace

bool DebugWindowSet::isDebugCommand(int id) {
    return id == command::registerWindow || id == command::historyWindow || id == command::disassemblyWindow ||
           id == command::breaksWindow || id == command::lstWindow || id == command::loadLstFile || isSlotted(id);
}

DebugWindow* DebugWindowSet::window(int id) const {
    // For a slotted command the one-argument lookup answers with slot 0.
    if (isSlotted(id)) return window(id, 0);
    const auto found = open_.find(id);
    return found == open_.end() ? nullptr : found->second.data();
}

DebugWindow* DebugWindowSet::window(int id, int slot) const {
    const auto found = slots_.find(id);
    // A command has no slots_ entry until it is first run, and a slot outside 0..slotCount-1 gives
    // null.
    if (found == slots_.end() || slot < 0 || slot >= slotCount) return nullptr;
    return found->second[static_cast<std::size_t>(slot)].data();
}

void DebugWindowSet::opened(DebugWindow* window) {
    // Deleting on close is what nulls the QPointers in open_ and slots_ and frees the id or slot.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Every open window is refreshed before the set's signal goes out.
    connect(window, &DebugWindow::changedMachine, this, [this] {
        refreshAll();
        Q_EMIT changedMachine();
    });
    window->show();
}

void DebugWindowSet::run(int id, bool fullScreen) {
    if (id == command::loadLstFile) {
        chooseListing(system_);
        refreshAll();  // a stopped machine refreshes nothing by itself
        return;
    }
    if (isSlotted(id)) {
        if (fullScreen) return;
        // operator[] creates four null slots the first time this command runs.
        auto& windows = slots_[id];
        for (auto& slot : windows) {
            // Slots already holding a window are skipped, so the lowest free slot is taken. When
            // all four are full the loop ends without opening anything.
            if (slot) continue;
            if (id == command::memoryWindow) slot = new MemoryWindow(system_, parent_);
            else slot = new MapWindow(system_, parent_);
            opened(slot);
            return;
        }
        return;
    }
    // This test comes before the full-screen test, so an open single window still closes in full
    // screen.
    if (DebugWindow* shown = window(id)) {
        shown->close();
        return;
    }
    if (fullScreen || !isDebugCommand(id)) return;
    DebugWindow* made = nullptr;
    switch (id) {
        case command::registerWindow: made = new RegisterWindow(system_, parent_); break;
        case command::historyWindow: made = new HistoryWindow(system_, parent_); break;
        case command::disassemblyWindow: made = new DisassemblyWindow(system_, parent_); break;
        case command::lstWindow: made = new LstWindow(system_, parent_); break;
        // Only the breaks window reaches the default case: every other command that gets this far
        // has a case of its own.
        default: made = new BreaksWindow(system_, parent_); break;
    }
    // This overwrites the null QPointer that a closed window of this command left behind.
    open_[id] = made;
    opened(made);
}

void DebugWindowSet::refreshAll() {
    // Windows closed since they were opened leave null pointers, and those are skipped.
    for (const auto& [id, shown] : open_)
        if (shown) shown->refresh();
    for (const auto& [id, windows] : slots_)
        for (const auto& shown : windows)
            if (shown) shown->refresh();
}

void DebugWindowSet::closeAll() {
    // A null QPointer gives a null pointer, and deleting that does nothing. Deleting a live window
    // runs its destructor, which lowers the debugger's open-window count.
    for (auto& [id, shown] : open_) delete shown.data();
    open_.clear();
    for (auto& [id, windows] : slots_)
        for (auto& shown : windows) delete shown.data();
    slots_.clear();
}

}  // namespace quillon
