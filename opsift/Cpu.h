#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "Image.h"

namespace opsift {

struct Context;

// A processor is a descriptor: names, byte order and four operations over its opcode tables.

constexpr uint16_t kModeMask = 0x00FF;
constexpr uint16_t kEndsThread = 0x100;   // no fall-through
constexpr uint16_t kCodeOperand = 0x200;  // the operand is a branch, jump or call target

struct OpcodeEntry {
  const char* mnemonic;
  const char* operandTemplate;  // nullptr: none
  uint16_t flags;
  uint8_t length;
};

using OpcodeTable = std::array<OpcodeEntry, 256>;

constexpr OpcodeEntry invalid(uint8_t length) { return OpcodeEntry{"???", nullptr, 0, length}; }

constexpr OpcodeTable filledWith(const OpcodeEntry& entry) {
  OpcodeTable table{};
  table.fill(entry);
  return table;
}

// A variant's table, or a sparse one, is its base table with some entries replaced.
struct TableOverride {
  uint8_t opcode;
  OpcodeEntry entry;
};

constexpr OpcodeTable withOverrides(OpcodeTable table, std::initializer_list<TableOverride> overrides) {
  for (const TableOverride& change : overrides) table[change.opcode] = change.entry;
  return table;
}

inline int modeOf(const OpcodeEntry& entry) { return entry.flags & kModeMask; }
inline bool isValid(const OpcodeEntry& entry) { return modeOf(entry) != 0; }

inline bool isCodeOperand(const OpcodeEntry& entry) { return (entry.flags & kCodeOperand) != 0; }

// What an instruction's address operand is to the passes that make labels and follow code.
enum class TargetKind : uint8_t {
  kNone,
  kData,        // read or written: a data label
  kBranch,      // code: relative, in-page or direct-page; followed as it is
  kJump,        // code anywhere: followed only when inside the file
  kIndexJump,   // through a register, or a pointer at the target (when there is one): not followed
  kVectorJump,  // through the pointer at the target: the address it holds is followed; its
                // high byte is read from the same page (the 6502's JMP ($10FF) reads $1000)
};

constexpr uint32_t kNoTarget = 0x10000;

struct Decoded {
  OpcodeEntry entry;
  uint32_t operandPosition;
  TargetKind targetKind = TargetKind::kNone;
  uint32_t target = kNoTarget;
};

inline Decoded targeting(Decoded decoded, TargetKind kind, uint32_t target) {
  decoded.targetKind = kind;
  decoded.target = target;
  return decoded;
}

// An absolute address operand: a jump or call target, or data.
inline TargetKind jumpOrData(const OpcodeEntry& entry) {
  return isCodeOperand(entry) ? TargetKind::kJump : TargetKind::kData;
}

struct OperandText {
  OperandText() = default;
  OperandText(std::string operandText, std::string commentText = {}, std::string mnemonicText = {})
      : text(std::move(operandText)), comment(std::move(commentText)), mnemonic(std::move(mnemonicText)) {}

