#include "OutputFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Diagnostics.h"

namespace opsift {

bool OutputFile::create(const std::string& name) {
  name_ = name;
  descriptor_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  used_ = 0;
  return descriptor_ >= 0;
}

void OutputFile::write(std::string_view text) {
  while (!text.empty()) {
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
  if (length > 0) write(std::string_view(text, std::min(static_cast<size_t>(length), sizeof text - 1)));
}

void OutputFile::flush() {
  size_t done = 0;
  while (done < used_) {
    const ssize_t written = ::write(descriptor_, buffer_ + done, used_ - done);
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
}

}  // namespace opsift
