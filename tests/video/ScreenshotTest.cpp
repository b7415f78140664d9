/*
 * Checks the screenshot writer end to end: most tests render a frame through the VideoRig fixture,
 * call takeScreenshot and read the file back byte by byte. The file is an uncompressed 8-bit BMP
 * of 280 x 216 pixels, the 256 x 192 picture plus a 12-pixel border on every side, so any pixel
 * can be found by arithmetic. The other tests cover the shot counter kept in the settings file,
 * its wrap after 9999, names already taken, creating the folder, and refusing to write when the
 * target cannot be made.
 */
#include "video/VideoRig.h"

#include "support/TempDirectory.h"
#include "video/Screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quillon {
namespace {

using testsupport::readFile;

// Pixel bytes follow the 14-byte file header, the 40-byte info header and a 256-entry colour table
// of 4 bytes each: 14 + 40 + 1024 = 1078. Adding 280 x 216 one-byte pixels gives 1078 + 60480 =
// 61558, the file size the tests expect.
constexpr std::size_t pixelStart = 1078;

// Each char is cast to uint8_t before shifting, because a signed char above 0x7F would sign-extend
// and set every higher bit of the OR.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(
        static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
        static_cast<std::uint8_t>(bytes[at + 2]) << 16 | static_cast<std::uint8_t>(bytes[at + 3]) << 24);
}
std::uint32_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1])
                                                                                 << 8);
}

class Screenshots : public testsupport::VideoRig {
protected:
    testsupport::TempDirectory dir;

    // Both the start directory and the settings file point into the temporary folder, so shots
    // land in its screenshots folder and the saved counter can be read back.
    Screenshots() {
        host.startDir = dir.path().string();
        system->settingsPath = dir.file("quillon.ini");
    }
    std::string shotPath(int number) const { return screenshotPath(dir.path().string(), number); }
    // The palette index of picture-with-border pixel (x, y), y counted from the top.
    static int imagePixel(const std::string& file, int x, int y) {
        // Each row is 280 bytes with no padding, since 280 is a multiple of 4. For example, x 12
        // and y 12 read byte 1078 + 203 * 280 + 12.
        return static_cast<std::uint8_t>(file[pixelStart + static_cast<std::size_t>((215 - y) * 280 + x)]);
    }
};

