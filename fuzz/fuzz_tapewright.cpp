// Tape images of any content turned into samples as tapewright does, at both rates and in
// both shapes. Nothing may crash, and every byte must come out as eight bits.

#include "Conversion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tapewright;
    // Each byte makes hundreds of samples; a few blocks' worth reach every state of the walk.
    if (size == 0 || size > 600) return 0;
    const ConversionSettings settings{(data[0] & 1) ? SampleRate::Khz22 : SampleRate::Khz44,
                                      (data[0] & 2) ? WaveShape::Sine : WaveShape::Square, false};
    const std::vector<std::uint8_t> image(data + 1, data + size);
    const EncodedImage encoded = encodeImage(image, settings);
    const RateTiming timing = timingFor(settings.rate);
    const std::size_t leastSamples = 2 * static_cast<std::size_t>(timing.leadSilence) +
                                     image.size() * 8 * 2 * static_cast<std::size_t>(timing.oneHalfPeriod);
    if (encoded.samples.size() < leastSamples) __builtin_trap();
    if (encoded.checksumMismatches > encoded.checksumsCompared) __builtin_trap();
    return 0;
}
