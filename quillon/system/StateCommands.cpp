/*
 * Turns the window's state menu and quick slot command numbers into saves and loads: quick slots
 * go straight to saveQuickSlot and loadQuickSlot, while Save State and Load State first ask for a
 * file in the chooser, starting from the last state file or the quick slots' folder. A failure is
 * shown in a message box and gives an empty outcome. A success gives the title bar text, sets
 * loaded for loads, and remembers a chosen file in the settings file.
 */
#include "system/StateCommands.h"

#include "settings/ChooseFile.h"
#include "settings/SettingsFile.h"
#include "system/Emulator.h"
#include "system/SaveState.h"

#include <filesystem>

namespace quillon {

namespace {

const char* const stateFilter = "Quillon State (*.qst);;All Files (*)";
const char* const saveStateBoxTitle = "Quillon - Save State";

// Slot 1..quickSlotCount for an id in the block starting at first, else 0: with first 3811, 3814
// gives 4 and 3815 gives 0.
int quickSlotOf(int id, int first) { return id >= first && id < first + quickSlotCount ? id - first + 1 : 0; }

// The empty outcome tells the window nothing was done; the box is the only report.
StateCommandOutcome refused(Emulator& system, const char* title, const std::string& problem) {
    system.host.messageBox(title, problem);
    return {};
}

// Save and load start in one folder: that of the state file last saved or loaded, else the
// quick slots' folder (made, so the chooser can open in it).
std::string proposedStatePath(Emulator& system) {
    const std::filesystem::path last(system.settings.statefile);
    std::error_code error;
    // The last file is proposed only while its folder still exists; the error code keeps a failing
    // check from throwing.
    if (!last.empty() && std::filesystem::is_directory(last.parent_path(), error)) return last.string();
    const std::filesystem::path slots = std::filesystem::path(quickSlotPath(system, 1)).parent_path();
    // A failure to make the folder is ignored; the chooser still gets the path.
    std::filesystem::create_directories(slots, error);
    return (slots / "state.qst").string();
}

void rememberStateFile(Emulator& system, const std::string& path) {
    system.settings.statefile = path;
    writeStateFileSetting(system.settings, system.settingsPath);
}

}  // namespace

bool isStateCommand(int id) {
    return id == statecommand::saveState || id == statecommand::loadState ||
           quickSlotOf(id, statecommand::quickSaveFirst) || quickSlotOf(id, statecommand::quickLoadFirst);
}

StateCommandOutcome runStateCommand(Emulator& system, int id) {
    if (const int slot = quickSlotOf(id, statecommand::quickSaveFirst)) {
        if (const std::string problem = saveQuickSlot(system, slot); !problem.empty())
            return refused(system, saveStateBoxTitle, problem);
        return {"Saved state " + std::to_string(slot), false};
    }
    if (const int slot = quickSlotOf(id, statecommand::quickLoadFirst)) {
        if (const std::string problem = loadQuickSlot(system, slot); !problem.empty())
            return refused(system, loadStateBoxTitle, problem);
        return {"Loaded state " + std::to_string(slot), true};
    }
    std::string path = proposedStatePath(system);
    if (id == statecommand::saveState) {
        // A cancelled chooser gives an empty outcome without a box.
        if (!chooseFile(system.host, path, stateFilter, ".qst", chooseFileSave | chooseFileAskOverwrite)) return {};
        if (const std::string problem = saveStateFile(system, path); !problem.empty())
            return refused(system, saveStateBoxTitle, problem);
        // Remembered only after the save succeeded, so the settings never name a file that failed
        // to save.
        rememberStateFile(system, path);
        return {"Saved " + path, false};
    }
    if (id == statecommand::loadState) {
        if (!chooseFile(system.host, path, stateFilter, ".qst", 0)) return {};
        if (const std::string problem = loadStateFile(system, path); !problem.empty())
            return refused(system, loadStateBoxTitle, problem);
        rememberStateFile(system, path);
        return {"Loaded " + path, true};
    }
    return {};
}

}  // namespace quillon
