#pragma once
// The debugger words the running machine reads on every access: whether it is stopped
// and why, and which checks are armed. Zero in `enabledChecks` means the machine runs
// free and the memory map makes no debugger calls at all.

#include <cstdint>

namespace quillon {

namespace stop {
constexpr std::uint32_t questionableRead = 0x100;
constexpr std::uint32_t questionableWrite = 0x200;
constexpr std::uint32_t haltAndCatchFire = 0x20000;
constexpr std::uint32_t readRange = 0x100000;
constexpr std::uint32_t writeRange = 0x200000;
}  // namespace stop

// Checks that need the memory map to call the debugger before an access.
constexpr std::uint32_t readHookChecks = stop::questionableRead | stop::readRange;
constexpr std::uint32_t writeHookChecks = stop::questionableWrite | stop::writeRange;

struct Debugger {
    std::uint32_t stopReasons = 0;
    std::uint32_t enabledChecks = 0;

    // Every machine reset lifts a halt-and-catch-fire stop and nothing else.
    void clearHaltAndCatchFire() {
        stopReasons &= ~stop::haltAndCatchFire;
        enabledChecks &= ~stop::haltAndCatchFire;
    }
};

}  // namespace quillon
