/*
 * Turns a typed console line into a ConsoleCommand and formats the text answers the front-end
 * prints. parseConsoleCommand splits the line into words and looks the first one up in the shapes
 * table to check the argument count. It then reads addresses, counts and bytes through
 * parseConsoleNumber. The listing functions read memory through a PeekByte callback or read a
 * HistoryRing, and only build strings.
 */
#include "debugger/DebugConsole.h"

#include "debugger/DebugViews.h"

#include "cpu/Disassembler6803.h"
#include "settings/ParseAddress.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace quillon {

namespace {

std::string ccText(unsigned cc) { return ccFieldText(static_cast<std::uint8_t>(cc)); }

// Splits on any run of whitespace, so extra spaces or tabs between words never give empty words.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> result;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

// One console command: its typed name, the action it maps to, and the least and most number of
// words allowed after the name.
struct CommandShape {
    const char* name;
    ConsoleAction action;
    int least;  // arguments
    int most;
};

constexpr CommandShape shapes[] = {
    {"r", ConsoleAction::Registers, 0, 0}, {"d", ConsoleAction::Disassemble, 0, 2},
    {"m", ConsoleAction::Memory, 1, 2},    {"h", ConsoleAction::History, 0, 1},
    {"b", ConsoleAction::Break, 1, 1},     {"bc", ConsoleAction::BreakClear, 1, 1},
    {"w", ConsoleAction::Write, 2, 2},     {"s", ConsoleAction::StepIn, 0, 0},
    {"o", ConsoleAction::StepOver, 0, 0},  {"u", ConsoleAction::StepOut, 0, 0},
    {"c", ConsoleAction::Continue, 0, 0},  {"q", ConsoleAction::Quit, 0, 0},
    {"?", ConsoleAction::Help, 0, 0},      {"help", ConsoleAction::Help, 0, 0},
};

ConsoleCommand invalid(std::string why) {
    ConsoleCommand command;
    command.action = ConsoleAction::Invalid;
    command.error = std::move(why);
    return command;
}

// Accepts 1 to maxConsoleCount (24000). Zero, larger values and text that does not parse fail and
// leave count untouched.
bool parseCount(const std::string& text, int& count) {
    const int value = parseConsoleNumber(text);
    if (value < 1 || value > maxConsoleCount) return false;
    count = value;
    return true;
}

std::string hexText(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// A 0x prefix is rewritten as $ so parseAddress sees one hexadecimal form: "0x1f" becomes "$1f".
// Text of two characters or fewer, such as "0x" alone, goes to parseAddress unchanged. Any
// negative result is reported as -1.
int parseConsoleNumber(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const std::string dollar = "$" + std::string(text.substr(2));
        const int value = parseAddress(std::string_view(dollar)).value;
        return value < 0 ? -1 : value;
    }
    const int value = parseAddress(text).value;
    return value < 0 ? -1 : value;
}

ConsoleCommand parseConsoleCommand(std::string_view line) {
    const std::vector<std::string> parts = words(line);
    // An empty or all-blank line gives the default command, with action None, not an error.
    if (parts.empty()) return {};
    const CommandShape* shape = nullptr;
    // The whole table is scanned and the last matching name wins; the names are distinct, so at
    // most one matches.
    for (const CommandShape& candidate : shapes)
        if (parts[0] == candidate.name) shape = &candidate;
    if (!shape) return invalid("unknown command '" + parts[0] + "' (? lists them)");
    const int arguments = static_cast<int>(parts.size()) - 1;
    // Example: "w $4000" has one argument, but Write needs exactly two, so it is rejected here
    // before any number is read.
    if (arguments < shape->least || arguments > shape->most)
        return invalid("wrong number of arguments for '" + parts[0] + "' (? lists them)");

    ConsoleCommand command;
    command.action = shape->action;
    // For every command with arguments except History, the first argument is an address. History's
    // only argument is a count, which the switch handles.
    if (arguments >= 1 && shape->action != ConsoleAction::History) {
        const int address = parseConsoleNumber(parts[1]);
        if (address < 0) return invalid("not an address: " + parts[1]);
        command.address = static_cast<std::uint16_t>(address);
    }
    // Counts start at their defaults and change only when typed: "m $e000" dumps 64 bytes, while
    // "m $e000 20" dumps 20.
    switch (shape->action) {
        case ConsoleAction::Disassemble:
            command.count = defaultDisassemblyLines;
            if (arguments == 2 && !parseCount(parts[2], command.count)) return invalid("not a count: " + parts[2]);
            break;
        case ConsoleAction::Memory:
            command.count = defaultMemoryBytes;
            if (arguments == 2 && !parseCount(parts[2], command.count)) return invalid("not a count: " + parts[2]);
            break;
        case ConsoleAction::History:
            command.count = defaultHistoryLines;
            if (arguments == 1 && !parseCount(parts[1], command.count)) return invalid("not a count: " + parts[1]);
            break;
        // parts[2] always exists here because Write's shape demands two arguments. The value must
        // fit a byte, so "w $4000 $100" is refused.
        case ConsoleAction::Write: {
            const int value = parseConsoleNumber(parts[2]);
            if (value < 0 || value > 0xFF) return invalid("not a byte: " + parts[2]);
            command.value = static_cast<std::uint8_t>(value);
            break;
        }
        default: break;
    }
    return command;
}

std::string consoleHelpText() {
    return "r             registers\n"
           "d [addr] [n]  disassemble n instructions (10) from addr (PC)\n"
           "m addr [n]    dump n bytes (64) from addr\n"
           "h [n]         the last n instructions run (16)\n"
           "b addr        set a breakpoint        bc addr   clear it\n"
           "w addr value  write a byte to memory\n"
           "s             step in    o  step over    u  step out\n"
           "c             continue   q  quit\n"
           "Numbers: $ffff or 0xffff in hexadecimal, or decimal.\n";
}

std::string registerLine(const RegisterSnapshot& registers) {
    char text[96];
    std::snprintf(text, sizeof text, "pc=%04x a=%02x b=%02x d=%04x x=%04x s=%04x cc=%s (%02x)",
                  static_cast<unsigned>(registers.pc), static_cast<unsigned>(registers.a),
                  static_cast<unsigned>(registers.b), static_cast<unsigned>(registers.d),
                  static_cast<unsigned>(registers.x), static_cast<unsigned>(registers.sp), ccText(registers.cc).c_str(),
                  static_cast<unsigned>(registers.cc));
    return text;
}

// Three bytes are always read, because the disassembler takes them all. Only the bytes the
// instruction uses are printed, and the padding puts the text at the same column for lengths 1, 2
// and 3.
std::vector<std::string> disassemblyLines(const PeekByte& peek, std::uint16_t address, int count) {
    std::vector<std::string> lines;
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t opcode = peek(address);
        const std::uint8_t byte1 = peek(static_cast<std::uint16_t>(address + 1));
        const std::uint8_t byte2 = peek(static_cast<std::uint16_t>(address + 2));
        disassemble6803(text, address, opcode, byte1, byte2);
        const int length = instructionLength(opcode);
        char line[64];
        if (length == 3)
            std::snprintf(line, sizeof line, "%04x %02x %02x %02x  %s", unsigned{address}, unsigned{opcode},
                          unsigned{byte1}, unsigned{byte2}, text.c_str());
        else if (length == 2)
            std::snprintf(line, sizeof line, "%04x %02x %02x     %s", unsigned{address}, unsigned{opcode},
                          unsigned{byte1}, text.c_str());
        else std::snprintf(line, sizeof line, "%04x %02x        %s", unsigned{address}, unsigned{opcode}, text.c_str());
        lines.emplace_back(line);
        // The uint16_t cast wraps past $ffff, so a listing from $fffe continues at low addresses.
        address = static_cast<std::uint16_t>(address + length);
    }
    return lines;
}

