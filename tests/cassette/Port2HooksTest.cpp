// The decoder as the machine reaches it: through the memory map, the frame step and reset.

#include "Port2Rig.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"
#include "machine/BusHooks.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

// Each write lands `after` cycles past the previous one, because the cycle counter is advanced
// before the value goes to Port 2 at $03 through the memory map.
struct HookRig : testsupport::MachineRig {
    void write(std::uint32_t after, std::uint8_t value) {
        system->machine.cycleCounter += after;
        system->memory.writeByte(0x03, value);
    }
};

TEST(Port2Hooks, WritesToPort2ReachTheRecorderAndResetEndsIt) {
    testsupport::TempDirectory dir;
    HookRig rig;
    rig.system->settingsPath = dir.file("quillon.ini");
    rig.host.nextChosenFile = dir.file("T.C10");
    const auto whole = testsupport::tapeFile("T", {1, 2, 3});
    const std::vector<std::uint8_t> tape(whole.begin(), whole.end() - 6);  // before the end block
    // A write of 1 after a long rest arms the decoder; the writes that follow are timed from it.
    rig.write(5000, 1);
    for (std::uint8_t byte : tape)
        for (int bit = 0; bit < 8; ++bit) {
            // Each bit is a low half then a high half of equal length, least significant bit
            // first, as the recorder's decoder times them.
            const std::uint32_t half = (byte >> bit) & 1 ? testsupport::oneHalf : testsupport::zeroHalf;
            rig.write(half, 0);
            rig.write(half, 1);
        }
    EXPECT_TRUE(fileActivityInProgress(*rig.system));
    EXPECT_EQ(rig.system->cassetteActivity.bits, activity::recording);
    // Without the end block the recording is still open here, so the reset alone must close it and
    // leave the bytes written so far on disk.
    resetPeripherals(*rig.system);
    EXPECT_FALSE(fileActivityInProgress(*rig.system));
    EXPECT_FALSE(rig.system->port2Output.armed);
    const std::string saved = testsupport::readFile(dir.file("T.C10"));
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()), tape);
}

TEST(Port2Hooks, TheFrameStepsIdleChecksCloseTheFiles) {
    testsupport::TempDirectory dir;
    HookRig rig;
    rig.system->settings.filename = dir.file("p.txt");
    rig.write(5000, 1);
    // The start bit goes low one bit time after the rest level, then the eight bits of 'Z' follow.
    rig.write(testsupport::printerBitTime, 0);
    for (int bit = 0; bit < 8; ++bit) rig.write(testsupport::printerBitTime, ('Z' >> bit) & 1);
    EXPECT_TRUE(fileActivityInProgress(*rig.system));
    // One cycle past the idle time, since exactly the idle time is not yet idle.
    rig.system->machine.cycleCounter += printerIdleCycles + 1;
    rig.system->port2Output.printerIdleCheck();
    EXPECT_FALSE(fileActivityInProgress(*rig.system));
    EXPECT_EQ(testsupport::readFile(dir.file("p.txt")), "Z");

    rig.write(5000, 1);
    rig.write(testsupport::oneHalf, 0);
    EXPECT_TRUE(rig.system->port2Output.isRecording());
    rig.system->machine.cycleCounter += recordingIdleCycles + 1;
    rig.system->port2Output.recorderIdleCheck();
    EXPECT_FALSE(rig.system->port2Output.isRecording());
}

}  // namespace
}  // namespace quillon
