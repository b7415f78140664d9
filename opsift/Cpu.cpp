#include "Cpu.h"

#include <cstdio>
#include <strings.h>

#include "Symbols.h"
#include "Threading.h"

namespace {

// Each family's four operations, gathered for familyCpu.
#define OPSIFT_FAMILY(Name, space)                                                   \
  struct Name {                                                                      \
    static constexpr DecodeOperation decode = space::decode;                         \
    static constexpr MakeLabelsOperation makeLabels = space::makeLabels;             \
    static constexpr FormatOperandOperation formatOperand = space::formatOperand;    \
    static constexpr FollowThreadOperation followThread = space::followThread;       \
  }

OPSIFT_FAMILY(Family6800, family6800);
OPSIFT_FAMILY(Family6502, family6502);
OPSIFT_FAMILY(FamilyZ80, familyZ80);
OPSIFT_FAMILY(Family8048, family8048);
OPSIFT_FAMILY(Family6809, family6809);
OPSIFT_FAMILY(Family2650, family2650);

struct Family8080 : FamilyZ80 {
  static constexpr DecodeOperation decode = family8080::decode;
};

template <typename Family>
constexpr CpuDescriptor familyCpu(const char* name, const char* manufacturer, const char* family, ByteOrder order,
                                  const OpcodeTable* table) {
  return CpuDescriptor{name,   manufacturer,           family,  order, table, Family::decode, Family::makeLabels,
                       Family::formatOperand, Family::followThread};
}

constexpr CpuDescriptor family6800Cpu(const char* name, const char* family, const OpcodeTable* table) {
  return familyCpu<Family6800>(name, "Motorola", family, ByteOrder::HighFirst, table);
}

const std::array<CpuDescriptor, kCpuCount> cpus = {{
    familyCpu<Family2650>("2650", "Signetics", "2650", ByteOrder::HighFirst, &family2650::table2650),
    familyCpu<Family6502>("6502", "MOS Technology", "6502", ByteOrder::LowFirst, &family6502::table6502),
    family6800Cpu("6800", "6800/6802/6808", &family6800::table6800),
    family6800Cpu("6801", "6801/6803", &family6800::table6801),
    family6800Cpu("6802", "6800/6802/6808", &family6800::table6800),
    family6800Cpu("6803", "6801/6803", &family6800::table6801),
    family6800Cpu("6808", "6800/6802/6808", &family6800::table6800),
    familyCpu<Family6809>("6809", "Motorola", "6809", ByteOrder::HighFirst, &family6809::table6809),
    familyCpu<Family8048>("8048", "Intel", "MCS-48", ByteOrder::LowFirst, &family8048::table8048),
    familyCpu<Family8080>("8080", "Intel", "8080", ByteOrder::LowFirst, &family8080::table8080),
    familyCpu<Family8080>("8085", "Intel", "8085", ByteOrder::LowFirst, &family8080::table8085),
    familyCpu<FamilyZ80>("Z80", "Zilog", "Z80", ByteOrder::LowFirst, &familyZ80::tableMain),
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
