// The tapes of tests/data/basic/tapes, saved by the MC-10 from case programs: CLOAD must
// read them (through the cassette traps and bit by bit), LIST must show the program as
// typed, and CSAVE must write them back byte for byte, from the loaded program and from
// the program typed in. Skipped unless listed in expected-pass.txt or
// QUILLON_BASIC_ALL_CASES=1.

#include "support/BasicCases.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace quillon::basic {
namespace {

using TapeCheck = std::tuple<std::string, std::string>;  // tape name, mode

std::string tapesDirectory() { return dataDirectory() + "/tapes"; }

class BasicTapes : public ::testing::TestWithParam<TapeCheck> {};

TEST_P(BasicTapes, LoadListAndSave) {
    const auto& [name, mode] = GetParam();
    if (!allChecksRequested() && !readExpectedPasses(expectedPassPath()).contains(tapeCheckId(name, mode)))
        GTEST_SKIP() << "not yet compatible (not in expected-pass.txt; QUILLON_BASIC_ALL_CASES=1 runs it)";
    const auto program = readCase(dataDirectory() + "/cases", name);
    ASSERT_TRUE(program) << "no case " << name << " for the tape";
    const CheckResult result = runTape(tapesDirectory() + "/" + name + ".C10", *program, mode);
    EXPECT_TRUE(result.passed) << result.summary << "\n" << result.details;
}

std::vector<TapeCheck> tapeChecks() {
    std::vector<TapeCheck> checks;
    for (const std::string& name : tapeNames(tapesDirectory()))
        for (const char* mode : tapeModes) checks.emplace_back(name, mode);
    return checks;
}

INSTANTIATE_TEST_SUITE_P(Recorded, BasicTapes, ::testing::ValuesIn(tapeChecks()),
                         [](const ::testing::TestParamInfo<TapeCheck>& param) {
                             return std::get<0>(param.param) + "_" + std::get<1>(param.param);
                         });

// Each tape is a case's program with a BASIC header naming it.
TEST(BasicTapeFiles, BelongToCasesAndCarryAName) {
    for (const std::string& name : tapeNames(tapesDirectory())) {
        const auto program = readCase(dataDirectory() + "/cases", name);
        ASSERT_TRUE(program) << name;
        EXPECT_FALSE(programLines(*program).empty()) << name;
        const auto tape = readBytes(tapesDirectory() + "/" + name + ".C10");
        ASSERT_TRUE(tape) << name;
        EXPECT_FALSE(tapeHeaderName(*tape).empty()) << name;
    }
}

}  // namespace
}  // namespace quillon::basic