  std::string text;
  std::string comment;   // empty: none
  std::string mnemonic;  // empty: the entry's own (a few processors fill in a register)
  // Assembler source only: no assembler would give these bytes back for this text (a second
  // encoding of one instruction, a branch round the end of memory), so the bytes are written
  // and the text becomes their comment.
  bool asBytes = false;
};

inline OperandText writtenAsBytes(OperandText operand) {
  operand.asBytes = true;
  return operand;
}

// Each works on the run's context, whose processor it is: decode and formatOperand only read
// the image and the names; makeLabels adds names and followThread entry points.
using DecodeOperation = Decoded (*)(const Context& context, uint32_t address);
using MakeLabelsOperation = void (*)(Context& context, uint32_t address, const Decoded& decoded);
using FormatOperandOperation = OperandText (*)(const Context& context, uint32_t address, const Decoded& decoded);
using FollowThreadOperation = void (*)(Context& context, uint32_t address, const Decoded& decoded);

struct CpuDescriptor {
  const char* name;
  const char* manufacturer;
  const char* family;
  ByteOrder byteOrder;
  const OpcodeTable* table;  // the family's main table
  DecodeOperation decode;
  MakeLabelsOperation makeLabels;
  FormatOperandOperation formatOperand;
  FollowThreadOperation followThread;
};

constexpr size_t kCpuCount = 12;
const std::array<CpuDescriptor, kCpuCount>& cpuTable();
const CpuDescriptor* findCpu(const char* name);  // case-insensitive; nullptr when unknown

// Shared pieces of the per-family operations.
inline uint16_t wrap16(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
inline int8_t signedByte(uint8_t value) { return static_cast<int8_t>(value); }
Decoded decodeOneByte(const Context& context, uint32_t address);
// Assembler source (-a) rather than a listing: operands are written so that an assembler
// gives the same bytes back.
bool forAssembler(const Context& context);

inline std::string templateText(const OpcodeEntry& entry) {
  return entry.operandTemplate != nullptr ? entry.operandTemplate : "";
}

// An 8-bit displacement counts from the byte after it.
inline uint32_t shortBranchTarget(const Image& image, const Decoded& decoded) {
  const uint32_t at = decoded.operandPosition;
  return wrap16(at + 1 + static_cast<uint32_t>(signedByte(image.byteAt(at))));
}

// Assemblers do not wrap a branch round the end of the address space.
inline bool shortBranchWraps(const Decoded& decoded, const Image& image) {
  const int64_t target = int64_t{decoded.operandPosition} + 1 + signedByte(image.byteAt(decoded.operandPosition));
  return target < 0 || target > 0xFFFF;
}

// Labels and threading from the target a family's decode reports.
void makeTargetLabels(Context& context, uint32_t address, const Decoded& decoded);
void followTarget(Context& context, uint32_t address, const Decoded& decoded);

// Family operations, defined in the family's own file.
namespace family6800 {
extern const OpcodeTable table6800;
extern const OpcodeTable table6801;
Decoded decode(const Context& context, uint32_t address);
OperandText formatOperand(const Context& context, uint32_t address, const Decoded& decoded);
}  // namespace family6800

namespace family6502 {
extern const OpcodeTable table6502;
Decoded decode(const Context& context, uint32_t address);
OperandText formatOperand(const Context& context, uint32_t address, const Decoded& decoded);
}  // namespace family6502

namespace familyZ80 {
extern const OpcodeTable tableMain, tableCB, tableED, tableIX, tableIY, tableIXBit, tableIYBit;
Decoded decode(const Context& context, uint32_t address);
OperandText formatOperand(const Context& context, uint32_t address, const Decoded& decoded);
}  // namespace familyZ80

// The 2650's indirect operands name word vectors, labelled and followed its own way.
namespace family2650 {
extern const OpcodeTable table2650;
Decoded decode(const Context& context, uint32_t address);
void makeLabels(Context& context, uint32_t address, const Decoded& decoded);
OperandText formatOperand(const Context& context, uint32_t address, const Decoded& decoded);
void followThread(Context& context, uint32_t address, const Decoded& decoded);
}  // namespace family2650

namespace family6809 {
extern const OpcodeTable table6809, tablePage2, tablePage3;
Decoded decode(const Context& context, uint32_t address);
OperandText formatOperand(const Context& context, uint32_t address, const Decoded& decoded);
}  // namespace family6809

namespace family8048 {
extern const OpcodeTable table8048;
Decoded decode(const Context& context, uint32_t address);
OperandText formatOperand(const Context& context, uint32_t address, const Decoded& decoded);
}  // namespace family8048

// The 8080 and 8085 decode one byte and share the Z80's operand forms.
namespace family8080 {
extern const OpcodeTable table8080;
extern const OpcodeTable table8085;
Decoded decode(const Context& context, uint32_t address);
}  // namespace family8080

}  // namespace opsift
