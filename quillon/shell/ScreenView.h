#pragma once
// The picture and its border, enlarged pixel for pixel: in a window at the largest whole
// scale that fits, centred on the border colour; in full screen the 640 x 480 layout
// (picture at twice its size) stretched to the screen. Only rows that changed are redrawn.

#include "video/VideoRenderer.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

namespace quillon {

struct Emulator;

class ScreenView : public QWidget {
    Q_OBJECT
public:
    ScreenView(Emulator& system, QWidget* parent);

    void setScale(int scale);
    int scale() const { return scale_; }
    // The whole scale the picture is drawn at now (it follows the window's size).
    int pictureScale() const;
    void setFullScreenLayout(bool on);
    // Takes the frame just rendered and repaints what changed since the last one shown:
    // at a prompt that is a blinking cursor, not the whole window sixty times a second.
    void showFrame();
    // Called after every paint, for the power-on gate.
    std::function<void()> onPainted;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using Bitmap = decltype(VideoRenderer::frameBitmap);

    QTransform layoutTransform() const;
    QRect pictureInLayout() const;
    QRect speedTextRect() const;
    bool refreshColours();
    void convertAll();
    void convertRows(int first, int last);
    QRect rowsOnScreen(int first, int last) const;
    void addSparks(QPainter& painter, const QRect& target) const;

    Emulator& system_;
    int scale_ = 2;
    bool fullScreenLayout_ = false;
    // The picture as last shown: its palette indices, in colour and enlarged, and its border.
    Bitmap shownBitmap_{};
    QImage picture_;
    std::array<QRgb, 256> colours_{};
    QRgb borderColour_ = 0;
    bool anyShown_ = false;
    int speedShown_ = -1;
};

}  // namespace quillon
