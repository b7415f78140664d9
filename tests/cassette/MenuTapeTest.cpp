// Tapes put in from the window's menu and loaded by a command typed on the host keyboard,
// as a user does it: the tape waits in the deck while the machine sits at its prompt, the
// keys are held for as long as fingers hold them, and "Speed up when accessing files"
// runs the load unpaced, so that a key held for a tenth of a second of real time lasts
// seconds of the machine's.

#include "CassetteRig.h"
#include "TapeImages.h"
#include "TapeWaves.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"
#include "video/ScreenText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quillon {
namespace {

using namespace testsupport;

constexpr std::uint64_t nsPerMs = 1'000'000;
// What an unpaced frame costs the host.
constexpr std::uint64_t frameCostNs = 100'000;
constexpr int keyHoldMs = 100;
constexpr std::uint16_t loadAddress = 0x4400;

// The window's loop: frames that are due run back to back, each taking host time; between
// them the host sleeps until the next one is due.
struct WindowRig : MachineRig {
    explicit WindowRig(const Prepare& prepare = {}) : MachineRig(MachineStart::Running, prepare) {}

    TempDirectory dir;

    void passRealTime(int ms) {
        const std::uint64_t end = host.now + static_cast<std::uint64_t>(ms) * nsPerMs;
        while (host.now < end) {
            const std::int64_t wait = system->scheduler.nanosecondsUntilDue();
            if (wait > 0) {
                host.now = std::min(end, host.now + static_cast<std::uint64_t>(wait));
                continue;
            }
            system->scheduler.runFrameStep();
            host.now += frameCostNs;
        }
    }
    // The chooser of File > Play Cassette File... picks `path`.
    bool playFromMenu(const std::string& path) {
        host.nextChosenFile = path;
        system->cassette.chooseAndOpen(system->quickType.isActive());
        return system->cassette.mountedPath == path;
    }
    void typeKey(std::uint8_t virtualKey) {
        host.press(virtualKey);
        passRealTime(keyHoldMs);
        host.release(virtualKey);
        passRealTime(keyHoldMs);
    }
    // Letters, digits and blanks, then ENTER.
    void typeLine(const std::string& text) {
        for (char c : text) typeKey(static_cast<std::uint8_t>(c));
        typeKey(0x0D);
    }
    // The text screen, each line without its trailing blanks.
    std::string screen() const {
        std::string text;
        for (char c : screenText(system->machine)) {
            if (c == '\n')
                while (!text.empty() && text.back() == ' ') text.pop_back();
            text += c;
        }
        return text;
    }
    Bytes memory(std::uint16_t from, std::size_t count) const {
        const auto& ram = system->machine.memoryImage;
        return Bytes(ram.begin() + from, ram.begin() + static_cast<std::ptrdiff_t>(from + count));
    }
};

struct Recording {
    const char* what;
    WavShape shape;
    bool noisy;
};

const Recording recordings[] = {
    {"8-bit mono", {44100, 8, 1}, false},
    {"16-bit stereo, noisy, with the machine's pauses", {44100, 16, 2}, true},
    {"22 kHz 8-bit, noisy, with the machine's pauses", {22050, 8, 1}, true},
};

// The tape of a machine-code file as a recorder took it from a real machine.
Bytes recordingOf(const Bytes& image, const Recording& recording) {
    if (!recording.noisy) return wavFile(tapeLevels(image, recording.shape.rate), recording.shape);
    // Cut into the pieces the machine writes with pauses between them: the leader and
    // namefile, the second leader and the data blocks, the end block.
    const std::size_t nameEnd = 128 + 21;
    const std::size_t endBlock = image.size() - 6;
    const std::vector<Bytes> pieces{
        Bytes(image.begin(), image.begin() + nameEnd),
        Bytes(image.begin() + nameEnd, image.begin() + static_cast<std::ptrdiff_t>(endBlock)),
        Bytes(image.begin() + static_cast<std::ptrdiff_t>(endBlock), image.end()),
    };
    return noisyWavFile(recordedLevels(pieces, recording.shape.rate, 300000), recording.shape, Noise{});
}

// The tape is put in at the prompt, CLOADM typed; the file loads, the command returns and
// what is typed next arrives whole. The ENTER that starts the load is held while it
// reads the leader, for seconds of the machine's time.
TEST(MenuTape, RecordingPutInAtThePromptLoadsWhenTheCommandIsTypedWithSpeedUp) {
    const Bytes data = pattern(600, 5);
    const Bytes image = tapeFile("GAME", loadAddress, data);
    for (const bool traps : {true, false}) {
        for (const Recording& recording : recordings) {
            SCOPED_TRACE(std::string(recording.what) + (traps ? ", fast-load traps" : ", no traps"));
            WindowRig rig([&](MachineRig& r) {
                r.settings.speedupfilesflag = true;
                r.settings.enableromhacksflag = traps;
            });
            ASSERT_TRUE(rig.system->settings.usebuiltinromflag);
            rig.passRealTime(1500);
            ASSERT_TRUE(rig.playFromMenu(rig.dir.write("game.wav", recordingOf(image, recording))));
            rig.passRealTime(1000);
            EXPECT_EQ(describeTape(rig.system->cassette.status()), "game.wav 0% waiting");
            rig.typeLine("CLOADM");
            rig.passRealTime(3000);
            EXPECT_EQ(rig.memory(loadAddress, data.size()), data);
            rig.typeLine("PRINT 12345");
            rig.passRealTime(500);
            EXPECT_NE(rig.screen().find("CLOADM\nOK\nPRINT 12345\n 12345\nOK"), std::string::npos) << rig.screen();
        }
    }
}

// The same with a loader in the manner of a vendor ROM: a prompt that polls the keyboard,
// a key press that loads the next file with a tight Port 2 loop.
TEST(MenuTape, RecordingPutInAtAStandInRomsPromptLoadsWhenAKeyIsPressed) {
    const Bytes data = pattern(600, 6);
    const Bytes image = tapeFile("GAME", loadAddress, data);
    // Its loader counts polls and is not made for the chatter of a 22 kHz recording's gaps.
    for (const Recording& recording : {recordings[0], recordings[1]}) {
        SCOPED_TRACE(recording.what);
        WindowRig rig([](MachineRig& r) {
            r.settings.speedupfilesflag = true;
            r.settings.usebuiltinromflag = false;
            r.settings.ROMfilename = program("romprompt");
        });
        rig.passRealTime(500);
        ASSERT_TRUE(rig.playFromMenu(rig.dir.write("game.wav", recordingOf(image, recording))));
        rig.passRealTime(1000);
        rig.typeKey('1');
        rig.passRealTime(3000);
        EXPECT_EQ(rig.system->machine.memoryImage[0x4181], 1) << "files loaded";
        EXPECT_EQ(rig.system->machine.memoryImage[0x4180], 0) << "checksums";
        EXPECT_EQ(rig.memory(loadAddress, data.size()), data);
    }
}

}  // namespace
}  // namespace quillon
