#pragma once
// The headless debugger's command console without its input and output: what a typed
// line asks for, and the text of each answer. The commands themselves are the debug
// windows' own (system/Stepping.h); the front-end reads the lines and runs them.

#include "machine/RunControl.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A number as the console and the command line read it: $XXXX or 0xXXXX in
// hexadecimal, or decimal, 0..65535; -1 when it does not parse.
int parseConsoleNumber(std::string_view text);

enum class ConsoleAction {
    None,  // an empty line
    Registers,
    Disassemble,
    Memory,
    History,
    Break,
    BreakClear,
    Write,
    StepIn,
    StepOver,
    StepOut,
    Continue,
    Quit,
    Help,
    Invalid,
};

struct ConsoleCommand {
    ConsoleAction action = ConsoleAction::None;
    std::optional<std::uint16_t> address;  // d, m, b, bc, w
    int count = 0;                         // d, m, h: lines or bytes (the default when not typed)
    std::uint8_t value = 0;                // w
    std::string error;                     // Invalid: why
};

constexpr int defaultDisassemblyLines = 10;
constexpr int defaultMemoryBytes = 64;
constexpr int defaultHistoryLines = 16;
constexpr int maxConsoleCount = 24000;

ConsoleCommand parseConsoleCommand(std::string_view line);

std::string consoleHelpText();

// "pc=e000 a=12 b=34 d=1234 x=0000 s=4fff cc=..H.N. (d4)"
std::string registerLine(const RegisterSnapshot& registers);

using PeekByte = std::function<std::uint8_t(std::uint16_t)>;

// `count` instructions from `address`, as the Disassembly window lays them out;
// addresses wrap at 64 KiB.
std::vector<std::string> disassemblyLines(const PeekByte& peek, std::uint16_t address, int count);

// `count` bytes from `address`, 16 a line: "e000: 8e 4f ff ... |.O..|".
std::vector<std::string> memoryDumpLines(const PeekByte& peek, std::uint16_t address, int count);

// The newest `count` written entries of the ring, oldest first:
// "e003 ldaa #80     pc=e005 d=8000 x=0000 s=4fff cc=....N.".
std::vector<std::string> historyTailLines(const HistoryRing& ring, int count);

}  // namespace quillon
