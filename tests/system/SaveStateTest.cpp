// Save states: a loaded state goes on exactly as the machine it was taken from, and a bad
// file is refused with its reason while the running machine stays as it was.

#include "system/SaveState.h"

#include "cassette/CassetteRig.h"
#include "cassette/TapeImages.h"
#include "cassette/TapeWaves.h"
#include "support/MachineRig.h"
#include "support/TempDirectory.h"
#include "system/Emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::Bytes;

// A sound device that takes whatever it is given and plays at once.
class MemorySoundBuffer : public LoopingSoundBuffer {
public:
    explicit MemorySoundBuffer(std::size_t bytes) : data_(bytes) {}
    std::size_t size() const override { return data_.size(); }
    bool isPlaying() const override { return playing_; }
    bool playLooping() override { return playing_ = true; }
    void stop() override { playing_ = false; }
    bool setPlayPosition(std::size_t) override { return true; }
    std::size_t playPosition() const override { return 0; }
    std::uint64_t bytesPlayed() const override { return 0; }
    bool write(std::size_t, const std::uint8_t*, std::size_t) override { return true; }
    bool restore() override { return false; }

private:
    std::vector<std::uint8_t> data_;
    bool playing_ = false;
};

class SoundHost : public testsupport::RecordingHost {
public:
    std::unique_ptr<LoopingSoundBuffer> createSoundBuffer(std::size_t bytes) override {
        return std::make_unique<MemorySoundBuffer>(bytes);
    }
};

// The busy program as the built-in ROM, its tape in the deck, running unpaced with sound.
struct BusyMachine {
    SoundHost host;
    std::unique_ptr<Emulator> system = std::make_unique<Emulator>(host);

    explicit BusyMachine(MemoryConfiguration config = MemoryConfiguration::Standard) {
        applyMemoryConfiguration(system->settings, config);
        setSpeedMode(system->settings, SpeedMode::Fast);
        testsupport::installAsBuiltinRom(*system, "busy");
        system->scheduler.applyTimingSettings();
        system->scheduler.initCounter();
        system->sound.init(system->scheduler.framesPerSecond);
    }
    void mountTape() {
        const Bytes tape = testsupport::tapeFile("BUSY", 0x5000, testsupport::pattern(3000));
        ASSERT_TRUE(system->cassette.mountImage(tape, "busy.c10"));
    }
    // Runs `frames` frames and returns every sample they made.
    std::vector<std::int16_t> run(int frames) {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < frames; ++i) {
            system->scheduler.runFrameStep();
            const auto& frame = system->sound.sampleBuffer;
            samples.insert(samples.end(), frame.begin(), frame.end());
        }
        return samples;
    }
    Bytes save() const {
        const StateBytes state = saveState(*system);
        EXPECT_TRUE(state.ok()) << state.problem;
        return state.bytes;
    }
    std::vector<std::uint8_t> picture() {
        system->video.renderFrame();
        std::vector<std::uint8_t> pixels;
        for (const auto& row : system->video.frameBitmap) pixels.insert(pixels.end(), row.begin(), row.end());
        pixels.push_back(static_cast<std::uint8_t>(system->video.borderIndex));
        return pixels;
    }
};

constexpr std::uint16_t ticksAddress = 0x4302;

// The execute loop answers Port 2 reads (the busy program times the tape's level on them)
// without handing its registers back, unless a debugger watch must see the read: a watch
// that never fires must change nothing, to the cycle.
TEST(DeviceReads, AWatchThatNeverFiresChangesNothing) {
    BusyMachine plain;
    BusyMachine watched;
    plain.mountTape();
    watched.mountTape();
    Debugger& debugger = watched.system->debugger;
    debugger.readRangeLow = debugger.readRangeHigh = 0x3000;  // nothing reads there
    debugger.enabledChecks |= stop::readRange;
    const std::vector<std::int16_t> plainSound = plain.run(60);
    const std::vector<std::int16_t> watchedSound = watched.run(60);
    ASSERT_EQ(debugger.stopReasons, 0u);
    ASSERT_GT(plain.system->cassette.streamPos, 0u);
    EXPECT_EQ(plain.system->cassette.streamPos, watched.system->cassette.streamPos);
    EXPECT_EQ(plain.system->machine.cycleCounter, watched.system->machine.cycleCounter);
    EXPECT_TRUE(plain.system->machine.memoryImage == watched.system->machine.memoryImage);
    EXPECT_TRUE(plainSound == watchedSound);
}

