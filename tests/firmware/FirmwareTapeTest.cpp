// The built-in firmware's tape and printer commands end to end: what CSAVE and CSAVEM
// record loads back with CLOAD and CLOADM, bit by bit and through the fast-load traps;
// machine-code tapes made elsewhere load and run; LPRINT and LLIST reach the printer file.

#include "cassette/CassetteImage.h"
#include "cassette/TapeImages.h"
#include "firmware/FirmwareRun.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace quillon {
namespace {

using testsupport::Bytes;

const std::string trapsOn = "[MEMORY]\r\nenableromhacksflag=1\r\n";
const std::string trapsOff = "[MEMORY]\r\nenableromhacksflag=0\r\n";

Bytes fileBytes(const std::string& path) {
    const std::string text = testsupport::readFile(path);
    return Bytes(text.begin(), text.end());
}

class FirmwareTape : public ::testing::TestWithParam<bool> {
protected:
    const std::string& settings() const { return GetParam() ? trapsOn : trapsOff; }
};

TEST_P(FirmwareTape, CsaveThenCloadRoundTripsAProgram) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    const auto saved = typeIn(dir, "10 PRINT \"HELLO\"\n20 PRINT 6*7\nCSAVE \"PROG\"\n",
                              {"--record-dir", "tapes", "--seconds", "30"}, settings());
    ASSERT_EQ(saved.status, 0) << saved.screen;
    ASSERT_TRUE(std::filesystem::exists(dir.file("tapes/PROG.C10"))) << saved.screen;

    const auto loaded = typeIn(dir, "CLOAD\nRUN\n", {"--cassette", "tapes/PROG.C10"}, settings());
    ASSERT_EQ(loaded.status, 0) << loaded.screen;
    EXPECT_NE(loaded.screen.find("HELLO\n 42\nOK"), std::string::npos) << loaded.screen;
}

TEST_P(FirmwareTape, CsavemThenCloadmAndExecRunTheCode) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    // At $4400 (17408): LDAA #$2A; STAA $4500; RTS.
    const std::string pokeLines =
        "POKE 17408,134\nPOKE 17409,42\nPOKE 17410,183\nPOKE 17411,69\n"
        "POKE 17412,0\nPOKE 17413,57\n";
    const auto saved = typeIn(dir, pokeLines + "CSAVEM \"CODE\",17408,17413,17408\n",
                              {"--record-dir", "tapes", "--seconds", "30"}, settings());
    ASSERT_EQ(saved.status, 0) << saved.screen;
    ASSERT_TRUE(std::filesystem::exists(dir.file("tapes/CODE.C10"))) << saved.screen;

    const auto loaded = typeIn(dir, "CLOADM\nEXEC\nPRINT PEEK(17664)\n",
                               {"--cassette", "tapes/CODE.C10", "--save-ram", "ram.bin"}, settings());
    ASSERT_EQ(loaded.status, 0) << loaded.screen;
    EXPECT_NE(loaded.screen.find("42\nOK"), std::string::npos) << loaded.screen;
    const Bytes memory = fileBytes(dir.file("ram.bin"));
    ASSERT_EQ(memory.size(), 65536u);
    EXPECT_EQ(Bytes(memory.begin() + 0x4400, memory.begin() + 0x4406), (Bytes{134, 42, 183, 69, 0, 57}));
}

// A machine-code tape as a real MC-10 writes it, built here: CLOADM puts it at its load
// address and EXEC with no address starts it at the tape's EXEC address.
TEST_P(FirmwareTape, MachineCodeTapeMadeElsewhereLoadsAndRuns) {
    testsupport::TempDirectory dir;
    Bytes code(300, 0x01);  // NOPs, then LDAA #$5A; STAA $4600; RTS
    const Bytes tail{0x86, 0x5A, 0xB7, 0x46, 0x00, 0x39};
    code.insert(code.end(), tail.begin(), tail.end());
    dir.write("game.c10", testsupport::tapeFile("GAME", 0x4800, code, 0x4800));
    const auto run = typeIn(dir, "CLOADM\nEXEC\nPRINT PEEK(17920)\n", {"--cassette", "game.c10"}, settings());
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("90\nOK"), std::string::npos) << run.screen;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(TrapsOnAndOff, FirmwareTape, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "FastLoad" : "BitByBit"; });
// clang-format on

