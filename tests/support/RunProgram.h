#pragma once
// Runs another program for a test: an argument vector (no shell, so no quoting), a working
// folder, optional standard input, and its standard output and error kept apart.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillon::testsupport {

struct ProgramRun {
    int status = -1;  // the exit status; 128 + the signal when a signal ended it, as a shell says
    int signal = 0;   // the signal that ended it, else 0
    std::string out;
    std::string err;
};

// A child process in flight: its id, and our ends of its standard streams.
struct StartedProgram {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
    std::string input;
};

// `first` followed by `then`: a run's common options and a case's own.
inline std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

namespace detail {

inline void decodeStatus(int raw, ProgramRun& run) {
    if (WIFEXITED(raw)) {
        run.status = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        run.signal = WTERMSIG(raw);
        run.status = 128 + run.signal;
    }
}

inline void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Forks; the child puts its streams on the pipes, goes to `folder` and runs `body`, whose
// result is its exit status. Only async-signal-safe calls happen in the child before `body`.
inline StartedProgram startChild(const std::filesystem::path& folder, std::string input,
                                 const std::function<int()>& body) {
    int in[2], out[2], err[2];
    StartedProgram started;
    if (::pipe2(in, O_CLOEXEC) != 0) return started;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]);
        return started;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return started;
    }
    const std::string where = folder.string();
    started.pid = ::fork();
    if (started.pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);  // the parent ignores it; an ignored signal survives exec
        if (!where.empty() && ::chdir(where.c_str()) != 0) ::_exit(127);
        ::_exit(body());
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (started.pid < 0) {
        ::close(in[1]), ::close(out[0]), ::close(err[0]);
        return started;
    }
    started.in = in[1];
    started.out = out[0];
    started.err = err[0];
    started.input = std::move(input);
    ::fcntl(started.in, F_SETFL, O_NONBLOCK);
    return started;
}

}  // namespace detail

// Starts `program` with `args` in `folder` (empty: the test's own), `input` its standard input
// (none: an empty one); finishProgram feeds the input, collects the output and waits.
inline StartedProgram startProgram(const std::string& program, const std::vector<std::string>& args,
                                   const std::filesystem::path& folder = {},
                                   const std::optional<std::string>& input = std::nullopt) {
    // The argument vector is built before the fork: the child may not allocate.
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return detail::startChild(folder, input.value_or(""), [&] {
        ::execv(program.c_str(), argv.data());
        return 127;
    });
}

inline ProgramRun finishProgram(StartedProgram& started) {
    ProgramRun run;
    if (started.pid < 0) return run;
    // A program that stops reading its input must not end the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    if (started.input.empty()) detail::closeIfOpen(started.in);
    std::array<char, 4096> buffer{};
    while (started.out >= 0 || started.err >= 0) {
        std::array<pollfd, 3> fds{{{started.out, POLLIN, 0}, {started.err, POLLIN, 0}, {started.in, POLLOUT, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[2].revents != 0) {
            const ssize_t n = ::write(started.in, started.input.data() + written, started.input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR) written = started.input.size();
            if (written == started.input.size()) detail::closeIfOpen(started.in);
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[static_cast<std::size_t>(i)].revents == 0) continue;
            int& fd = i == 0 ? started.out : started.err;
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n > 0) (i == 0 ? run.out : run.err).append(buffer.data(), static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN)) detail::closeIfOpen(fd);
        }
    }
    detail::closeIfOpen(started.in);
    int raw = 0;
    while (::waitpid(started.pid, &raw, 0) < 0 && errno == EINTR) {
    }
    detail::decodeStatus(raw, run);
    return run;
}

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& folder = {},
                             const std::optional<std::string>& input = std::nullopt) {
    StartedProgram started = startProgram(program, args, folder, input);
    return finishProgram(started);
}

// Runs `body` in a child process of this test (to change what the process may do, such as
// its user, without touching the test itself); its result is the child's exit status.
inline ProgramRun runInChild(const std::function<int()>& body) {
    StartedProgram started = detail::startChild({}, "", body);
    return finishProgram(started);
}

}  // namespace quillon::testsupport
