#pragma once

#include <cstdio>

namespace opsift {

struct Context;

// The symbol and control file is read twice: first for org and cpu, before the image is
// loaded; then, after a rewind, for everything else.

void readSymbolFileFirst(Context& context, std::FILE* file);
void readSymbolFileSecond(Context& context, std::FILE* file);

}  // namespace opsift
