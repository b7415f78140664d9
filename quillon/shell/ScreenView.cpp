#include "shell/ScreenView.h"

#include "system/Emulator.h"

#include <QPainter>
#include <QRandomGenerator>

namespace quillon {

namespace {

constexpr int borderWidth = 12;
constexpr int layoutWidth = frameWidth + 2 * borderWidth;
constexpr int layoutHeight = frameHeight + 2 * borderWidth;
constexpr int fullScreenWidth = 640;
constexpr int fullScreenHeight = 480;
constexpr int fullScreenScale = 2;

QColor colourOf(const Colour& colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace

ScreenView::ScreenView(Emulator& system, QWidget* parent) : QWidget(parent), system_(system) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void ScreenView::setScale(int scale) {
    scale_ = std::clamp(scale, 1, 3);
    updateGeometry();
    update();
}

void ScreenView::setFullScreenLayout(bool on) {
    fullScreenLayout_ = on;
    update();
}

QSize ScreenView::sizeHint() const { return {layoutWidth * scale_, layoutHeight * scale_}; }

QImage ScreenView::pictureImage() const {
    const auto& bitmap = system_.video.frameBitmap;
    QImage image(reinterpret_cast<const uchar*>(bitmap.data()), frameWidth, frameHeight, frameWidth,
                 QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const Colour& colour : system_.settings.palette) colours.append(qRgb(colour.red, colour.green, colour.blue));
    while (colours.size() < 64) colours.append(qRgb(0, 0, 0));
    image.setColorTable(colours);
    return image.convertToFormat(QImage::Format_RGB32);
}

// A halted processor shows 24 bright dashes scattered over the picture.
void ScreenView::addSparks(QImage& image) const {
    auto* random = QRandomGenerator::global();
    for (int spark = 0; spark < 24; ++spark) {
        const int column = 8 * static_cast<int>(random->bounded(32u));
        const int row = static_cast<int>(random->bounded(256u)) * frameHeight / 256;
        for (int i = 0; i < 8; ++i) image.setPixel(column + i, row, qRgb(240, 240, 240));
    }
}

void ScreenView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(rect(), Qt::black);
    int scale = scale_;
    int originX = borderWidth * scale;
    int originY = borderWidth * scale;
    if (fullScreenLayout_) {
        // The 640 x 480 layout, stretched to the screen by a whole or fractional factor.
        const double fit = std::min(width() / double(fullScreenWidth), height() / double(fullScreenHeight));
        painter.translate((width() - fullScreenWidth * fit) / 2, (height() - fullScreenHeight * fit) / 2);
        painter.scale(fit, fit);
        scale = fullScreenScale;
        originX = (fullScreenWidth - frameWidth * scale) / 2;
        originY = (fullScreenHeight - frameHeight * scale) / 2;
    }
    const int index = std::clamp(system_.video.borderIndex, 0, paletteSize - 1);
    painter.fillRect(originX - borderWidth * scale, originY - borderWidth * scale, layoutWidth * scale,
                     layoutHeight * scale, colourOf(system_.settings.palette[static_cast<std::size_t>(index)]));
    QImage picture = pictureImage();
    if (system_.debugger.stopReasons & stop::haltAndCatchFire) addSparks(picture);
    painter.drawImage(QRect(originX, originY, frameWidth * scale, frameHeight * scale), picture);
    if (fullScreenLayout_) {
        painter.setPen(QColor(64, 64, 64));
        painter.drawText(QPoint(0, 12), QStringLiteral(" %1%  ").arg(system_.scheduler.speedPercent));
    }
    if (onPainted) onPainted();
}

}  // namespace quillon
