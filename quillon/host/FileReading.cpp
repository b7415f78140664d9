/*
 * Reads a whole regular file into memory under a byte limit, and says whether a path names a
 * regular file or a FIFO, device or socket. Every open goes through Descriptor, which closes the
 * descriptor when it leaves scope, and uses O_NONBLOCK so that fstat can check the file's type
 * before anything could wait.
 */
#include "host/FileReading.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could refuse it.
int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

// Reads to the end, or fails once more than `maxBytes` arrive (the file may have grown).
FileReadProblem readToEnd(int fd, std::size_t maxBytes, std::string& bytes, int& error) {
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A read of 0 bytes is the end of the file.
        if (got == 0) return FileReadProblem::None;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return FileReadProblem::ReadError;
        }
        // bytes never grows past maxBytes, so the subtraction cannot wrap: with a limit of 100 and
        // 90 held, a 20-byte chunk exceeds the 10 left and gives TooLarge.
        if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) return FileReadProblem::TooLarge;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileRead read;
    const Descriptor file(openForReading(path));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
        // errno here comes from whichever of open or fstat failed.
        read.error = errno;
        read.problem = (errno == ENOENT || errno == ENOTDIR) ? FileReadProblem::Missing : FileReadProblem::CannotOpen;
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.problem = FileReadProblem::NotAFile;
        return read;
    }
    // The size is checked before reserve so an oversized file sets nothing aside; readToEnd checks
    // again in case it grows.
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        read.problem = FileReadProblem::TooLarge;
        return read;
    }
    read.bytes.reserve(static_cast<std::size_t>(info.st_size));
    read.problem = readToEnd(file.get(), maxBytes, read.bytes, read.error);
    // On any failure the caller gets no partial bytes.
    if (!read.ok()) read.bytes.clear();
    return read;
}

bool isFifoOrDevice(const std::string& path) {
    struct stat info {};
    // stat follows links; anything neither regular nor a folder counts, sockets included.
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool isReadableRegularFile(const std::string& path) {
    const Descriptor file(openForReading(path));
    struct stat info {};
    return file.get() >= 0 && ::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace quillon
