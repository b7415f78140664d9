#include "cassette/SerialPrinter.h"

#include "host/HostServices.h"
#include "machine/Machine.h"
#include "settings/Settings.h"

#include <algorithm>
#include <filesystem>

namespace quillon {

namespace {

constexpr std::uint8_t tab = 9;
constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t carriageReturn = 13;

}  // namespace

std::string printerFilePath(const std::string& name, const std::string& folder) {
    if (folder.empty()) return name;
    return (std::filesystem::path(folder) / name).string();  // an absolute name stays as it is
}

std::string SerialPrinter::outputPath() const {
    return outputPathOverride.empty() ? printerFilePath(settings.filename, folder) : outputPathOverride;
}

void SerialPrinter::start() {
    activity.set(activity::printing);
    serialState = 1;
    bitMask = 1;
    charValue = 0;
}

void SerialPrinter::printerBit(std::uint8_t value) {
    const bool one = value != 0;
    switch (serialState) {
        case 1: dataBit(value); break;
        case 2:
            if (!one) host.debugOutput("Serial stop bit is 0!?\n");
            serialState = 3;
            break;
        case 3:
            if (!one) host.debugOutput("Serial start bit 1 is 0!?\n");
            serialState = 4;
            break;
        default:
            if (one) host.debugOutput("Serial start bit 2 is 1!?\n");
            serialState = 1;
            break;
    }
}

void SerialPrinter::dataBit(std::uint8_t value) {
    if (value != 0) charValue = static_cast<std::uint8_t>(charValue | bitMask);
    if (bitMask != 0x80) {
        bitMask = static_cast<std::uint8_t>(bitMask << 1);
        return;
    }
    bitMask = 1;
    outputCharacter(charValue);
    serialState = 2;
    charValue = 0;
}

void SerialPrinter::outputCharacter(std::uint8_t c) {
    lastPrintAt = machine.cycleCounter;
    activity.set(activity::printing);
    if (!printerFile && !openFile()) {
        reportUnwritten(outputPath());
        return;
    }
    if (!put(c)) return;
    if (c == tab) {
        column = (column + 8) & ~7u;
    } else {
        if (c >= 0x20) ++column;
        if (c == carriageReturn) {
            column = 0;
            if (settings.autolinefeedflag && !put(lineFeed)) return;
        }
    }
    const int width = fixedWidth();
    if (width > 0 && column >= static_cast<std::uint32_t>(width)) {
        column = 0;
        if (!put(carriageReturn)) return;
        if (settings.autolinefeedflag && !put(lineFeed)) return;
    }
}

// The fixed width in force, or 0 for unlimited; a width below 1 cannot be met.
int SerialPrinter::fixedWidth() const {
    if (!settings.fixedwidthflag || settings.width < 1) return 0;
    return std::min(settings.width, maxPrinterWidth);
}

// Writes one byte; a line end reaches the disk at once, so a reader of the file sees
// whole lines while printing goes on. A failed write is reported and the file closed,
// so the next character tries to open it again.
bool SerialPrinter::put(std::uint8_t c) {
    bool written = std::fputc(c, printerFile) != EOF;
    if (written && (c == carriageReturn || c == lineFeed)) written = std::fflush(printerFile) == 0;
    if (written) return true;
    reportUnwritten(outputPath());
    std::fclose(printerFile);  // already reported
    printerFile = nullptr;
    return false;
}

bool SerialPrinter::isIdle() const { return isActive() && machine.cycleCounter - lastPrintAt > printerIdleCycles; }

void SerialPrinter::close() {
    if (printerFile) ++printoutsFinished;
    closeFile();
    activity.clear(activity::printing);
}

bool SerialPrinter::openFile() {
    // The printouts' own folder is made at the first printout; only that last level.
    std::error_code error;
    if (outputPathOverride.empty() && !folder.empty() && std::filesystem::path(settings.filename).is_relative())
        std::filesystem::create_directory(folder, error);
    printerFile = std::fopen(outputPath().c_str(), "ab");
    return printerFile != nullptr;
}

void SerialPrinter::closeFile() {
    if (!printerFile) return;
    const bool closed = std::fclose(printerFile) == 0;
    printerFile = nullptr;
    if (!closed) reportUnwritten(outputPath());
}

void SerialPrinter::reportUnwritten(const std::string& path) {
    host.debugOutput("Could not write serial byte\n");
    if (std::find(unwrittenPaths.begin(), unwrittenPaths.end(), path) == unwrittenPaths.end())
        unwrittenPaths.push_back(path);
}

}  // namespace quillon
