#include "Port2Rig.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::oneHalf;
using testsupport::Port2Rig;
using testsupport::printerBitTime;
using testsupport::tapeFile;
using testsupport::zeroHalf;

std::vector<std::uint8_t> asBytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Port2Output, FirstHalfTimesDecideTheBits) {
    struct Case {
        std::uint32_t firstHalf;
        bool one;
        bool incorrect;
    };
    const Case cases[] = {{196, false, true}, {197, true, false},  {239, true, false},  {240, false, true},
                          {388, false, true}, {389, false, false}, {474, false, false}, {475, false, true}};
    for (const Case& c : cases) {
        Port2Rig rig;
        rig.write(5000, 1);
        rig.tapeBit(true);  // starts the recording
        rig.write(c.firstHalf, 0);
        rig.write(300, 1);
        EXPECT_EQ(rig.output.byteValue, c.one ? 0x03 : 0x01) << c.firstHalf;
        EXPECT_EQ(rig.output.bitMask, 0x04) << c.firstHalf;
        const std::string line = "Incorrect timing in cassette " + std::to_string(c.firstHalf) + "  300\n";
        EXPECT_EQ(rig.linesContaining("Incorrect timing"), c.incorrect ? 1 : 0) << c.firstHalf;
        if (c.incorrect) {
            EXPECT_EQ(rig.host.debugLines.back(), line);
        }
    }
}

TEST(Port2Output, OnlyAWriteOfOneArmsTheDecoder) {
    Port2Rig rig;
    for (std::uint8_t value : std::vector<std::uint8_t>{0, 2, 0xFF, 0x81}) rig.write(213, value);
    EXPECT_FALSE(rig.output.armed);
    rig.write(213, 1);
    EXPECT_TRUE(rig.output.armed);
    EXPECT_FALSE(rig.output.isRecording());
    rig.tapeBit(true);
    EXPECT_TRUE(rig.output.isRecording());
}

TEST(Port2Output, StartWindowsTellRecordingFromPrinting) {
    struct Case {
        std::uint32_t interval;
        std::uint8_t value;
        std::uint8_t bits;
    };
    const Case cases[] = {{179, 0, 0},  {180, 0, activity::recording}, {500, 1, activity::recording}, {501, 0, 0},
                          {1449, 0, 0}, {1450, 0, activity::printing}, {1650, 0, activity::printing}, {1650, 1, 0},
                          {1651, 0, 0}};
    for (const Case& c : cases) {
        Port2Rig rig;
        rig.write(5000, 1);
        rig.write(c.interval, c.value);
        EXPECT_EQ(rig.activity.bits, c.bits) << c.interval << " " << int(c.value);
    }
}

TEST(Port2Output, WrongLevelsLosePhaseButBitsStillComeFromTiming) {
    Port2Rig rig;
    rig.write(5000, 1);
    for (int bit = 0; bit < 8; ++bit) {
        const std::uint32_t half = (0xA5 >> bit) & 1 ? 213 : 426;
        rig.write(half, 2);
        rig.write(half, 3);
    }
    EXPECT_EQ(rig.output.byteCount, 1u);
    EXPECT_EQ(rig.output.headBuffer[0], 0xA5);
    EXPECT_EQ(rig.linesContaining("Lost phase in cassette\n"), 16);
}

TEST(Port2Output, NamesAreCleanedToLettersAndDigits) {
    struct Case {
        std::string name8;
        std::string proposed;
    };
    const Case cases[] = {
        {"HELLO   ", "HELLO.C10"},    {"HI THERE", "HI_THERE.C10"},
        {"        ", "DEFAULT.C10"},  {"A.B,C!D?", "A_B_C_D_.C10"},
        {"../../x ", "______x.C10"},  {"   AB   ", "___AB.C10"},
        {"a1b2c3d4", "a1b2c3d4.C10"}, {std::string("X\0\xC1\\/:*?", 8), "X_______.C10"},
    };
    for (const Case& c : cases) {
        const auto bytes = asBytes(c.name8);
        ASSERT_EQ(bytes.size(), 8u);
        EXPECT_EQ(proposedRecordingName(bytes.data()), c.proposed) << c.name8;
    }
}

TEST(Port2Output, AProposedPathStaysInItsFolder) {
    const auto bytes = asBytes("../../..");
    const std::string path = proposedRecordingPath("/tmp/tapes", proposedRecordingName(bytes.data()));
    EXPECT_EQ(std::filesystem::path(path).parent_path(), "/tmp/tapes");
    EXPECT_EQ(std::filesystem::path(path).filename(), "________.C10");
    EXPECT_EQ(proposedRecordingPath("", "A.C10"), "A.C10");
}

