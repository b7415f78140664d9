#pragma once
// The host's open and save file dialogs, as the emulator's Parts ask for them.

#include "host/HostServices.h"

#include <string>

namespace quillon {

// `mode` bits: none for opening an existing file; bit 0 for saving; bit 1 with bit 0
// also asks before replacing an existing file.
inline constexpr int chooseFileSave = 1;
inline constexpr int chooseFileAskOverwrite = 2;

// Filters are separated by ";;". Typed text (Quick Type, scripts) is in .txt or .bas files,
// named in either case on a case-sensitive file system.
inline constexpr const char* typedTextFilter = "Text Files (*.txt *.bas *.TXT *.BAS);;All Files (*)";

// Shows the dialog starting from `path`; when the user confirms, `path` becomes the
// chosen file and the result is true. On cancel `path` is left as it was.
bool chooseFile(HostServices& host, std::string& path, const std::string& filter, const std::string& defaultExtension,
                int mode);

}  // namespace quillon
