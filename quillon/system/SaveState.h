#pragma once
// Save states: the whole running machine as one file, and back, exactly. A restored state
// continues as the original would have, instruction for instruction and sample for sample.
//
// The file: a magic string, the format version, the model, then tagged sections, each
// with its length (a reader skips the tags it does not know), an end section and a CRC-32
// of everything before it. Numbers are little-endian.
//
// Machine state, all of it: the processor and its timer, RAM and every other byte of the
// memory image (a writable ROM area included), the I/O latch, the speaker level and the
// click being sounded, the cycle counts, the emulated keys and QuickType's place in its
// text, the cassette deck with an embedded copy of the mounted image (its path is kept for
// the title only), the recorder's and the printer's decoders, and the debugger's run state
// (stopped or not, a step under way). Not in it: the user's settings, breakpoints and break
// conditions among them (those stay with the session that loads), listings, the history
// ring, open output files (a printer appends again to its file; a recording past the tape's
// name goes on decoding without a file), the host's sound buffer positions and the frame
// clock. The model, the memory configuration and the ROM images are recorded and must
// match on load.
//
// Loading checks everything before it changes anything: a refused file leaves the running
// machine exactly as it was.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quillon {

struct Emulator;

inline constexpr std::uint16_t stateFormatVersion = 1;
// File names end so; choosers filter on it.
inline constexpr const char* stateExtension = ".qst";
// Largest state file read: the machine, an embedded tape of its largest size and a
// QuickType text of its largest size, with room to spare.
inline constexpr std::size_t maxStateFileBytes = 32u << 20;
// Quick save slots the window offers.
inline constexpr int quickSlotCount = 4;

// The state's bytes, or why none can be made (`problem` then says so).
struct StateBytes {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    bool ok() const { return problem.empty(); }
};

// The running machine as a state file's bytes. Refused while a WAV recording plays in the
// deck: the state would not be complete.
StateBytes saveState(const Emulator& system);

// Loads a state into `system`: "" when done, else the message that says why not; the
// machine is then untouched. A state saved during a cassette recording says, in a message
// box, that the recording is not resumed.
std::string loadState(Emulator& system, std::span<const std::uint8_t> bytes);

// The machine is in a cassette recording whose file stayed with the run that saved the
// state: the recording goes on, but nothing more of it reaches a file.
bool recordingLeftBehind(const Emulator& system);
// The title of the boxes that loading a state shows.
inline constexpr const char* loadStateBoxTitle = "Quillon - Load State";
inline constexpr const char* recordingNotResumedText =
    "This state was saved during a cassette recording, which is not resumed: the rest of that recording is "
    "written to no file.";

// The same through files; the file is written with the atomic writer. "" when done.
std::string saveStateFile(const Emulator& system, const std::string& path);
std::string loadStateFile(Emulator& system, const std::string& path);

// Replaces the last four bytes with the CRC-32 of those before them (for tests and the
// fuzz target, which build files by hand). Shorter input is left alone.
void sealState(std::vector<std::uint8_t>& bytes);

// Where quick save slot `slot` (1..quickSlotCount) lives: "states/quickN.qst" beside the
// settings file, or in the start folder when the run has none.
std::string quickSlotPath(Emulator& system, int slot);
// Saves to the slot (making its folder) and loads from it; "" when done.
std::string saveQuickSlot(Emulator& system, int slot);
std::string loadQuickSlot(Emulator& system, int slot);

}  // namespace quillon
