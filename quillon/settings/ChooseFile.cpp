#include "settings/ChooseFile.h"

namespace quillon {

bool chooseFile(HostServices& host, std::string& path, const std::string& filter, const std::string& defaultExtension,
                int mode) {
    FileDialogRequest request;
    request.proposedPath = path;
    request.filter = filter;
    request.defaultExtension = defaultExtension;
    if ((mode & chooseFileSave) == 0) request.mode = FileDialogMode::Open;
    else if ((mode & chooseFileAskOverwrite) != 0) request.mode = FileDialogMode::SaveAskOverwrite;
    else request.mode = FileDialogMode::Save;

    const auto chosen = host.chooseFile(request);
    // A dialog cannot confirm without a name; treat an empty answer as a cancel.
    if (!chosen || chosen->empty()) return false;
    path = *chosen;
    return true;
}

}  // namespace quillon