TEST(SaveState, ALoadedStateGoesOnExactlyAsTheOriginal) {
    BusyMachine original;
    original.mountTape();
    original.run(40);
    // What the state catches in flight: a tone, timer interrupts, a tape being read.
    ASSERT_TRUE(original.system->cassette.isPlaying());
    ASSERT_GT(original.system->cassette.streamPos, 0u);
    ASSERT_GT(original.system->machine.memoryImage[ticksAddress], 0);
    const Bytes state = original.save();
    const std::vector<std::int16_t> originalSound = original.run(60);

    BusyMachine restored;  // no tape: it comes with the state
    ASSERT_EQ(loadState(*restored.system, state), "");
    const std::vector<std::int16_t> restoredSound = restored.run(60);

    ASSERT_TRUE(std::any_of(originalSound.begin(), originalSound.end(), [](std::int16_t s) { return s != 0; }));
    EXPECT_EQ(restoredSound, originalSound);
    EXPECT_EQ(restored.system->machine.memoryImage, original.system->machine.memoryImage);
    EXPECT_EQ(restored.picture(), original.picture());
    EXPECT_EQ(restored.system->machine.cycleCounter, original.system->machine.cycleCounter);
    EXPECT_EQ(restored.system->cassette.streamPos, original.system->cassette.streamPos);
    // And the states they have come to are the same state.
    EXPECT_EQ(restored.save(), original.save());
}

TEST(SaveState, StatesGoThroughFilesAndQuickSlots) {
    testsupport::TempDirectory folder;
    BusyMachine original;
    original.mountTape();
    original.run(10);
    original.system->settingsPath = folder.file("MC10.INI");
    ASSERT_EQ(saveStateFile(*original.system, folder.file("a.qst")), "");
    ASSERT_EQ(saveQuickSlot(*original.system, 2), "");
    EXPECT_EQ(quickSlotPath(*original.system, 2), folder.file("states/quick2.qst"));

    BusyMachine fromFile;
    fromFile.system->settingsPath = folder.file("MC10.INI");
    EXPECT_EQ(loadQuickSlot(*fromFile.system, 3), "Quick save slot 3 is empty.");
    ASSERT_EQ(loadStateFile(*fromFile.system, folder.file("a.qst")), "");
    EXPECT_EQ(fromFile.save(), original.save());
    BusyMachine fromSlot;
    fromSlot.system->settingsPath = folder.file("MC10.INI");
    ASSERT_EQ(loadQuickSlot(*fromSlot.system, 2), "");
    EXPECT_EQ(fromSlot.save(), original.save());
    EXPECT_EQ(fromSlot.system->cassette.mountedPath, "busy.c10");
}

// The file's parts as they lie: the offset after the header and after each section.
std::vector<std::size_t> sectionEnds(const Bytes& file) {
    std::vector<std::size_t> ends{18};
    std::size_t pos = 18;
    while (pos + 8 <= file.size() - 4) {
        const std::size_t length = file[pos + 4] | file[pos + 5] << 8 | file[pos + 6] << 16 | file[pos + 7] << 24;
        pos += 8 + length;
        ends.push_back(pos);
    }
    return ends;
}

struct BadFile {
    const char* name;
    void (*damage)(Bytes&);
    const char* message;  // the start of it
};

const BadFile badFiles[] = {
    {"wrong magic", [](Bytes& f) { f[0] = 'X'; }, "This is not a Quillon state file."},
    {"not a state at all", [](Bytes& f) { f = Bytes(f.begin() + 200, f.begin() + 400); },
     "This is not a Quillon state file."},
    {"empty", [](Bytes& f) { f.clear(); }, "This is not a Quillon state file."},
    {"newer version",
     [](Bytes& f) {
         f[14] = 2;
         sealState(f);
     },
     "This state file was saved by a newer version of Quillon (state format 2); this version reads format 1"},
    {"wrong model",
     [](Bytes& f) {
         f[16] = 1;
         sealState(f);
     },
     "This state was saved on the Alice; the emulator is set up as the MC-10."},
    {"flipped checksum byte", [](Bytes& f) { f.back() ^= 0x01; }, "This state file is damaged: its checksum"},
    {"flipped memory byte", [](Bytes& f) { f[f.size() / 2] ^= 0x40; }, "This state file is damaged: its checksum"},
    {"bytes after the end", [](Bytes& f) { f.push_back(0); },
     "This state file is damaged: there are bytes after its end."},
    {"a section missing",
     [](Bytes& f) {
         // The first section (the configuration) renamed to a tag nobody knows.
         f[18] = 'Z';
         sealState(f);
     },
     "This state file is damaged: its CONF section is missing."},
    {"a tape bit out of range",
     [](Bytes& f) {
         const auto ends = sectionEnds(f);
         // TAPE is the sixth section; its current bit lies 43 bytes before its end (the
         // path and the image ahead of it have their lengths).
         f[ends[6] - 43] = 2;
         sealState(f);
     },
     "This state file is damaged: its TAPE section does not read right."},
};

