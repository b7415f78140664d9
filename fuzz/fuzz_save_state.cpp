// State files of any content, loaded into a running emulator: each input as it is, once
// more with its checksum made right, and once with this machine's header and configuration
// section put in as well (the seeds' ROMs need not be this build's), so that the section
// readers and the machine see the mutations too. A refused file must leave the machine
// exactly as it was; a loaded one must run.

#include "host/HeadlessHost.h"
#include "system/Emulator.h"
#include "system/SaveState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

namespace {

quillon::Emulator& machine() {
    using namespace quillon;
    static std::ostringstream quiet;
    static HeadlessHost host(quiet, false);
    static auto system = [] {
        auto made = std::make_unique<Emulator>(host);
        setSpeedMode(made->settings, SpeedMode::Fast);
        loadRomImages(*made);
        made->scheduler.applyTimingSettings();
        made->scheduler.initCounter();
        powerOn(*made);
        return made;
    }();
    return *system;
}

void tryLoad(quillon::Emulator& system, const std::vector<std::uint8_t>& file) {
    using namespace quillon;
    const std::vector<std::uint8_t> before = saveState(system).bytes;
    if (!loadState(system, file).empty()) {
        if (saveState(system).bytes != before) std::abort();  // a refused file changed the machine
        return;
    }
    system.debugger.stopReasons = 0;
    for (int frame = 0; frame < 2; ++frame) system.scheduler.runFrameStep();
    system.quickType.stop();
    system.port2Output.stopRecording();
    system.port2Output.closePrinter();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::Emulator& system = machine();
    std::vector<std::uint8_t> file(data, data + size);
    tryLoad(system, file);
    quillon::sealState(file);
    tryLoad(system, file);
    // The header, then the configuration section: its tag at 18, its length after it.
    static const std::vector<std::uint8_t> own = quillon::saveState(system).bytes;
    const std::size_t ownEnd = 26 + (own[22] | own[23] << 8 | own[24] << 16 | static_cast<std::size_t>(own[25]) << 24);
    if (file.size() >= ownEnd + 4 && std::equal(own.begin() + 18, own.begin() + 26, file.begin() + 18)) {
        std::copy(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(ownEnd), file.begin());
        quillon::sealState(file);
        tryLoad(system, file);
    }
    return 0;
}
