// The picture on screen after each shown frame, whether the frame changed a row, the
// border, the palette or nothing at all.

#include "shell/QtHost.h"
#include "shell/ScreenView.h"
#include "system/Emulator.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace quillon {
namespace {

// Shows a ScreenView of a fresh Emulator at one scale; border is the picture's offset in the view,
// and paints counts the view's repaints.
struct ScreenRig {
    QtHost host;
    Emulator system{host};
    ScreenView view{system, nullptr};
    int scale;
    int border;
    int paints = 0;

    // The border is 12 source pixels wide at every scale, so at scale 3 the picture starts 36 view
    // pixels in.
    explicit ScreenRig(int scaleWanted = 2) : scale(scaleWanted), border(12 * scaleWanted) {
        view.setScale(scale);
        // Fixed at its size hint, so the grabbed image has the layout that mismatch() expects.
        view.setFixedSize(view.sizeHint());
        view.onPainted = [this] { ++paints; };
        for (std::size_t y = 0; y < frameHeight; ++y)
            for (std::size_t x = 0; x < frameWidth; ++x)
                system.video.frameBitmap[y][x] = static_cast<std::uint8_t>(11 + (x / 8 + y / 12) % 8);  // 8 colours
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.showFrame();
        QApplication::processEvents();
    }

    // Reads the palette at call time, so a changed entry is expected at once.
    QRgb colour(int index) const {
        const Colour& c = system.settings.palette[static_cast<std::size_t>(index)];
        return qRgb(c.red, c.green, c.blue);
    }

    // Every pixel of the picture, enlarged, and the border, as the palette says.
    std::string mismatch() {
        // Converted to RGB32 so that each pixel compares directly with qRgb values.
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Pixel (1,1) lies inside the border at every scale, since the border is at least 12
        // pixels wide.
        if (shown.pixel(1, 1) != colour(system.video.borderIndex)) return "border";
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) {
                const int index = system.video.frameBitmap[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                const QRgb want = colour(index);
                // Checks the first and last view pixel of each scale×scale block; at scale 2, x =
                // 5, y = 0 checks (34,24) and (35,25).
                if (shown.pixel(border + x * scale, border + y * scale) != want ||
                    shown.pixel(border + x * scale + scale - 1, border + y * scale + scale - 1) != want)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y);
            }
        // An empty string means every pixel matched, which the tests compare against "".
        return {};
    }
};

TEST(ShellScreen, EveryShownFrameIsOnScreenWhateverItChanged) {
    struct Case {
        const char* change;
        std::function<void(Emulator&)> apply;
    };
    const Case cases[] = {
        {"one pixel of the first row", [](Emulator& s) { s.video.frameBitmap[0][5] = 13; }},
        {"the last row", [](Emulator& s) { s.video.frameBitmap[frameHeight - 1].fill(14); }},
        {"rows far apart",
         [](Emulator& s) {
             s.video.frameBitmap[3][0] = 12;
             s.video.frameBitmap[150][255] = 16;
         }},
        {"the border", [](Emulator& s) { s.video.borderIndex = 1; }},
        {"a palette colour",
         [](Emulator& s) {
             // No bitmap index changes, yet every index-11 pixel must show the new colour.
             s.settings.palette[11] = Colour{10, 200, 30};
         }},
        {"nothing", [](Emulator&) {}},
    };
    // Each scale gets a fresh rig; within it, each case's change stays in place for the cases
    // after it.
    for (const int scale : {1, 2, 3}) {
        ScreenRig rig(scale);
        ASSERT_EQ(rig.mismatch(), "") << "scale " << scale;
        for (const Case& c : cases) {
            c.apply(rig.system);
            rig.view.showFrame();
            QApplication::processEvents();
            EXPECT_EQ(rig.mismatch(), "") << c.change << ", scale " << scale;
        }
    }
}

TEST(ShellScreen, AnUnchangedFrameIsNotRepainted) {
    ScreenRig rig;
    // Reset after the constructor's own first paint, so only the frames below are counted.
    rig.paints = 0;
    for (int f = 0; f < 5; ++f) rig.view.showFrame();
    QApplication::processEvents();
    // Five identical frames, with their events handled, must cause no repaint.
    EXPECT_EQ(rig.paints, 0);
    rig.system.video.frameBitmap[100][100] = 18;
    rig.view.showFrame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.paints > 0; }));
}

}  // namespace
}  // namespace quillon
