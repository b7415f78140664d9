#pragma once

namespace opsift {

// Every error ends the run; warnings go on until the tenth.

// Called by fatal before the program ends (the output file removes its temporary file).
extern void (*cleanUpAfterFatal)();

[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

class Warnings {
 public:
  void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  int count_ = 0;
};

}  // namespace opsift
