#pragma once

#include <cstdint>

// Following execution from entry points to tell code from data.

void clearEntryStack();
void addEntryPoint(uint32_t address);
void threadCode();
