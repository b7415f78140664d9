#pragma once
// The MC6803's on-chip registers at $00-$1F, the bits of the timer control and status
// register, and the interrupt vectors. Only <cstdint> here, so that every layer can
// spell these the same way.

#include <cstdint>

namespace quillon {

// Register numbers, that is addresses within $00-$1F.
namespace chipreg {
constexpr std::uint8_t port1Ddr = 0x00;
constexpr std::uint8_t port2Ddr = 0x01;
constexpr std::uint8_t port1Data = 0x02;
constexpr std::uint8_t port2Data = 0x03;
constexpr std::uint8_t port3Ddr = 0x04;
constexpr std::uint8_t port4Ddr = 0x05;
constexpr std::uint8_t port3Data = 0x06;
constexpr std::uint8_t port4Data = 0x07;
constexpr std::uint8_t timerControl = 0x08;  // TCSR
constexpr std::uint8_t counterHigh = 0x09;
constexpr std::uint8_t counterLow = 0x0A;
constexpr std::uint8_t outputCompareHigh = 0x0B;
constexpr std::uint8_t outputCompareLow = 0x0C;
constexpr std::uint8_t inputCaptureHigh = 0x0D;
constexpr std::uint8_t inputCaptureLow = 0x0E;
constexpr std::uint8_t port3Control = 0x0F;
constexpr std::uint8_t serialRateAndMode = 0x10;
constexpr std::uint8_t serialControl = 0x11;
constexpr std::uint8_t serialReceiveData = 0x12;
constexpr std::uint8_t serialTransmitData = 0x13;
constexpr std::uint8_t ramControl = 0x14;
constexpr std::uint8_t count = 0x20;  // $15-$1F are reserved
}  // namespace chipreg

// Bits of the timer control and status register.
namespace timer {
constexpr std::uint8_t OLVL = 0x01;  // output level
constexpr std::uint8_t IEDG = 0x02;  // input edge: 1 = rising
constexpr std::uint8_t ETOI = 0x04;  // enable timer overflow interrupt
constexpr std::uint8_t EOCI = 0x08;  // enable output compare interrupt
constexpr std::uint8_t EICI = 0x10;  // enable input capture interrupt
constexpr std::uint8_t TOF = 0x20;   // timer overflow flag
constexpr std::uint8_t OCF = 0x40;   // output compare flag
constexpr std::uint8_t ICF = 0x80;   // input capture flag

constexpr std::uint8_t enables = ETOI | EOCI | EICI;
constexpr std::uint8_t flags = TOF | OCF | ICF;
// Each enable bit sits this far below the flag it enables.
constexpr int enableToFlagShift = 3;
static_assert(enables << enableToFlagShift == flags);
}  // namespace timer

// Bits of the RAM control register.
namespace ramctl {
constexpr std::uint8_t ramEnable = 0x40;
constexpr std::uint8_t standbyPower = 0x80;
}  // namespace ramctl

// Interrupt vectors: each holds the address its handler starts at.
namespace vector6803 {
constexpr std::uint16_t serial = 0xFFF0;
constexpr std::uint16_t timerOverflow = 0xFFF2;
constexpr std::uint16_t outputCompare = 0xFFF4;
constexpr std::uint16_t inputCapture = 0xFFF6;
constexpr std::uint16_t irq1 = 0xFFF8;
constexpr std::uint16_t softwareInterrupt = 0xFFFA;
constexpr std::uint16_t nmi = 0xFFFC;
constexpr std::uint16_t reset = 0xFFFE;
}  // namespace vector6803

}  // namespace quillon
