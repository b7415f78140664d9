#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace opsift {

// The listing or source file, written through a 16 KiB buffer. A failed write is fatal:
// a truncated file is never reported as success.
class OutputFile {
 public:
  bool create(const std::string& name);
  void write(std::string_view text);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void close();

 private:
  void flush();

  static constexpr size_t kBufferSize = 16384;
  int descriptor_ = -1;
  std::string name_;
  char buffer_[kBufferSize];
  size_t used_ = 0;
};

}  // namespace opsift
