/*
 * Reports problems on stderr after flushing stdout, so the two streams stay in order. fatal runs
 * the registered clean-up hook and exits with status 1. Each Warnings object counts only its own
 * warnings and turns its tenth into a fatal error.
 */
#include "Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace opsift {

namespace {
constexpr int kMaximumWarnings = 10;
}  // namespace

void (*cleanUpAfterFatal)() = nullptr;

void fatal(const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  size_t length = std::strlen(message);
  while (length > 0 && message[length - 1] == '\n') message[--length] = '\0';
  std::fflush(stdout);
  std::fprintf(stderr, "ERROR - %s\n", message);
  if (cleanUpAfterFatal != nullptr) cleanUpAfterFatal();
  std::exit(1);
}

void Warnings::warn(const char* format, ...) {
  std::fflush(stdout);
  std::fputs("WARNING - ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  if (++count_ >= kMaximumWarnings) fatal("maximum number of warnings exceeded");
}

}  // namespace opsift
