// The window as a program: asked to stop by a signal, it stops, as any desktop program
// must at logout or under `kill`.

#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>

namespace quillon {
namespace {

using testsupport::TempDirectory;

// The window, started under Qt's offscreen platform with SDL's silent sound driver.
struct RunningWindow {
    pid_t pid = -1;
    FILE* errors = nullptr;

    explicit RunningWindow(const std::string& directory) {
        int channel[2];
        if (pipe(channel) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(channel[1], STDERR_FILENO);
            close(channel[0]);
            if (chdir(directory.c_str()) != 0) _exit(127);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("QUILLON_WINDOW_STATS", "30", 1);  // ends on its own, whatever happens
            execl(QUILLON_BINARY, QUILLON_BINARY, "--ini", "quillon.ini", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(channel[1]);
        errors = fdopen(channel[0], "r");
    }
    ~RunningWindow() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (errors) fclose(errors);
    }
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;

    // True once the first emulated frame is painted: sound and controllers are open by then.
    bool waitUntilRunning() {
        char line[256];
        while (errors && fgets(line, sizeof line, errors))
            if (std::string(line).find("first frame painted") != std::string::npos) return true;
        return false;
    }
    // The wait status once it has ended, or nothing if it is still running after `limit`.
    std::optional<int> endedWithin(std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
};

TEST(ShellSignals, TerminateAndInterruptEndTheWindow) {
    for (const int signal : {SIGTERM, SIGINT}) {
        TempDirectory dir;
        RunningWindow window(dir.path().string());
        ASSERT_GT(window.pid, 0);
        ASSERT_TRUE(window.waitUntilRunning());
        kill(window.pid, signal);
        const auto status = window.endedWithin(std::chrono::seconds(10));
        ASSERT_TRUE(status.has_value()) << "still running after signal " << signal;
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << "signal " << signal;
    }
}

}  // namespace
}  // namespace quillon
