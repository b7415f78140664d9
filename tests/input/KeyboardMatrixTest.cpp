// The keyboard as the emulated program reads it: row bits at the keyboard port, and the
// SHIFT/BREAK/CONTROL bit and serial input on Port 2.

#include "KeyboardRig.h"

#include "machine/BusHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::KeyboardRig;
namespace key = testsupport::key;

constexpr std::uint16_t port = 0xBFFF;

std::string hexByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%02X", value & 0xFFu);
    return text;
}

TEST(KeyboardRows, OnlyColumnsDrivenLowAsOutputsSelectKeys) {
    struct Case {
        const char* name;
        std::uint8_t data;
        std::uint8_t direction;
        std::vector<int> codes;  // keys held
        std::uint8_t expected;
    };
    // A is row 0 column 1, B row 0 column 2, ENTER row 3 column 6, 0 row 4 column 0.
    const Case cases[] = {
        {"A's column selected", 0xFD, 0xFF, {key::A}, 0xFE},
        {"A's column low but an input", 0xFD, 0xFD, {key::A}, 0xFF},
        {"A's column an output but high", 0xFF, 0xFF, {key::A}, 0xFF},
        {"every line low, all inputs", 0x00, 0x00, {key::A, key::Enter}, 0xFF},
        {"every column selected", 0x00, 0xFF, {key::A, key::Enter, key::Digit0}, 0xE6},
        {"one of three columns selected", 0xBF, 0xFF, {key::A, key::Enter, key::Digit0}, 0xF7},
        {"two columns, keys in one row", 0xF9, 0xFF, {key::A, 2}, 0xFE},
        {"two columns, one of them gated", 0xF9, 0xFB, {key::A, key::Enter, 2}, 0xFE},
        {"no key down", 0x00, 0xFF, {}, 0xFF},
        {"the positions of codes 27-29 are not wired", 0x00, 0xFF, {27, 28, 29}, 0xFF},
    };
    for (const Case& c : cases) {
        KeyboardRig rig;
        for (int code : c.codes) rig.keyboard.keyDown[static_cast<std::size_t>(KeyboardRig::flagOf(code))] = 1;
        EXPECT_EQ(hexByte(rig.keyboard.readRows(c.data, c.direction, port)), hexByte(c.expected)) << c.name;
    }
}

TEST(KeyboardRows, ThePortsImagesStartFromTheirOwnValue) {
    struct Case {
        std::uint16_t address;
        std::uint8_t even;  // cycle counter even
        std::uint8_t odd;   // cycle counter odd
    };
    const Case cases[] = {
        {0xBFFF, 0xFF, 0xFF}, {0xBF00, 0xFF, 0xFF}, {0xBF02, 0xFF, 0x7F}, {0xBF03, 0x7F, 0x7F}, {0xBF09, 0xFF, 0x7F},
        {0xBF10, 0xFF, 0x7F}, {0xBF17, 0x3F, 0x3F}, {0xBF1D, 0x7F, 0x3F}, {0xBF20, 0x7F, 0x7F}, {0xBF28, 0x7F, 0x3F},
        {0xBF3F, 0x3F, 0x3F}, {0xBF40, 0xFF, 0xFF}, {0xBF7F, 0x7F, 0x7F}, {0xBF87, 0xBF, 0xBF}, {0xBF94, 0xFF, 0xBF},
        {0xBF99, 0xFF, 0xBF}, {0xBFBF, 0xBF, 0xBF}, {0xBFC0, 0xFF, 0xFF}, {0x8028, 0x7F, 0x3F},
    };
    for (const Case& c : cases) {
        KeyboardRig rig;
        for (std::uint32_t cycle : {0u, 1u}) {
            rig.system->machine.cycleCounter = cycle;
            EXPECT_EQ(hexByte(rig.keyboard.readRows(0xFF, 0xFF, c.address)), hexByte(cycle ? c.odd : c.even))
                << "address " << std::hex << c.address << " cycle " << cycle;
        }
    }
    KeyboardRig rig;
    rig.keyboard.keyDown[static_cast<std::size_t>(KeyboardRig::flagOf(key::A))] = 1;
    EXPECT_EQ(rig.keyboard.readRows(0xFD, 0xFF, 0xBF17), 0x3E) << "keys pull rows low from the image's value";
}

