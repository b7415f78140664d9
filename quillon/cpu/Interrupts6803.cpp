// MC6803 interrupts: the input lines, recognition in priority order, entry through the
// vectors, and reset.

#include "cpu/Cpu6803.h"
#include "machine/BusHooks.h"

namespace quillon {

namespace {

// The interrupt log texts go to the debugger as they stand; "%d" is never filled in.
constexpr const char* logIrq1 = "M6800#%d take IRQ1\n";
constexpr const char* logInputCapture = "M6800#%d take ICI\n";
constexpr const char* logOutputCompare = "M6800#%d take OCI\n";
constexpr const char* logTimerOverflow = "M6800#%d take TOI\n";
constexpr const char* logNmi = "M6800#%d take NMI\n";

// Entry cycles, owed until the run ends: stacking seven bytes and the vector, or only the
// vector when a WAI stacked already.
constexpr std::int32_t entryCycles = 12;
constexpr std::int32_t entryCyclesAfterWai = 4;

}  // namespace

// The timer interrupt whose flag is `flag` (ICF, OCF or TOF).
void Cpu6803::enterTimerInterrupt(std::uint8_t flag) {
    switch (flag) {
        case timer::ICF: enterInterrupt(logInputCapture, vector6803::inputCapture); break;
        case timer::OCF: enterInterrupt(logOutputCompare, vector6803::outputCompare); break;
        default: enterInterrupt(logTimerOverflow, vector6803::timerOverflow); break;
    }
}

// Timer interrupts in priority order: input capture, output compare, overflow.
void Cpu6803::enterFirstPendingTimerInterrupt() {
    for (std::uint8_t flag : {timer::ICF, timer::OCF, timer::TOF}) {
        if (pendingTimerIrqs & flag) {
            enterTimerInterrupt(flag);
            return;
        }
    }
}

void Cpu6803::checkIrqLines() {
    if (cc & ccbit::I) return;
    if (irq1Line) enterInterrupt(logIrq1, vector6803::irq1);
    else enterFirstPendingTimerInterrupt();
}

void Cpu6803::enterInterrupt(const char* logText, std::uint16_t vector) {
    if (runControl.enabledChecks & stop::enterInterrupt) debuggerInterruptTaken(system, logText);
    if (waitingForInterrupt) {
        // WAI has stacked the registers already.
        extraCycles += entryCyclesAfterWai;
        waitingForInterrupt = false;
    } else {
        // A stack that runs through TCSR must not start another entry from inside this one.
        stackingInterrupt = true;
        pushAllRegisters();
        stackingInterrupt = false;
        extraCycles += entryCycles;
    }
    cc |= ccbit::I;
    pc = readWord(vector);
}

void Cpu6803::setInputLine(int line, int state) {
    const auto level = static_cast<std::uint8_t>(state != 0 ? (state & 0xFF ? state & 0xFF : 1) : 0);
    switch (line) {
        case LineNmi:
            if (level == nmiLine) return;
            nmiLine = level;
            if (level) enterInterrupt(logNmi, vector6803::nmi);
            return;
        case LineIrq1:
            if (level == irq1Line) return;
            irq1Line = level;
            if (level) checkIrqLines();
            return;
        case LineCapture: {
            if (level == captureLine) return;
            captureLine = level;
            const bool risingEdgeWanted = tcsr & timer::IEDG;
            if ((level != 0) != risingEdgeWanted) return;
            tcsr |= timer::ICF;
            pendingTcsr |= timer::ICF;
            inputCapture = static_cast<std::uint16_t>(counter);
            recomputePendingTimerIrqs();
            if (cc & ccbit::I) return;
            if (pendingTimerIrqs & timer::flags) enterFirstPendingTimerInterrupt();
            else if (irq1Line) enterInterrupt(logIrq1, vector6803::irq1);
            return;
        }
        default: return;
    }
}

void Cpu6803::reset() {
    cc |= ccbit::I;
    pc = readWord(vector6803::reset);
    waitingForInterrupt = false;
    nmiLine = irq1Line = captureLine = 0;
    port1Ddr = port2Ddr = 0;
    tcsr = pendingTcsr = pendingTimerIrqs = 0;
    counter = 0;
    outputCompare = 0x0000FFFF;
    overflowHigh = 0;
    ramControl |= ramctl::ramEnable;
    cc |= ccbit::alwaysSet;
}

}  // namespace quillon
