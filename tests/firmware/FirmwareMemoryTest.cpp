// The built-in firmware in every memory configuration and both models: power-on leaves
// the text picture and the memory figures of the RAM there is.

#include "firmware/FirmwareRig.h"
#include "firmware/FirmwareRun.h"
#include "settings/Settings.h"
#include "video/VideoRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace quillon {
namespace {

// bytesFree is the figure exactly as the firmware prints it.
struct PowerOnCase {
    const char* name;
    bool alice;
    MemoryConfiguration config;
    const char* bytesFree;
};

// Makes gtest show the case's name in failure messages.
void PrintTo(const PowerOnCase& c, std::ostream* out) { *out << c.name; }

class FirmwarePowerOn : public ::testing::TestWithParam<PowerOnCase> {};

// The picture the text screen makes: every cell drawn from its code with the green
// text colours, and the text border.
bool showsTextScreen(const VideoRenderer& video, const Machine& machine, std::string& why) {
    // The text screen needs border index 4.
    if (video.borderIndex != 4) {
        why = "border " + std::to_string(video.borderIndex);
        return false;
    }
    // Each of the 16×32 cells is drawn from the glyph for its code in video RAM, 12 lines of 8
    // pixels; the first mismatch is reported by row and column.
    const auto& glyphs = video.glyphTable[0][0];
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 32; ++column) {
            const GlyphCell& cell = glyphs[machine.memoryImage[videoRamAddress + 32 * row + column]];
            for (int line = 0; line < 12; ++line) {
                for (int x = 0; x < 8; ++x) {
                    if (video.frameBitmap[12 * row + line][8 * column + x] == cell[line][x]) continue;
                    why = "row " + std::to_string(row) + " column " + std::to_string(column);
                    return false;
                }
            }
        }
    }
    return true;
}

TEST_P(FirmwarePowerOn, ShowsTheTextScreenAndTheFreeMemory) {
    const PowerOnCase& c = GetParam();
    FirmwareRig rig(c.alice, c.config);
    const std::string banner = c.alice ? "QUILLON ALICE BASIC 1.0" : "QUILLON MC-10 BASIC 1.0";
    // Power-on must show exactly the banner, the free bytes and OK once the screen is tidied.
    EXPECT_EQ(tidyScreen(rig.screen()), banner + "\n" + c.bytesFree + " BYTES FREE\nOK\n");
    EXPECT_EQ(rig.system->machine.ioLatch(), 0x00) << "text mode, colour set 0, speaker low";
    rig.system->video.renderFrame();
    std::string why;
    EXPECT_TRUE(showsTextScreen(rig.system->video, rig.system->machine, why)) << why;

    rig.type("PRINT MEM\r");
    // PRINT MEM must print the same figure as the banner, with spaces on both sides.
    EXPECT_NE(rig.screen().find(std::string(" ") + c.bytesFree + " "), std::string::npos) << rig.screen();
    EXPECT_EQ(rig.system->machine.ioLatch(), 0x00);
}

using enum MemoryConfiguration;

// Both models give the same free-memory figure for each memory configuration.
const PowerOnCase powerOnCases[] = {
    {"Mc10Standard", false, Standard, "2841"},          {"Mc10Expansion16K", false, Expansion16K, "19225"},
    {"Mc10Expansion40K", false, Expansion40K, "23321"}, {"Mc10Enhanced", false, Enhanced, "31257"},
    {"AliceStandard", true, Standard, "2841"},          {"AliceExpansion16K", true, Expansion16K, "19225"},
    {"AliceExpansion40K", true, Expansion40K, "23321"}, {"AliceEnhanced", true, Enhanced, "31257"},
};

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(ModelsAndMemory, FirmwarePowerOn, ::testing::ValuesIn(powerOnCases),
                         [](const ::testing::TestParamInfo<PowerOnCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace quillon
