#include "host/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

// Replacing a link by renaming over it would cut the link; write where it points.
std::filesystem::path followLinks(std::filesystem::path target) {
    for (int hop = 0; hop < 16; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(target, error)) break;
        std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A new file beside the target that nobody else can have opened; -1 when none can be made.
int createTemporaryBeside(const std::filesystem::path& target, std::string& temporary) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(::getpid()) << 32);
    for (std::uint64_t attempt = 0; attempt < 16; ++attempt) {
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "." + string.
        std::string name(1, '.');
        name.append(target.filename().string()).append(".tmp").append(std::to_string(seed + attempt));
        temporary = (folder / name).string();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A FIFO, a device or a terminal is written to as it is: renaming over it would replace
// it with a plain file (or, run as root, replace a system device node).
bool writeInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes);
    return (::close(fd) == 0) && ok;
}

bool replaceRegularFile(const std::filesystem::path& target, std::string_view bytes) {
    std::string temporary;
    const int fd = createTemporaryBeside(target, temporary);
    if (fd < 0) return false;

    // The replacement keeps the permissions of the file it replaces.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        (void)::fchmod(fd, existing.st_mode & 07777);

    bool ok = writeAll(fd, bytes);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) return writeInPlace(path, bytes);
        // Renaming needs only the folder's permission; a file its owner made read-only stays.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
    }
    const std::filesystem::path target = followLinks(path);
    if (target.filename().empty()) return false;
    return replaceRegularFile(target, bytes);
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace quillon
