#pragma once
// What the debug windows show, as text: history lines and their cycle column, the register
// fields, the disassembly lines, and which command controls a stopped or running machine
// allows. The windows only lay these out.

#include "machine/RunControl.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A CC field: a number's low byte, otherwise the bits of the letters H I N Z V C in it.
std::uint8_t ccFieldValue(std::string_view text);
// A CC value as the windows show it: "......" with H I N Z V C for the set bits.
std::string ccFieldText(std::uint8_t cc);

// --- History ------------------------------------------------------------------------

// Cycles from the start of each line's instruction to the end of the newest one, negative,
// index 0 the oldest line. Never-written entries add nothing.
void computeCyclesAgo(const HistoryRing& ring, std::vector<std::int32_t>& cyclesAgo);
// Line i (0 the oldest, capacity - 1 the newest), eight trailing spaces included.
std::string historyLine(const HistoryRing& ring, const std::vector<std::int32_t>& cyclesAgo, std::uint32_t line);
// Every line, each followed by CR LF.
std::string historyClipboardText(const HistoryRing& ring, const std::vector<std::int32_t>& cyclesAgo);

// --- Registers ----------------------------------------------------------------------

// One register field: its text and the read-only text beside it.
struct RegisterField {
    std::string value;
    std::string beside;
};
struct RegisterTexts {
    RegisterField a, b, d, x, cc, s, pc;
};
RegisterTexts registerTexts(const RegisterSnapshot& registers);

// The register fields as typed.
struct RegisterEdits {
    std::string a, b, x, cc, s, pc;
};
// "Write": fields that do not parse keep their value; D follows A and B; a CC text that is
// not a number sets the named flags on top of the old CC's two top bits.
RegisterSnapshot registersAfterWrite(const RegisterSnapshot& old, const RegisterEdits& edits);

// --- Disassembly --------------------------------------------------------------------

constexpr int disassemblyLineCount = 25;
// The furthest 25 instructions can reach from their start (3 bytes each).
constexpr int disassemblySpan = 3 * disassemblyLineCount;
using MemoryCopy = std::array<std::uint8_t, 65536>;
// 25 lines from `start`, addresses wrapping at 64 KiB.
std::vector<std::string> disassemblyLines(const MemoryCopy& memory, std::uint16_t start);

// The typed address of the Disassembly window; "Dump" and a repaint change it only when the
// text names 0..65535.
struct DisassemblyStart {
    bool fromPc = true;
    std::uint16_t typed = 0;
    // The address the list starts at, taking in the field as it stands.
    std::uint16_t resolve(std::uint16_t pc, std::string_view field);
};

// --- Command controls ---------------------------------------------------------------

// "Break" runs while the machine runs; every other command and register field while it is
// stopped. The D field is never editable.
inline bool breakEnabled(std::uint32_t stopReasons) { return stopReasons == 0; }
inline bool commandsEnabled(std::uint32_t stopReasons) { return stopReasons != 0; }

}  // namespace quillon