TEST(KeyboardPort2, CarriesSerialInputCassetteAndTheThreeModifierKeys) {
    struct Case {
        const char* name;
        int connected;
        std::uint8_t port1Data;
        std::vector<int> flags;
        std::uint8_t port2Image;
        std::uint8_t expected;
    };
    using namespace keyflag;
    const Case cases[] = {
        {"no serial input", 0, 0xFF, {}, 0x00, 0x4F},
        {"printer ready", 1, 0xFF, {}, 0x00, 0x4B},
        {"serial joystick, none attached", 2, 0xFF, {}, 0x00, 0x4E},
        {"serial joystick with Port 2 bit 0 high", 2, 0xFF, {}, 0x01, 0x4F},
        {"cassette input high", 1, 0xFF, {}, 0x10, 0x5B},
        {"SHIFT with P17 low", 0, 0x7F, {Shift}, 0x00, 0x4D},
        {"SHIFT with P17 high", 0, 0xFF, {Shift}, 0x00, 0x4F},
        {"BREAK with P12 low", 1, 0xFB, {Break}, 0x00, 0x49},
        {"CONTROL with P10 low", 0, 0xFE, {Control}, 0x00, 0x4D},
        {"CONTROL with only P12 low", 0, 0xFB, {Control}, 0x00, 0x4F},
        {"P17, P12 and P10 low, nothing held", 0, 0x7A, {}, 0x00, 0x4F},
        {"a matrix key is not a modifier", 0, 0x00, {0, 47}, 0x00, 0x4F},
    };
    for (const Case& c : cases) {
        KeyboardRig rig;
        rig.settings.connected = c.connected;
        rig.system->machine.memoryImage[0x03] = c.port2Image;
        for (int flag : c.flags) rig.keyboard.keyDown[static_cast<std::size_t>(flag)] = 1;
        EXPECT_EQ(hexByte(readPort2(*rig.system, c.port1Data)), hexByte(c.expected)) << c.name;
    }
}

TEST(KeyboardPort2, ReadsWithP12LowPaceQuickType) {
    KeyboardRig rig;
    QuickType& quickType = rig.system->quickType;
    quickType.start("1");
    quickType.stallCount = 7;
    for (int i = 0; i < 10; ++i) readPort2(*rig.system, 0xFF);
    EXPECT_EQ(quickType.stallCount, 7) << "no step without P12 low";
    EXPECT_TRUE(rig.flagsDown().empty());

    readPort2(*rig.system, 0xFB);
    EXPECT_EQ(quickType.stallCount, 0);
    for (int i = 0; i < 4 && rig.flagsDown().empty(); ++i) readPort2(*rig.system, 0xFB);
    EXPECT_EQ(rig.flagsDown(), std::vector<int>{KeyboardRig::flagOf(33)}) << "QuickType pressed 1";
}

// A debugger memory window reading $03 sees the value a CPU read would give, but must not
// type QuickType's next key (that would drop characters from the text).
TEST(KeyboardPort2, PeeksLeaveQuickTypeWhereItWas) {
    KeyboardRig rig(testsupport::MachineStart::HardReset);
    QuickType& quickType = rig.system->quickType;
    quickType.start("1");
    rig.system->machine.memoryImage[0x02] = 0xFB;  // P12 low, as a keyboard scan leaves it
    const std::uint8_t seen = rig.system->memory.peekByte(0x0003);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(rig.system->memory.peekByte(0x0003), seen);
    EXPECT_EQ(quickType.stepCalls, 0u);
    EXPECT_TRUE(rig.flagsDown().empty());
    rig.system->memory.readByte(0x0003);
    EXPECT_EQ(quickType.stepCalls, 1u);
}

// The map window reading the keyboard port sees the rows a CPU read would give, and the
// stall watchdog of a typing QuickType does not count the look.
TEST(KeyboardRows, PeeksLeaveQuickTypeWhereItWas) {
    KeyboardRig rig(testsupport::MachineStart::HardReset);
    QuickType& quickType = rig.system->quickType;
    quickType.start("1");
    quickType.stallCount = 5;
    rig.keyboard.keyDown[static_cast<std::size_t>(KeyboardRig::flagOf(key::A))] = 1;
    rig.system->machine.memoryImage[0x00] = 0xFF;
    rig.system->machine.memoryImage[0x02] = 0x00;  // every column selected
    for (std::uint16_t address : {std::uint16_t{0xBFFF}, std::uint16_t{0xBF00}}) {
        const std::uint8_t peeked = rig.system->memory.peekByte(address);
        EXPECT_EQ(hexByte(peeked), hexByte(rig.keyboard.readRows(0x00, 0xFF, address, false)));
        EXPECT_NE(peeked, 0xFF) << "A pulls its row low";
    }
    EXPECT_EQ(quickType.stallCount, 5);
    EXPECT_EQ(quickType.stepCalls, 0u);
}

