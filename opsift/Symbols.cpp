/*
 * Stores symbols in a fixed open-addressing hash table keyed by value, with their names copied
 * into one string pool and an index from each address to the slot of its first symbol. create must
 * run before any other call; insert probes linearly from a multiplicative hash to the first free
 * slot, and slots are never freed. find and the generated-label helpers use the index instead of
 * probing, and byValue sorts every stored symbol for listing. addressText gives a symbol's name or
 * a hex form and can record which values it named.
 */
#include "Symbols.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Numbers.h"

namespace opsift {

namespace {

// The empty slot makes insert's probe loop end, as some slot always has classByte 0.
constexpr int kMaximumSymbols = kSymbolSlots - 1;  // one slot stays empty to end every probe

}  // namespace

void SymbolTable::create() {
  // Fatal when any of the three arrays cannot be allocated.
  stringPool_.reset(new (std::nothrow) char[kStringPoolSize]);
  if (stringPool_ == nullptr) fatal("unable to allocate memory for string table");
  slots_.reset(new (std::nothrow) Symbol[kSymbolSlots]);
  firstSlotOfValue_.reset(new (std::nothrow) int32_t[0x10000]);
  if (slots_ == nullptr || firstSlotOfValue_ == nullptr) fatal("unable to allocate memory for symbol table");
  // -1 marks an address with no symbol.
  std::fill(firstSlotOfValue_.get(), firstSlotOfValue_.get() + 0x10000, -1);
  stringPoolUsed_ = 0;
  stored_ = 0;
}

// Spread over the whole table, so that many symbols of one value do not probe through a
// run of slots filled by their neighbours' values.
uint32_t SymbolTable::startSlot(uint32_t value) {
  return static_cast<uint32_t>((uint64_t{value} * 2654435761u) % kSymbolSlots);
}

void SymbolTable::insert(const char* name, uint32_t value, SymbolType type, uint32_t length) {
  // Values above 0xFFFF are dropped without a message, as the first-slot index has only 65,536
  // entries.
  if (value > 0xFFFF) return;
  if (stored_ >= kMaximumSymbols) {
    warnings_.warn("symbol table full");
    return;
  }
  // The name is stored with its terminating zero.
  const size_t nameSize = std::strlen(name) + 1;
  if (stringPoolUsed_ + nameSize > kStringPoolSize) {
    warnings_.warn("string table full");
    return;
  }
  uint32_t slot = startSlot(value);
  while (slots_[slot].classByte != 0) slot = slot + 1 == kSymbolSlots ? 0 : slot + 1;
  std::memcpy(stringPool_.get() + stringPoolUsed_, name, nameSize);
  // classByte 4 marks the slot as used; stored_ before the increment gives the definition order.
  slots_[slot] = Symbol{stringPoolUsed_, value, length, 4, type, static_cast<uint32_t>(stored_)};
  stringPoolUsed_ += static_cast<uint32_t>(nameSize);
  // Only the first symbol of a value is indexed, so find returns the one defined earliest.
  if (firstSlotOfValue_[value] < 0) firstSlotOfValue_[value] = static_cast<int32_t>(slot);
  ++stored_;
}

bool SymbolTable::anyAt(uint32_t value) const {
  return firstSlotOfValue_ != nullptr && value <= 0xFFFF && firstSlotOfValue_[value] >= 0;
}

// The first symbol in probe order is the first one defined: slots are never freed.
const Symbol* SymbolTable::find(uint32_t value) const {
  return anyAt(value) ? &slots_[firstSlotOfValue_[value]] : nullptr;
}

std::vector<const Symbol*> SymbolTable::byValue() const {
  std::vector<const Symbol*> list;
  for (uint32_t slot = 0; slot < kSymbolSlots; ++slot)
    if (slots_[slot].classByte != 0) list.push_back(&slots_[slot]);
  std::sort(list.begin(), list.end(), [](const Symbol* a, const Symbol* b) {
    return a->value != b->value ? a->value < b->value : a->sequence < b->sequence;
  });
  return list;
}

void SymbolTable::ensureCodeLabel(uint32_t value) {
  // 0x1A2B becomes "L1A2B"; nothing is added when the address already has a symbol.
  if (find(value) == nullptr) insert(formatText("L%04X", value).c_str(), value, kCodeSymbol, 0);
}

void SymbolTable::ensureDataLabel(uint32_t value) {
  if (find(value) == nullptr) insert(formatText("X%04X", value).c_str(), value, kPlainSymbol, 0);
}

std::string SymbolTable::addressText(uint32_t value) const {
  const Symbol* symbol = find(value);
  if (symbol == nullptr) return formatText("$%04X", value);
  // Use is recorded only after trackUse has sized used_.
  if (!used_.empty()) used_[value] = true;
  return nameOf(*symbol);
}

}  // namespace opsift
