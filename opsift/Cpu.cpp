#include "Cpu.h"

#include <cstdio>
#include <strings.h>

#include "Symbols.h"
#include "Threading.h"

namespace {

// Each family's operations, gathered for familyCpu.
struct Family6502 {
  static constexpr DecodeOperation decode = family6502::decode;
  static constexpr MakeLabelsOperation makeLabels = family6502::makeLabels;
  static constexpr FormatOperandOperation formatOperand = family6502::formatOperand;
  static constexpr FollowThreadOperation followThread = family6502::followThread;
};

using BigEndian = std::integral_constant<ByteOrder, ByteOrder::HighFirst>;

constexpr CpuDescriptor family6800Cpu(const char* name, const char* family, const OpcodeTable* table) {
  return CpuDescriptor{name,
                       "Motorola",
                       family,
                       ByteOrder::HighFirst,
                       table,
                       family6800::decode,
                       family6800::makeLabels,
                       family6800::formatOperand,
                       family6800::followThread};
}

template <typename Family>
constexpr CpuDescriptor familyCpu(const char* name, const char* manufacturer, const char* family, ByteOrder order,
                                  const OpcodeTable* table) {
  return CpuDescriptor{name,           manufacturer,           family,  order, table, Family::decode,
                       Family::makeLabels, Family::formatOperand, Family::followThread};
}

// A processor whose decoder is not written yet: listed and selectable, never decoded.
constexpr CpuDescriptor undecodedCpu(const char* name, const char* manufacturer, const char* family,
                                     ByteOrder order) {
  return CpuDescriptor{name, manufacturer, family, order, nullptr, nullptr, nullptr, nullptr, nullptr};
}

const std::array<CpuDescriptor, kCpuCount> cpus = {{
    undecodedCpu("2650", "Signetics", "2650", ByteOrder::HighFirst),
    familyCpu<Family6502>("6502", "MOS Technology", "6502", ByteOrder::LowFirst, &family6502::table6502),
    family6800Cpu("6800", "6800/6802/6808", &family6800::table6800),
    family6800Cpu("6801", "6801/6803", &family6800::table6801),
    family6800Cpu("6802", "6800/6802/6808", &family6800::table6800),
    family6800Cpu("6803", "6801/6803", &family6800::table6801),
    family6800Cpu("6808", "6800/6802/6808", &family6800::table6800),
    undecodedCpu("6809", "Motorola", "6809", ByteOrder::HighFirst),
    undecodedCpu("8048", "Intel", "MCS-48", ByteOrder::LowFirst),
    undecodedCpu("8080", "Intel", "8080", ByteOrder::LowFirst),
    undecodedCpu("8085", "Intel", "8085", ByteOrder::LowFirst),
    undecodedCpu("Z80", "Zilog", "Z80", ByteOrder::LowFirst),
}};

}  // namespace

const std::array<CpuDescriptor, kCpuCount>& cpuTable() { return cpus; }

const CpuDescriptor* findCpu(const char* name) {
  for (const CpuDescriptor& cpu : cpus)
    if (strcasecmp(cpu.name, name) == 0) return &cpu;
  return nullptr;
}

void pushIfInFile(uint32_t target, uint32_t address) {
  if (inFile(target))
    addEntryPoint(target);
  else
    std::printf("Ignoring branch outside ROM to %04X at address %04X\n", target, address);
}

void labelByOperand(const OpcodeEntry& entry, uint32_t target) {
  if (entry.flags & kCodeOperand)
    ensureCodeLabel(target);
  else
    ensureDataLabel(target);
}
