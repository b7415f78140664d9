/*
 * Decides which redraws reach the screen and builds the status text for the window title. Redraws
 * are counted in presentation.presentCount only while thinning applies. The status text joins up
 * to three parts with three spaces between them.
 */
#include "system/Presentation.h"

#include "system/Emulator.h"

#include <filesystem>

namespace quillon {

namespace {

// Thinning needs QuickType typing or a tape playing. Any running script, debugger stop or enabled
// debugger check turns it off.
bool thinningApplies(const Emulator& system) {
    const bool busy = system.quickType.isActive() || system.cassette.isPlaying();
    return busy && !system.script.isPlaying() && system.debugger.stopReasons == 0 && system.debugger.enabledChecks == 0;
}

}  // namespace

bool presentFrame(Emulator& system) {
    // Only the 16th, 32nd and later multiples are drawn. The count is never reset, so a new busy
    // spell resumes from wherever it stopped.
    if (thinningApplies(system) && ++system.presentation.presentCount % 16 != 0) return false;
    system.video.renderFrame();
    return true;
}

std::string tapeStatusText(const Emulator& system) {
    std::string text;
    const std::string tape = describeTape(system.cassette.status());
    if (!tape.empty()) text = "Tape: " + tape;
    const Port2Output& output = system.port2Output;
    // A recording is shown only while saving with its file open, and by file name alone.
    if (output.inSave() && output.outputFile) {
        if (!text.empty()) text += "   ";
        text += "Recording: " + std::filesystem::path(output.outputPath).filename().string();
    }
    if (system.printer.isActive() && system.printer.printerFile) {
        if (!text.empty()) text += "   ";
        text += "Printing: " + system.printer.outputPath();
    }
    return text;
}

}  // namespace quillon
