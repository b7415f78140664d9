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
    // A save begins with a write of 1, a bit with a write of 0: a 1 after a rest is the
    // next save, which would otherwise be decoded from the wrong pair of writes. A 0 after
    // a rest goes on with the same save, after a pause between its blocks.
    if (isRecording() && interval > recordingRestCycles && value == 1) stopRecording();
    if (!armed) {
        lastEdgeAt = now;
        printer.lastPrintAt = now;
        armed = value == 1;
        return;
    }
    // Output of the other kind ends the one in progress, whose idle time has not run out.
    if (printer.isActive() && recordingStart.holds(interval)) printer.close();
    else if (isRecording() && printerStart.holds(interval) && value == 0) endRecording();
    if (printer.isActive()) {
        printer.printerBit(value);
        printer.lastPrintAt = now;
        return;
    }
    if (isRecording()) {
        decode(interval, value);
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
        decode(interval, value);
    } else if (printerStart.holds(interval) && value == 0) {
        printer.start();
    }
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
    if (oneBitHalf.holds(firstHalf)) {
        byteValue = static_cast<std::uint8_t>(byteValue | bitMask);
    } else if (!zeroBitHalf.holds(firstHalf)) {
        host.debugOutput("Incorrect timing in cassette " + std::to_string(firstHalf) + "  " + std::to_string(interval) +
                         "\n");
    }
    if (bitMask != 0x80) {
        bitMask = static_cast<std::uint8_t>(bitMask << 1);
        return;
    }
    storeByte(byteValue);
    bitMask = 1;
    byteValue = 0;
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
    if (isRecording() && machine.cycleCounter - lastEdgeAt > recordingIdleCycles) stopRecording();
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
    activity.clear(activity::recording);
    closeOutput();
    byteCount = 0;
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
