// Whole outputs for small object files, each with a symbol file that uses every command,
// compared byte for byte (the date line masked). OPSIFT_UPDATE_GOLDEN=1 rewrites them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "OpsiftRunner.h"

namespace opsift::testing {
namespace {

// One golden row: `name` becomes the test name, and `object` is the fixture base that is copied
// in. `output` is the file opsift leaves in the folder. The expected fields name fixtures in
// OPSIFT_FIXTURES.
struct GoldenCase {
  const char* name;
  const char* object;  // fixture base name: <object>.bin and <object>.sym
  std::vector<std::string> options;
  const char* output;          // file opsift writes
  const char* expectedOutput;  // fixture it must equal
  const char* expectedStdout;  // fixture, or nullptr
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const GoldenCase& golden) { return out << golden.name; }

class Golden : public ::testing::TestWithParam<GoldenCase> {};

// With OPSIFT_UPDATE_GOLDEN set at all, whatever its value, the actual text overwrites the fixture
// in the source fixture directory and nothing is compared. An update run therefore passes on any
// output.
void compareOrUpdate(const std::string& actual, const std::string& fixtureName) {
  if (std::getenv("OPSIFT_UPDATE_GOLDEN") != nullptr) {
    quillon::testsupport::writeFile(std::string(OPSIFT_FIXTURES) + "/" + fixtureName, actual);
    return;
  }
  EXPECT_EQ(actual, fixture(fixtureName)) << fixtureName;
}

// The .bin and .sym are copied into a fresh folder so opsift finds the symbol file beside the
// object and writes its output there, never into the fixtures.
TEST_P(Golden, OutputMatchesFixture) {
  const GoldenCase& golden = GetParam();
  TempDirectory folder;
  const std::string object = std::string(golden.object) + ".bin";
  std::filesystem::copy_file(std::string(OPSIFT_FIXTURES) + "/" + object, folder.file(object));
  std::filesystem::copy_file(std::string(OPSIFT_FIXTURES) + "/" + golden.object + ".sym",
                             folder.file(std::string(golden.object) + ".sym"));
  // The object name goes last, after the options, e.g. {"-t", "-e", "0xC03E", "mixed.bin"}.
  std::vector<std::string> args = golden.options;
  args.push_back(object);
  const ProgramRun run = runOpsift(folder, args);
  // ASSERT ends the test on a nonzero status, so no missing or partial output file is read and
  // compared.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The date is masked before either comparing or updating, so stored fixtures hold "<date>" and
  // stay stable across runs.
  compareOrUpdate(maskDate(readFile(folder.file(golden.output))), golden.expectedOutput);
  // Standard output is checked only where a fixture is named; of the four cases only threaded6803
  // names one.
  if (golden.expectedStdout != nullptr) compareOrUpdate(run.out, golden.expectedStdout);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Golden,
    ::testing::Values(GoldenCase{"listing6803", "mixed", {}, "mixed.lst", "mixed.lst", nullptr},
                      GoldenCase{"source6803", "mixed", {"-a"}, "mixed.asm", "mixed.asm", nullptr},
                      GoldenCase{"threaded6803",
                                 "mixed",
                                 {"-t", "-e", "0xC03E"},
                                 "mixed.lst",
                                 "mixed-threaded.lst",
                                 "mixed-threaded.out"},
                      GoldenCase{"threadedSource6803",
                                 "mixed",
                                 {"-ta", "-e0xC03E"},
                                 "mixed.asm",
                                 "mixed-threaded.asm",
                                 nullptr}),
    [](const ::testing::TestParamInfo<GoldenCase>& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

}  // namespace
}  // namespace opsift::testing
