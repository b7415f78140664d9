// The next BASIC (quillon/data/firmware/next), run as a 16 KiB ROM file until it fits the
// shipped image: the recorded cases and tapes listed in expected-pass-next.txt must give
// what the MC-10 gave. QUILLON_BASIC_ALL_CASES=1 runs every one.

#include "support/BasicCases.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon::basic {
namespace {

const std::string nextListPath = QUILLON_BASIC_EXPECTED_PASS_NEXT;

MachineOptions nextImage() {
    MachineOptions options;
    options.romFile = QUILLON_BASIC_NEXT_IMAGE;
    return options;
}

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

}  // namespace
}  // namespace quillon::basic