class RefusedState : public ::testing::TestWithParam<BadFile> {};

TEST_P(RefusedState, IsRefusedWithItsReasonAndTheMachineUntouched) {
    BusyMachine source;
    source.mountTape();
    source.run(5);
    Bytes file = source.save();
    GetParam().damage(file);

    BusyMachine target;
    target.run(3);
    const Bytes before = target.save();
    const std::string message = loadState(*target.system, file);
    EXPECT_EQ(message.rfind(GetParam().message, 0), 0u) << message;
    EXPECT_EQ(target.save(), before);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, RefusedState, ::testing::ValuesIn(badFiles),
                         [](const ::testing::TestParamInfo<BadFile>& param) {
                             std::string name = param.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(SaveState, AFileCutShortAtAnyPartIsRefused) {
    BusyMachine source;
    source.mountTape();
    source.run(5);
    const Bytes file = source.save();
    BusyMachine target;
    const Bytes before = target.save();
    std::vector<std::size_t> cuts = sectionEnds(file);
    cuts.push_back(file.size() - 1);  // in the checksum
    cuts.push_back(17);               // in the header
    ASSERT_GE(cuts.size(), 11u);
    for (std::size_t cut : cuts) {
        const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(loadState(*target.system, part), "This state file is cut short: part of it is missing.")
            << "cut at " << cut;
    }
    EXPECT_EQ(target.save(), before);
}

TEST(SaveState, AnotherMemoryConfigurationIsRefused) {
    BusyMachine source(MemoryConfiguration::Expansion16K);
    const Bytes file = source.save();
    BusyMachine target;
    const Bytes before = target.save();
    EXPECT_EQ(loadState(*target.system, file),
              "This state was saved with the 16K expansion memory; the emulator is set up with the standard 4K "
              "memory. Change the memory settings first.");
    EXPECT_EQ(target.save(), before);
}

TEST(SaveState, ASectionOfALaterVersionIsSkipped) {
    BusyMachine source;
    source.run(5);
    Bytes file = source.save();
    // A section a later version might add, just before the end section.
    const Bytes extra{'N', 'E', 'W', ' ', 3, 0, 0, 0, 1, 2, 3};
    file.insert(file.end() - 4 - 8, extra.begin(), extra.end());
    sealState(file);
    BusyMachine target;
    ASSERT_EQ(loadState(*target.system, file), "");
    EXPECT_EQ(target.save(), source.save());
}

// A recording streams from its file: a state could not hold where it stands.
TEST(SaveState, AWavRecordingInTheDeckIsNotSaved) {
    testsupport::TempDirectory folder;
    const Bytes tape = testsupport::tapeFile("WAVE", 0x5000, testsupport::pattern(20));
    const std::string wav = folder.write("tape.wav", testsupport::wavFile(testsupport::tapeLevels(tape, 44100), {}));
    BusyMachine machine;
    ASSERT_TRUE(machine.system->cassette.openImage(wav));
    const StateBytes state = saveState(*machine.system);
    EXPECT_TRUE(state.bytes.empty());
    EXPECT_EQ(state.problem,
              "A WAV recording is playing in the cassette deck; a state cannot hold it. Eject the tape first.");
    EXPECT_EQ(saveStateFile(*machine.system, folder.file("w.qst")), state.problem);
    EXPECT_FALSE(std::filesystem::exists(folder.file("w.qst")));
}

TEST(SaveState, AStoppedDebuggerStaysStoppedAndKeepsItsBreakpoints) {
    BusyMachine source;
    source.run(2);
    source.system->debugger.toggleManualBreak();
    const Bytes file = source.save();

    BusyMachine target;
    target.system->debugger.breakpoints.add(0xE010);
    target.system->debugger.enabledChecks |= stop::breakpoint;
    ASSERT_EQ(loadState(*target.system, file), "");
    EXPECT_EQ(target.system->debugger.stopReasons, stop::manualBreak);
    EXPECT_TRUE(target.system->debugger.breakpoints.contains(0xE010));
    EXPECT_TRUE(target.system->debugger.enabledChecks & stop::breakpoint);
}

}  // namespace
}  // namespace quillon
