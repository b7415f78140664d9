/*
 * Turns the emulator's palette-index frame into an enlarged RGB image and paints it with its
 * border. showFrame compares each row with the copy shown last, converts only the changed span and
 * repaints just its screen rectangle. A palette or border change, a halt, or anything that clears
 * anyShown_ (scale, layout, resize) converts the whole picture instead. layoutTransform maps
 * layout coordinates to the widget, and pictureInLayout places the picture within them.
 */
#include "shell/ScreenView.h"

#include "system/Emulator.h"

#include <QPainter>
#include <QRandomGenerator>

#include <cstring>

namespace quillon {

namespace {

constexpr int borderWidth = 12;
// The layout is the frame with a 12-pixel border on every side, before enlarging.
constexpr int layoutWidth = frameWidth + 2 * borderWidth;
constexpr int layoutHeight = frameHeight + 2 * borderWidth;
constexpr int fullScreenWidth = 640;
constexpr int fullScreenHeight = 480;
constexpr int fullScreenScale = 2;

}  // namespace

ScreenView::ScreenView(Emulator& system, QWidget* parent) : QWidget(parent), system_(system) {
    // paintEvent covers the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void ScreenView::setScale(int scale) {
    // Only sizeHint follows scale_, hence updateGeometry; clearing anyShown_ makes the next paint
    // convert everything.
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

// In a window the picture takes the largest whole scale at which it fits with its border.
int ScreenView::pictureScale() const {
    if (fullScreenLayout_) return fullScreenScale;
    // A widget smaller than the layout still gets scale 1, centred with a negative offset.
    return std::max(1, std::min(width() / layoutWidth, height() / layoutHeight));
}

// From the layout (the picture and its border, or the 640 x 480 full-screen layout) to the
// widget: centred, and in full screen stretched by a whole or fractional factor.
QTransform ScreenView::layoutTransform() const {
    QTransform transform;
    if (fullScreenLayout_) {
        // A 1920 x 1080 widget gives fit = min(3, 2.25) = 2.25, so the layout becomes 1440 x 1080,
        // shifted 240 pixels right.
        const double fit = std::min(width() / double(fullScreenWidth), height() / double(fullScreenHeight));
        transform.translate((width() - fullScreenWidth * fit) / 2, (height() - fullScreenHeight * fit) / 2);
        transform.scale(fit, fit);
    } else {
        // In a window only a whole-pixel shift is applied; the enlarging is already in picture_.
        const int scale = pictureScale();
        transform.translate((width() - layoutWidth * scale) / 2, (height() - layoutHeight * scale) / 2);
    }
    return transform;
}

// Where the picture sits in layout coordinates.
QRect ScreenView::pictureInLayout() const {
    const int scale = pictureScale();
    if (fullScreenLayout_)
        return QRect((fullScreenWidth - frameWidth * scale) / 2, (fullScreenHeight - frameHeight * scale) / 2,
                     frameWidth * scale, frameHeight * scale);
    return QRect(borderWidth * scale, borderWidth * scale, frameWidth * scale, frameHeight * scale);
}

void ScreenView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    anyShown_ = false;
}

// The picture is kept enlarged, so that painting it is a plain copy.
void ScreenView::convertAll() {
    const int scale = pictureScale();
    // The image is reallocated only when a new scale changes its width.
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
    // The scale comes from the image as allocated, so rows match picture_ even if the widget has
    // resized since.
    const int scale = picture_.width() / frameWidth;
    const auto rowBytes = static_cast<std::size_t>(picture_.bytesPerLine());
    for (int y = first; y <= last; ++y) {
        const auto& row = system_.video.frameBitmap[static_cast<std::size_t>(y)];
        auto* out = reinterpret_cast<QRgb*>(picture_.scanLine(y * scale));
        for (std::size_t x = 0; x < row.size(); ++x)
            for (int i = 0; i < scale; ++i) *out++ = colours_[row[x]];
        for (int i = 1; i < scale; ++i)
            std::memcpy(picture_.scanLine(y * scale + i), picture_.scanLine(y * scale), rowBytes);
        // The indices are recorded so the next showFrame can tell which rows changed.
        shownBitmap_[static_cast<std::size_t>(y)] = row;
    }
}

QRect ScreenView::rowsOnScreen(int first, int last) const {
    const QRect picture = pictureInLayout();
    const int scale = pictureScale();
    const QRect rows(picture.x(), picture.y() + first * scale, picture.width(), (last - first + 1) * scale);
    // A stretched row may touch one more device pixel on each side.
    return layoutTransform().mapRect(rows).adjusted(-1, -1, 1, 1);
}

void ScreenView::showFrame() {
    const auto& bitmap = system_.video.frameBitmap;
    const bool sparks = (system_.debugger.stopReasons & stop::haltAndCatchFire) != 0;
    // New colours touch every row and sparks move each frame, so these cases convert and repaint
    // it all.
    if (refreshColours() || !anyShown_ || sparks) {
        convertAll();
        update();
        return;
    }
    if (fullScreenLayout_ && system_.scheduler.speedPercent != speedShown_) update(speedTextRect());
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
        // Columns fall on multiples of 8 from 0 to 248; rows are drawn from 0 to 255 and scaled
        // into the frame's height.
        const int column = 8 * static_cast<int>(random->bounded(32u));
        const int row = static_cast<int>(random->bounded(256u)) * frameHeight / 256;
        painter.fillRect(target.x() + column * scale, target.y() + row * scale, 8 * scale, scale,
                         QColor(240, 240, 240));
    }
}

QRect ScreenView::speedTextRect() const {
    // The speed text owns the top-left 160 x 16 of the full-screen layout.
    return layoutTransform().mapRect(QRect(0, 0, fullScreenWidth / 4, 16)).adjusted(-1, -1, 1, 1);
}

void ScreenView::paintEvent(QPaintEvent*) {
    if (!anyShown_) convertAll();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Around the layout: black in full screen, the border colour in a window.
    painter.fillRect(rect(), fullScreenLayout_ ? QColor(Qt::black) : QColor::fromRgb(borderColour_));
    painter.setTransform(layoutTransform());
    const QRect target = pictureInLayout();
    const int scale = pictureScale();
    // The border around the picture is 12 pixels at the picture's scale; in full screen only this
    // part shows the border colour.
    painter.fillRect(
        target.adjusted(-borderWidth * scale, -borderWidth * scale, borderWidth * scale, borderWidth * scale),
        QColor::fromRgb(borderColour_));
    painter.drawImage(target.topLeft(), picture_);
    if (system_.debugger.stopReasons & stop::haltAndCatchFire) addSparks(painter, target);
    if (fullScreenLayout_) {
        // Recording the figure drawn lets showFrame leave the text alone until the speed changes.
        speedShown_ = system_.scheduler.speedPercent;
        painter.setPen(QColor(64, 64, 64));
        painter.drawText(QPoint(0, 12), QStringLiteral(" %1%  ").arg(speedShown_));
    }
    if (onPainted) onPainted();
}

}  // namespace quillon
