#pragma once
// Writing a whole file so that a crash or a full disk never leaves it half-written: the
// bytes go to a new temporary file in the same folder, reach the disk, and then the
// temporary replaces the target. A symbolic link is kept (the file it names is
// replaced) and so are the replaced file's permissions. Only a regular file is replaced:
// a FIFO, a device or a terminal is written to in place, and a file that is not writable
// is left alone (false).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

bool writeFileAtomically(const std::string& path, std::string_view bytes);
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The same, for a file written piece by piece as it is made: the target is replaced only
// by commit, and a writer destroyed before it leaves the target as it was.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter() { abandon(); }
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False when the file cannot be written; a FIFO blocks here until it has a reader.
    bool open(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    // False once any write has failed; the file is then never committed.
    bool write(std::string_view bytes);
    // Bytes written at `offset` again: false where the output cannot seek (a pipe).
    bool canRewrite() const;
    bool rewrite(std::uint64_t offset, std::string_view bytes);
    // The written file takes its place; false (and the target untouched) after a failure.
    bool commit();
    // Drops what was written to a temporary; an output written in place just closes.
    void abandon();

private:
    int fd_ = -1;
    bool inPlace_ = false;
    bool failed_ = false;
    std::string temporary_;
    std::filesystem::path target_;
};

}  // namespace quillon
