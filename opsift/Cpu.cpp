/*
 * Builds the table of supported processors from per-family operation sets, and supplies the
 * decoding, labelling and code-following steps most families share. Each descriptor pairs names,
 * byte order and a main opcode table with four function pointers. Every family except the 2650
 * takes makeTargetLabels and followTarget, which act on the target kind and target its decode
 * reports. makeTargetLabels writes names into the context's symbol table. followTarget, through
 * followIfInFile and followVector, pushes entry points and prints a note for each target it
 * declines. Vector pointers are read with their high byte from the same page, in the processor's
 * byte order.
 */
#include "Cpu.h"

#include <cstdio>
#include <strings.h>

#include "Context.h"

namespace opsift {

namespace {

// The four operations a family supplies; familyCpu copies them into every descriptor of that
// family.
struct FamilyOperations {
  DecodeOperation decode;
  MakeLabelsOperation makeLabels;
  FormatOperandOperation formatOperand;
  FollowThreadOperation followThread;
};

// Most families label and follow code by the target their decode reports.
constexpr FamilyOperations byTarget(DecodeOperation decode, FormatOperandOperation formatOperand) {
  // Labels come from makeTargetLabels and threading from followTarget, so such a family's decode
  // must fill in targetKind and target for anything to be labelled or followed.
  return FamilyOperations{decode, makeTargetLabels, formatOperand, followTarget};
}

constexpr FamilyOperations k2650 = {family2650::decode, family2650::makeLabels, family2650::formatOperand,
                                    family2650::followThread};
constexpr FamilyOperations k6502 = byTarget(family6502::decode, family6502::formatOperand);
constexpr FamilyOperations k6800 = byTarget(family6800::decode, family6800::formatOperand);
constexpr FamilyOperations k6809 = byTarget(family6809::decode, family6809::formatOperand);
constexpr FamilyOperations k8048 = byTarget(family8048::decode, family8048::formatOperand);
// The 8080 and 8085 use their own decode with the Z80's operand formatter.
constexpr FamilyOperations k8080 = byTarget(family8080::decode, familyZ80::formatOperand);
constexpr FamilyOperations kZ80 = byTarget(familyZ80::decode, familyZ80::formatOperand);

constexpr CpuDescriptor familyCpu(const FamilyOperations& operations, const char* name, const char* manufacturer,
                                  const char* family, ByteOrder order, const OpcodeTable* table) {
  return CpuDescriptor{name,
                       manufacturer,
                       family,
                       order,
                       table,
                       operations.decode,
                       operations.makeLabels,
                       operations.formatOperand,
                       operations.followThread};
}

// Members of the 6800 family differ only in name, family string and table; all use Motorola,
// high-byte-first order and the 6800 operations.
constexpr CpuDescriptor family6800Cpu(const char* name, const char* family, const OpcodeTable* table) {
  return familyCpu(k6800, name, "Motorola", family, ByteOrder::HighFirst, table);
}

// Twelve entries, matching kCpuCount. The 6800, 6802 and 6808 share table6800, and the 6801 and
// 6803 share table6801.
const std::array<CpuDescriptor, kCpuCount> cpus = {{
    familyCpu(k2650, "2650", "Signetics", "2650", ByteOrder::HighFirst, &family2650::table2650),
    familyCpu(k6502, "6502", "MOS Technology", "6502", ByteOrder::LowFirst, &family6502::table6502),
    family6800Cpu("6800", "6800/6802/6808", &family6800::table6800),
    family6800Cpu("6801", "6801/6803", &family6800::table6801),
    family6800Cpu("6802", "6800/6802/6808", &family6800::table6800),
    family6800Cpu("6803", "6801/6803", &family6800::table6801),
    family6800Cpu("6808", "6800/6802/6808", &family6800::table6800),
    familyCpu(k6809, "6809", "Motorola", "6809", ByteOrder::HighFirst, &family6809::table6809),
    familyCpu(k8048, "8048", "Intel", "MCS-48", ByteOrder::LowFirst, &family8048::table8048),
    familyCpu(k8080, "8080", "Intel", "8080", ByteOrder::LowFirst, &family8080::table8080),
    familyCpu(k8080, "8085", "Intel", "8085", ByteOrder::LowFirst, &family8080::table8085),
    familyCpu(kZ80, "Z80", "Zilog", "Z80", ByteOrder::LowFirst, &familyZ80::tableMain),
}};

}  // namespace

const std::array<CpuDescriptor, kCpuCount>& cpuTable() { return cpus; }

const CpuDescriptor* findCpu(const char* name) {
  // A linear scan comparing names without regard to case; the first match wins, so "z80" finds the
  // Z80 entry.
  for (const CpuDescriptor& cpu : cpus)
    if (strcasecmp(cpu.name, name) == 0) return &cpu;
  return nullptr;
}

Decoded decodeOneByte(const Context& context, uint32_t address) {
  // The opcode byte alone selects the entry from the main table. Operands start at the next byte,
  // and no target is reported, so targetKind stays kNone.
  return Decoded{(*context.cpu().table)[context.image.byteAt(address)], address + 1};
}

namespace {

// A jump target outside the image becomes a printed note instead of an entry point.
void followIfInFile(Context& context, uint32_t target, uint32_t address) {
  if (context.image.inFile(target))
    addEntryPoint(context, target);
  else
    std::printf("Ignoring branch outside ROM to %04X at address %04X\n", target, address);
}

// The processor does not carry into the next page when it reads the pointer's high byte.
uint32_t pointerHighByteAddress(uint32_t pointer) { return (pointer & 0xFF00) | ((pointer + 1) & 0xFF); }

// Both pointer bytes must be inside the image; for pointer 0x10FF these are 0x10FF and 0x1000, not
// 0x1100.
bool vectorInFile(const Image& image, uint32_t pointer) {
  return image.inFile(pointer) && image.inFile(pointerHighByteAddress(pointer));
}

uint16_t vectorAt(const Context& context, uint32_t pointer) {
  // The two bytes are combined by the processor's byte order: bytes 0x34 then 0x12 give 0x1234
  // when the low byte comes first, and 0x3412 when the high byte comes first.
  const uint32_t first = context.image.byteAt(pointer), second = context.image.byteAt(pointerHighByteAddress(pointer));
  return static_cast<uint16_t>(context.cpu().byteOrder == ByteOrder::HighFirst ? (first << 8) | second
                                                                               : (second << 8) | first);
}

void followVector(Context& context, uint32_t pointer, uint32_t address) {
  const Image& image = context.image;
  // An unreadable pointer is reported against the instruction's address, and nothing is followed.
  if (!vectorInFile(image, pointer)) {
    std::printf("Ignoring indirect jump outside ROM via %04X at address %04X\n", pointer, address);
    return;
  }
  const uint32_t target = vectorAt(context, pointer);
  // The held address is followed only when it too lies in the image; otherwise the note names the
  // pointer, not the instruction.
  if (image.inFile(target))
    addEntryPoint(context, target);
  else
    std::printf("Ignoring branch outside ROM to %04X from vector at %04X\n", target, pointer);
}

}  // namespace

// The instruction address is unused, and the label type follows the target kind. No in-file check
// is made here, so branch and jump targets ask for a code label wherever they lie.
void makeTargetLabels(Context& context, uint32_t, const Decoded& decoded) {
  SymbolTable& symbols = context.symbols;
  const uint32_t target = decoded.target;
  switch (decoded.targetKind) {
    case TargetKind::kData:
      symbols.ensureDataLabel(target);
      break;
    case TargetKind::kBranch:
    case TargetKind::kJump:
      symbols.ensureCodeLabel(target);
      break;
    case TargetKind::kIndexJump:
      // An index jump may carry no target, marked by kNoTarget, and then gets no label.
      if (target != kNoTarget) symbols.ensureDataLabel(target);
      break;
    case TargetKind::kVectorJump:
      symbols.ensureDataLabel(target);
      // The pointer itself is data. The address it holds gets a code label only when both pointer
      // bytes are in the image.
      if (vectorInFile(context.image, target)) symbols.ensureCodeLabel(vectorAt(context, target));
      break;
    case TargetKind::kNone:
      break;
  }
}

void followTarget(Context& context, uint32_t address, const Decoded& decoded) {
  // Only entries flagged kCodeOperand are followed, so a data access never adds an entry point,
  // whatever its target kind.
  if (!isCodeOperand(decoded.entry)) return;
  switch (decoded.targetKind) {
    case TargetKind::kBranch:
      // Short branches are added with no in-file check.
      addEntryPoint(context, decoded.target);
      break;
    case TargetKind::kJump:
      followIfInFile(context, decoded.target, address);
      break;
    case TargetKind::kIndexJump:
      // The destination goes through a register or a pointer whose value is not known here, so
      // only a note with the opcode byte is printed.
      std::printf("Ignoring index branch opcode %02X at address %04X\n", context.image.byteAt(address), address);
      break;
    case TargetKind::kVectorJump:
      followVector(context, decoded.target, address);
      break;
    default:
      break;
  }
}

// Reads the session's flag for assembler source rather than a listing.
bool forAssembler(const Context& context) { return context.session.assemblerOutput; }

}  // namespace opsift
