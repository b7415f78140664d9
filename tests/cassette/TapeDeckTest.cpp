// The deck as users drive it: a tape put in before or after the load command, played
// only while the program reads it as a tape, every file of an image in turn, and kept in
// the deck at its end so that it can be rewound.

#include "CassetteRig.h"
#include "TapeImages.h"
#include "TapeWaves.h"
#include "support/MachineRig.h"
#include "support/RunQuillon.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

using namespace testsupport;

constexpr std::uint16_t badStatus = 0x4180;
constexpr std::uint16_t filesLoaded = 0x4181;
constexpr std::uint16_t loadAddresses[] = {0x4200, 0x4600, 0x4A00};

// The vendor-ROM stand-in: a keyboard poll at its prompt, a key press loads a file.
struct PromptRig : MachineRig {
    TempDirectory dir;
    std::vector<Bytes> contents{pattern(700, 1), pattern(300, 2), pattern(40, 3)};
    Bytes image;

    PromptRig()
        : MachineRig(MachineStart::Running, [](MachineRig& rig) {
              // As `--rom` gives it: a ROM file, so no fast-load traps.
              rig.settings.usebuiltinromflag = false;
              rig.settings.ROMfilename = program("romprompt");
              setSpeedMode(rig.settings, SpeedMode::Fast);
          }) {
        for (std::size_t i = 0; i < contents.size(); ++i)
            append(image, tapeFile("F" + std::to_string(i), loadAddresses[i], contents[i]));
    }
    std::uint8_t peek(std::uint16_t address) const { return system->machine.memoryImage[address]; }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) system->scheduler.runFrameStep();
    }
    // Presses a key at the prompt and runs until the file has loaded. A digit, as a
    // letter may need QuickType's case key first, which would count as a press.
    bool loadNextFile(int frameLimit = 400) {
        const int before = peek(filesLoaded);
        system->quickType.start("1");
        for (int i = 0; i < frameLimit; ++i) {
            system->scheduler.runFrameStep();
            if (peek(filesLoaded) != before || peek(badStatus) == 0xEE) return peek(badStatus) != 0xEE;
        }
        ADD_FAILURE() << "files " << int(peek(filesLoaded)) << " status " << int(peek(badStatus)) << " pc "
                      << system->cpu.pc << " tape " << describeTape(system->cassette.status());
        return false;
    }
    Bytes memory(std::uint16_t from, std::size_t count) const {
        const auto& ram = system->machine.memoryImage;
        return Bytes(ram.begin() + from, ram.begin() + static_cast<std::ptrdiff_t>(from + count));
    }
    bool mount() { return system->cassette.mountImage(image, "three.c10"); }
};

TEST(TapeDeck, KeyboardPollAtThePromptLeavesAMountedTapeWhereItIs) {
    PromptRig rig;
    ASSERT_TRUE(rig.mount());
    rig.runFrames(300);
    const TapeStatus status = rig.system->cassette.status();
    EXPECT_EQ(status.state, TapeState::Waiting);
    EXPECT_EQ(status.percent, 0);
    EXPECT_FALSE(rig.system->cassette.isPlaying()) << "no speed-up for a tape nobody reads";
    EXPECT_FALSE(rig.system->cassette.started);
    EXPECT_EQ(describeTape(status), "three.c10 1/3 0% waiting");
}

// Mounted before the key is pressed, or after: the same three loads, bit by bit, each
// file played from where the previous one stopped.
TEST(TapeDeck, EveryFileOfAnImageLoadsInTurnWhicheverComesFirst) {
    for (const bool mountFirst : {true, false}) {
        SCOPED_TRACE(mountFirst ? "tape mounted first" : "key pressed first");
        PromptRig rig;
        if (mountFirst) {
            ASSERT_TRUE(rig.mount());
            rig.runFrames(120);
            ASSERT_TRUE(rig.loadNextFile());
        } else {
            rig.system->quickType.start("1");
            rig.runFrames(120);
            ASSERT_TRUE(rig.mount());
            for (int i = 0; i < 400 && rig.peek(filesLoaded) == 0; ++i) rig.system->scheduler.runFrameStep();
        }
        EXPECT_EQ(rig.peek(filesLoaded), 1);
        rig.runFrames(60);
        EXPECT_EQ(rig.system->cassette.status().state, TapeState::Waiting) << "the prompt does not move it";
        ASSERT_TRUE(rig.loadNextFile());
        rig.runFrames(60);
        ASSERT_TRUE(rig.loadNextFile());
        EXPECT_EQ(rig.peek(filesLoaded), 3);
        EXPECT_EQ(rig.peek(badStatus), 0);
        for (std::size_t i = 0; i < rig.contents.size(); ++i)
            EXPECT_EQ(rig.memory(loadAddresses[i], rig.contents[i].size()), rig.contents[i]) << "file " << i + 1;
    }
}

