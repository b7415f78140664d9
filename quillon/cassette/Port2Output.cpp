#include "cassette/Port2Output.h"

#include "host/HostServices.h"
#include "machine/Machine.h"
#include "settings/ChooseFile.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <filesystem>

namespace quillon {

namespace {

// Intervals in cycles between writes, inclusive.
struct Window {
    std::uint32_t low;
    std::uint32_t high;
    bool holds(std::uint32_t interval) const { return interval >= low && interval <= high; }
};

constexpr Window recordingStart{180, 500};
constexpr Window printerStart{1450, 1650};
constexpr Window oneBitHalf{197, 239};
constexpr Window zeroBitHalf{389, 474};
// Low halves, for a bit whose high half began during a rest: 229 or 281 cycles for a 1,
// 421 or 473 for a 0.
constexpr Window oneBitLow{180, 330};
constexpr Window zeroBitLow{331, 560};

constexpr std::uint8_t tapeLeaderByte = 0x55;
constexpr std::uint8_t tapeSyncByte = 0x3C;
constexpr std::uint8_t tapeNamefileBlock = 0x00;
constexpr std::uint8_t tapeEndBlock = 0xFF;
constexpr std::size_t maxHeldLeader = 4096;

bool isLetterOrDigit(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string proposedRecordingName(const std::uint8_t* tapeName) {
    std::size_t length = tapeNameLength;
    while (length > 0 && tapeName[length - 1] == ' ') --length;
    std::string name;
    for (std::size_t i = 0; i < length; ++i)
        name += isLetterOrDigit(tapeName[i]) ? static_cast<char>(tapeName[i]) : '_';
    if (name.empty()) name = "DEFAULT";
    return name + ".C10";
}

std::string recordingNotSavedText(const std::string& name) {
    return "The tape " + name +
           " was not saved: no file was chosen.\n\nThe machine says OK all the same. To keep the program, save it "
           "again and choose a file.";
}

std::string proposedRecordingPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return (std::filesystem::path(directory) / name).string();
}

std::string Port2Output::recordDirectory() const {
    if (!recordDirectoryOverride.empty()) return recordDirectoryOverride;
    return std::filesystem::path(settings.cassettewr).parent_path().string();
}

void Port2Output::onPort2Write(std::uint8_t value) {
    const std::uint32_t now = machine.cycleCounter;
    const std::uint32_t interval = now - lastWriteAt;
    lastWriteAt = now;
    const bool rested = interval > recordingRestCycles;
    if (rested && inSave()) noteRest();
    if (!armed) {
        lastEdgeAt = now;
        printer.lastPrintAt = now;
        armed = value == 1;
        return;
    }
    // Output of the other kind ends the one in progress, whose idle time has not run out.
    if (printer.isActive() && recordingStart.holds(interval)) printer.close();
    else if (inSave() && printerStart.holds(interval) && value == 0) endRecording();
    if (printer.isActive()) {
        printer.printerBit(value);
        printer.lastPrintAt = now;
        return;
    }
    if (inSave()) {
        activity.set(activity::recording);  // a file that waited goes on
        if (rested) decodeAfterRest(value);
        else decode(interval, value);
        lastEdgeAt = now;
        return;
    }
    lastEdgeAt = now;
    printer.lastPrintAt = now;
    startIfRecognised(interval, value);
}

// Nothing in progress: a cassette half bit starts a recording and is its first edge; a
// printer bit time ending in a 0 is a start bit.
void Port2Output::startIfRecognised(std::uint32_t interval, std::uint8_t value) {
    if (recordingStart.holds(interval)) {
        activity.set(activity::recording);
        bitMask = 1;
        byteValue = 0;
        halfPhase = 1;
        byteCount = 0;
        resetBlocks();
        decode(interval, value);
    } else if (printerStart.holds(interval) && value == 0) {
        printer.start();
    }
}

// The line rested, and the bit it was in is finished: a 1 holds it high and the next
// bit's high half starts now; a 0 ends a high half that began during the rest, whose bit
// its low half tells.
void Port2Output::decodeAfterRest(std::uint8_t value) {
    halfPhase = value != 0 ? 1 : 2;
    firstHalf = 0;
}

void Port2Output::decode(std::uint32_t interval, std::uint8_t value) {
    if (halfPhase == 1) {
        if (value != 0) host.debugOutput("Lost phase in cassette\n");
        firstHalf = interval;
        halfPhase = 2;
        return;
    }
    if (value != 1) host.debugOutput("Lost phase in cassette\n");
    halfPhase = 1;
    addBit(bitFromHalves(interval));
}

// The line has rested inside a save. It may rest in a bit's low half: that bit is known
// from its high half, and may be the last of the file. A leader cut off by the rest
// belongs to what came before it, not to the block after it.
void Port2Output::noteRest() {
    finishPendingBit();
    storeLeader();
}

// A bit whose low half has gone on into a rest: its high half decides it.
void Port2Output::finishPendingBit() {
    if (halfPhase != 2) return;
    halfPhase = 1;
    addBit(bitFromHalves(0));
}

// The high half tells a 1 from a 0; when it began during a rest, the low half does.
bool Port2Output::bitFromHalves(std::uint32_t lowHalf) {
    if (firstHalf != 0 ? oneBitHalf.holds(firstHalf) : oneBitLow.holds(lowHalf)) return true;
    if (firstHalf != 0 ? zeroBitHalf.holds(firstHalf) : zeroBitLow.holds(lowHalf)) return false;
    host.debugOutput("Incorrect timing in cassette " + std::to_string(firstHalf) + "  " + std::to_string(lowHalf) +
                     "\n");
    return false;
}

void Port2Output::addBit(bool one) {
    if (one) byteValue = static_cast<std::uint8_t>(byteValue | bitMask);
    if (bitMask != 0x80) {
        bitMask = static_cast<std::uint8_t>(bitMask << 1);
        return;
    }
    const std::uint8_t byte = byteValue;
    bitMask = 1;
    byteValue = 0;
    trackBlock(byte);
}

// Follows the bytes through the tape's blocks: a file ends with its end block, not at a
// pause, and a leader is kept until the block after it shows which file it opens.
void Port2Output::trackBlock(std::uint8_t byte) {
    const bool afterLeaderByte = lastByte == tapeLeaderByte;
    lastByte = byte;
    switch (blockPart) {
        case BlockPart::Leader:
            if (byte == tapeLeaderByte || (byte == tapeSyncByte && afterLeaderByte)) {
                // A leader without end is written as it comes.
                if (leaderBytes.size() >= maxHeldLeader) storeLeader();
                leaderBytes.push_back(byte);
                if (byte == tapeSyncByte) blockPart = BlockPart::Type;
                return;
            }
            storeLeader();
            storeByte(byte);
            return;
        case BlockPart::Type: beginBlock(byte); return;
        case BlockPart::Length:
            storeByte(byte);
            blockBytesLeft = byte;
            blockPart = byte != 0 ? BlockPart::Data : BlockPart::Checksum;
            return;
        case BlockPart::Data:
            storeByte(byte);
            if (--blockBytesLeft == 0) blockPart = BlockPart::Checksum;
            return;
        case BlockPart::Checksum:
            storeByte(byte);
            blockPart = BlockPart::Closing;
            if (blockType == tapeEndBlock) namefileSeen = false;
            return;
        case BlockPart::Closing:
            blockPart = BlockPart::Leader;
            if (byte == tapeLeaderByte) storeByte(byte);
            if (blockType == tapeEndBlock) stopRecording();  // the file's last: the next save is a file of its own
            else if (byte != tapeLeaderByte) trackBlock(byte);
            return;
    }
}

void Port2Output::beginBlock(std::uint8_t type) {
    // A namefile block inside a file whose end block never came: that save was broken
    // off, and this one begins a file of its own with the leader before it.
    if (type == tapeNamefileBlock && namefileSeen) {
        closeOutput();
        byteCount = 0;
    }
    if (type == tapeNamefileBlock) namefileSeen = true;
    blockType = type;
    storeLeader();
    storeByte(type);
    blockPart = BlockPart::Length;
}

void Port2Output::storeLeader() {
    for (std::uint8_t byte : leaderBytes) storeByte(byte);
    leaderBytes.clear();
}

void Port2Output::storeByte(std::uint8_t byte) {
    if (byteCount < recordingHeadBytes) {
        headBuffer[byteCount] = byte;
        if (byteCount == recordingHeadBytes - 1) openRecording();
    } else if (outputFile) {
        writeOutput(&byte, 1);
    }
    ++byteCount;
}

void Port2Output::resetBlocks() {
    blockPart = BlockPart::Leader;
    blockBytesLeft = 0;
    namefileSeen = false;
    lastByte = 0;
    leaderBytes.clear();
}

// The tape's name is known: ask where to save, and write what came before it.
void Port2Output::openRecording() {
    std::string path =
        proposedRecordingPath(recordDirectory(), proposedRecordingName(headBuffer.data() + tapeNameOffset));
    if (!chooseFile(host, path, "MC10 Cassette Files (*.C10)", ".C10", chooseFileSave | chooseFileAskOverwrite)) {
        // The machine cannot know: its BASIC goes on to say OK as after any save.
        host.messageBox(recordingNotSavedTitle, recordingNotSavedText(std::filesystem::path(path).filename().string()));
        return;
    }
    outputFile = std::fopen(path.c_str(), "wb");
    if (!outputFile) {
        reportUnwritten(path, "Failed to open Cassette file " + path + " for output\n");
        return;
    }
    outputPath = path;
    writeOutput(headBuffer.data(), headBuffer.size());
    settings.cassettewr = path;
    // A folder given for this run only leaves the settings file as it was.
    if (recordDirectoryOverride.empty()) writeCassetteRecordFileSetting(settings, settingsPath);
}

// A failed write is reported and ends the file; decoding goes on without one.
void Port2Output::writeOutput(const std::uint8_t* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, outputFile) == count) return;
    reportUnwritten(outputPath, "Failed to write Cassette file " + outputPath + "\n");
    std::fclose(outputFile);  // already reported
    outputFile = nullptr;
}

