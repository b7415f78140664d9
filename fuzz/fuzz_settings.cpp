// Settings files of any content: parsed, read into the typed settings as at start-up,
// written to and written out. Nothing may crash, and the text must come back byte for byte.

#include "settings/IniProfile.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniDocument file = IniDocument::fromText(text);
    if (file.text() != text) __builtin_trap();

    Settings settings;
    readSettingsBeforeRoms(settings, file);
    readSettingsAfterRoms(settings, file);

    // A write between reads, as the dialogs make them: the value reads back.
    file.setString("FILES", "lst1", "after.lst");
    if (file.getString("files", "LST1") != "after.lst") __builtin_trap();
    readSettingsAfterRoms(settings, file);
    return 0;
}
