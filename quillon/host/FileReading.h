#pragma once
// Reading a whole input file. Only a regular file is read: a folder, a FIFO or a device is
// refused before anything can block or grow without end, and the size is checked against
// the caller's limit before any memory is set aside for it.

#include <cstddef>
#include <string>

namespace quillon {

enum class FileReadProblem { None, Missing, CannotOpen, NotAFile, TooLarge, ReadError };

struct FileRead {
    FileReadProblem problem = FileReadProblem::None;
    std::string bytes;
    int error = 0;  // the system's errno for Missing, CannotOpen and ReadError
    bool ok() const { return problem == FileReadProblem::None; }
};

FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

// True when `path` names (after links) a FIFO, a device or a socket: opening one may wait
// for a peer, and reading one may never end.
bool isFifoOrDevice(const std::string& path);

// True when `path` names a regular file (after links) that can be opened for reading.
bool isReadableRegularFile(const std::string& path);

}  // namespace quillon
