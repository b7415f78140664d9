// The MC6803's free-running counter and its two events, output compare and overflow.
// The counter only moves with the processor's cycles.

#include "cpu/Cpu6803.h"

namespace quillon {

namespace {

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
    const std::uint32_t wrap =
        (outputCompare & 0xFFFF) >= (counter & 0xFFFF) ? highHalf(counter) : highHalf(counter) + 0x10000;
    outputCompare = wrap | (outputCompare & 0xFFFF);
    recomputeNextTimerEvent();
}

// Sets the counter's visible 16 bits; the overflow point and the compare follow it.
void Cpu6803::setCounterLow(std::uint16_t value) {
    counter = highHalf(counter) | value;
    overflowHigh = static_cast<std::uint16_t>(counter >> 16);
    recomputeCompareWrap();
}

void Cpu6803::checkTimerEvent() {
    if (counter >= outputCompare) {
        outputCompare += 0x10000;
        tcsr |= timer::OCF;
        pendingTcsr |= timer::OCF;
        recomputePendingTimerIrqs();
        if (!(cc & ccbit::I) && (tcsr & timer::EOCI)) enterTimerInterrupt(timer::OCF);
    }
    const std::uint32_t overflowPoint = static_cast<std::uint32_t>(overflowHigh) << 16 | 0xFFFF;
    if (counter >= overflowPoint) {
        overflowHigh = static_cast<std::uint16_t>(overflowHigh + 1);
        tcsr |= timer::TOF;
        pendingTcsr |= timer::TOF;
        recomputePendingTimerIrqs();
        if (!(cc & ccbit::I) && (tcsr & timer::ETOI)) enterTimerInterrupt(timer::TOF);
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

}  // namespace quillon