class Recording : public ::testing::Test {
protected:
    testsupport::TempDirectory dir;
    Port2Rig rig;

    void SetUp() override {
        rig.settings.cassettewr = dir.file("last.c10");
        rig.settingsPath = dir.file("quillon.ini");
    }
    std::vector<std::uint8_t> fileBytes(const std::string& name) const {
        const std::string text = testsupport::readFile(dir.file(name));
        return {text.begin(), text.end()};
    }
};

TEST_F(Recording, SavesTheBytesWrittenUnderTheTapeName) {
    const auto tape = tapeFile("HI THERE", {1, 2, 3, 0x55, 0xAA, 0x00, 0xFF});
    rig.host.nextChosenFile = dir.file("HI_THERE.C10");
    rig.record(tape);
    ASSERT_EQ(rig.host.fileRequests.size(), 1u);
    const FileDialogRequest& request = rig.host.fileRequests[0];
    EXPECT_EQ(request.proposedPath, dir.file("HI_THERE.C10"));
    EXPECT_EQ(request.filter, "MC10 Cassette Files (*.C10)");
    EXPECT_EQ(request.defaultExtension, ".C10");
    EXPECT_EQ(request.mode, FileDialogMode::SaveAskOverwrite);

    // The end block ends the file at once.
    EXPECT_FALSE(rig.output.isRecording());
    EXPECT_FALSE(rig.output.armed);
    EXPECT_EQ(fileBytes("HI_THERE.C10"), tape);
    EXPECT_EQ(rig.settings.cassettewr, dir.file("HI_THERE.C10"));
    EXPECT_NE(testsupport::readFile(rig.settingsPath).find("cassettewr=" + dir.file("HI_THERE.C10")),
              std::string::npos);
    EXPECT_EQ(rig.linesContaining("cassette"), 0);
}

// Writes that make no file (a leader, then bytes that are no block) end a second after
// the last one; inside a file the recording only waits, with nothing in progress.
TEST_F(Recording, IdleTimeEndsWhatIsNoFileAndHoldsAFileOpen) {
    auto leaderOnly = std::vector<std::uint8_t>(100, 0x55);
    leaderOnly.push_back(0x12);
    rig.record(leaderOnly);
    rig.wait(recordingIdleCycles);
    rig.output.recorderIdleCheck();
    EXPECT_TRUE(rig.output.isRecording()) << "exactly the idle time is not yet idle";
    rig.wait(1);
    rig.output.recorderIdleCheck();
    EXPECT_FALSE(rig.output.isRecording());
    EXPECT_FALSE(rig.output.armed);

    const auto tape = tapeFile("HELD", {7, 8});
    const std::vector<std::uint8_t> head(tape.begin(), tape.begin() + 149);
    rig.host.nextChosenFile = dir.file("HELD.C10");
    rig.record(head);
    rig.wait(recordingIdleCycles + 1);
    rig.output.recorderIdleCheck();
    EXPECT_FALSE(rig.output.isRecording()) << "no speed-up while the machine waits";
    EXPECT_TRUE(rig.output.isInsideFile());
    ASSERT_NE(rig.output.outputFile, nullptr);
    EXPECT_EQ(fileBytes("HELD.C10"), head) << "what it holds is on disk";
    for (auto at = tape.begin() + 149; at != tape.end(); ++at) rig.tapeByte(*at);
    EXPECT_FALSE(rig.output.isRecording());
    EXPECT_EQ(fileBytes("HELD.C10"), tape);
    EXPECT_EQ(rig.host.fileRequests.size(), 1u);
}

TEST_F(Recording, AFolderForThisRunLeavesTheSettingsFileAlone) {
    const testsupport::TempDirectory other;
    rig.output.recordDirectoryOverride = other.path().string();
    rig.host.nextChosenFile = other.file("DEFAULT.C10");
    rig.record(tapeFile("        ", {9}));
    rig.output.stopRecording();
    EXPECT_EQ(rig.host.fileRequests.at(0).proposedPath, other.file("DEFAULT.C10"));
    EXPECT_EQ(testsupport::readFile(other.file("DEFAULT.C10")).size(), tapeFile("", {9}).size());
    EXPECT_FALSE(std::filesystem::exists(rig.settingsPath));
}