TEST_F(Screenshots, HeadersAreByteExact) {
    video().renderFrame();
    ASSERT_TRUE(takeScreenshot(*system));
    const std::string file = readFile(shotPath(0));
    ASSERT_EQ(file.size(), 61558u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    struct Field {
        std::size_t offset;
        int bytes;
        std::uint32_t value;
    };
    // The fields are file size, reserved, pixel offset, header size, width, height, planes, bits
    // per pixel, compression, image size, two resolution fields left at 0, and colours used and
    // important, both 45. A positive height marks the rows as stored bottom-up.
    for (const Field& f : {Field{2, 4, 61558}, Field{6, 4, 0}, Field{10, 4, 1078}, Field{14, 4, 40}, Field{18, 4, 280},
                           Field{22, 4, 216}, Field{26, 2, 1}, Field{28, 2, 8}, Field{30, 4, 0}, Field{34, 4, 60480},
                           Field{38, 4, 0}, Field{42, 4, 0}, Field{46, 4, 45}, Field{50, 4, 45}}) {
        EXPECT_EQ(f.bytes == 4 ? le32(file, f.offset) : le16(file, f.offset), f.value) << "offset " << f.offset;
    }
    const Palette palette = defaultPalette();
    // The table always has 256 entries, and those past paletteSize must be zero. Each entry is
    // stored as blue, green, red, then a zero byte.
    for (int i = 0; i < 256; ++i) {
        const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
        const Colour c = i < paletteSize ? palette[static_cast<std::size_t>(i)] : Colour{};
        EXPECT_EQ(static_cast<std::uint8_t>(file[at]), c.blue) << "entry " << i;
        EXPECT_EQ(static_cast<std::uint8_t>(file[at + 1]), c.green) << "entry " << i;
        EXPECT_EQ(static_cast<std::uint8_t>(file[at + 2]), c.red) << "entry " << i;
        EXPECT_EQ(file[at + 3], 0) << "entry " << i;
    }
}

TEST_F(Screenshots, RowsAreStoredBottomUp) {
    setLatch(0x3C);      // mode 7: one pixel per bit
    poke(0x4000, 0x80);  // picture (0, 0)
    poke(0x47FF, 0x01);  // picture (255, 191): line 191 reads $47E0-$47FF after the 4K wrap
    video().renderFrame();
    ASSERT_TRUE(takeScreenshot(*system));
    const std::string file = readFile(shotPath(0));
    ASSERT_EQ(file.size(), 61558u);
    // Picture (0, 0) is image (12, 12), which is stored in file row 215 - 12.
    EXPECT_EQ(static_cast<std::uint8_t>(file[pixelStart + 203 * 280 + 12]), 42);
    EXPECT_EQ(static_cast<std::uint8_t>(file[pixelStart + 203 * 280 + 13]), 41);
    // Picture (255, 191) becomes image (267, 203), which is stored in file row 215 - 203 = 12.
    EXPECT_EQ(static_cast<std::uint8_t>(file[pixelStart + 12 * 280 + 267]), 42);
    EXPECT_EQ(static_cast<std::uint8_t>(file[pixelStart + 12 * 280 + 266]), 41);
    // Byte 0 of the pixel data is the bottom-left corner, image (0, 215), which lies in the
    // border.
    EXPECT_EQ(static_cast<std::uint8_t>(file[pixelStart]), 0);  // border, 2-colour set 0
}

TEST_F(Screenshots, TextModeHasATwelvePixelBorder) {
    for (const auto& [latch, border] : {std::pair{0x00, 4}, std::pair{0x40, 5}}) {
        setLatch(static_cast<std::uint8_t>(latch));
        for (int i = 0; i < 512; ++i) poke(static_cast<std::uint16_t>(0x4000 + i), 0x8F);  // green everywhere
        video().renderFrame();
        // The number is read before the shot because each success steps the counter, so the second
        // pass writes screenshot 1.
        const int number = system->settings.nscreenshot;
        ASSERT_TRUE(takeScreenshot(*system));
        const std::string file = readFile(shotPath(number));
        ASSERT_EQ(file.size(), 61558u);
        // Green semigraphics fills every picture pixel with index 11 in set 0 and 24 in set 1.
        const int inside = latch ? 24 : 11;
        for (int y = 0; y < 216; ++y) {
            for (int x = 0; x < 280; ++x) {
                const bool frame = x < 12 || x >= 268 || y < 12 || y >= 204;
                // ASSERT ends the test at the first wrong pixel instead of reporting up to 60480
                // failures.
                ASSERT_EQ(imagePixel(file, x, y), frame ? border : inside)
                    << "latch " << latch << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(Screenshots, TheLastRenderIsSavedNotTheCurrentMemory) {
    poke(0x4000, 0x8F);
    video().renderFrame();
    // The latch and memory change after the render but before the shot. The file must still show
    // the rendered frame: green 11 at picture (0, 0) and border 4, not mode 7's content.
    setLatch(0x3C);
    poke(0x4000, 0x00);
    ASSERT_TRUE(takeScreenshot(*system));
    const std::string file = readFile(shotPath(0));
    EXPECT_EQ(imagePixel(file, 12, 12), 11);
    EXPECT_EQ(imagePixel(file, 0, 0), 4);
}

TEST_F(Screenshots, PaletteChangesReachTheColourTable) {
    // A Colour is given as red, green, blue, and the file stores it reversed as 03 02 01 followed
    // by a zero byte.
    system->settings.palette[7] = Colour{1, 2, 3};
    video().renderFrame();
    ASSERT_TRUE(takeScreenshot(*system));
    const std::string file = readFile(shotPath(0));
    EXPECT_EQ(file.substr(54 + 4 * 7, 4), std::string("\x03\x02\x01\x00", 4));
}

TEST_F(Screenshots, CounterStepsAndWrapsAfter9999AndIsSaved) {
    // At 9999 the shot is written under 9999 and the counter wraps to 0. The settings file is
    // rewritten in full with CRLF line ends.
    system->settings.nscreenshot = 9999;
    ASSERT_TRUE(takeScreenshot(*system));
    EXPECT_TRUE(std::filesystem::is_regular_file(shotPath(9999)));
    EXPECT_EQ(system->settings.nscreenshot, 0);
    EXPECT_EQ(readFile(system->settingsPath), "[FILES]\r\nnscreenshot=0\r\n");

    ASSERT_TRUE(takeScreenshot(*system));
    EXPECT_TRUE(std::filesystem::is_regular_file(shotPath(0)));
    EXPECT_EQ(system->settings.nscreenshot, 1);
    EXPECT_EQ(readFile(system->settingsPath), "[FILES]\r\nnscreenshot=1\r\n");
    EXPECT_EQ(screenshotPath("/x", 42), "/x/screenshots/screenshot_0042.bmp");
}

TEST_F(Screenshots, MissingFolderIsCreated) {
    ASSERT_FALSE(std::filesystem::exists(dir.path() / "screenshots"));
    ASSERT_TRUE(takeScreenshot(*system));
    EXPECT_EQ(readFile(shotPath(0)).size(), 61558u);
}

TEST_F(Screenshots, UnwritableTargetWritesNothingAndKeepsTheCounter) {
    struct Case {
        const char* name;
        void (*prepare)(const std::filesystem::path& start);
        std::string start;  // relative to the temporary folder
    };
    // In case a, a regular file named screenshots blocks the folder. In case c, the start
    // directory is never created.
    const Case cases[] = {
        {"folder name is a file",
         [](const std::filesystem::path& s) { testsupport::writeFile((s / "screenshots").string(), "x"); }, "a"},
        {"start directory is gone", [](const std::filesystem::path&) {}, "c"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path start = dir.path() / c.start;
        if (c.start != "c") std::filesystem::create_directory(start);
        c.prepare(start);
        host.startDir = start.string();
        // A failed shot must leave the counter at 7 and must not write the settings file.
        system->settings.nscreenshot = 7;
        EXPECT_FALSE(takeScreenshot(*system)) << c.name;
        EXPECT_EQ(system->settings.nscreenshot, 7) << c.name;
        EXPECT_FALSE(std::filesystem::exists(system->settingsPath)) << c.name;
        // Failure shows only in the return value; no message reaches the host.
        EXPECT_TRUE(host.messages.empty()) << c.name;
        std::error_code error;
        // The error_code overload keeps a missing path from throwing. If a screenshots folder
        // exists afterwards, it may hold one entry, and that entry must be a folder, so no picture
        // file is left behind.
        if (std::filesystem::is_directory(start / "screenshots", error)) {
            int entries = 0;
            for (const auto& entry : std::filesystem::directory_iterator(start / "screenshots")) {
                ++entries;
                EXPECT_TRUE(entry.is_directory()) << c.name << ": left " << entry.path();
            }
            EXPECT_EQ(entries, 1) << c.name;
        }
    }
}

// A number whose name is taken (another instance's picture, a counter that wrapped or a
// settings file that was reset) is passed over; what is there stays as it was.
TEST_F(Screenshots, TakenNumbersArePassedOver) {
    std::filesystem::create_directory(dir.path() / "screenshots");
    testsupport::writeFile(shotPath(9998), "older picture");
    std::filesystem::create_directory(shotPath(9999));
    testsupport::writeFile(shotPath(0), "another one");
    // Trace: 9998 is a file and 9999 a folder, so both are taken. The counter wraps to 0, also
    // taken, so shot 1 is written and the counter moves past it to 2.
    system->settings.nscreenshot = 9998;
    ASSERT_TRUE(takeScreenshot(*system));
    EXPECT_EQ(readFile(shotPath(9998)), "older picture");
    EXPECT_TRUE(std::filesystem::is_directory(shotPath(9999)));
    EXPECT_EQ(readFile(shotPath(0)), "another one");
    EXPECT_EQ(readFile(shotPath(1)).size(), 61558u);
    EXPECT_EQ(system->settings.nscreenshot, 2);
    EXPECT_EQ(readFile(system->settingsPath), "[FILES]\r\nnscreenshot=2\r\n");
}

// A text screen in colour set 1 (border index 5, recoloured) with normal and inverse
// letters and semigraphics-4 blocks; the other cells show the fixture's glyph 32. The
// file was made by this writer once and checked by decoding it independently before it
// was committed: the headers, colour entry 5 = (200, 40, 120), every border byte 5, "H"
// as 20 on 19 and the inverse "I" as 22 on 21 in picture rows 3-9, the four
// semigraphics cells of row 2 and the $F6 cell at the bottom right.
TEST_F(Screenshots, MatchesTheGoldenPicture) {
    Machine& m = machine();
    const std::uint8_t letterH[12] = {0, 0, 0, 0x22, 0x22, 0x22, 0x3E, 0x22, 0x22, 0x22, 0, 0};
    const std::uint8_t letterI[12] = {0, 0, 0, 0x1C, 0x08, 0x08, 0x08, 0x08, 0x08, 0x1C, 0, 0};
    // Glyphs are 12 bytes apart in charRom, so glyphs 8 and 9 start at 96 and 108. Codes $48/$49
    // show them in normal colours and $08/$09 inverse.
    std::copy(std::begin(letterH), std::end(letterH), m.charRom.begin() + 8 * 12);
    std::copy(std::begin(letterI), std::end(letterI), m.charRom.begin() + 9 * 12);
    // Without this rebuild, renderFrame keeps the glyph images built before the edit.
    video().rebuildVideoTables();
    system->settings.palette[5] = Colour{200, 40, 120};

    setLatch(0x40);
    for (int i = 0; i < 512; ++i) poke(static_cast<std::uint16_t>(0x4000 + i), 0x60);
    pokeAll({{0x4000, 0x48},
             {0x4001, 0x49},
             {0x4003, 0x08},
             {0x4004, 0x09},
             {0x4040, 0x8F},
             {0x4041, 0x9A},
             {0x4042, 0xA5},
             {0x4043, 0xFF},
             {0x41FF, 0xF6}});
    video().renderFrame();
    ASSERT_TRUE(takeScreenshot(*system));

    const std::string golden = readFile(QUILLON_TEST_SOURCE_DIR "/video/fixtures/golden_text.bmp");
    ASSERT_EQ(golden.size(), 61558u);
    // The comparison uses == inside EXPECT_TRUE so a mismatch gives one line instead of printing
    // both 61558-byte strings.
    EXPECT_TRUE(readFile(shotPath(0)) == golden);
}

}  // namespace
}  // namespace quillon