TEST(TapeDeck, TheEndOfTheTapeKeepsItInTheDeckForRewind) {
    PromptRig rig;
    ASSERT_TRUE(rig.mount());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig.loadNextFile());
    rig.runFrames(200);
    EXPECT_EQ(rig.system->cassette.status().state, TapeState::AtEnd);
    EXPECT_FALSE(rig.system->cassette.rawImage.empty());

    for (std::uint16_t address : loadAddresses) rig.system->machine.memoryImage[address] = 0;
    ASSERT_TRUE(rig.system->cassette.rewind());
    EXPECT_EQ(describeTape(rig.system->cassette.status()), "three.c10 1/3 0% waiting");
    ASSERT_TRUE(rig.loadNextFile());
    EXPECT_EQ(rig.memory(loadAddresses[0], rig.contents[0].size()), rig.contents[0]) << "loads again from the start";

    rig.system->cassette.eject();
    EXPECT_EQ(rig.system->cassette.status().state, TapeState::Empty);
    EXPECT_FALSE(rig.system->cassette.rewind());
}

// A recording waits, plays, pauses with the program and rewinds as an image does.
TEST(TapeDeck, ARecordingWaitsPausesAndRewinds) {
    PromptRig rig;
    Bytes image = tapeFile("WAV", loadAddresses[0], rig.contents[0]);
    append(image, tapeFile("MORE", loadAddresses[1], rig.contents[1]));
    ASSERT_TRUE(rig.system->cassette.openImage(rig.dir.write("rec.wav", wavFile(tapeLevels(image, 44100), {}))));
    rig.runFrames(120);
    EXPECT_EQ(describeTape(rig.system->cassette.status()), "rec.wav 0% waiting");
    ASSERT_TRUE(rig.loadNextFile());
    EXPECT_EQ(rig.memory(loadAddresses[0], rig.contents[0].size()), rig.contents[0]);
    rig.runFrames(60);
    const TapeStatus paused = rig.system->cassette.status();
    EXPECT_EQ(paused.state, TapeState::Waiting);
    EXPECT_GT(paused.percent, 50);
    EXPECT_LT(paused.percent, 90);
    ASSERT_TRUE(rig.system->cassette.rewind());
    EXPECT_EQ(describeTape(rig.system->cassette.status()), "rec.wav 0% waiting");
}

// The processor's cycle counter wraps after about 80 minutes; a load across the wrap
// reads every bit.
TEST(TapeDeck, ALoadAcrossTheCycleCounterWrapReadsEveryBit) {
    PromptRig rig;
    rig.system->machine.cycleCounter = 0xFFFFFFFFu - 200000u;
    ASSERT_TRUE(rig.mount());
    ASSERT_TRUE(rig.loadNextFile());
    EXPECT_LT(rig.system->machine.cycleCounter, 0x80000000u) << "the counter wrapped during the load";
    EXPECT_EQ(rig.memory(loadAddresses[0], rig.contents[0].size()), rig.contents[0]);
}

// The built-in firmware's CLOADM, headless, in each order a user or a script may take,
// bit by bit and through the fast-load traps.
TEST(TapeDeck, HeadlessCloadmLoadsWhetherTheTapeOrTheCommandComesFirst) {
    struct Case {
        const char* what;
        const char* script;  // empty: --cassette and --type
    };
    const Case cases[] = {
        {"--cassette, then typed", ""},
        {"script mounts, then types", "CLOAD game.c10\nQUICKTYPE 1\nCLOADM\nWAIT 900\n"},
        {"script types, then mounts", "QUICKTYPE 1\nCLOADM\nWAIT 30\nCLOAD game.c10\nWAIT 900\n"},
    };
    const Bytes data = pattern(500, 9);
    for (const bool traps : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (traps ? ", traps" : ", bit by bit"));
            TempDirectory dir;
            dir.write("game.c10", tapeFile("GAME", 0x4400, data));
            dir.writeText("run.ini",
                          traps ? "[MEMORY]\r\nenableromhacksflag=1\r\n" : "[MEMORY]\r\nenableromhacksflag=0\r\n");
            dir.writeText("load.txt", c.script);
            const std::vector<std::string> how =
                *c.script ? std::vector<std::string>{"--script", "load.txt"}
                          : std::vector<std::string>{"--cassette", "game.c10", "--type", "CLOADM\n"};
            const auto run = runQuillon(dir.path(), concat(concat({"--headless", "--fast", "--ini", "run.ini"}, how),
                                                           {"--save-ram", "ram.bin"}));
            ASSERT_EQ(run.status, 0) << run.err;
            const Bytes ram = readBytes(dir.file("ram.bin"));
            ASSERT_EQ(ram.size(), 65536u);
            EXPECT_EQ(Bytes(ram.begin() + 0x4400, ram.begin() + 0x4400 + 500), data);
        }
    }
}

}  // namespace
}  // namespace quillon