// CLOADM of a tape made elsewhere, mounted before the command is typed, in each memory
// configuration: an image that ends below the processor stack loads whole; one that
// would pass it (beyond RAM, on the I/O port images, in the ROM, round the top of the
// address space) stops with ?OM ERROR before storing a byte there, and the prompt works.
struct ImageCase {
    const char* name;
    const char* memory;  // the settings' memory lines
    std::uint16_t load;
    std::size_t size;
    const char* before;  // typed before CLOADM
    const char* after;   // typed after it
    const char* tail;    // how the screen ends
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class FirmwareImageFit : public ::testing::TestWithParam<std::tuple<ImageCase, bool>> {};

TEST_P(FirmwareImageFit, LoadsWhenItFitsElseReportsOutOfMemory) {
    const auto& [c, traps] = GetParam();
    testsupport::TempDirectory dir;
    const Bytes data = testsupport::pattern(c.size);
    dir.write("image.c10", testsupport::tapeFile("IMAGE", c.load, data, c.load));
    const std::string settings =
        std::string("[MEMORY]\r\nenableromhacksflag=") + (traps ? "1" : "0") + "\r\n" + c.memory + "\r\n";
    const auto run = typeIn(dir, std::string(c.before) + "CLOADM\n" + c.after,
                            {"--cassette", "image.c10", "--save-ram", "ram.bin", "--seconds", "60"}, settings);
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_TRUE(run.screen.ends_with(c.tail)) << run.screen;

    const Bytes memory = fileBytes(dir.file("ram.bin"));
    ASSERT_EQ(memory.size(), 65536u);
    EXPECT_EQ(memory[0xBFFF], 0x00) << "the latch: text mode";
    const bool fits = std::string(c.tail).find("?OM ERROR") == std::string::npos;
    if (fits) {
        const auto from = memory.begin() + c.load;
        EXPECT_EQ(Bytes(from, from + static_cast<std::ptrdiff_t>(c.size)), data);
    }
}

const char* const omTail = "CLOADM\n?OM ERROR\nOK\nPRINT 6*7\n 42\nOK\n";

// The images that fit are 256 bytes of the test pattern: 77 first, 40 last.
const ImageCase imageCases[] = {
    {"Standard4KImageBeyondRam", "expandertype=0", 0x5000, 4200, "", "PRINT 6*7\n", omTail},
    {"Standard4KImageEndingBelowTheStack", "expandertype=0", 0x4E00, 256, "", "PRINT PEEK(19968);PEEK(20223)\n",
     "CLOADM\nOK\nPRINT PEEK(19968);PEEK(20223)\n 77  40\nOK\n"},
    {"Standard4KImageOneByteIntoTheStack", "expandertype=0", 0x4E00, 257, "", "PRINT 6*7\n", omTail},
    {"Standard4KProgramKeptWhenNothingLoaded", "expandertype=0", 0x5000, 600, "10 PRINT 1\n", "LIST\n",
     "CLOADM\n?OM ERROR\nOK\nLIST\n10 PRINT 1\nOK\n"},
    {"Standard4KProgramGoneWhenPartlyOverwritten", "expandertype=0", 0x4346, 3200, "10 PRINT 1\n", "LIST\n",
     "CLOADM\n?OM ERROR\nOK\nLIST\nOK\n"},
    {"Expansion16KImageEndingBelowTheStack", "expandertype=1", 0x8E00, 256, "", "PRINT PEEK(36352);PEEK(36607)\n",
     "CLOADM\nOK\nPRINT PEEK(36352);PEEK(36607)\n 77  40\nOK\n"},
    {"Expansion16KImageOnThePortImages", "expandertype=1", 0x9000, 300, "", "PRINT 6*7\n", omTail},
    {"Expansion40KImageEndingBelowTheStack", "expandertype=2", 0x9E00, 256, "", "PRINT PEEK(40448);PEEK(40703)\n",
     "CLOADM\nOK\nPRINT PEEK(40448);PEEK(40703)\n 77  40\nOK\n"},
    {"Expansion40KImageOnThePortImages", "expandertype=2", 0xA000, 300, "", "PRINT 6*7\n", omTail},
    {"EnhancedImageEndingBelowTheStack", "enhancedflag=1", 0xBD00, 256, "", "PRINT PEEK(48384);PEEK(48639)\n",
     "CLOADM\nOK\nPRINT PEEK(48384);PEEK(48639)\n 77  40\nOK\n"},
    {"EnhancedImageInTheRom", "enhancedflag=1", 0xE000, 300, "", "PRINT 6*7\n", omTail},
    {"EnhancedImageRoundTheTop", "enhancedflag=1", 0xFF80, 300, "", "PRINT 6*7\n", omTail},
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MemoryConfigurations, FirmwareImageFit, ::testing::Combine(::testing::ValuesIn(imageCases), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ImageCase, bool>>& param) {
        return std::string(std::get<0>(param.param).name) + (std::get<1>(param.param) ? "FastLoad" : "BitByBit");
    });
// clang-format on

// Keys typed while a save runs: the scan between blocks moves QuickType on, and the key
// it finds waits in the type-ahead instead of being lost.
TEST(FirmwareTapes, TypingDuringASaveArrivesWhole) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    const auto run = typeIn(dir, "CSAVEM \"A\",16384,17000,0\nPRINT 12345\n",
                            {"--record-dir", "tapes", "--seconds", "12"}, trapsOff);
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("PRINT 12345\n 12345\nOK"), std::string::npos) << run.screen;

    // The scans changed no bit: the tape is whole, 617 bytes in blocks of 255, 255 and 107.
    const ImageWalk walk = walkImage(fileBytes(dir.file("tapes/A.C10")), 0);
    EXPECT_FALSE(walk.failed);
    EXPECT_EQ(walk.fileCount, 1);
    EXPECT_EQ(walk.stream.size(), (128u + 21u) * 2 - 21u + (255u + 6u) * 2 + (107u + 6u) + 6u);
}

