#pragma once
// Saving the picture as an 8-bit BMP file, border included, numbered by the FILES
// setting nscreenshot.

#include "settings/Settings.h"
#include "video/VideoRenderer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

constexpr int screenshotWidth = 280;
constexpr int screenshotHeight = 216;
constexpr int screenshotBorder = 12;

// The whole BMP file for the picture as last rendered, framed by its border colour.
std::vector<std::uint8_t> encodeScreenshot(const VideoRenderer& video, const Palette& palette);

// "<start directory>/screenshots/screenshot_NNNN.bmp" for `number`.
std::string screenshotPath(const std::string& startDirectory, int number);
// "<folder>/screenshot_NNNN.bmp".
std::string screenshotFileIn(const std::string& folder, int number);

// Writes the next screenshot into `folder`, creating its last level if needed, then steps
// nscreenshot (9999 wraps to 0) and saves it. On any failure nothing is written, the
// number stays and nothing is shown; returns the file written, or nothing.
std::optional<std::string> takeScreenshot(const VideoRenderer& video, Settings& settings, const std::string& folder,
                                          const std::string& settingsPath);

}  // namespace quillon
