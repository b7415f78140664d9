// What the emulated speaker plays reaches the sound device: BASIC's SOUND in the window,
// heard through SDL's disk driver, which writes the device's samples to a file.

#include "shell/WindowRig.h"

#include <cstdlib>
#include <vector>

namespace quillon {
namespace {

using testsupport::TempDirectory;
using testsupport::WindowRig;

// Level changes of the square wave: a sample far from the one before it.
int edgesIn(const std::vector<std::int16_t>& samples) {
    int edges = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) edges += std::abs(samples[i] - samples[i - 1]) > 4000 ? 1 : 0;
    return edges;
}

TEST(ShellSpeaker, BasicsSoundCommandIsHeardOnTheDevice) {
    TempDirectory output;
    const std::string played = output.file("played.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
    std::vector<std::int16_t> samples;
    {
        WindowRig rig;
        // At the machine's own speed: Fast! runs silent.
        rig.system->settings.cpuspeedopt = Settings{}.cpuspeedopt;
        rig.system->scheduler.applyTimingSettings();
        rig.showAndPowerOn();
        ASSERT_TRUE(rig.screenShows("OK"));
        QTest::qWait(300);
        const int quietEdges = edgesIn(testsupport::readSamples16(played));
        rig.system->quickType.start("SOUND 200,10\r");  // half a second
        QTest::qWait(1500);
        samples = testsupport::readSamples16(played);
        EXPECT_LT(quietEdges, 4) << "clicks before any sound";
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SOUND 200: a half period of 56 delay loops, about 1.3 kHz: hundreds of edges in 0.5 s.
    EXPECT_GT(edgesIn(samples), 500) << samples.size() << " samples";
}

}  // namespace
}  // namespace quillon
