/*
 * Reads the recorded BASIC cases and tapes and checks a BasicMachine against them. A case's lines
 * are typed into a fresh machine, and its screen is compared cell by cell with the recorded one,
 * skipping the cursor cell. For a tape check, the machine either CLOADs the tape and its LIST is
 * compared with the program typed into another fresh machine, or the program is typed in directly.
 * Then CSAVE writes into a scratch folder, and the file must match the tape byte for byte. Every
 * outcome is a CheckResult: a one-line summary, plus details holding side-by-side screens or the
 * hex bytes around the first differing offset.
 */
#include "support/BasicCases.h"

#include "video/ScreenText.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace quillon::basic {

namespace fs = std::filesystem;

namespace {

// A cell index maps to row index / 32 and column index % 32; for example, cell 70 is row 2, column
// 6.
constexpr int screenColumns = 32;
constexpr int screenRowCount = 16;
// The differing cells a report names one by one.
constexpr int cellsNamed = 8;
// CLOAD and CSAVE of a short program take seconds, bit by bit; with the tape moving the
// frames do not count against this.
constexpr int tapeCommandFrames = 20 * framesPerSecond;

// A BASIC tape: leader, namefile block, leader, data blocks, end block; each block
// $55 $3C type length data checksum $55.
constexpr std::uint8_t syncByte = 0x3C;
// The block type that the first $55 $3C pair of a tape must carry for tapeHeaderName to find a
// name.
constexpr std::uint8_t namefileBlock = 0x00;
constexpr std::size_t tapeNameBytes = 8;

// The error_code overload means a missing or unreadable directory gives an empty list instead of
// throwing. Names are stems without the extension, sorted so the order is stable. The comparison
// is case-sensitive, so ".c10" does not match ".C10".
std::vector<std::string> namesWithExtension(const std::string& directory, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error))
        if (entry.path().extension() == extension) names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Binary mode keeps every byte, including CRs, so readBytes can reuse this for tapes and
// splitLines drops the CRs itself.
std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Strips a trailing CR so CRLF and LF files give the same lines. A last line without a newline is
// still kept, and empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Only spaces, tabs and CRs are trimmed; a line made only of them gives an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Only the low 8 bits are used: 0x3C gives "$3C" and 0x1A5 gives "$A5".
std::string hexByte(unsigned value) {
    constexpr char digits[] = "0123456789ABCDEF";
    return std::string("$") + digits[(value >> 4) & 0xF] + digits[value & 0xF];
}

// The second byte's '$' is dropped: 0x0400 gives "$04" + "00" = "$0400".
std::string hexWord(unsigned value) { return hexByte(value >> 8) + hexByte(value & 0xFF).substr(1); }

std::string describeCell(std::size_t cell, std::uint8_t expected, std::uint8_t actual) {
    std::ostringstream out;
    out << "  row " << cell / screenColumns << " column " << cell % screenColumns << ": expected " << hexByte(expected)
        << " '" << screenCharacter(expected) << "', got " << hexByte(actual) << " '" << screenCharacter(actual)
        << "'\n";
    return out.str();
}

// rowDiffers needs at least 16 entries. Rows under 10 get an extra space so the numbers line up,
// and a differing row is marked with '>'.
std::string sideBySide(const Screen& expected, const Screen& actual, const std::vector<bool>& rowDiffers) {
    const std::vector<std::string> left = screenRows(expected);
    const std::vector<std::string> right = screenRows(actual);
    std::ostringstream out;
    out << "      expected" << std::string(screenColumns - 5, ' ') << "actual\n";
    for (int row = 0; row < screenRowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        out << (rowDiffers[r] ? '>' : ' ') << (row < 10 ? "  " : " ") << row << " |" << left[r] << "| |" << right[r]
            << "|\n";
    }
    return out.str();
}

