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

bool writeAllAt(int fd, std::string_view data, std::uint64_t offset) {
    while (!data.empty()) {
        const ssize_t written = ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

}  // namespace

bool AtomicFileWriter::open(const std::string& path) {
    abandon();
    if (path.empty()) return false;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        // A FIFO, a device or a terminal is written to as it is: renaming over it would
        // replace it with a plain file (or, run as root, replace a system device node).
        if (!S_ISREG(existing.st_mode)) {
            fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            inPlace_ = fd_ >= 0;
            return inPlace_;
        }
        // Renaming needs only the folder's permission; a file its owner made read-only stays.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
    }
    target_ = followLinks(path);
    if (target_.filename().empty()) return false;
    fd_ = createTemporaryBeside(target_, temporary_);
    if (fd_ < 0) return false;
    // The replacement keeps the permissions of the file it replaces.
    if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        (void)::fchmod(fd_, existing.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    failed_ = !writeAll(fd_, bytes);
    return !failed_;
}

bool AtomicFileWriter::canRewrite() const { return fd_ >= 0 && (!inPlace_ || ::lseek(fd_, 0, SEEK_CUR) >= 0); }

bool AtomicFileWriter::rewrite(std::uint64_t offset, std::string_view bytes) {
    if (!canRewrite() || failed_) return false;
    failed_ = !writeAllAt(fd_, bytes, offset);
    return !failed_;
}

bool AtomicFileWriter::commit() {
    if (fd_ < 0) return false;
    bool ok = !failed_;
    if (!inPlace_) ok = (::fsync(fd_) == 0) && ok;
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    if (!inPlace_) {
        ok = ok && ::rename(temporary_.c_str(), target_.c_str()) == 0;
        if (!ok) ::unlink(temporary_.c_str());
    }
    temporary_.clear();
    inPlace_ = failed_ = false;
    return ok;
}

void AtomicFileWriter::abandon() {
    if (fd_ >= 0) ::close(fd_);
    if (fd_ >= 0 && !inPlace_) ::unlink(temporary_.c_str());
    fd_ = -1;
    temporary_.clear();
    inPlace_ = failed_ = false;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFileWriter file;
    return file.open(path) && file.write(bytes) && file.commit();
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace quillon
