// The next BASIC (quillon/data/firmware/next), run as a 16 KiB ROM file until it fits the
// shipped image: the recorded cases and tapes listed in expected-pass-next.txt must give
// what the MC-10 gave. QUILLON_BASIC_ALL_CASES=1 runs every one.

#include "support/BasicCases.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quillon::basic {
namespace {

// Set at compile time, this list is separate from expected-pass.txt; it holds the check ids that
// this ROM must already pass.
const std::string nextListPath = QUILLON_BASIC_EXPECTED_PASS_NEXT;

// Default machine options apart from the ROM file; every check here passes these options to
// runCase, runTape or screenAfter, so all of them run that image.
MachineOptions nextImage() {
    MachineOptions options;
    options.romFile = QUILLON_BASIC_NEXT_IMAGE;
    return options;
}

// The environment switch overrides the list; otherwise the list file is read again on each call.
bool listed(const std::string& id) { return allChecksRequested() || readExpectedPasses(nextListPath).contains(id); }

class NextBasicCases : public ::testing::TestWithParam<std::string> {};

TEST_P(NextBasicCases, ScreenIsTheRecordedOne) {
    const std::string& name = GetParam();
    if (!listed(caseCheckId(name))) GTEST_SKIP() << "not yet compatible (not in expected-pass-next.txt)";
    const auto c = readCase(dataDirectory() + "/cases", name);
    ASSERT_TRUE(c) << "cannot read the case " << name;
    const CheckResult result = runCase(*c, nextImage());
    EXPECT_TRUE(result.passed) << result.summary << "\n" << result.details;
}

INSTANTIATE_TEST_SUITE_P(Recorded, NextBasicCases, ::testing::ValuesIn(caseNames(dataDirectory() + "/cases")),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// A named struct in place of a tuple so the test-name lambda below can read the fields by name;
// the test name joins them as name_mode.
struct TapeCheck {
    std::string name;
    std::string mode;
};

class NextBasicTapes : public ::testing::TestWithParam<TapeCheck> {};

TEST_P(NextBasicTapes, LoadListAndSave) {
    const auto& [name, mode] = GetParam();
    if (!listed(tapeCheckId(name, mode))) GTEST_SKIP() << "not yet compatible (not in expected-pass-next.txt)";
    const auto program = readCase(dataDirectory() + "/cases", name);
    ASSERT_TRUE(program) << "no case for the tape " << name;
    const CheckResult result = runTape(dataDirectory() + "/tapes/" + name + ".C10", *program, mode, nextImage());
    EXPECT_TRUE(result.passed) << result.summary << "\n" << result.details;
}

// One check for each tape crossed with each mode in tapeModes.
std::vector<TapeCheck> tapeChecks() {
    std::vector<TapeCheck> checks;
    for (const std::string& name : tapeNames(dataDirectory() + "/tapes"))
        for (const char* mode : tapeModes) checks.push_back({name, mode});
    return checks;
}

INSTANTIATE_TEST_SUITE_P(Recorded, NextBasicTapes, ::testing::ValuesIn(tapeChecks()),
                         [](const ::testing::TestParamInfo<TapeCheck>& param) {
                             return param.param.name + "_" + param.param.mode;
                         });

// Strings that the garbage collection moves keep their text: in arrays, and as the
// sources of the functions that take part of a string.
struct ProgramRun {
    const char* name;
    std::vector<std::string> lines;
    const char* shows;  // a row of the screen after the last line
};

void PrintTo(const ProgramRun& run, std::ostream* out) { *out << run.name; }

class NextBasicPrograms : public ::testing::TestWithParam<ProgramRun> {};

// The rows are joined with newlines, so the expected text may appear on any row but must lie
// within a single row.
TEST_P(NextBasicPrograms, ShowWhatTheyCompute) {
    std::uint16_t cursor = 0;
    const Screen screen = screenAfter(GetParam().lines, nextImage(), cursor);
    const auto rows = screenRows(screen);
    std::string all;
    for (const std::string& row : rows) all += row + "\n";
    EXPECT_NE(all.find(GetParam().shows), std::string::npos) << all;
}

const ProgramRun collectedPrograms[] = {
    {"StringArrayThroughCollections",
     {"CLEAR 40", "10 DIM A$(5):FOR I=0 TO 60:A$(I-INT(I/6)*6)=STR$(I)+\"Z\":NEXT:FOR I=0 TO 5:PRINT A$(I);:NEXT",
      "CLS:RUN"},
     " 60Z 55Z 56Z 57Z 58Z 59Z"},
    {"PartsOfAMovedString",
     {"CLEAR 30", "10 A$=\"AB\"+\"CDEFGHIJ\":FOR I=1 TO 40:B$=LEFT$(A$,5):C$=MID$(A$,3,4):D$=RIGHT$(A$,2):NEXT",
      "20 PRINT B$;C$;D$;A$", "CLS:RUN"},
     "ABCDECDEFIJABCDEFGHIJ"},
};

INSTANTIATE_TEST_SUITE_P(Collections, NextBasicPrograms, ::testing::ValuesIn(collectedPrograms),
                         [](const ::testing::TestParamInfo<ProgramRun>& param) { return param.param.name; });

}  // namespace
}  // namespace quillon::basic
