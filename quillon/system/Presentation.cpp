#include "system/Presentation.h"

#include "machine/DeviceHooks.h"
#include "system/Emulator.h"

namespace quillon {

namespace {

bool thinningApplies(const Emulator& system) {
    const bool busy = system.quickType.isActive() || cassettePlaying(system);
    return busy && !scriptPlaying(system) && system.debugger.stopReasons == 0 &&
           system.debugger.enabledChecks == 0;
}

}  // namespace

bool presentFrame(Emulator& system) {
    if (thinningApplies(system) && ++system.presentation.presentCount % 16 != 0) return false;
    system.video.renderFrame();
    return true;
}

}  // namespace quillon
