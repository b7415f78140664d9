#pragma once
// An exclusive lock on a file that is read, changed and replaced whole (see AtomicFile),
// so that two programs changing it take turns and neither loses the other's change. The
// lock is taken on the file itself (flock), with no file of its own beside it. As the
// holder replaces the file by renaming a new one over it, a program that waited holds the
// old file when it gets the lock; it then locks the file the path names now.
//
// Where the file cannot be opened, is no regular file, or the file system has no locks,
// nothing is locked: the change is made as it would be without a lock.

#include <string>

namespace quillon {

class FileLock {
public:
    // Waits for the lock. A missing file is made (empty) to hold it, as the holder is about
    // to write it.
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace quillon
