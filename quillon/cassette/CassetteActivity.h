#pragma once
// What the cassette port is busy with: printing, recording, playing. The frame scheduler
// runs frames unpaced while any of it lasts (with "speed up when accessing files").

#include <cstdint>

namespace quillon {

namespace activity {
constexpr std::uint8_t printing = 0x01;
constexpr std::uint8_t recording = 0x02;
constexpr std::uint8_t playing = 0x04;
}  // namespace activity

struct CassetteActivity {
    std::uint8_t bits = 0;
};

}  // namespace quillon
