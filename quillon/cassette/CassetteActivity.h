#pragma once
// What the cassette deck and the printer are busy with. The frame scheduler runs unpaced
// while any bit is set (when the user asked for that), so both sides share one record.

#include <cstdint>

namespace quillon {

namespace activity {
inline constexpr std::uint8_t printing = 0x01;
inline constexpr std::uint8_t recording = 0x02;
inline constexpr std::uint8_t playing = 0x04;
}  // namespace activity

struct CassetteActivity {
    std::uint8_t bits = 0;

    bool any() const { return bits != 0; }
    bool has(std::uint8_t bit) const { return (bits & bit) != 0; }
    void set(std::uint8_t bit) { bits = static_cast<std::uint8_t>(bits | bit); }
    void clear(std::uint8_t bit) { bits = static_cast<std::uint8_t>(bits & ~bit); }
};

}  // namespace quillon
