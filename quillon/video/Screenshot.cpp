#include "video/Screenshot.h"

#include "host/AtomicFile.h"
#include "settings/SettingsFile.h"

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

std::string screenshotPath(const std::string& startDirectory, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "screenshot_%04d.bmp", number);
    return (std::filesystem::path(startDirectory) / "screenshots" / name).string();
}

bool takeScreenshot(const VideoRenderer& video, Settings& settings, const std::string& startDirectory,
                    const std::string& settingsPath) {
    const std::filesystem::path target = screenshotPath(startDirectory, settings.nscreenshot);

    // A missing folder is made rather than losing the picture; only the last level, so a
    // start directory that has gone away is still a failure.
    std::error_code error;
    std::filesystem::create_directory(target.parent_path(), error);
    if (error || !std::filesystem::is_directory(target.parent_path(), error)) return false;

    if (!writeFileAtomically(target.string(), encodeScreenshot(video, settings.palette))) return false;

    settings.nscreenshot = settings.nscreenshot >= 9999 ? 0 : settings.nscreenshot + 1;
    writeScreenshotNumberSetting(settings, settingsPath);
    return true;
}

}  // namespace quillon
