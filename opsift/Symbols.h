#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

constexpr uint32_t kSymbolSlots = 8221;
constexpr uint32_t kStringPoolSize = 40000;

void createSymbolTables();
void insertSymbol(const char* name, uint32_t value, SymbolType type, uint32_t length);
const Symbol* findSymbol(uint32_t value);
const char* symbolName(const Symbol& symbol);
int symbolCount();

// Every symbol by value, those of one value in definition order (which is their probe order).
std::vector<const Symbol*> symbolsByValue();

// Calls visit for every symbol with this value, in definition order.
template <typename Visit>
void forEachSymbolAt(uint32_t value, Visit visit);

void ensureCodeLabel(uint32_t value);
void ensureDataLabel(uint32_t value);

// The symbol rule: the first symbol's name, else "$%04X".
std::string addressText(uint32_t value);

// Probe sequence access, for forEachSymbolAt.
bool anySymbolAt(uint32_t value);
uint32_t startSlot(uint32_t value);
const Symbol& slotAt(uint32_t slot);

template <typename Visit>
void forEachSymbolAt(uint32_t value, Visit visit) {
  if (!anySymbolAt(value)) return;
  uint32_t slot = startSlot(value);
  for (uint32_t probes = 0; probes < kSymbolSlots; ++probes) {
    const Symbol& symbol = slotAt(slot);
    if (symbol.classByte == 0) return;
    if (symbol.value == value) visit(symbol);
    slot = slot + 1 == kSymbolSlots ? 0 : slot + 1;
  }
}
