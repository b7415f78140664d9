#include "cli/CommandLine.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace quillon {
namespace {

TEST(CommandLine, OptionsAreRecognised) {
    const auto line = parseCommandLine({"--ini", "my.ini", "--verbose"});
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(line.iniPath, "my.ini");
    EXPECT_TRUE(line.verbose);
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
    EXPECT_TRUE(parseCommandLine({"--version"}).version);
}

TEST(CommandLine, BadOptionsAreErrors) {
    EXPECT_EQ(parseCommandLine({"--ini"}).error, "--ini needs a file name");
    EXPECT_EQ(parseCommandLine({"--ini", ""}).error, "--ini needs a file name");
    EXPECT_EQ(parseCommandLine({"--frobnicate"}).error, "unknown option: --frobnicate");
}

struct RunResult {
    int status;
    std::string output;
};

// Runs the real program in `directory` with the given arguments (no user input involved).
RunResult runQuillon(const std::filesystem::path& directory, const std::string& arguments) {
    const std::string command =
        "cd '" + directory.string() + "' && '" + QUILLON_BINARY + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> buffer{};
    while (pipe && fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    const int raw = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}

TEST(QuillonProgram, HelpAndBadOptions) {
    testing::TempDirectory dir;
    const auto help = runQuillon(dir.path(), "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--ini FILE"), std::string::npos);
    const auto bad = runQuillon(dir.path(), "--nonsense");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("unknown option: --nonsense"), std::string::npos);
}

TEST(QuillonProgram, StartsWithDefaultsAndWritesNothing) {
    testing::TempDirectory dir;
    const auto run = runQuillon(dir.path(), "");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Model: MC-10"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("foo.ini"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "foo.ini"));
}

TEST(QuillonProgram, IniOptionNamesTheSettingsFileAndAMissingRomIsReported) {
    testing::TempDirectory dir;
    dir.writeText("alice.ini", "[SYSTEM]\r\nIsAlice=yes\r\n[MEMORY]\r\nusebuiltinromflag=0\r\nROMfilename=gone.rom\r\n");
    const auto run = runQuillon(dir.path(), "--ini alice.ini");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Model: Alice"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Quillon - File Missing: Could not load in ROM OS file gone.rom See Configuration/Memory."),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace quillon
