#pragma once
// Everything the machine writes to Port 2 data ($03) comes here. Bit 0 carries both the
// cassette signal and the serial printer's data; the decoder tells the two apart by the
// spacing of the writes, turns cassette writes back into bytes and records them as a
// .C10 image, and hands printer writes to the serial printer.

#include "cassette/CassetteActivity.h"
#include "cassette/SerialPrinter.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

class HostServices;
struct Machine;
struct Settings;

// Cycles without a cassette write after which a recording ends (about a second), unless
// it stands between a file's namefile block and its end block: a save pauses there for
// as long as it likes, and the file waits for the rest.
inline constexpr std::uint32_t recordingIdleCycles = 890000;
// A pause between writes this long is no half bit (those are under 500 cycles): the line
// rested, between two blocks of a save or two saves.
inline constexpr std::uint32_t recordingRestCycles = 3000;
// The bytes kept before the tape's name is known: the leader, the namefile block's
// header and its eight name bytes.
inline constexpr std::size_t recordingHeadBytes = 140;
inline constexpr std::size_t tapeNameOffset = 132;
inline constexpr std::size_t tapeNameLength = 8;

// The file name a tape's eight name bytes propose: trailing blanks dropped, every other
// character that is not a letter or a digit made "_", "DEFAULT" when nothing is left;
// with ".C10" added. It never holds a path separator or a dot before the extension.
std::string proposedRecordingName(const std::uint8_t* tapeName);

// What the window says when its save chooser is cancelled: nothing is written, while the
// machine, which cannot know, says OK.
inline constexpr const char* recordingNotSavedTitle = "Quillon - Tape Not Saved";
std::string recordingNotSavedText(const std::string& name);

// The proposed name in `directory` (the current directory when empty).
std::string proposedRecordingPath(const std::string& directory, const std::string& name);

struct Port2Output {
    Port2Output(const Machine& machineRef, Settings& settingsRef, HostServices& hostRef,
                const std::string& settingsPathRef, CassetteActivity& activityRef, SerialPrinter& printerRef)
        : machine(machineRef), settings(settingsRef), host(hostRef), settingsPath(settingsPathRef),
          activity(activityRef), printer(printerRef) {}
    // A recording still open at exit keeps what it holds.
    ~Port2Output() { closeOutput(); }
    Port2Output(const Port2Output&) = delete;
    Port2Output& operator=(const Port2Output&) = delete;

    const Machine& machine;  // the cycle counter
    Settings& settings;      // FILES "cassettewr" proposes the folder and keeps the last path
    HostServices& host;
    const std::string& settingsPath;
    CassetteActivity& activity;
    SerialPrinter& printer;

    // This run's folder for recordings, the settings file untouched; empty: the folder
    // of FILES "cassettewr".
    std::string recordDirectoryOverride;

    // A CPU write of `value` to $03.
    void onPort2Write(std::uint8_t value);
    bool isRecording() const { return activity.has(activity::recording); }
    // A file has begun (its namefile block was written) and its end block has not come:
    // the save goes on in the same file, whatever pause comes first.
    bool isInsideFile() const { return namefileSeen; }
    // Recording, or waiting inside a file for the rest of it.
    bool inSave() const { return isRecording() || isInsideFile(); }
    // Once per frame: ends a recording the machine has stopped writing.
    void recorderIdleCheck();
    // Once per frame: closes the printer file after a pause in printing.
    void printerIdleCheck();
    // Closes the file and ends the recording (idle and reset).
    void stopRecording();
    // Closes the printer file and ends printing (idle and reset).
    void closePrinter();

    std::string recordDirectory() const;

    bool armed = false;
    std::uint32_t lastWriteAt = 0;
    std::uint32_t lastEdgeAt = 0;
    int halfPhase = 1;  // 1: the next write ends a bit's first half, 2: its second
    std::uint32_t firstHalf = 0;
    std::uint8_t bitMask = 1;
    std::uint8_t byteValue = 0;
    std::uint64_t byteCount = 0;
    std::array<std::uint8_t, recordingHeadBytes> headBuffer{};
    // Where the decoded bytes stand in the tape's blocks.
    enum class BlockPart { Leader, Type, Length, Data, Checksum, Closing };
    BlockPart blockPart = BlockPart::Leader;
    std::uint8_t blockType = 0;
    int blockBytesLeft = 0;
    bool namefileSeen = false;
    std::uint8_t lastByte = 0;
    // A leader and its sync byte, kept until the block after them tells whose they are.
    std::vector<std::uint8_t> leaderBytes;
    std::FILE* outputFile = nullptr;
    std::string outputPath;
    // Recordings that could not be created or written whole, each named once: a run with
    // nobody watching the debug output reports them at its end.
    std::vector<std::string> unwrittenPaths;

private:
    void endRecording();
    void reportUnwritten(const std::string& path, const std::string& message);
    void startIfRecognised(std::uint32_t interval, std::uint8_t value);
    void decodeAfterRest(std::uint8_t value);
    void decode(std::uint32_t interval, std::uint8_t value);
    void noteRest();
    void finishPendingBit();
    bool bitFromHalves(std::uint32_t lowHalf);
    void addBit(bool one);
    void trackBlock(std::uint8_t byte);
    void beginBlock(std::uint8_t type);
    void storeLeader();
    void storeByte(std::uint8_t byte);
    void resetBlocks();
    void pauseRecording();
    void openRecording();
    void writeOutput(const std::uint8_t* bytes, std::size_t count);
    void closeOutput();
    void disarmWhenIdle();
};

}  // namespace quillon
