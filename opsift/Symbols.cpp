#include "Symbols.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Diagnostics.h"
#include "Numbers.h"

namespace {

constexpr int kMaximumSymbols = kSymbolSlots - 1;  // one slot stays empty to end every probe

Symbol* slots = nullptr;
char* stringPool = nullptr;
uint32_t stringPoolUsed = 0;
int storedSymbols = 0;
// The slot of each value's first symbol, or -1. A nearly full table has long probe chains;
// this answers "no symbol" at once and finds the first symbol without probing.
int32_t* firstSlotOfValue = nullptr;

}  // namespace

void createSymbolTables() {
  stringPool = new (std::nothrow) char[kStringPoolSize];
  if (stringPool == nullptr) fatal("unable to allocate memory for string table");
  slots = new (std::nothrow) Symbol[kSymbolSlots];
  firstSlotOfValue = new (std::nothrow) int32_t[0x10000];
  if (slots == nullptr || firstSlotOfValue == nullptr) fatal("unable to allocate memory for symbol table");
  std::fill(firstSlotOfValue, firstSlotOfValue + 0x10000, -1);
  stringPoolUsed = 0;
  storedSymbols = 0;
}

uint32_t startSlot(uint32_t value) {
  const uint32_t swapped = ((value & 0xFF) << 8) | ((value >> 8) & 0xFF);
  return swapped % kSymbolSlots;
}

const Symbol& slotAt(uint32_t slot) { return slots[slot]; }

void insertSymbol(const char* name, uint32_t value, SymbolType type, uint32_t length) {
  if (value > 0xFFFF) return;
  if (storedSymbols >= kMaximumSymbols) {
    warning("symbol table full");
    return;
  }
  const size_t nameSize = std::strlen(name) + 1;
  if (stringPoolUsed + nameSize > kStringPoolSize) {
    warning("string table full");
    return;
  }
  uint32_t slot = startSlot(value);
  while (slots[slot].classByte != 0) slot = slot + 1 == kSymbolSlots ? 0 : slot + 1;
  std::memcpy(stringPool + stringPoolUsed, name, nameSize);
  slots[slot] = Symbol{stringPoolUsed, value, length, 4, type, static_cast<uint32_t>(storedSymbols)};
  stringPoolUsed += static_cast<uint32_t>(nameSize);
  if (firstSlotOfValue[value] < 0) firstSlotOfValue[value] = static_cast<int32_t>(slot);
  ++storedSymbols;
}

bool anySymbolAt(uint32_t value) { return firstSlotOfValue != nullptr && value <= 0xFFFF && firstSlotOfValue[value] >= 0; }

// The first symbol in probe order is the first one defined: slots are never freed.
const Symbol* findSymbol(uint32_t value) { return anySymbolAt(value) ? &slots[firstSlotOfValue[value]] : nullptr; }

const char* symbolName(const Symbol& symbol) { return stringPool + symbol.nameOffset; }

int symbolCount() { return storedSymbols; }

std::vector<const Symbol*> symbolsByValue() {
  std::vector<const Symbol*> list;
  for (uint32_t slot = 0; slot < kSymbolSlots; ++slot)
    if (slots[slot].classByte != 0) list.push_back(&slots[slot]);
  std::sort(list.begin(), list.end(), [](const Symbol* a, const Symbol* b) {
    return a->value != b->value ? a->value < b->value : a->sequence < b->sequence;
  });
  return list;
}

void ensureCodeLabel(uint32_t value) {
  if (findSymbol(value) == nullptr) insertSymbol(formatText("L%04X", value).c_str(), value, kCodeSymbol, 0);
}

void ensureDataLabel(uint32_t value) {
  if (findSymbol(value) == nullptr) insertSymbol(formatText("X%04X", value).c_str(), value, kPlainSymbol, 0);
}

std::string addressText(uint32_t value) {
  const Symbol* symbol = findSymbol(value);
  return symbol != nullptr ? std::string(symbolName(*symbol)) : formatText("$%04X", value);
}
