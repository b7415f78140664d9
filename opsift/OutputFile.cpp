/*
 * Buffers output text and writes it with POSIX calls, normally into an mkstemp file beside the
 * target that close renames over it. create copies the temporary name into a static array and
 * registers abandon as the fatal hook, so a fatal error removes that file. close clears the record
 * after the rename. While hold is on, writes collect in a string that release hands back instead
 * of going to the buffer.
 */
#include "OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Diagnostics.h"

namespace opsift {

namespace {

// The temporary file being written, for abandon(): a plain array, readable in a handler.
char pendingTemporary[4096];

}  // namespace

OutputFile::~OutputFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool OutputFile::create(const std::string& name) {
  name_ = name;
  used_ = 0;
  struct stat target {};
  // An existing target that is not a regular file, such as a pipe or device, is opened and
  // truncated directly, since renaming over it would replace the special file.
  const bool exists = ::stat(name.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) {
    descriptor_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return descriptor_ >= 0;
  }
  // Renaming needs only the folder's permission; a listing made read-only stays as it is.
  if (exists && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return false;
  temporary_ = name + ".XXXXXX";
  // The name plus its terminator must fit pendingTemporary, or create fails.
  if (temporary_.size() >= sizeof pendingTemporary) return false;
  descriptor_ = ::mkstemp(temporary_.data());
  if (descriptor_ < 0) return false;
  // mkstemp makes the file 0600; give it the mode a plain create would have.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(descriptor_, 0666 & ~mask);
  // Copied with its terminator into the static array that abandon reads.
  std::memcpy(pendingTemporary, temporary_.c_str(), temporary_.size() + 1);
  cleanUpAfterFatal = &OutputFile::abandon;
  return true;
}

void OutputFile::abandon() {
  // An empty name means nothing is pending, so a repeated call, or a call after close, removes
  // nothing.
  if (pendingTemporary[0] != '\0') ::unlink(pendingTemporary);
  pendingTemporary[0] = '\0';
}

void OutputFile::write(std::string_view text) {
  if (holding_) {
    held_.append(text);
    return;
  }
  while (!text.empty()) {
    // The buffer is flushed only when full and text remains, so a write of any size passes through
    // in chunks.
    if (used_ == kBufferSize) flush();
    const size_t chunk = std::min(text.size(), kBufferSize - used_);
    std::memcpy(buffer_ + used_, text.data(), chunk);
    used_ += chunk;
    text.remove_prefix(chunk);
  }
}

void OutputFile::print(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf returns the untruncated length, so the count is capped at the 1023 characters
  // actually held; empty or failed formatting writes nothing.
  if (length > 0) write(std::string_view(text, std::min(static_cast<size_t>(length), sizeof text - 1)));
}

std::string OutputFile::release() {
  holding_ = false;
  return std::exchange(held_, {});
}

void OutputFile::flush() {
  size_t done = 0;
  while (done < used_) {
    const ssize_t written = ::write(descriptor_, buffer_ + done, used_ - done);
    // Interrupted writes are retried, and short writes continue from where they stopped.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fatal("unable to write file \"%s\"", name_.c_str());
    done += static_cast<size_t>(written);
  }
  used_ = 0;
}

void OutputFile::close() {
  flush();
  if (::close(descriptor_) != 0) fatal("unable to write file \"%s\"", name_.c_str());
  descriptor_ = -1;
  if (temporary_.empty()) return;
  if (::rename(temporary_.c_str(), name_.c_str()) != 0) fatal("unable to write file \"%s\"", name_.c_str());
  // Cleared once renamed, so abandon has nothing left to remove.
  pendingTemporary[0] = '\0';
  temporary_.clear();
}

}  // namespace opsift
