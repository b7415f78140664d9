#pragma once
// Runs opsift (or a checker program) in a folder and captures what it says.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace opsift::testing {

using quillon::testsupport::readFile;
using quillon::testsupport::TempDirectory;

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

struct StartedProgram {
  pid_t pid = -1;
  std::string folder;
};

// Starts `program` with `args` in `folder`; standard input is empty.
inline StartedProgram startProgram(const std::string& program, const std::vector<std::string>& args,
                                   const std::string& folder) {
  const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return StartedProgram{child, folder};
}

inline RunResult finishProgram(const StartedProgram& started) {
  int status = 0;
  waitpid(started.pid, &status, 0);
  RunResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(started.folder + "/.stdout");
  result.err = readFile(started.folder + "/.stderr");
  return result;
}

inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& folder) {
  return finishProgram(startProgram(program, args, folder));
}

inline RunResult runOpsift(const TempDirectory& folder, const std::vector<std::string>& args) {
  return runProgram(OPSIFT_BINARY, args, folder.path().string());
}

inline std::string fixture(const std::string& name) { return readFile(std::string(OPSIFT_FIXTURES) + "/" + name); }

// The listing's date line changes every run.
inline std::string maskDate(std::string text) {
  const std::string key = ";\tDate:\t";
  const size_t at = text.find(key);
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at);
  return text.replace(at + key.size(), end - at - key.size(), "<date>");
}

inline std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> result;
  for (int value : values) result.push_back(static_cast<std::uint8_t>(value));
  return result;
}

}  // namespace opsift::testing