// Each save is one file, ended by its end block: two in a row give two files, each
// loading back.
TEST(FirmwareTapes, TwoSavesInARowGiveTwoFilesThatLoad) {
    testsupport::TempDirectory dir;
    std::filesystem::create_directory(dir.file("tapes"));
    const auto saved =
        typeIn(dir, "10 PRINT \"FIRST\"\nCSAVE \"ONE\"\nPOKE 17408,57\nCSAVEM \"TWO\",17408,17408,17408\n",
               {"--record-dir", "tapes", "--seconds", "30"}, trapsOn);
    ASSERT_EQ(saved.status, 0) << saved.screen;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("tapes")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ONE.C10", "TWO.C10"})) << saved.screen;
    for (const std::string name : {"ONE.C10", "TWO.C10"}) {
        const ImageWalk walk = walkImage(fileBytes(dir.file("tapes/" + name)), -1);
        EXPECT_FALSE(walk.failed) << name;
        EXPECT_EQ(walk.fileCount, 1) << name;
    }
    EXPECT_EQ(fileBytes(dir.file("tapes/TWO.C10")), testsupport::tapeFile("TWO", 0x4400, Bytes{57}, 0x4400));

    const auto loaded = typeIn(dir, "CLOAD\nRUN\n", {"--cassette", "tapes/ONE.C10"}, trapsOff);
    ASSERT_EQ(loaded.status, 0) << loaded.screen;
    EXPECT_NE(loaded.screen.find("RUN\nFIRST\nOK"), std::string::npos) << loaded.screen;
}

// CSAVEM writes blocks of 255 bytes and a last one of the rest, up to the top of memory:
// the tape is exactly the image of the range.
TEST(FirmwareTapes, CsavemRangesMakeExactImages) {
    const struct {
        unsigned start, end;
    } ranges[] = {
        {65280, 65535},                  // ends at the top of memory: 255 + 1
        {65535, 65535},                  // one byte
        {57344, 57344}, {57344, 57598},  // one whole block
        {57344, 57599},                  // a whole block and one byte
        {57344, 57853},                  // two whole blocks
    };
    for (const auto& r : ranges) {
        testsupport::TempDirectory dir;
        std::filesystem::create_directory(dir.file("tapes"));
        const std::string command = "CSAVEM \"TOP\"," + std::to_string(r.start) + "," + std::to_string(r.end) + ",0\n";
        const auto run =
            typeIn(dir, command, {"--record-dir", "tapes", "--seconds", "8", "--save-ram", "ram.bin"}, trapsOn);
        const std::string what = std::to_string(r.start) + "-" + std::to_string(r.end);
        ASSERT_EQ(run.status, 0) << what << "\n" << run.screen;
        EXPECT_NE(run.screen.find("OK\n" + command.substr(0, command.size() - 1) + "\nOK"), std::string::npos)
            << what << "\n"
            << run.screen;
        const Bytes memory = fileBytes(dir.file("ram.bin"));
        ASSERT_EQ(memory.size(), 65536u);
        const Bytes data(memory.begin() + r.start, memory.begin() + r.end + 1);
        const Bytes tape = fileBytes(dir.file("tapes/TOP.C10"));
        EXPECT_EQ(tape, testsupport::tapeFile("TOP", static_cast<std::uint16_t>(r.start), data)) << what;
        EXPECT_FALSE(walkImage(tape, -1).failed) << what;
    }
}

TEST(FirmwareTapes, SkipfPassesOverTheFirstFile) {
    testsupport::TempDirectory dir;
    Bytes image = testsupport::tapeFile("FIRST", 0x4800, Bytes{0x39});
    const Bytes second = testsupport::tapeFile("SECOND", 0x4900, Bytes{0x86, 0x11, 0xB7, 0x46, 0x00, 0x39}, 0x4900);
    image.insert(image.end(), second.begin(), second.end());
    dir.write("two.c10", image);
    const auto run = typeIn(dir, "SKIPF\nCLOADM\nEXEC\nPRINT PEEK(17920)\n", {"--cassette", "two.c10"}, trapsOn);
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_NE(run.screen.find("17\nOK"), std::string::npos) << run.screen;
}

TEST(FirmwarePrinter, LprintAndLlistReachThePrinterFile) {
    testsupport::TempDirectory dir;
    const auto run =
        typeIn(dir, "10 LPRINT \"AB\";\n20 LPRINT 12\nRUN\nLLIST\n", {"--printer", "out.txt", "--seconds", "20"}, "");
    ASSERT_EQ(run.status, 0) << run.screen;
    EXPECT_EQ(testsupport::readFile(dir.file("out.txt")), "AB 12 \r\n10 LPRINT \"AB\";\r\n20 LPRINT 12\r\n");
}

}  // namespace
}  // namespace quillon
