// The MC6803's on-chip registers as the bus sees them: the port direction registers,
// the timer's control, counter, compare and capture registers, and RAM control. The
// port data registers are the machine's.

#include "cpu/Cpu6803.h"

namespace quillon {

// Reads with side effects on the timer flags; every register not listed falls through to the
// side-effect-free peekInternal.
std::uint8_t Cpu6803::readInternal(std::uint8_t n) {
    switch (n) {
        case chipreg::timerControl: {
            const std::uint8_t value = tcsr;
            // A TCSR read arms the clearing of OCF by a later compare write, and drops pendingTcsr
            // so later counter and capture reads may clear TOF and ICF.
            tcsrReadArmed = true;
            pendingTcsr = 0;
            return value;
        }
        case chipreg::counterHigh:
            // A flag set again since the last TCSR read survives this read.
            if (!(pendingTcsr & timer::TOF)) {
                tcsr &= static_cast<std::uint8_t>(~timer::TOF);
                // Reading the counter after the TCSR read also disarms the OCF clear, so a compare
                // write must then follow a fresh TCSR read.
                tcsrReadArmed = false;
                recomputePendingTimerIrqs();
            }
            // Only the high-byte read has side effects; a counterLow read goes through
            // peekInternal.
            return static_cast<std::uint8_t>(counter >> 8);
        case chipreg::inputCaptureHigh:
            if (!(pendingTcsr & timer::ICF)) {
                tcsr &= static_cast<std::uint8_t>(~timer::ICF);
                recomputePendingTimerIrqs();
            }
            return static_cast<std::uint8_t>(inputCapture >> 8);
        default: return peekInternal(n);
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
        // Register numbers not listed here, the port data registers among them, read as $FF.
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
            // Bits written as 0 also leave the pending set, so a later counter or capture read can
            // clear those flags.
            pendingTcsr &= value;
            recomputePendingTimerIrqs();
            if (!(cc & ccbit::I) && !stackingInterrupt) enterFirstPendingTimerInterrupt();
            break;
        case chipreg::counterHigh:
            // Any write presets the counter; the byte is kept for a following $0A write.
            counterLatch = value;
            setCounterLow(0xFFF8);
            break;
        // The latched high byte joins the low byte: $12 then $34 sets the counter from $1234.
        case chipreg::counterLow: setCounterLow(static_cast<std::uint16_t>(counterLatch << 8 | value)); break;
        case chipreg::outputCompareHigh:
        case chipreg::outputCompareLow: {
            const int shift = n == chipreg::outputCompareHigh ? 8 : 0;
            const auto current = static_cast<std::uint8_t>(outputCompare >> shift);
            // Only a changed byte updates outputCompare and recomputes the compare wrap; writing
            // $AB to the high byte of $0000FFFF gives $0000ABFF, and the bits above 16 stay as
            // they were.
            if (value != current) {
                outputCompare = (outputCompare & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(value) << shift);
                recomputeCompareWrap();
            }
            // OCF is cleared by a write to either compare byte after a TCSR read, whether or not
            // the byte changed.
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

}  // namespace quillon