std::vector<std::string> memoryDumpLines(const PeekByte& peek, std::uint16_t address, int count) {
    std::vector<std::string> lines;
    for (int done = 0; done < count;) {
        // Lines hold 16 bytes and the last may be shorter: 20 bytes give a line of 16 and a line
        // of 4.
        const int row = std::min(16, count - done);
        std::string bytes;
        std::string chars;
        for (int i = 0; i < row; ++i) {
            const std::uint8_t value = peek(static_cast<std::uint16_t>(address + i));
            bytes += hexText(" %02x", value);
            chars += (value >= 0x20 && value < 0x7F) ? static_cast<char>(value) : '.';
        }
        // A short line is padded by three spaces per missing byte (36 for a 4-byte line), so its
        // character column lines up with full lines.
        lines.push_back(hexText("%04x:", address) + bytes + std::string(static_cast<std::size_t>(16 - row) * 3, ' ') +
                        "  |" + chars + "|");
        address = static_cast<std::uint16_t>(address + row);
        done += row;
    }
    return lines;
}

std::vector<std::string> historyTailLines(const HistoryRing& ring, int count) {
    std::vector<std::string> lines;
    std::string text;
    const std::uint32_t capacity = HistoryRing::capacity;
    // The request is clamped to 0..capacity, so a negative count prints nothing and a large one
    // prints at most the whole ring.
    const auto wanted = static_cast<std::uint32_t>(std::min<int>(std::max(count, 0), static_cast<int>(capacity)));
    // Counting back from the oldest wanted slot down to 1 prints oldest first; the slot just
    // before ring.count is the newest.
    for (std::uint32_t back = wanted; back >= 1; --back) {
        // Adding capacity before the modulo keeps ring.count minus back from wrapping below zero.
        // Because unwritten slots are skipped, fewer than count lines can come back.
        const HistoryEntry& entry = ring.entries[(ring.count + capacity - back) % capacity];
        if (entry.pcBefore == 0xFFFFFFFFu) continue;  // never written
        const auto pc = static_cast<std::uint16_t>(entry.pcBefore);
        disassemble6803(text, pc, static_cast<std::uint8_t>(entry.codeBytes),
                        static_cast<std::uint8_t>(entry.codeBytes >> 8),
                        static_cast<std::uint8_t>(entry.codeBytes >> 16));
        char line[96];
        std::snprintf(line, sizeof line, "%04x %s pc=%04x d=%04x x=%04x s=%04x cc=%s", unsigned{pc}, text.c_str(),
                      static_cast<unsigned>(entry.pcAfter & 0xFFFF), static_cast<unsigned>(entry.d & 0xFFFF),
                      static_cast<unsigned>(entry.x & 0xFFFF), static_cast<unsigned>(entry.sp & 0xFFFF),
                      ccText(entry.cc).c_str());
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace quillon
