#pragma once

#include <cstdio>

// The symbol and control file is read twice: first for org and cpu, before the image is
// loaded; then, after a rewind, for everything else.

void readSymbolFileFirst(std::FILE* file);
void readSymbolFileSecond(std::FILE* file);
