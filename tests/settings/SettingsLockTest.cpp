// Two programs writing one settings file: each writes its own section, and neither change
// is lost, however the two writes fall.

#include "settings/SettingsFile.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace quillon {
namespace {

using testsupport::TempDirectory;

// A second program that writes the SOUND section once told to go; its exit status says
// whether the write succeeded.
struct OtherProgram {
    pid_t pid = -1;
    int go = -1;

    explicit OtherProgram(const std::string& path) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(pipeEnds[1]);
            char byte = 0;
            if (::read(pipeEnds[0], &byte, 1) != 1) ::_exit(3);
            Settings settings;
            settings.clickervolpct = 77;
            ::_exit(writeSoundSettings(settings, path) ? 0 : 1);
        }
        ::close(pipeEnds[0]);
        go = pipeEnds[1];
    }
    void start() const { (void)!::write(go, "g", 1); }
    // Whether it ended within `patience`.
    bool endsWithin(std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid, &status, WNOHANG) == pid) return ended = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    int exitStatus() {
        if (!ended) ::waitpid(pid, &status, 0);
        ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~OtherProgram() {
        if (go >= 0) ::close(go);
        if (pid > 0 && !ended) ::waitpid(pid, nullptr, 0);
    }

    int status = 0;
    bool ended = false;
};

// This program has read the file and is about to write VIDEO when the other one writes
// SOUND: the other waits for the lock, then reads the file with VIDEO in it.
TEST(SettingsFileLock, TwoProgramsWritingOneFileKeepBothChanges) {
    TempDirectory folder;
    const std::string path = folder.file("shared.ini");
    testsupport::writeFile(path, "[VIDEO]\r\nwindowscaling=2\r\n\r\n[SOUND]\r\nclickervolpct=50\r\n");
    OtherProgram other(path);
    ASSERT_GT(other.pid, 0);

    bool otherWroteMeanwhile = true;
    const bool saved = IniDocument::update(path, [&](IniDocument& file) {
        file.setString("VIDEO", "windowscaling", "3");
        other.start();
        otherWroteMeanwhile = other.endsWithin(std::chrono::milliseconds(300));
    });
    ASSERT_TRUE(saved);
    EXPECT_FALSE(otherWroteMeanwhile) << "the other program waits while this one writes";
    EXPECT_EQ(other.exitStatus(), 0);

    const IniDocument file = IniDocument::load(path);
    EXPECT_EQ(file.getString("VIDEO", "windowscaling"), "3");
    EXPECT_EQ(file.getString("SOUND", "clickervolpct"), "77");
}

// Two running programs each read the file at their start; each writes a different
// section later, and the second write keeps what the first wrote.
TEST(SettingsFileLock, EachWriteReadsTheFileAsItIsNow) {
    TempDirectory folder;
    const std::string path = folder.file("shared.ini");
    testsupport::writeFile(path, "; mine\r\n[SOUND]\r\nclickervolpct=50\r\n");
    Settings first;
    Settings second;
    for (Settings* program : {&first, &second}) {
        const IniDocument file = IniDocument::load(path);
        readSettingsBeforeRoms(*program, file);
        readSettingsAfterRoms(*program, file);
    }
    first.windowscaling = 3;
    ASSERT_TRUE(writeVideoSettings(first, path));
    second.clickervolpct = 10;
    ASSERT_TRUE(writeSoundSettings(second, path));
    const IniDocument file = IniDocument::load(path);
    EXPECT_EQ(file.getString("VIDEO", "windowscaling"), "3");
    EXPECT_EQ(file.getString("SOUND", "clickervolpct"), "10");
    EXPECT_EQ(testsupport::readFile(path).rfind("; mine\r\n", 0), 0u);
}

// The lock is taken on the file itself: nothing is left beside it.
TEST(SettingsFileLock, LeavesNoOtherFileBehind) {
    TempDirectory folder;
    const std::string path = folder.file("q.ini");
    ASSERT_TRUE(writeSoundSettings(Settings{}, path));
    ASSERT_TRUE(writeSoundSettings(Settings{}, path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
}  // namespace quillon
