// Text typed after a load command, while a long tape loads: the loader reads no keys for
// longer than a headless run waits for a program that has stopped reading them, and the
// text must still be typed once the load is done.

#include "CassetteRig.h"
#include "TapeImages.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using namespace testsupport;

// About 17 seconds of tape at the machine's bit rate: longer than the 600 frames a run
// waits for a program that reads no keys.
constexpr std::size_t longFileBytes = 3000;

// The vendor-ROM stand-in loads a file for each key pressed at its prompt, with a loader
// that never looks at the keyboard; the keys come from --type or from a script.
TEST(TypingAfterTape, KeysTypedWhileARomLoadsALongTapeArriveAfterIt) {
    TempDirectory dir;
    Bytes image = tapeFile("LONG", 0x4200, pattern(longFileBytes, 1));
    append(image, tapeFile("SHORT", 0x4E00, pattern(40, 2)));
    dir.write("long.c10", image);
    dir.writeText("load.txt", "CLOAD long.c10\nKEYPRESS 12\nWAIT 60\n");
    const std::vector<std::string> ways[] = {
        {"--cassette", "long.c10", "--type", "12"},
        {"--script", "load.txt"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way[0]);
        const auto run = runQuillon(
            dir.path(), concat({"--headless", "--fast", "--rom", program("romprompt"), "--save-ram", "ram.bin"}, way));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        const Bytes ram = readBytes(dir.file("ram.bin"));
        ASSERT_EQ(ram.size(), 65536u);
        EXPECT_EQ(ram[0x4181], 2) << "files loaded";
        EXPECT_EQ(ram[0x4180], 0) << "checksum status";
        EXPECT_EQ(Bytes(ram.begin() + 0x4E00, ram.begin() + 0x4E28), pattern(40, 2));
    }
}

// The built-in firmware read bit by bit (no fast-load traps): the line typed after
// CLOADM waits for the load and then runs.
TEST(TypingAfterTape, BuiltInFirmwareRunsTheLineTypedAfterALongCloadm) {
    TempDirectory dir;
    dir.write("long.c10", tapeFile("LONG", 0x4346, pattern(2500, 3)));
    dir.writeText("slow.ini", "[MEMORY]\nenableromhacksflag=0\n");
    const auto run = runQuillon(dir.path(), {"--headless", "--fast", "--ini", "slow.ini", "--cassette", "long.c10",
                                             "--type", "CLOADM\\nPRINT 12345\\n", "--screen-text"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("PRINT 12345                     \n 12345"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace quillon
