#pragma once
// The serial printer: turns the bits the machine sends on Port 2 bit 0 back into
// characters and appends them to a text file. The Port 2 output decoder decides which
// writes are printer bits and hands them here one write at a time.

#include "cassette/CassetteActivity.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

class HostServices;
struct Machine;
struct Settings;

// Cycles without a printer bit after which the output file is closed (about 0.7 s).
inline constexpr std::uint32_t printerIdleCycles = 600000;

// Where PRINTER "filename" is written: a relative name lands in `folder` (the printouts'
// folder of the settings' location), never in whatever the current directory is.
std::string printerFilePath(const std::string& name, const std::string& folder);

struct SerialPrinter {
    SerialPrinter(const Machine& machineRef, const Settings& settingsRef, HostServices& hostRef,
                  CassetteActivity& activityRef)
        : machine(machineRef), settings(settingsRef), host(hostRef), activity(activityRef) {}
    ~SerialPrinter() { closeFile(); }
    SerialPrinter(const SerialPrinter&) = delete;
    SerialPrinter& operator=(const SerialPrinter&) = delete;

    const Machine& machine;  // the cycle counter
    const Settings& settings;
    HostServices& host;
    CassetteActivity& activity;

    // This run's output file instead of PRINTER "filename"; empty: the setting.
    std::string outputPathOverride;
    // Where a relative PRINTER "filename" goes; empty: the current directory.
    std::string folder;

    bool isActive() const { return activity.has(activity::printing); }
    // The start bit has just been written: a character's data bits follow.
    void start();
    // One write while printing: one bit, any non-zero value is a one.
    void printerBit(std::uint8_t value);
    // Writes `c` to the file with the column, line feed and width rules.
    void outputCharacter(std::uint8_t c);
    // True when printing has been quiet long enough to be over (the caller closes).
    bool isIdle() const;
    // Closes the file and ends printing.
    void close();

    std::string outputPath() const;

    int serialState = 1;  // 1 data bits, 2 stop bit, 3 second stop bit, 4 start bit
    std::uint8_t bitMask = 1;
    std::uint8_t charValue = 0;
    // Wider than a byte so that a TAB past column 255 still meets a fixed width.
    std::uint32_t column = 0;
    std::FILE* printerFile = nullptr;
    std::uint32_t lastPrintAt = 0;
    // Printouts whose file has been closed, so a window can say where each went however
    // quickly it was over.
    std::uint32_t printoutsFinished = 0;
    // Files that lost characters, each named once: a run with nobody watching the debug
    // output reports them at its end.
    std::vector<std::string> unwrittenPaths;

private:
    void reportUnwritten(const std::string& path);
    bool openFile();
    void closeFile();
    bool put(std::uint8_t c);
    void endLine();
    void dataBit(std::uint8_t value);
    int fixedWidth() const;
};

}  // namespace quillon
