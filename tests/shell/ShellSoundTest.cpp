// The speaker's clicks on a real SDL device (its disk driver, which writes what it plays to
// a file), across a stall of the emulation longer than the looping buffer.

#include "settings/Settings.h"
#include "shell/QtHost.h"
#include "sound/SpeakerSound.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quillon {
namespace {

using testsupport::TempDirectory;
using Clock = std::chrono::steady_clock;

constexpr int lock = 1470;  // bytes per frame at 60 frames per second
constexpr auto frameTime = std::chrono::microseconds(1'000'000 * lock / soundBytesPerSecond);

// Where clicks of either sign begin.
std::vector<std::size_t> clickStarts(const std::vector<std::int16_t>& samples, const SpeakerSound& sound) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        for (const auto* click : {&sound.positiveClick, &sound.negativeClick})
            if (samples[i] == (*click)[0] && samples[i + 1] == (*click)[1]) starts.push_back(i);
    }
    return starts;
}

// The speaker's generator on the window's host, paced by the clock as the frame loop
// paces it, with the device's output going to a file.
struct DiskSound {
    TempDirectory dir;
    std::string output = dir.file("played.raw");
    Settings settings;
    std::unique_ptr<QtHost> host;
    std::unique_ptr<SpeakerSound> sound;
    Clock::time_point next = Clock::now();
    std::uint32_t frameStart = 0;

    std::string previousDriver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";

    DiskSound() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        host = std::make_unique<QtHost>();
        sound = std::make_unique<SpeakerSound>(settings, *host);
    }
    ~DiskSound() {
        sound.reset();
        host.reset();
        if (previousDriver.empty()) unsetenv("SDL_AUDIODRIVER");
        else setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
    }
    DiskSound(const DiskSound&) = delete;
    DiskSound& operator=(const DiskSound&) = delete;

    // One frame at its time, with a click at `cycle` of `level` unless `cycle` is negative.
    void frame(int cycle, int level) {
        std::this_thread::sleep_until(next);
        next += frameTime;
        sound->soundFrameStart(frameStart, lock);
        if (cycle >= 0) sound->onSpeakerWrite(frameStart + static_cast<std::uint32_t>(cycle), level);
        sound->soundFrameEnd();
        frameStart += lock;
    }
    void stall(std::chrono::milliseconds time) {
        std::this_thread::sleep_for(time);
        next = Clock::now();
    }
    // Lets the device play what was written, then closes it so the file is complete.
    std::vector<std::int16_t> finish() {
        std::this_thread::sleep_for(8 * frameTime);
        sound->shutdown();
        host.reset();
        return testsupport::readSamples16(output);
    }
};

// The device plays on through the stall: it must run into silence, not the old loop again,
// and the frames after it must come out whole, one frame apart, as before it.
TEST(ShellSound, AfterAStallLongerThanTheBufferTheClicksComeOutOnceAndInStep) {
    DiskSound rig;
    ASSERT_TRUE(rig.sound->init(60));
    const int clicksBefore = 6;
    const int clicksAfter = 4;
    for (int f = 0; f < clicksBefore; ++f) rig.frame(200, f % 2);  // a click at sample 100
    rig.stall(std::chrono::milliseconds(900));                     // the loop lasts 533 ms
    for (int f = 0; f < clicksAfter; ++f) rig.frame(400, f % 2);   // a click at sample 200
    const SpeakerSound& sound = *rig.sound;
    EXPECT_GE(sound.underruns, 1u);
    const auto starts = clickStarts(rig.finish(), sound);

    ASSERT_EQ(starts.size(), static_cast<std::size_t>(clicksBefore + clicksAfter));
    constexpr std::size_t samplesPerFrame = lock / 2;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        if (i == static_cast<std::size_t>(clicksBefore)) {
            // The stall, less the three frames of lead, lies between them.
            EXPECT_GT(starts[i] - starts[i - 1], 44100u * 900 / 1000 - 3 * samplesPerFrame);
        } else {
            EXPECT_EQ(starts[i] - starts[i - 1], samplesPerFrame) << "click " << i;
        }
    }
}

}  // namespace
}  // namespace quillon
