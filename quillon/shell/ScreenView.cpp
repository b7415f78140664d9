#include "shell/ScreenView.h"

#include "system/Emulator.h"

#include <QPainter>
#include <QRandomGenerator>

#include <cstring>

namespace quillon {

namespace {

constexpr int borderWidth = 12;
constexpr int layoutWidth = frameWidth + 2 * borderWidth;
constexpr int layoutHeight = frameHeight + 2 * borderWidth;
constexpr int fullScreenWidth = 640;
constexpr int fullScreenHeight = 480;
constexpr int fullScreenScale = 2;

}  // namespace

ScreenView::ScreenView(Emulator& system, QWidget* parent) : QWidget(parent), system_(system) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void ScreenView::setScale(int scale) {
    scale_ = std::clamp(scale, 1, 3);
    anyShown_ = false;
    updateGeometry();
    update();
}

void ScreenView::setFullScreenLayout(bool on) {
    fullScreenLayout_ = on;
    anyShown_ = false;
    update();
}

int ScreenView::pictureScale() const { return fullScreenLayout_ ? fullScreenScale : scale_; }

// The picture is kept enlarged, so that painting it is a plain copy.
void ScreenView::convertAll() {
    const int scale = pictureScale();
    if (picture_.width() != frameWidth * scale)
        picture_ = QImage(frameWidth * scale, frameHeight * scale, QImage::Format_RGB32);
    refreshColours();
    convertRows(0, frameHeight - 1);
    anyShown_ = true;
}

QSize ScreenView::sizeHint() const { return {layoutWidth * scale_, layoutHeight * scale_}; }

// Indices past the palette show black. True when a colour differs from the last frame's.
bool ScreenView::refreshColours() {
    std::array<QRgb, 256> colours{};
    colours.fill(qRgb(0, 0, 0));
    for (std::size_t i = 0; i < system_.settings.palette.size(); ++i) {
        const Colour& colour = system_.settings.palette[i];
        colours[i] = qRgb(colour.red, colour.green, colour.blue);
    }
    const int index = std::clamp(system_.video.borderIndex, 0, paletteSize - 1);
    const QRgb border = colours[static_cast<std::size_t>(index)];
    const bool changed = colours != colours_ || border != borderColour_;
    colours_ = colours;
    borderColour_ = border;
    return changed;
}

void ScreenView::convertRows(int first, int last) {
    const int scale = picture_.width() / frameWidth;
    const auto rowBytes = static_cast<std::size_t>(picture_.bytesPerLine());
    for (int y = first; y <= last; ++y) {
        const auto& row = system_.video.frameBitmap[static_cast<std::size_t>(y)];
        auto* out = reinterpret_cast<QRgb*>(picture_.scanLine(y * scale));
        for (std::size_t x = 0; x < row.size(); ++x)
            for (int i = 0; i < scale; ++i) *out++ = colours_[row[x]];
        for (int i = 1; i < scale; ++i)
            std::memcpy(picture_.scanLine(y * scale + i), picture_.scanLine(y * scale), rowBytes);
        shownBitmap_[static_cast<std::size_t>(y)] = row;
    }
}

QRect ScreenView::rowsOnScreen(int first, int last) const {
    return QRect(borderWidth * scale_, (borderWidth + first) * scale_, frameWidth * scale_,
                 (last - first + 1) * scale_);
}

void ScreenView::showFrame() {
    const auto& bitmap = system_.video.frameBitmap;
    const bool sparks = (system_.debugger.stopReasons & stop::haltAndCatchFire) != 0;
    if (refreshColours() || !anyShown_ || sparks || fullScreenLayout_) {
        convertAll();
        update();
        return;
    }
    int first = 0;
    while (first < frameHeight &&
           bitmap[static_cast<std::size_t>(first)] == shownBitmap_[static_cast<std::size_t>(first)])
        ++first;
    if (first == frameHeight) return;
    int last = frameHeight - 1;
    while (bitmap[static_cast<std::size_t>(last)] == shownBitmap_[static_cast<std::size_t>(last)]) --last;
    convertRows(first, last);
    update(rowsOnScreen(first, last));
}

// A halted processor shows 24 bright dashes scattered over the picture.
void ScreenView::addSparks(QPainter& painter, const QRect& target) const {
    auto* random = QRandomGenerator::global();
    const int scale = target.width() / frameWidth;
    for (int spark = 0; spark < 24; ++spark) {
        const int column = 8 * static_cast<int>(random->bounded(32u));
        const int row = static_cast<int>(random->bounded(256u)) * frameHeight / 256;
        painter.fillRect(target.x() + column * scale, target.y() + row * scale, 8 * scale, scale,
                         QColor(240, 240, 240));
    }
}

void ScreenView::paintEvent(QPaintEvent*) {
    if (!anyShown_) convertAll();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    int scale = scale_;
    int originX = borderWidth * scale;
    int originY = borderWidth * scale;
    if (fullScreenLayout_) {
        // The 640 x 480 layout, stretched to the screen by a whole or fractional factor.
        painter.fillRect(rect(), Qt::black);
        const double fit = std::min(width() / double(fullScreenWidth), height() / double(fullScreenHeight));
        painter.translate((width() - fullScreenWidth * fit) / 2, (height() - fullScreenHeight * fit) / 2);
        painter.scale(fit, fit);
        scale = fullScreenScale;
        originX = (fullScreenWidth - frameWidth * scale) / 2;
        originY = (fullScreenHeight - frameHeight * scale) / 2;
    }
    // In a window the border is the whole widget; the picture covers its middle.
    const QRect target(originX, originY, frameWidth * scale, frameHeight * scale);
    const QRegion border =
        QRegion(originX - borderWidth * scale, originY - borderWidth * scale, layoutWidth * scale, layoutHeight * scale)
            .subtracted(target);
    for (const QRect& part : border) painter.fillRect(part, QColor::fromRgb(borderColour_));
    painter.drawImage(target.topLeft(), picture_);
    if (system_.debugger.stopReasons & stop::haltAndCatchFire) addSparks(painter, target);
    if (fullScreenLayout_) {
        painter.setPen(QColor(64, 64, 64));
        painter.drawText(QPoint(0, 12), QStringLiteral(" %1%  ").arg(system_.scheduler.speedPercent));
    }
    if (onPainted) onPainted();
}

}  // namespace quillon
