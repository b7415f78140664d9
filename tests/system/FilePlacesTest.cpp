// Where the files a user looks for land with the user's own settings: printouts with a
// name without a folder in quillon/ of the documents folder, whatever the current
// directory; with a settings file named on the command line, in the start directory.

#include "support/RecordingHost.h"
#include "support/TempDirectory.h"
#include "system/Emulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quillon {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FilePlaces, PrintoutsGoToTheDocumentsFolderWithTheUsersOwnSettings) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directories(dir.file("home/Docs"));
    const ScopedVariable home("HOME", dir.file("home"));
    const ScopedVariable config("XDG_CONFIG_HOME", dir.file("home/.config"));
    const ScopedVariable documents("XDG_DOCUMENTS_DIR", dir.file("home/Docs"));
    testsupport::RecordingHost host;
    host.startDir = dir.file("start");
    std::filesystem::create_directory(host.startDir);

    auto own = std::make_unique<Emulator>(host);
    readAllSettings(*own, "");
    EXPECT_EQ(own->printer.outputPath(), dir.file("home/Docs/quillon/LPRINT.TXT"));

    auto named = std::make_unique<Emulator>(host);
    readAllSettings(*named, dir.file("given.ini"));
    EXPECT_EQ(named->printer.outputPath(), dir.file("start/LPRINT.TXT"));
}

}  // namespace
}  // namespace quillon
