/*
 * Tests the conversions between the settings record's raw integer codes and its choice enums.
 * serialDevice and speedMode read connected and cpuspeedopt, and the setters write the same codes
 * back. memoryConfiguration and applyMemoryConfiguration handle enhancedflag and expandertype as
 * one pair.
 */
#include "settings/Settings.h"
#include "machine/MemoryMap.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// One code drives both fields. Codes 0 to 2 name serial devices and 0 to 3 name speed modes.
// Anything outside a field's range reads as that field's first choice, such as 3 for the device,
// or 4 and -1 for both.
TEST(SettingCodes, RawCodesReadAsTheirChoiceAndUnknownOnesAsTheFirst) {
    struct Case {
        int code;
        SerialDevice device;
        SpeedMode speed;
    };
    const Case cases[] = {
        {0, SerialDevice::None, SpeedMode::Ntsc},       {1, SerialDevice::Printer, SpeedMode::Pal},
        {2, SerialDevice::Joystick, SpeedMode::Custom}, {3, SerialDevice::None, SpeedMode::Fast},
        {4, SerialDevice::None, SpeedMode::Ntsc},       {-1, SerialDevice::None, SpeedMode::Ntsc},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.connected = c.code;
        settings.cpuspeedopt = c.code;
        EXPECT_EQ(serialDevice(settings), c.device) << c.code;
        EXPECT_EQ(speedMode(settings), c.speed) << c.code;
    }
}

// The setters write the same numbers the getters read: Joystick is 2 and Fast is 3.
TEST(SettingCodes, SettingAChoiceWritesTheFilesCode) {
    Settings settings;
    setSerialDevice(settings, SerialDevice::Joystick);
    setSpeedMode(settings, SpeedMode::Fast);
    EXPECT_EQ(settings.connected, 2);
    EXPECT_EQ(settings.cpuspeedopt, 3);
}

// Every configuration reads back from any earlier one, so a rig or dialog that switches
// machines never keeps a stale flag (an Enhanced flag would hide the expander).
TEST(SettingCodes, AppliedMemoryConfigurationReadsBackFromEveryStart) {
    struct Case {
        MemoryConfiguration config;
        bool enhancedflag;
        int expandertype;
    };
    const Case cases[] = {
        {MemoryConfiguration::Standard, false, 0},
        {MemoryConfiguration::Expansion16K, false, 1},
        {MemoryConfiguration::Expansion40K, false, 2},
        {MemoryConfiguration::Enhanced, true, 0},
    };
    // Runs every ordered pair of configurations, applying from and then to, so the second apply
    // must overwrite both fields whatever the first one left. Enhanced sets the flag with expander
    // 0. The other configurations clear the flag and set expandertype to 0, 1 or 2.
    for (const Case& from : cases) {
        for (const Case& to : cases) {
            Settings settings;
            settings.enhancedflag = true;  // the codes of no configuration: apply sets both
            settings.expandertype = 2;
            applyMemoryConfiguration(settings, from.config);
            applyMemoryConfiguration(settings, to.config);
            // The indices come from pointer differences into cases, so a failure names the pair
            // that broke.
            const int fromIndex = static_cast<int>(&from - cases), toIndex = static_cast<int>(&to - cases);
            EXPECT_EQ(memoryConfiguration(settings), to.config) << fromIndex << " -> " << toIndex;
            EXPECT_EQ(settings.enhancedflag, to.enhancedflag) << toIndex;
            EXPECT_EQ(settings.expandertype, to.expandertype) << toIndex;
        }
    }
}

}  // namespace
}  // namespace quillon
