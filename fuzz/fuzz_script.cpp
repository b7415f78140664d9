// Scripts of any content, read and played line by line against an emulator: numbers,
// paths, key presses, listings and binaries loaded from whatever the lines name. Nothing
// may crash or hang. Scripts that would run host programs are left out: that is their job.

#include "host/HeadlessHost.h"
#include "system/Emulator.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

bool runsAProgram(std::string_view text) {
    constexpr std::string_view keyword = "dobatch";
    const auto found = std::search(text.begin(), text.end(), keyword.begin(), keyword.end(),
                                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return found != text.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (runsAProgram(text)) return 0;

    static std::ostringstream quiet;
    quiet.str({});
    static HeadlessHost host(quiet, false);
    static auto system = std::make_unique<Emulator>(host);
    if (!system->script.playScriptText(std::vector<char>(text.begin(), text.end()))) return 0;
    for (int frame = 0; frame < 256 && system->script.isPlaying(); ++frame) {
        system->script.frameStep();
        // No frames run here: what would hold the script ends at once.
        system->quickType.stop();
        system->cassette.stopPlayback();
        system->postedCommands.clear();
    }
    system->script.kill(ScriptEnd::EndOfScript);
    system->debugger.removeAllLstFiles();
    return 0;
}
