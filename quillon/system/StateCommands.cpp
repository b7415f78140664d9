#include "system/StateCommands.h"

#include "settings/ChooseFile.h"
#include "system/Emulator.h"
#include "system/SaveState.h"

#include <filesystem>

namespace quillon {

namespace {

const char* const stateFilter = "Quillon State (*.qst);;All Files (*)";
const char* const stateBoxTitle = "Quillon - Save State";

int quickSlotOf(int id, int first) { return id >= first && id < first + quickSlotCount ? id - first + 1 : 0; }

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

StateCommandOutcome refused(Emulator& system, const std::string& problem) {
    system.host.messageBox(stateBoxTitle, problem);
    return {};
}

}  // namespace

bool isStateCommand(int id) {
    return id == statecommand::saveState || id == statecommand::loadState ||
           quickSlotOf(id, statecommand::quickSaveFirst) || quickSlotOf(id, statecommand::quickLoadFirst);
}

StateCommandOutcome runStateCommand(Emulator& system, int id) {
    if (const int slot = quickSlotOf(id, statecommand::quickSaveFirst)) {
        if (const std::string problem = saveQuickSlot(system, slot); !problem.empty()) return refused(system, problem);
        return {"Saved state " + std::to_string(slot), false};
    }
    if (const int slot = quickSlotOf(id, statecommand::quickLoadFirst)) {
        if (const std::string problem = loadQuickSlot(system, slot); !problem.empty()) return refused(system, problem);
        return {"Loaded state " + std::to_string(slot), true};
    }
    // The chooser starts in the quick slots' folder.
    std::string path = std::filesystem::path(quickSlotPath(system, 1)).replace_filename("state.qst").string();
    if (id == statecommand::saveState) {
        if (!chooseFile(system.host, path, stateFilter, ".qst", chooseFileSave | chooseFileAskOverwrite)) return {};
        if (const std::string problem = saveStateFile(system, path); !problem.empty()) return refused(system, problem);
        return {"Saved " + fileName(path), false};
    }
    if (id == statecommand::loadState) {
        if (!chooseFile(system.host, path, stateFilter, ".qst", 0)) return {};
        if (const std::string problem = loadStateFile(system, path); !problem.empty()) return refused(system, problem);
        return {"Loaded " + fileName(path), true};
    }
    return {};
}

}  // namespace quillon
