#pragma once

#include <cstdint>
#include <string>

namespace opsift {

struct CpuDescriptor;

// The options of this run.
struct Session {
  bool assemblerOutput = false;
  bool threadingEnabled = false;
  uint32_t codeEntry = 0xFFFF;  // 0xFFFF: not given
  const CpuDescriptor* cpu = nullptr;
  std::string objectName;  // as typed
};

}  // namespace opsift
