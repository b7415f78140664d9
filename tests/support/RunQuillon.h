#pragma once
// Runs the real quillon program for end-to-end tests.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace quillon::testsupport {

struct RunResult {
    int status;
    std::string output;
};

// Runs the real program in `directory` with the given arguments (no user input involved).
inline RunResult runQuillon(const std::filesystem::path& directory, const std::string& arguments) {
    const std::string command = "cd '" + directory.string() + "' && '" + QUILLON_BINARY + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> buffer{};
    while (pipe && fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    const int raw = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}

}  // namespace quillon::testsupport
