#pragma once

#include <cstdio>

#include "Context.h"

namespace opsift {

// One run's work once its options are read and its output is open: the object file read
// into the image at its origin, the symbol file applied, the code threaded, and both passes
// written. Errors are fatal.
void disassemble(Context& context, std::FILE* object, std::FILE* symbols);

}  // namespace opsift