// A folder of its own for one check's recordings, removed afterwards.
class ScratchDirectory {
public:
    // mkdtemp rewrites the XXXXXX in place, hence the writable buffer. If it fails, path_ stays
    // empty and the destructor removes nothing.
    ScratchDirectory() {
        std::string pattern = (fs::temp_directory_path() / "quillon-basic-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    // The error_code overload keeps remove_all from throwing out of a destructor.
    ~ScratchDirectory() {
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    // Copying is disabled so that only one object removes the folder.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The bytes around `at`, in hex: where two files part.
std::string bytesAround(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The context is up to 8 bytes before the offset, the byte at it in brackets, and 7 after. If
    // the offset is past the end, which happens when one file is a prefix of the other, that side
    // shows no bracket.
    constexpr std::size_t context = 8;
    std::string text;
    const std::size_t from = at > context ? at - context : 0;
    for (std::size_t i = from; i < std::min(bytes.size(), at + context); ++i)
        text += (i == at ? "[" : " ") + hexByte(bytes[i]).substr(1) + (i == at ? "]" : "");
    return text;
}

// If expected is a prefix of actual, the offset is expected.size().
std::string byteDifference(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& actual) {
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto at = static_cast<std::size_t>(mismatch.first - expected.begin());
    std::ostringstream out;
    out << expected.size() << " bytes expected, " << actual.size() << " written; first difference at offset " << at
        << "\n  expected:" << bytesAround(expected, at) << "\n  written: " << bytesAround(actual, at) << "\n";
    return out.str();
}

CheckResult failure(std::string summary, std::string details = {}) {
    return {false, std::move(summary), std::move(details)};
}

// LIST of what the machine loaded, against LIST of the program typed into a fresh one.
CheckResult compareListing(BasicMachine& machine, const BasicCase& program) {
    // CLS first leaves only the listing on screen. The typed program also ends with CLS:LIST, so
    // both screens show the same thing.
    machine.typeLine("CLS:LIST");
    std::uint16_t cursor = 0;
    std::vector<std::string> lines = programLines(program);
    lines.push_back("CLS:LIST");
    // The reference is typed with default options, not the options the loading machine was built
    // with. The loaded machine's own cursor is the one skipped.
    const Screen typed = screenAfter(lines, {}, cursor);
    const ScreenComparison comparison = compareScreens(typed, machine.screen(), machine.cursor());
    if (comparison.differingCells == 0) return {true, {}, {}};
    return failure(
        "LIST after CLOAD differs from the typed program's in " + std::to_string(comparison.differingCells) + " cells",
        comparison.report);
}

// CSAVE under the tape's own name; the file written must be the tape.
CheckResult compareSave(BasicMachine& machine, const std::vector<std::uint8_t>& tape) {
    // Saving under the header's name lets the namefile block of a correct save match the tape.
    const std::string name = tapeHeaderName(tape);
    if (name.empty()) return failure("the tape has no BASIC header");
    // The scratch folder lives until return, so the written file is read before it is removed.
    const ScratchDirectory scratch;
    const std::string written = (fs::path(scratch.path()) / "saved.C10").string();
    machine.recordNextSaveTo(written);
    machine.typeLine("CSAVE\"" + name + "\"", tapeCommandFrames);
    // The save file is read only after finishRecording reports that the recording ended.
    if (!machine.finishRecording()) return failure("CSAVE did not end its recording");
    const auto saved = readBytes(written);
    if (!saved) return failure("CSAVE\"" + name + "\" recorded nothing");
    if (*saved == tape) return {true, {}, {}};
    const std::string difference = byteDifference(tape, *saved);
    // The summary keeps only the first line of the difference, the sizes and offset; the hex
    // context goes to the details.
    return failure("CSAVE\"" + name + "\" differs from the tape: " + difference.substr(0, difference.find('\n')),
                   difference);
}

// When both checks pass, the second result is returned. When both fail, the summaries are joined
// with "; " and the details are concatenated.
CheckResult bothChecks(const CheckResult& first, const CheckResult& second) {
    if (first.passed) return second;
    if (second.passed) return first;
    return failure(first.summary + "; " + second.summary, first.details + second.details);
}

}  // namespace

// Both paths are build-time macros, not looked up at run time.
std::string dataDirectory() { return QUILLON_BASIC_DATA_DIR; }
std::string expectedPassPath() { return QUILLON_BASIC_EXPECTED_PASS; }

std::vector<std::string> caseNames(const std::string& directory) {
    std::vector<std::string> names = namesWithExtension(directory, ".bas");
    // A .bas file without a matching .screen file is not a case.
    std::erase_if(
        names, [&directory](const std::string& name) { return !fs::exists(fs::path(directory) / (name + ".screen")); });
    return names;
}

std::optional<BasicCase> readCase(const std::string& directory, const std::string& name) {
    const auto text = readText((fs::path(directory) / (name + ".bas")).string());
    const auto screen = readText((fs::path(directory) / (name + ".screen")).string());
    // The screen file must be exactly textScreenBytes long; any other size makes the case
    // unreadable.
    if (!text || !screen || screen->size() != textScreenBytes) return std::nullopt;
    BasicCase c{name, splitLines(*text), {}};
    std::copy(screen->begin(), screen->end(), c.screen.begin());
    return c;
}

std::vector<std::string> programLines(const BasicCase& c) {
    std::vector<std::string> lines;
    for (const std::string& line : c.lines) {
        // Stops at the first empty line or the first line not starting with a digit. For "10
        // PRINT", "20 GOTO 10", "RUN", it gives the first two. A line with a leading space also
        // ends the program.
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.front()))) break;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> tapeNames(const std::string& directory) { return namesWithExtension(directory, ".C10"); }

std::string tapeHeaderName(const std::vector<std::uint8_t>& tape) {
    // The loop bound guarantees the 8 name bytes at i+4..i+11 exist. Only the first $55 $3C pair
    // counts: if its type byte is not the namefile type, the result is empty. The length byte at
    // i+3 is skipped.
    for (std::size_t i = 0; i + 4 + tapeNameBytes < tape.size(); ++i) {
        if (tape[i] != 0x55 || tape[i + 1] != syncByte) continue;
        if (tape[i + 2] != namefileBlock) return {};
        std::string name(tape.begin() + static_cast<std::ptrdiff_t>(i + 4),
                         tape.begin() + static_cast<std::ptrdiff_t>(i + 4 + tapeNameBytes));
        // Drops trailing blanks: "HELLO   " gives "HELLO". For an all-blank name, npos + 1 wraps
        // to 0 and the result is empty.
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path) {
    const auto text = readText(path);
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

// A missing file gives an empty set. For a line with no '#', find returns npos and the whole line
// is kept.
std::set<std::string> readExpectedPasses(const std::string& path) {
    std::set<std::string> ids;
    const auto text = readText(path);
    if (!text) return ids;
    for (const std::string& line : splitLines(*text)) {
        const std::string id = trimmed(line.substr(0, line.find('#')));
        if (!id.empty()) ids.insert(id);
    }
    return ids;
}

std::string caseCheckId(const std::string& name) { return "cases/" + name; }
std::string tapeCheckId(const std::string& name, const std::string& mode) { return "tapes/" + name + "/" + mode; }

bool allChecksRequested() {
    // Only the exact value "1" turns this on; "true" or "yes" does not.
    const char* value = std::getenv("QUILLON_BASIC_ALL_CASES");
    return value != nullptr && std::string(value) == "1";
}

std::vector<std::string> screenRows(const Screen& screen) {
    std::vector<std::string> rows;
    for (int row = 0; row < screenRowCount; ++row) {
        std::string text;
        for (int column = 0; column < screenColumns; ++column)
            text += screenCharacter(screen[static_cast<std::size_t>(row * screenColumns + column)]);
        rows.push_back(text);
    }
    return rows;
}

ScreenComparison compareScreens(const Screen& expected, const Screen& actual, std::uint16_t cursor) {
    const std::size_t cursorAt = cursorCell(cursor);
    ScreenComparison result;
    std::vector<bool> rowDiffers(screenRowCount, false);
    std::string cells;
    for (std::size_t i = 0; i < textScreenBytes; ++i) {
        if (i == cursorAt || expected[i] == actual[i]) continue;
        // Every differing cell is counted, but only the first 8 in screen order are described.
        if (result.differingCells++ < cellsNamed) cells += describeCell(i, expected[i], actual[i]);
        rowDiffers[i / screenColumns] = true;
    }
    for (int row = 0; row < screenRowCount; ++row)
        if (rowDiffers[static_cast<std::size_t>(row)]) result.rows.push_back(row);
    if (result.differingCells == 0) return result;
    std::ostringstream out;
    out << "the screen differs in " << result.differingCells << " cells (cursor at " << hexWord(cursor)
        << ", its cell not compared)\n"
        << sideBySide(expected, actual, rowDiffers) << cells;
    if (result.differingCells > cellsNamed) out << "  ...\n";
    result.report = out.str();
    return result;
}

// Each call builds its own machine, so one case cannot leak state into another. The cursor is
// returned through the reference.
Screen screenAfter(const std::vector<std::string>& lines, const MachineOptions& options, std::uint16_t& cursor) {
    BasicMachine machine(options);
    for (const std::string& line : lines) machine.typeLine(line);
    cursor = machine.cursor();
    return machine.screen();
}

CheckResult runCase(const BasicCase& c, const MachineOptions& options) {
    std::uint16_t cursor = 0;
    const Screen screen = screenAfter(c.lines, options, cursor);
    const ScreenComparison comparison = compareScreens(c.screen, screen, cursor);
    if (comparison.differingCells == 0) return {true, {}, {}};
    std::string summary = std::to_string(comparison.differingCells) + " cells differ, rows";
    for (int row : comparison.rows) summary += " " + std::to_string(row);
    return failure(summary, comparison.report);
}

// "typed" types the program with the caller's options and checks only the save. Any other mode
// loads the tape first.
CheckResult runTape(const std::string& tapePath, const BasicCase& program, const std::string& mode,
                    const MachineOptions& options) {
    const auto tape = readBytes(tapePath);
    if (!tape) return failure("cannot read " + tapePath);
    if (mode == "typed") {
        BasicMachine machine(options);
        for (const std::string& line : programLines(program)) machine.typeLine(line);
        return compareSave(machine, *tape);
    }
    MachineOptions loading = options;
    // fastLoad is on only for "fastload"; "bitbybit" and any unknown mode load bit by bit.
    loading.fastLoad = mode == "fastload";
    BasicMachine machine(loading);
    if (!machine.mountTape(tapePath)) return failure("the deck refuses " + tapePath);
    machine.typeLine("CLOAD", tapeCommandFrames);
    const CheckResult listing = compareListing(machine, program);
    // The listing is checked before CSAVE runs on the same machine. Both checks run even when the
    // first fails, so a report can name both.
    return bothChecks(listing, compareSave(machine, *tape));
}

}  // namespace quillon::basic
