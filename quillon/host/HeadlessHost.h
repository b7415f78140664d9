#pragma once
// The platform as seen without a display: messages go to standard error, save choosers
// accept the proposed path, open choosers find nothing, the clipboard lives in memory.

#include "host/HostServices.h"

#include <iosfwd>

namespace quillon {

class HeadlessHost : public HostServices {
public:
    // `errors` receives messages; debug lines only when `verbose`.
    HeadlessHost(std::ostream& errors, bool verbose);

    void messageBox(const std::string& title, const std::string& text) override;
    void debugOutput(const std::string& text) override;
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override;
    std::string clipboardText() override;
    void setClipboardText(const std::string& text) override;
    std::string startDirectory() override;
    std::uint64_t clockNanoseconds() override;

private:
    std::ostream& errors_;
    bool verbose_;
    std::string clipboard_;
    std::string startDirectory_;
};

// Message texts may hold newlines; headless output keeps each message on one line.
std::string flattenToOneLine(const std::string& text);

}  // namespace quillon
