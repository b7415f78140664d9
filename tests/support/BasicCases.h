#pragma once
// The recorded BASIC cases and tapes of tests/data/basic, and the checks that hold the
// built-in firmware against them: what a case's lines leave on the screen, what CLOAD
// makes of a tape and what CSAVE writes back. The gtest suites and the basic_cases tool
// share them, so both judge a case the same way.

#include "support/BasicMachine.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quillon::basic {

// tests/data/basic of the source tree.
std::string dataDirectory();
// The list of checks expected to pass (tests/basic/expected-pass.txt).
std::string expectedPassPath();

// One recorded case: the lines typed after power-on and the screen they left.
struct BasicCase {
    std::string name;
    std::vector<std::string> lines;
    Screen screen{};
};

// The names of the cases in `directory` (NAME.bas with its NAME.screen), sorted.
std::vector<std::string> caseNames(const std::string& directory);
std::optional<BasicCase> readCase(const std::string& directory, const std::string& name);
// The numbered lines a case types before its first direct command: its program.
std::vector<std::string> programLines(const BasicCase& c);

// The names of the tapes in `directory` (NAME.C10), sorted.
std::vector<std::string> tapeNames(const std::string& directory);
// The name a BASIC tape's header holds, trailing blanks dropped; empty when it has none.
std::string tapeHeaderName(const std::vector<std::uint8_t>& tape);
std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path);

// The identifiers of the checks expected to pass: "cases/NAME", "tapes/NAME/MODE".
// Blank lines and '#' comments are skipped.
std::set<std::string> readExpectedPasses(const std::string& path);
std::string caseCheckId(const std::string& name);
std::string tapeCheckId(const std::string& name, const std::string& mode);
// QUILLON_BASIC_ALL_CASES=1: every check runs, expected to pass or not.
bool allChecksRequested();

// The screen as 16 rows of 32 characters, VDG codes shown as quillon --screen-text does.
std::vector<std::string> screenRows(const Screen& screen);

struct ScreenComparison {
    int differingCells = 0;
    std::vector<int> rows;  // the rows that differ
    std::string report;     // empty when the screens agree
};
// Compares all cells but the one at `cursor` (it blinks); the report shows both screens
// side by side, marks the rows that differ and names the first differing cells.
ScreenComparison compareScreens(const Screen& expected, const Screen& actual, std::uint16_t cursor);

struct CheckResult {
    bool passed = false;
    std::string summary;  // one line: what differs
    std::string details;  // the screens or the bytes
};

// Types the case's lines into a fresh machine and compares the screen it leaves.
CheckResult runCase(const BasicCase& c, const MachineOptions& options = {});
// The screen after typing `lines` into a fresh machine; the cursor where it ends.
Screen screenAfter(const std::vector<std::string>& lines, const MachineOptions& options, std::uint16_t& cursor);

// The tape checks. "fastload" / "bitbybit": CLOAD the tape (cassette traps on / off),
// CLS:LIST must show what the case's program typed in lists as, and CSAVE under the
// header's name must give the tape back byte for byte. "typed": the case's program typed
// in and saved with CSAVE must be the tape.
inline constexpr const char* tapeModes[] = {"fastload", "bitbybit", "typed"};
CheckResult runTape(const std::string& tapePath, const BasicCase& program, const std::string& mode,
                    const MachineOptions& options = {});

}  // namespace quillon::basic
