#pragma once

#include <array>
#include <cstdint>

namespace opsift {

struct Context;

// Following execution from entry points to tell code from data.

struct EntryStack {
  std::array<uint32_t, 999> addresses{};
  int count = 0;
};

void addEntryPoint(Context& context, uint32_t address);
void threadCode(Context& context);

}  // namespace opsift