TEST_F(Recording, ANewSaveAfterTheIdleStopProposesANewFile) {
    rig.host.nextChosenFile = dir.file("ONE.C10");
    rig.record(tapeFile("ONE", {1}));
    rig.wait(recordingIdleCycles + 1);
    rig.output.recorderIdleCheck();
    rig.write(zeroHalf, 0);  // not armed: ignored
    EXPECT_FALSE(rig.output.isRecording());
    rig.host.nextChosenFile = dir.file("TWO.C10");
    rig.record(tapeFile("TWO", {2}));
    rig.output.stopRecording();
    ASSERT_EQ(rig.host.fileRequests.size(), 2u);
    EXPECT_EQ(rig.host.fileRequests[1].proposedPath, dir.file("TWO.C10"));
    EXPECT_EQ(fileBytes("ONE.C10"), tapeFile("ONE", {1}));
    EXPECT_EQ(fileBytes("TWO.C10"), tapeFile("TWO", {2}));
}

TEST_F(Recording, ShortOrCancelledRecordingsWriteNoFile) {
    rig.record(std::vector<std::uint8_t>(139, 0x55));
    rig.output.stopRecording();
    EXPECT_TRUE(rig.host.fileRequests.empty());

    EXPECT_TRUE(rig.host.messages.empty());

    const auto gone = tapeFile("GONE", {1, 2});
    rig.record(std::vector<std::uint8_t>(gone.begin(), gone.end() - 1));  // the chooser is cancelled
    EXPECT_EQ(rig.host.fileRequests.size(), 1u);
    ASSERT_EQ(rig.host.messages.size(), 1u) << "the machine says OK: the user is told it was not saved";
    EXPECT_EQ(rig.host.messages[0].title, "Quillon - Tape Not Saved");
    EXPECT_EQ(rig.host.messages[0].text, recordingNotSavedText("GONE.C10"));
    EXPECT_NE(rig.host.messages[0].text.find("The tape GONE.C10 was not saved"), std::string::npos);
    EXPECT_TRUE(rig.output.isRecording());
    EXPECT_EQ(rig.output.byteCount, gone.size() - 1);
    rig.tapeByte(gone.back());
    EXPECT_FALSE(rig.output.isRecording());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(rig.settings.cassettewr, dir.file("last.c10")) << "no file is remembered as saved";
    EXPECT_EQ(rig.host.messages.size(), 1u) << "said once";
}

TEST_F(Recording, FilesThatFailAreReported) {
    rig.host.nextChosenFile = dir.file("missing/X.C10");
    rig.record(tapeFile("X", {1}));
    rig.output.stopRecording();
    EXPECT_EQ(rig.linesContaining("Failed to open Cassette file " + dir.file("missing/X.C10") + " for output\n"), 1);

    rig.host.nextChosenFile = "/dev/full";
    rig.record(tapeFile("FULL", std::vector<std::uint8_t>(200, 7)));
    rig.output.stopRecording();
    EXPECT_EQ(rig.linesContaining("Failed to write Cassette file /dev/full"), 1);
}

// A save soon after another used to be decoded one write out of step: the new save's
// first write of 1 was taken as an edge of the old recording.
TEST_F(Recording, ASaveAfterARestBeginsAFileOfItsOwn) {
    rig.host.nextChosenFile = dir.file("ONE.C10");
    rig.record(tapeFile("ONE", {1, 2, 3}));
    EXPECT_FALSE(rig.output.isRecording()) << "its end block ended it";
    rig.host.nextChosenFile = dir.file("TWO.C10");
    rig.record(tapeFile("TWO", {4, 5, 6}));  // well inside the idle time
    EXPECT_EQ(rig.output.outputFile, nullptr);
    ASSERT_EQ(rig.host.fileRequests.size(), 2u);
    EXPECT_EQ(fileBytes("ONE.C10"), tapeFile("ONE", {1, 2, 3}));
    EXPECT_EQ(fileBytes("TWO.C10"), tapeFile("TWO", {4, 5, 6}));
    EXPECT_EQ(rig.linesContaining("cassette"), 0);
}

// How a writer holds the line while it pauses between two blocks.
enum class PauseStyle {
    HighThenBit,      // each bit a 0 after its high half and a 1 after its low half; the
                      // first bit after the pause starts from the line left high
    HighRewritten,    // the same, with a write of 1 at the end of the pause
    LowHalfStretched  // each bit a 1, then a 0 after its high half: the pause stretches
                      // the low half of the block's last bit
};

// A save as a ROM makes it: the pieces of a file with a pause before each but the first,
// the recorder's idle check once a frame meanwhile.
struct PausingWriter {
    Port2Rig& rig;
    PauseStyle style;
    std::uint32_t pending = 0;  // cycles before the next write

