#include "settings/Settings.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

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

TEST(SettingCodes, SettingAChoiceWritesTheFilesCode) {
    Settings settings;
    setSerialDevice(settings, SerialDevice::Joystick);
    setSpeedMode(settings, SpeedMode::Fast);
    EXPECT_EQ(settings.connected, 2);
    EXPECT_EQ(settings.cpuspeedopt, 3);
}

}  // namespace
}  // namespace quillon
