#pragma once
// Runs the real quillon program for end-to-end tests.

#include "support/RunProgram.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quillon::testsupport {

// Runs the real program in `directory` with `args`; standard input is empty unless given.
inline ProgramRun runQuillon(const std::filesystem::path& directory, const std::vector<std::string>& args,
                             const std::optional<std::string>& input = std::nullopt) {
    return runProgram(QUILLON_BINARY, args, directory, input);
}

}  // namespace quillon::testsupport
