#pragma once

// Every error ends the run; warnings go on until the tenth.

[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