// The same reads as the emulated program makes them, through the memory map.
TEST(KeyboardWiring, CpuReadsReachTheKeyboard) {
    KeyboardRig rig(testsupport::MachineStart::PowerOn);
    Emulator& system = *rig.system;
    system.memory.writeByte(0x0000, 0xFF);  // Port 1 all outputs
    system.memory.writeByte(0x0002, 0x7D);  // P17 and P11 low
    rig.keyboard.keyDown[static_cast<std::size_t>(KeyboardRig::flagOf(key::A))] = 1;
    rig.keyboard.keyDown[keyflag::Shift] = 1;
    system.settings.connected = 0;
    EXPECT_EQ(hexByte(system.memory.readByte(port)), hexByte(0xFE));
    EXPECT_EQ(hexByte(system.memory.readByte(0x0003)), hexByte(0x4D));

    rig.host.press(vk::letter('B'));
    system.keyboard.scanHost();
    EXPECT_EQ(rig.flagsDown(), std::vector<int>{KeyboardRig::flagOf(2)}) << "the frame's scan rebuilt the keys";
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The execute loop answers $BFFF itself: a program that writes a column and reads the rows
// straight after must see what the map's own read gives, for each column and as keys change
// between runs.
TEST(KeyboardRowsInRun, AProgramSeesTheColumnItJustWroteAndTheKeysOfNow) {
    KeyboardRig rig(testsupport::MachineStart::HardReset);
    Emulator& system = *rig.system;
    const std::uint8_t program[] = {
        0xD7, 0x02,        // stab $02: the column
        0xB6, 0xBF, 0xFF,  // ldaa $BFFF: the rows
        0x4E,              // halt: the run ends here
    };
    std::copy(std::begin(program), std::end(program), system.machine.memoryImage.begin() + 0x4000);
    system.memory.writeByte(0x0000, 0xFF);  // every Port 1 line an output
    int rowsPulledLow = 0;
    for (const int code : {key::A, key::Z, key::Enter, key::Digit0}) {
        rig.keyboard.clearKeys();
        rig.keyboard.keyDown[static_cast<std::size_t>(KeyboardRig::flagOf(code))] = 1;
        for (unsigned column = 0; column < 8; ++column) {
            const auto columnByte = static_cast<std::uint8_t>(~(1u << column));
            system.debugger.clearHaltAndCatchFire();
            system.cpu.pc = 0x4000;
            system.cpu.setB(columnByte);
            system.cpu.execute(100);
            const std::uint8_t seen = system.cpu.a();
            EXPECT_EQ(seen, system.memory.peekByte(port)) << "key " << code << ", column " << column;
            if ((seen & 0x3F) != 0x3F) ++rowsPulledLow;
        }
    }
    EXPECT_EQ(rowsPulledLow, 4) << "each key pulls a row low in its own column only";
}

// QuickType's stall watchdog counts the keys a running program finds at $BFFF while a
// script plays, though the read stays in the run.
TEST(KeyboardRowsInRun, ReadsThatFindAKeyFeedTheStallWatchdog) {
    KeyboardRig rig(testsupport::MachineStart::HardReset);
    Emulator& system = *rig.system;
    const std::uint8_t program[] = {0xD7, 0x02, 0xB6, 0xBF, 0xFF, 0x4E};  // stab $02; ldaa $BFFF; halt
    std::copy(std::begin(program), std::end(program), system.machine.memoryImage.begin() + 0x4000);
    system.memory.writeByte(0x0000, 0xFF);
    ASSERT_TRUE(system.script.playScriptText({'\r'}));
    system.quickType.start("A");
    ASSERT_TRUE(system.quickType.isActive());
    rig.keyboard.keyDown[static_cast<std::size_t>(KeyboardRig::flagOf(key::A))] = 1;
    int counted = 0;
    for (unsigned column = 0; column < 8; ++column) {
        const int before = system.quickType.stallCount;
        system.debugger.clearHaltAndCatchFire();
        system.cpu.pc = 0x4000;
        system.cpu.setB(static_cast<std::uint8_t>(~(1u << column)));
        system.cpu.execute(100);
        const bool found = (system.cpu.a() & 0x3F) != 0x3F;
        EXPECT_EQ(system.quickType.stallCount - before, found ? 1 : 0) << "column " << column;
        counted += system.quickType.stallCount - before;
    }
    EXPECT_EQ(counted, 1);
}

}  // namespace
}  // namespace quillon
