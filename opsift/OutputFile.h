#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace opsift {

// The listing or source file, written through a 16 KiB buffer. A failed write is fatal:
// a truncated file is never reported as success. It is written to a temporary file beside
// the target and renamed into place by close, so a run that fails keeps the previous
// listing; a target that is no regular file (a pipe, /dev/stdout) is written in place.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // A file still open here belongs to a run that failed.
  ~OutputFile();
  bool create(const std::string& name);
  // Removes the temporary file of a run that ends in failure; safe in a signal handler.
  static void abandon();
  void write(std::string_view text);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes go to memory until release(), which hands them back: assembler source puts the
  // names that no line defines before the code that uses them.
  void hold() { holding_ = true; }
  std::string release();
  void close();

 private:
  void flush();

  static constexpr size_t kBufferSize = 16384;
  int descriptor_ = -1;
  std::string name_;
  std::string temporary_;  // empty: writing in place
  char buffer_[kBufferSize];
  size_t used_ = 0;
  bool holding_ = false;
  std::string held_;
};

}  // namespace opsift
