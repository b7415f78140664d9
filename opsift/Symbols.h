#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Diagnostics.h"

namespace opsift {

// Every name the program knows or invents, hashed by value.

enum SymbolType : uint8_t {
  kPlainSymbol = 0,
  kCodeSymbol = 2,
  kDataTargetSymbol = 3,
  kByteSymbol = 4,
  kWordSymbol = 5,
  kStringSymbol = 6,
};

struct Symbol {
  uint32_t nameOffset = 0;
  uint32_t value = 0;
  uint32_t length = 0;
  uint8_t classByte = 0;  // 0: empty slot
  uint8_t type = 0;
  uint32_t sequence = 0;  // definition order
};

// Room for a label at every address of a 64 KiB image (65,536 generated names of five
// characters) beside as many symbols again from the symbol file, and their names.
constexpr uint32_t kSymbolSlots = 140009;  // a prime, for the probing hash
constexpr uint32_t kStringPoolSize = 1u << 20;

class SymbolTable {
 public:
  explicit SymbolTable(Warnings& warnings) : warnings_(warnings) {}

  void create();  // fatal when there is no memory for it
  void insert(const char* name, uint32_t value, SymbolType type, uint32_t length);
  const Symbol* find(uint32_t value) const;
  const char* nameOf(const Symbol& symbol) const { return stringPool_.get() + symbol.nameOffset; }
  int count() const { return stored_; }

  // Every symbol by value, those of one value in definition order (which is their probe order).
  std::vector<const Symbol*> byValue() const;

  // Calls visit for every symbol with this value, in definition order.
  template <typename Visit>
  void forEachAt(uint32_t value, Visit visit) const;

  void ensureCodeLabel(uint32_t value);
  void ensureDataLabel(uint32_t value);

  // The symbol rule: the first symbol's name, else "$%04X".
  std::string addressText(uint32_t value) const;

  // After trackUse, addressText remembers the values whose name it gave.
  void trackUse() { used_.assign(0x10000, false); }
  bool wasUsed(uint32_t value) const { return value < used_.size() && used_[value]; }

 private:
  bool anyAt(uint32_t value) const;
  static uint32_t startSlot(uint32_t value);

  Warnings& warnings_;
  std::unique_ptr<Symbol[]> slots_;
  std::unique_ptr<char[]> stringPool_;
  uint32_t stringPoolUsed_ = 0;
  int stored_ = 0;
  // The slot of each value's first symbol, or -1. A nearly full table has long probe chains;
  // this answers "no symbol" at once and finds the first symbol without probing.
  std::unique_ptr<int32_t[]> firstSlotOfValue_;
  mutable std::vector<bool> used_;
};

template <typename Visit>
void SymbolTable::forEachAt(uint32_t value, Visit visit) const {
  if (!anyAt(value)) return;
  uint32_t slot = startSlot(value);
  for (uint32_t probes = 0; probes < kSymbolSlots; ++probes) {
    const Symbol& symbol = slots_[slot];
    if (symbol.classByte == 0) return;
    if (symbol.value == value) visit(symbol);
    slot = slot + 1 == kSymbolSlots ? 0 : slot + 1;
  }
}

}  // namespace opsift
