// The recorded cases of tests/data/basic/cases: each case's lines typed into the built-in
// firmware must leave the screen the MC-10 left. Only the checks listed in
// expected-pass.txt run by default; QUILLON_BASIC_ALL_CASES=1 runs every one.

#include "support/BasicCases.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quillon::basic {
namespace {

std::string casesDirectory() { return dataDirectory() + "/cases"; }

class BasicCases : public ::testing::TestWithParam<std::string> {};

TEST_P(BasicCases, ScreenIsTheRecordedOne) {
    const std::string& name = GetParam();
    if (!allChecksRequested() && !readExpectedPasses(expectedPassPath()).contains(caseCheckId(name)))
        GTEST_SKIP() << "not yet compatible (not in expected-pass.txt; QUILLON_BASIC_ALL_CASES=1 runs it)";
    const auto c = readCase(casesDirectory(), name);
    ASSERT_TRUE(c) << "cannot read the case " << name;
    const CheckResult result = runCase(*c);
    EXPECT_TRUE(result.passed) << result.summary << "\n" << result.details;
}

INSTANTIATE_TEST_SUITE_P(Recorded, BasicCases, ::testing::ValuesIn(caseNames(casesDirectory())),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

// Every case holds lines to type and a whole screen.
TEST(BasicCaseFiles, AreComplete) {
    const auto names = caseNames(casesDirectory());
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        const auto c = readCase(casesDirectory(), name);
        ASSERT_TRUE(c) << name;
        EXPECT_FALSE(c->lines.empty()) << name;
    }
}

// A slip in the list would silently leave a check skipped.
TEST(BasicExpectedPasses, NameOnlyChecksThatExist) {
    std::set<std::string> known;
    for (const std::string& name : caseNames(casesDirectory())) known.insert(caseCheckId(name));
    for (const std::string& name : tapeNames(dataDirectory() + "/tapes"))
        for (const char* mode : tapeModes) known.insert(tapeCheckId(name, mode));
    for (const std::string& id : readExpectedPasses(expectedPassPath()))
        EXPECT_TRUE(known.contains(id)) << id << " in expected-pass.txt names no check";
}

}  // namespace
}  // namespace quillon::basic