    void rest(std::uint32_t cycles) {
        constexpr std::uint32_t frame = 14934;
        for (; cycles > frame; cycles -= frame) {
            rig.wait(frame);
            rig.output.recorderIdleCheck();
        }
        rig.wait(cycles);
        pending = 0;
    }
    void bit(bool one) {
        const std::uint32_t half = one ? oneHalf : zeroHalf;
        if (style == PauseStyle::LowHalfStretched) {
            rig.write(pending, 1);
            rig.write(half, 0);
            pending = half;
        } else {
            rig.write(pending + half, 0);
            rig.write(half, 1);
        }
    }
    void bytes(const std::vector<std::uint8_t>& piece) {
        for (std::uint8_t byte : piece)
            for (int i = 0; i < 8; ++i) bit((byte >> i) & 1);
    }
    void save(const std::vector<std::vector<std::uint8_t>>& pieces, std::uint32_t pauseCycles) {
        if (style != PauseStyle::LowHalfStretched) rig.write(pending, 1);  // the line to 1
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                rest(pauseCycles);
                if (style == PauseStyle::HighRewritten) rig.write(0, 1);
            }
            bytes(pieces[i]);
        }
    }
};

// The pieces of a file a ROM writes with pauses between them: the leader and namefile
// block, the second leader and the data block, the end block.
std::vector<std::vector<std::uint8_t>> piecesOf(const std::vector<std::uint8_t>& tape) {
    const auto nameEnd = tape.begin() + 149;
    const auto endBlock = tape.end() - 6;
    return {{tape.begin(), nameEnd}, {nameEnd, endBlock}, {endBlock, tape.end()}};
}

// A save pauses between its blocks, about half a second or longer between the namefile
// block and the second leader: one file, whatever the pause and however the line rests;
// two saves in a row, two files.
TEST(Port2Output, PausesBetweenBlocksKeepOneFileAndTheEndBlockEndsIt) {
    const PauseStyle styles[] = {PauseStyle::HighThenBit, PauseStyle::HighRewritten, PauseStyle::LowHalfStretched};
    const std::uint32_t pauses[] = {recordingRestCycles + 1, 447450, 1789800};
    const auto one = tapeFile("ONE", {1, 2, 3, 0x55, 0x3C, 0xFF});
    const auto two = tapeFile("TWO", {4, 5, 6});
    for (const PauseStyle style : styles) {
        for (const std::uint32_t pause : pauses) {
            const std::string what = std::to_string(static_cast<int>(style)) + ", pause " + std::to_string(pause);
            testsupport::TempDirectory dir;
            Port2Rig rig;
            rig.settings.cassettewr = dir.file("last.c10");
            PausingWriter writer{rig, style};
            rig.host.nextChosenFile = dir.file("ONE.C10");
            writer.rest(5000);
            writer.save(piecesOf(one), pause);
            writer.rest(100000);
            EXPECT_FALSE(rig.output.isRecording()) << what;
            rig.host.nextChosenFile = dir.file("TWO.C10");
            writer.rest(200000);
            writer.save(piecesOf(two), pause);
            writer.rest(100000);
            ASSERT_EQ(rig.host.fileRequests.size(), 2u) << what;
            EXPECT_EQ(rig.host.fileRequests[1].proposedPath, dir.file("TWO.C10")) << what;
            const std::string saved[] = {testsupport::readFile(dir.file("ONE.C10")),
                                         testsupport::readFile(dir.file("TWO.C10"))};
            EXPECT_EQ(std::vector<std::uint8_t>(saved[0].begin(), saved[0].end()), one) << what;
            EXPECT_EQ(std::vector<std::uint8_t>(saved[1].begin(), saved[1].end()), two) << what;
            EXPECT_EQ(rig.linesContaining("cassette"), 0) << what;
        }
    }
}

// A save broken off before its end block (BREAK), then a new one: the new namefile block
// begins a file of its own, with the leader before it.
TEST_F(Recording, ANamefileBlockInsideAFileBeginsTheNextOne) {
    const auto broken = tapeFile("BROKEN", {9, 9, 9});
    const std::vector<std::uint8_t> cut(broken.begin(), broken.end() - 20);
    rig.host.nextChosenFile = dir.file("BROKEN.C10");
    rig.record(cut);
    rig.wait(recordingIdleCycles * 3);
    rig.output.recorderIdleCheck();
    rig.host.nextChosenFile = dir.file("NEXT.C10");
    rig.record(tapeFile("NEXT", {1}));
    ASSERT_EQ(rig.host.fileRequests.size(), 2u);
    EXPECT_EQ(rig.host.fileRequests[1].proposedPath, dir.file("NEXT.C10"));
    EXPECT_EQ(fileBytes("BROKEN.C10"), cut);
    EXPECT_EQ(fileBytes("NEXT.C10"), tapeFile("NEXT", {1}));
}

