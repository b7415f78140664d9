// Inputs are read only from regular files, within a size limit; outputs replace only
// regular files, and only writable ones.

#include "host/AtomicFile.h"
#include "host/FileReading.h"
#include "support/RunProgram.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>

namespace quillon {
namespace {

using testsupport::TempDirectory;

TEST(FileReading, OnlyARegularFileWithinTheLimitIsRead) {
    TempDirectory dir;
    dir.writeText("ten.txt", "0123456789");
    dir.writeText("empty.txt", "");
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::size_t limit;
        FileReadProblem problem;
        const char* bytes;
    };
    const Case cases[] = {
        {dir.file("ten.txt"), 10, FileReadProblem::None, "0123456789"},
        {dir.file("empty.txt"), 10, FileReadProblem::None, ""},
        {dir.file("ten.txt"), 9, FileReadProblem::TooLarge, ""},
        {dir.file("folder"), 1u << 30, FileReadProblem::NotAFile, ""},
        // Refused at once: without a writer, opening it plainly would wait for ever.
        {dir.file("fifo"), 10, FileReadProblem::NotAFile, ""},
        {"/dev/zero", 1u << 30, FileReadProblem::NotAFile, ""},
        {dir.file("absent"), 10, FileReadProblem::Missing, ""},
        {dir.file("ten.txt/inside"), 10, FileReadProblem::Missing, ""},
    };
    for (const Case& c : cases) {
        const FileRead read = readRegularFile(c.path, c.limit);
        EXPECT_EQ(read.problem, c.problem) << c.path;
        EXPECT_EQ(read.bytes, c.bytes) << c.path;
    }
    EXPECT_TRUE(isReadableRegularFile(dir.file("ten.txt")));
    EXPECT_FALSE(isReadableRegularFile(dir.file("fifo")));
    EXPECT_FALSE(isReadableRegularFile(dir.file("folder")));
}

TEST(AtomicFile, AFifoStaysAFifoAndItsReaderGetsTheBytes) {
    TempDirectory dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&] { return testsupport::readFile(fifo); });
    EXPECT_TRUE(writeFileAtomically(fifo, std::string_view("through the pipe")));
    EXPECT_EQ(reader.get(), "through the pipe");
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, AReadOnlyFileInAWritableFolderIsLeftAlone) {
    TempDirectory dir;
    const std::string path = dir.writeText("keep.ini", "[A]\r\nk=old\r\n");
    ::chmod(path.c_str(), 0444);
    // Everyone may make and rename files in the folder; only the file itself says no.
    ::chmod(dir.path().c_str(), 0777);

    bool written = false;
    if (::geteuid() != 0) {
        written = writeFileAtomically(path, std::string_view("[A]\r\nk=new\r\n"));
    } else {
        // Root may write any file; try it as an ordinary user.
        const testsupport::ProgramRun child = testsupport::runInChild([&] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 2;
            return writeFileAtomically(path, std::string_view("[A]\r\nk=new\r\n")) ? 0 : 1;
        });
        ASSERT_TRUE(child.status >= 0 && child.signal == 0) << "the child did not run to its end";
        if (child.status == 2) GTEST_SKIP() << "cannot drop root privileges here";
        written = child.status == 0;
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(testsupport::readFile(path), "[A]\r\nk=old\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace quillon
