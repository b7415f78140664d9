#pragma once
// The debugger over the run words it shares with the machine (machine/RunControl.h): the
// break conditions, the step targets, the texts that explain a stop and the listings.
// No user interface lives here.

#include "debugger/DebugViews.h"
#include "debugger/LstFiles.h"
#include "debugger/TraceWriter.h"
#include "machine/RunControl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// The text the Breaks window lists for a stop-reason bit (bit index 0..21), or "".
const char* stopReasonText(int bitIndex);

// The compare values "Run until" reads from the Breaks window.
struct BreakSettings {
    std::uint16_t pcValue = 0;
    std::uint16_t xValue = 0;
    std::uint8_t aValue = 0;
    std::uint8_t bValue = 0;
    std::uint16_t dValue = 0;
    std::uint16_t spValue = 0;
    std::uint16_t memoryAddress = 0;
    std::uint8_t memoryValue = 0;
    std::uint8_t ccMask = 0;
    std::uint8_t ccValue = 0;
};

// Up to 31 unique addresses in insertion order; unused slots hold -1.
struct BreakpointList {
    static constexpr int slotCount = 32;
    static constexpr int maxBreakpoints = 31;
    std::array<std::int32_t, slotCount> slots;
    int count = 0;

    BreakpointList() { slots.fill(-1); }
    bool contains(std::int32_t address) const;
    void add(std::int32_t address);
    void remove(std::int32_t address);
    void toggle(std::int32_t address);  // 0..65535 only
};

// The shared run words come first, as a base: the processor and the map hold them as a
// RunControl and never see the rest.
struct Debugger : RunControl {
    // The memory-compare condition looks at the machine's memory image.
    explicit Debugger(const std::array<std::uint8_t, 65536>& memoryImageRef) : memoryImage(memoryImageRef) { init(); }
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    const std::array<std::uint8_t, 65536>& memoryImage;

    std::uint16_t readRangeLow = 0;
    std::uint16_t readRangeHigh = 0;
    std::uint16_t writeRangeLow = 0;
    std::uint16_t writeRangeHigh = 0;

    std::string readRangeDetail;
    std::string writeRangeDetail;
    std::string questionableReadDetail;
    std::string questionableWriteDetail;
    std::string interruptDetail;

    RegisterSnapshot snapshot;
    int openWindowCount = 0;

    std::uint32_t configuredChecks = 0;
    BreakSettings breakSettings;
    BreakpointList breakpoints;
    std::uint16_t stepOverTarget = 0;
    std::uint16_t stepNextTarget = 0;
    std::uint16_t stepOutStack = 0;
    static constexpr std::int32_t noCursorTarget = -10;
    std::int32_t lstCursorTarget = noCursorTarget;

    void init();

    // What the machine calls, through its bus hooks.
    void afterInstruction();
    void checkRead(std::uint16_t address, std::uint32_t readClass);
    void checkWrite(std::uint16_t address, std::uint8_t value, std::uint32_t writeClass);
    void onInterruptTaken(const char* logText);
    void toggleManualBreak() { stopReasons ^= stop::manualBreak; }

    // The trace file, written while `enabledChecks` has stop::trace.
    TraceWriter trace;

    // Assembler listings; a machine reset keeps them.
    LstFileSet lstFiles;
    bool loadLstFile(const std::string& path) { return lstFiles.load(path); }
    void removeLstFile(int slot) { lstFiles.remove(slot); }
    void removeAllLstFiles() { lstFiles.removeAll(); }
    void locatePc(std::uint16_t pc) { lstFiles.locatePc(pc); }
    // The History window's cycle column, one value per line; empty while that window is
    // closed, so a refresh without it costs nothing.
    std::vector<std::int32_t> cyclesAgo;
    void openHistoryView() { computeCyclesAgo(history, cyclesAgo); }
    void closeHistoryView() { std::vector<std::int32_t>().swap(cyclesAgo); }
    // Takes the processor's registers as the windows' snapshot and brings the cycle column
    // up to date; the front-end then repaints its open windows.
    void refreshWindows(const RegisterSnapshot& registers);
};

}  // namespace quillon
