// The MC6803's on-chip side: ports, the free-running counter with output compare and
// overflow, input capture, interrupt recognition and entry, and reset.

#include "cpu/Cpu6803.h"

namespace quillon {

namespace {

// The interrupt log texts go to the debugger as they stand; "%d" is never filled in.
constexpr const char* logIrq1 = "M6800#%d take IRQ1\n";
constexpr const char* logInputCapture = "M6800#%d take ICI\n";
constexpr const char* logOutputCompare = "M6800#%d take OCI\n";
constexpr const char* logTimerOverflow = "M6800#%d take TOI\n";
constexpr const char* logNmi = "M6800#%d take NMI\n";

std::uint32_t highHalf(std::uint32_t value) { return value & 0xFFFF0000u; }

}  // namespace

void Cpu6803::recomputePendingTimerIrqs() {
    // A flag is pending when its enable bit is set too.
    pendingTimerIrqs = static_cast<std::uint8_t>(((tcsr & timer::enables) << timer::enableToFlagShift) & tcsr);
}

void Cpu6803::recomputeNextTimerEvent() {
    const std::uint32_t overflowPoint = static_cast<std::uint32_t>(overflowHigh) << 16 | 0xFFFF;
    const std::uint32_t toCompare = outputCompare - counter;
    const std::uint32_t toOverflow = overflowPoint - counter;
    nextTimerEvent = toCompare < toOverflow ? outputCompare : overflowPoint;
}

void Cpu6803::recomputeCompareWrap() {
    const std::uint32_t wrap = (outputCompare & 0xFFFF) >= (counter & 0xFFFF) ? highHalf(counter)
                                                                                : highHalf(counter) + 0x10000;
    outputCompare = wrap | (outputCompare & 0xFFFF);
    recomputeNextTimerEvent();
}

void Cpu6803::checkTimerEvent() {
    if (counter >= outputCompare) {
        outputCompare += 0x10000;
        tcsr |= timer::OCF;
        pendingTcsr |= timer::OCF;
        recomputePendingTimerIrqs();
        if (!(cc & ccbit::I) && (tcsr & timer::EOCI)) enterInterrupt(logOutputCompare, vector6803::outputCompare);
    }
    const std::uint32_t overflowPoint = static_cast<std::uint32_t>(overflowHigh) << 16 | 0xFFFF;
    if (counter >= overflowPoint) {
        overflowHigh = static_cast<std::uint16_t>(overflowHigh + 1);
        tcsr |= timer::TOF;
        pendingTcsr |= timer::TOF;
        recomputePendingTimerIrqs();
        if (!(cc & ccbit::I) && (tcsr & timer::ETOI)) enterInterrupt(logTimerOverflow, vector6803::timerOverflow);
    }
    recomputeNextTimerEvent();
}

void Cpu6803::eatCycles() {
    std::int32_t n = static_cast<std::int32_t>(nextTimerEvent - counter);
    if (n > cyclesLeft) n = cyclesLeft;
    if (n <= 0) return;
    counter += static_cast<std::uint32_t>(n);
    machine.cycleCounter += static_cast<std::uint32_t>(n);
    cyclesLeft -= n;
    if (counter >= nextTimerEvent) checkTimerEvent();
}

// Timer interrupts in priority order; returns whether one was entered.
void Cpu6803::enterFirstPendingTimerInterrupt() {
    if (pendingTimerIrqs & timer::ICF)
        enterInterrupt(logInputCapture, vector6803::inputCapture);
    else if (pendingTimerIrqs & timer::OCF)
        enterInterrupt(logOutputCompare, vector6803::outputCompare);
    else if (pendingTimerIrqs & timer::TOF)
        enterInterrupt(logTimerOverflow, vector6803::timerOverflow);
}

void Cpu6803::checkIrqLines() {
    if (cc & ccbit::I) return;
    if (irq1Line)
        enterInterrupt(logIrq1, vector6803::irq1);
    else
        enterFirstPendingTimerInterrupt();
}

void Cpu6803::enterInterrupt(const char* logText, std::uint16_t vector) {
    if (debugger.enabledChecks & stop::enterInterrupt) debugger.onInterruptTaken(logText);
    if (waitingForInterrupt) {
        // WAI has stacked the registers already.
        extraCycles += 4;
        waitingForInterrupt = false;
    } else {
        // A stack that runs through TCSR must not start another entry from inside this one.
        stackingInterrupt = true;
        pushAllRegisters();
        stackingInterrupt = false;
        extraCycles += 12;
    }
    cc |= ccbit::I;
    pc = readWord(vector);
}

std::uint8_t Cpu6803::readInternal(std::uint8_t n) {
    switch (n) {
        case chipreg::timerControl: {
            const std::uint8_t value = tcsr;
            tcsrReadArmed = true;
            pendingTcsr = 0;
            return value;
        }
        case chipreg::counterHigh:
            // A flag set again since the last TCSR read survives this read.
            if (!(pendingTcsr & timer::TOF)) {
                tcsr &= static_cast<std::uint8_t>(~timer::TOF);
                tcsrReadArmed = false;
                recomputePendingTimerIrqs();
            }
            return static_cast<std::uint8_t>(counter >> 8);
        case chipreg::inputCaptureHigh:
            if (!(pendingTcsr & timer::ICF)) {
                tcsr &= static_cast<std::uint8_t>(~timer::ICF);
                recomputePendingTimerIrqs();
            }
            return static_cast<std::uint8_t>(inputCapture >> 8);
        default:
            return peekInternal(n);
    }
}

std::uint8_t Cpu6803::peekInternal(std::uint8_t n) const {
    switch (n) {
        case chipreg::port1Ddr: return port1Ddr;
        case chipreg::port2Ddr: return port2Ddr;
        case chipreg::timerControl: return tcsr;
        case chipreg::counterHigh: return static_cast<std::uint8_t>(counter >> 8);
        case chipreg::counterLow: return static_cast<std::uint8_t>(counter);
        case chipreg::outputCompareHigh: return static_cast<std::uint8_t>(outputCompare >> 8);
        case chipreg::outputCompareLow: return static_cast<std::uint8_t>(outputCompare);
        case chipreg::inputCaptureHigh: return static_cast<std::uint8_t>(inputCapture >> 8);
        case chipreg::inputCaptureLow: return static_cast<std::uint8_t>(inputCapture);
        case chipreg::ramControl: return ramControl;
        default: return 0xFF;
    }
}

void Cpu6803::writeInternal(std::uint8_t n, std::uint8_t value) {
    switch (n) {
        case chipreg::port1Ddr: port1Ddr = value; break;
        case chipreg::port2Ddr: port2Ddr = value; break;
        case chipreg::ramControl: ramControl = value; break;
        case chipreg::timerControl:
            tcsr = value;
            pendingTcsr &= value;
            recomputePendingTimerIrqs();
            if (!(cc & ccbit::I) && !stackingInterrupt) enterFirstPendingTimerInterrupt();
            break;
        case chipreg::counterHigh:
            // Any write presets the counter; the byte is kept for a following $0A write.
            counterLatch = value;
            counter = highHalf(counter) | 0xFFF8;
            overflowHigh = static_cast<std::uint16_t>(counter >> 16);
            recomputeCompareWrap();
            break;
        case chipreg::counterLow:
            counter = highHalf(counter) | static_cast<std::uint32_t>(counterLatch << 8 | value);
            overflowHigh = static_cast<std::uint16_t>(counter >> 16);
            recomputeCompareWrap();
            break;
        case chipreg::outputCompareHigh:
        case chipreg::outputCompareLow: {
            const int shift = n == chipreg::outputCompareHigh ? 8 : 0;
            const auto current = static_cast<std::uint8_t>(outputCompare >> shift);
            if (value != current) {
                outputCompare = (outputCompare & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(value) << shift);
                recomputeCompareWrap();
            }
            if (tcsrReadArmed) {
                tcsrReadArmed = false;
                tcsr &= static_cast<std::uint8_t>(~timer::OCF);
                recomputePendingTimerIrqs();
            }
            break;
        }
        default: break;
    }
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
            if (pendingTimerIrqs & (timer::ICF | timer::OCF | timer::TOF))
                enterFirstPendingTimerInterrupt();
            else if (irq1Line)
                enterInterrupt(logIrq1, vector6803::irq1);
            return;
        }
        default:
            return;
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
