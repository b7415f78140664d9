#include "video/Screenshot.h"

#include "host/AtomicFile.h"
#include "settings/SettingsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quillon {

namespace {

constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t infoHeaderSize = 40;
constexpr std::uint32_t colourTableSize = 256 * 4;
constexpr std::uint32_t pixelOffset = fileHeaderSize + infoHeaderSize + colourTableSize;  // 1078
constexpr std::uint32_t imageSize = screenshotWidth * screenshotHeight;                   // rows need no padding
constexpr std::uint32_t fileSize = pixelOffset + imageSize;                               // 61558

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> encodeScreenshot(const VideoRenderer& video, const Palette& palette) {
    std::vector<std::uint8_t> out;
    out.reserve(fileSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, fileSize);
    put32(out, 0);
    put32(out, pixelOffset);

    put32(out, infoHeaderSize);
    put32(out, screenshotWidth);
    put32(out, screenshotHeight);  // positive: rows stored bottom-up
    put16(out, 1);                 // planes
    put16(out, 8);                 // bits per pixel
    put32(out, 0);                 // no compression
    put32(out, imageSize);
    put32(out, 0);
    put32(out, 0);
    put32(out, paletteSize);  // colours used
    put32(out, paletteSize);  // colours important

    for (const Colour& colour : palette) {
        out.push_back(colour.blue);
        out.push_back(colour.green);
        out.push_back(colour.red);
        out.push_back(0);
    }
    out.resize(pixelOffset, 0);

    const auto border = static_cast<std::uint8_t>(video.borderIndex);
    for (int row = screenshotHeight - 1; row >= 0; --row) {
        const int pictureRow = row - screenshotBorder;
        if (pictureRow < 0 || pictureRow >= frameHeight) {
            out.insert(out.end(), screenshotWidth, border);
            continue;
        }
        out.insert(out.end(), screenshotBorder, border);
        const auto& line = video.frameBitmap[pictureRow];
        out.insert(out.end(), line.begin(), line.end());
        out.insert(out.end(), screenshotWidth - frameWidth - screenshotBorder, border);
    }
    return out;
}

std::string screenshotFileIn(const std::string& folder, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "screenshot_%04d.bmp", number);
    return (std::filesystem::path(folder) / name).string();
}

std::string screenshotPath(const std::string& startDirectory, int number) {
    return screenshotFileIn((std::filesystem::path(startDirectory) / "screenshots").string(), number);
}

namespace {

// Claims the first free name from `number` on (wrapping after 9999), so that a picture
// never replaces one already there: another instance's, or one from before the counter
// wrapped or the settings file was reset. The name is made empty and exclusively, so two
// instances saving at once get two names. Returns the number, or -1 when none is free.
int claimScreenshotName(const std::string& folder, int number) {
    for (int tries = 0; tries < 10000; ++tries, number = number >= 9999 ? 0 : number + 1) {
        const int fd = ::open(screenshotFileIn(folder, number).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            ::close(fd);
            return number;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

std::optional<std::string> takeScreenshot(const VideoRenderer& video, Settings& settings, const std::string& folder,
                                          const std::string& settingsPath) {
    // A missing folder is made rather than losing the picture; only the last level, so a
    // start directory that has gone away is still a failure.
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) return std::nullopt;

    const int number = claimScreenshotName(folder, std::clamp(settings.nscreenshot, 0, 9999));
    if (number < 0) return std::nullopt;
    const std::string target = screenshotFileIn(folder, number);
    if (!writeFileAtomically(target, encodeScreenshot(video, settings.palette))) {
        std::filesystem::remove(target, error);
        return std::nullopt;
    }

    settings.nscreenshot = number >= 9999 ? 0 : number + 1;
    writeScreenshotNumberSetting(settings, settingsPath);
    return target;
}

}  // namespace quillon
