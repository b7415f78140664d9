/*
 * Builds the text for the register, disassembly and history debug windows, and parses register
 * edits typed back into them. Condition codes go both ways through one letter table: ccFieldText
 * spells the low six bits as HINZVC and ccFieldValue reads them back, or takes a number instead.
 * computeCyclesAgo fills the vector that historyLine and historyClipboardText read for the cycle
 * column. DisassemblyStart keeps the last typed address between calls.
 */
#include "debugger/DebugViews.h"

#include "cpu/Cpu6803.h"
#include "cpu/Disassembler6803.h"
#include "settings/ParseAddress.h"

#include <cstdio>

namespace quillon {

namespace {

// Only this many leading characters of an edited register field are parsed.
constexpr std::size_t registerFieldLength = 11;

// H I N Z V C, highest bit first, as the CC fields spell them.
constexpr char ccLetters[] = "HINZVC";

template <typename... Args>
std::string formatted(const char* format, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

std::uint32_t entryIndex(const HistoryRing& ring, std::uint32_t line) {
    return (ring.count + line) % HistoryRing::capacity;
}

// A field that does not name a number leaves the register as it was.
template <typename T>
T parsedOr(const std::string& text, T old) {
    // The parsed value is masked to T's width: T(~T(0)) is $ff for a byte, so typing $1234 into A
    // stores $34.
    const int value = parseAddress(std::string_view(text).substr(0, registerFieldLength)).value;
    return value < 0 ? old : static_cast<T>(value & static_cast<int>(T(~T(0))));
}

std::string byteBeside(std::uint8_t value) {
    if (value >= ' ' && value <= '~') return formatted(" = %d = '%c' ", value, value);
    return formatted(" = %d        ", value);
}

}  // namespace

// A field that parses as a number sets all eight bits from its low byte. Otherwise each letter H I
// N Z V C, in either case and at any position, sets its bit from $20 down to $01, and other
// characters are ignored; for example, "NZ" gives $0c.
std::uint8_t ccFieldValue(std::string_view text) {
    const int value = parseAddress(text).value;
    if (value >= 0) return static_cast<std::uint8_t>(value & 0xFF);
    std::uint8_t cc = 0;
    for (char c : text) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        for (int i = 0; i < 6; ++i)
            if (upper == ccLetters[i]) cc = static_cast<std::uint8_t>(cc | (0x20 >> i));
    }
    return cc;
}

std::string ccFieldText(std::uint8_t cc) {
    std::string text = "......";
    for (int i = 0; i < 6; ++i)
        if (cc & (0x20 >> i)) text[static_cast<std::size_t>(i)] = ccLetters[i];
    return text;
}

void computeCyclesAgo(const HistoryRing& ring, std::vector<std::int32_t>& cyclesAgo) {
    cyclesAgo.resize(HistoryRing::capacity);
    std::int32_t sum = 0;
    // Walks from newest to oldest, summing negative cycle counts, so each line holds the cycles
    // from its own start until now. If the newest instruction took 3 cycles and the one before it
    // 2, their lines read -3 and -5. Unwritten slots add nothing but still get the running sum.
    for (std::uint32_t line = HistoryRing::capacity; line-- > 0;) {
        const HistoryEntry& entry = ring.entries[entryIndex(ring, line)];
        if (entry.pcBefore != 0xFFFFFFFFu) sum -= Cpu6803::cyclesOf(static_cast<std::uint8_t>(entry.codeBytes & 0xFF));
        cyclesAgo[line] = sum;
    }
}

std::string historyLine(const HistoryRing& ring, const std::vector<std::int32_t>& cyclesAgo, std::uint32_t line) {
    const HistoryEntry& entry = ring.entries[entryIndex(ring, line)];
    std::string instruction;
    disassemble6803(instruction, static_cast<std::uint16_t>(entry.pcBefore),
                    static_cast<std::uint8_t>(entry.codeBytes & 0xFF),
                    static_cast<std::uint8_t>((entry.codeBytes >> 8) & 0xFF),
                    static_cast<std::uint8_t>((entry.codeBytes >> 16) & 0xFF));
    // A cyclesAgo vector that computeCyclesAgo has not filled shows 0 instead of reading out of
    // range.
    const std::int32_t cycles = line < cyclesAgo.size() ? cyclesAgo[line] : 0;
    const std::string cc = ccFieldText(static_cast<std::uint8_t>(entry.cc));
    char text[160];
    std::snprintf(text, sizeof text, "%7d %04x %s pc=%04x d=%04x x=%04x s=%04x cc=%s        ", cycles, entry.pcBefore,
                  instruction.c_str(), entry.pcAfter, entry.d, entry.x, entry.sp, cc.c_str());
    return text;
}

std::string historyClipboardText(const HistoryRing& ring, const std::vector<std::int32_t>& cyclesAgo) {
    std::string text;
    text.reserve(HistoryRing::capacity * 100);
    for (std::uint32_t line = 0; line < HistoryRing::capacity; ++line) {
        text += historyLine(ring, cyclesAgo, line);
        text += "\r\n";
    }
    return text;
}

RegisterTexts registerTexts(const RegisterSnapshot& registers) {
    auto word = [](unsigned value) {
        return RegisterField{formatted("$%04x", value), formatted(" = %d      ", value)};
    };
    RegisterTexts texts;
    texts.a = {formatted("$%02x", registers.a), byteBeside(registers.a)};
    texts.b = {formatted("$%02x", registers.b), byteBeside(registers.b)};
    texts.d = word(registers.d);
    texts.x = word(registers.x);
    texts.s = word(registers.sp);
    texts.pc = word(registers.pc);
    texts.cc = {ccFieldText(registers.cc), formatted("$%02x=%d", registers.cc, registers.cc)};
    return texts;
}

RegisterSnapshot registersAfterWrite(const RegisterSnapshot& old, const RegisterEdits& edits) {
    RegisterSnapshot next = old;
    next.a = parsedOr<std::uint8_t>(edits.a, old.a);
    next.b = parsedOr<std::uint8_t>(edits.b, old.b);
    next.x = parsedOr<std::uint16_t>(edits.x, old.x);
    next.sp = parsedOr<std::uint16_t>(edits.s, old.sp);
    next.pc = parsedOr<std::uint16_t>(edits.pc, old.pc);
    // D is rebuilt from the new A and B rather than taken from an edit, so it always matches them.
    next.d = static_cast<std::uint16_t>((next.a << 8) | next.b);
    const std::string_view cc = std::string_view(edits.cc).substr(0, registerFieldLength);
    // A number replaces the whole CC byte. Letters set only the low six bits and keep bits 7 and 6
    // from the old value, so an old $c0 with "NZ" gives $cc.
    if (parseAddress(cc).value >= 0) next.cc = ccFieldValue(cc);
    else next.cc = static_cast<std::uint8_t>((old.cc & 0xC0) | ccFieldValue(cc));
    return next;
}

std::vector<std::string> disassemblyLines(const MemoryCopy& memory, std::uint16_t start) {
    std::vector<std::string> lines;
    std::uint16_t address = start;
    for (int j = 0; j < disassemblyLineCount; ++j) {
        const std::uint8_t opcode = memory[address];
        const std::uint8_t byte1 = memory[static_cast<std::uint16_t>(address + 1)];
        const std::uint8_t byte2 = memory[static_cast<std::uint16_t>(address + 2)];
        std::string text;
        disassemble6803(text, address, opcode, byte1, byte2);
        const int length = instructionLength(opcode);
        if (length == 3)
            lines.push_back(formatted("%04x %02x %02x %02x  %s", address, opcode, byte1, byte2, text.c_str()));
        else if (length == 2) lines.push_back(formatted("%04x %02x %02x     %s", address, opcode, byte1, text.c_str()));
        else lines.push_back(formatted("%04x %02x        %s", address, opcode, text.c_str()));
        address = static_cast<std::uint16_t>(address + length);
    }
    return lines;
}

// With fromPc set, the field is ignored. Otherwise a parsed address from 0 to $ffff becomes the
// new typed start, and text that does not parse keeps the previous one.
std::uint16_t DisassemblyStart::resolve(std::uint16_t pc, std::string_view field) {
    if (fromPc) return pc;
    const int value = parseAddress(field).value;
    if (value >= 0 && value <= 0xFFFF) typed = static_cast<std::uint16_t>(value);
    return typed;
}

}  // namespace quillon