void Port2Output::closeOutput() {
    if (!outputFile) return;
    const bool closed = std::fclose(outputFile) == 0;
    outputFile = nullptr;
    if (!closed) reportUnwritten(outputPath, "Failed to write Cassette file " + outputPath + "\n");
}

void Port2Output::reportUnwritten(const std::string& path, const std::string& message) {
    host.debugOutput(message);
    if (std::find(unwrittenPaths.begin(), unwrittenPaths.end(), path) == unwrittenPaths.end())
        unwrittenPaths.push_back(path);
}

void Port2Output::recorderIdleCheck() {
    if (!isRecording()) return;
    const std::uint32_t quiet = machine.cycleCounter - lastEdgeAt;
    if (quiet > recordingRestCycles) noteRest();
    if (!isRecording() || quiet <= recordingIdleCycles) return;
    if (isInsideFile()) pauseRecording();
    else stopRecording();
}

// The machine has stopped writing inside a file: nothing is in progress meanwhile, and
// what the file holds is on disk, but the next block still goes into it.
void Port2Output::pauseRecording() {
    activity.clear(activity::recording);
    if (outputFile) std::fflush(outputFile);
}

void Port2Output::printerIdleCheck() {
    if (printer.isIdle()) closePrinter();
}

void Port2Output::stopRecording() {
    endRecording();
    disarmWhenIdle();
}

// Ends the recording and leaves the decoder armed, for output that follows at once.
void Port2Output::endRecording() {
    storeLeader();
    activity.clear(activity::recording);
    closeOutput();
    byteCount = 0;
    resetBlocks();
}

void Port2Output::closePrinter() {
    printer.close();
    disarmWhenIdle();
}

// With nothing in progress the next output must begin again with a write of 1.
void Port2Output::disarmWhenIdle() {
    if (!activity.has(activity::recording) && !activity.has(activity::printing)) armed = false;
}

}  // namespace quillon