TEST_F(Recording, FilesThatFailAreNamedOnceForTheRunToReport) {
    rig.host.nextChosenFile = dir.file("missing/X.C10");
    rig.record(tapeFile("X", {1}));
    rig.output.stopRecording();
    rig.record(tapeFile("X", {1}));
    rig.output.stopRecording();
    rig.host.nextChosenFile = "/dev/full";
    rig.record(tapeFile("FULL", std::vector<std::uint8_t>(200, 7)));
    rig.output.stopRecording();
    EXPECT_EQ(rig.output.unwrittenPaths, (std::vector<std::string>{dir.file("missing/X.C10"), "/dev/full"}));

    Port2Rig fine;
    fine.host.nextChosenFile = dir.file("FINE.C10");
    fine.record(tapeFile("FINE", {1}));
    fine.output.stopRecording();
    EXPECT_TRUE(fine.output.unwrittenPaths.empty());
}

// Whichever output was in progress used to take every write until its idle time ran out:
// a save right after a printout went to the printer, a printout right after a save to
// the tape.
TEST(Port2Output, OutputOfTheOtherKindEndsTheOneInProgress) {
    struct Case {
        bool printFirst;
        std::uint32_t pause;  // from the last write of the first output to the second's first
    };
    const Case cases[] = {{true, 5000}, {true, 2000}, {false, 5000}, {false, 2000}};
    const auto tape = tapeFile("MIX", {7, 8, 9});
    for (const Case& c : cases) {
        testsupport::TempDirectory dir;
        Port2Rig rig;
        rig.settings.filename = dir.file("LPRINT.TXT");
        rig.host.nextChosenFile = dir.file("MIX.C10");
        auto save = [&](std::uint32_t pause) {
            rig.write(pause, 1);
            for (std::uint8_t byte : tape) rig.tapeByte(byte);
        };
        // As the firmware sends a character: the rest level, the start bit, the data, one stop bit.
        auto lprint = [&](std::uint32_t pause) {
            for (char ch : std::string("CD\r")) {
                rig.write(pause, 1);
                rig.write(printerBitTime, 0);
                for (int bit = 0; bit < 8; ++bit) rig.write(printerBitTime, (ch >> bit) & 1);
                rig.write(printerBitTime, 1);
                pause = printerBitTime;
            }
        };
        if (c.printFirst) {
            lprint(5000);
            save(c.pause);
        } else {
            save(5000);
            lprint(c.pause);
        }
        rig.output.stopRecording();
        rig.output.closePrinter();
        EXPECT_EQ(testsupport::readFile(dir.file("LPRINT.TXT")), "CD\r\n") << c.printFirst << " " << c.pause;
        const std::string saved = testsupport::readFile(dir.file("MIX.C10"));
        EXPECT_EQ(std::vector<std::uint8_t>(saved.begin(), saved.end()), tape) << c.printFirst << " " << c.pause;
        EXPECT_EQ(rig.linesContaining("Serial"), 0) << c.printFirst << " " << c.pause;
    }
}

TEST_F(Recording, ARecordingOpenAtExitKeepsItsBytes) {
    const auto whole = tapeFile("EXIT", {4, 5, 6});
    const std::vector<std::uint8_t> tape(whole.begin(), whole.end() - 6);  // no end block yet
    {
        Port2Rig running;
        running.host.nextChosenFile = dir.file("EXIT.C10");
        running.record(tape);
        EXPECT_TRUE(running.output.isRecording());
    }
    EXPECT_EQ(fileBytes("EXIT.C10"), tape);
}

TEST_F(Recording, ANameAfterAShortLeaderComesFromBytes132To139) {
    std::vector<std::uint8_t> stream(100, 0x55);
    for (std::uint8_t byte : asBytes("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn")) stream.push_back(byte);
    rig.record(stream);
    ASSERT_EQ(rig.host.fileRequests.size(), 1u);
    EXPECT_EQ(std::filesystem::path(rig.host.fileRequests[0].proposedPath).filename(), "WXYZabcd.C10");
}

}  // namespace
}  // namespace quillon
