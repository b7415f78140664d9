#include "host/HeadlessHost.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <system_error>

namespace quillon {

namespace {
std::string currentDirectory() {
    std::error_code error;
    auto path = std::filesystem::current_path(error);
    return error ? std::string(".") : path.string();
}
}  // namespace

HeadlessHost::HeadlessHost(std::ostream& errors, bool verbose)
    : errors_(errors), verbose_(verbose), startDirectory_(currentDirectory()) {}

std::string flattenToOneLine(const std::string& text) {
    std::string line;
    bool pendingSpace = false;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            pendingSpace = !line.empty();
            continue;
        }
        if (pendingSpace) line += ' ';
        pendingSpace = false;
        line += c;
    }
    return line;
}

void HeadlessHost::messageBox(const std::string& title, const std::string& text) {
    errors_ << title << ": " << flattenToOneLine(text) << '\n';
    errors_.flush();
}

void HeadlessHost::debugOutput(const std::string& text) {
    if (!verbose_) return;
    errors_ << text;
    if (text.empty() || text.back() != '\n') errors_ << '\n';
    errors_.flush();
}

std::optional<std::string> HeadlessHost::chooseFile(const FileDialogRequest& request) {
    if (request.mode == FileDialogMode::Open) return std::nullopt;
    return request.proposedPath;
}

std::string HeadlessHost::clipboardText() { return clipboard_; }

void HeadlessHost::setClipboardText(const std::string& text) { clipboard_ = text; }

std::string HeadlessHost::startDirectory() { return startDirectory_; }

std::uint64_t HeadlessHost::clockNanoseconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

}  // namespace quillon
