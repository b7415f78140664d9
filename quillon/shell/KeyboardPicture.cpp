/*
 * Draws the emulated keyboard layout into two cached pixmaps at the widget's current size and
 * pixel ratio: one with white key faces and one with yellow. paintEvent copies the exposed area
 * from the white picture. It then copies, from the yellow picture, the rectangle of each key whose
 * flag is set in shown_. showKeys compares new states against shown_ and repaints only the keys
 * that changed. setModel or a change of size makes render redraw both pixmaps. keyAt and keyRect
 * convert between widget pixels and layout coordinates by scaling.
 */
#include "shell/KeyboardPicture.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quillon {

namespace {

// Face fills: render paints every key with keyUp in up_ and with keyDown in down_.
const QColor keyUp(255, 255, 255);
const QColor keyDown(255, 255, 0);

QRectF rectOf(const DeviceRect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// Bold Arial where there is one; the host's nearest sans-serif otherwise. The heights
// are of the whole character cell, leading included; Qt sizes the em, about 86% of it.
QFont labelFont(int height) {
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    // Integer percentage: a cell height of 20 gives 20 * 86 / 100 = 17 pixels. A height of 1 would
    // give 0, which the max raises to 1.
    font.setPixelSize(std::max(1, height * 86 / 100));
    return font;
}

// A text in a rectangle, squeezed sideways when it is wider.
void drawFitted(QPainter& painter, const QRectF& box, const QString& text, QFont font, const QColor& colour) {
    painter.setPen(colour);
    painter.setFont(font);
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    // Two units of margin are kept on each side of the text.
    const qreal room = box.width() - 4;
    if (width <= room) {
        painter.drawText(box, Qt::AlignCenter, text);
        return;
    }
    painter.save();
    // Worked case: text 120 wide in a 100-wide box gives room 96 and squeeze 0.8. The painter is
    // scaled sideways about the box centre. The text box is widened to 100 / 0.8 = 125, so after
    // scaling it spans the original box, centred.
    const qreal squeeze = room / width;
    painter.translate(box.center().x(), 0);
    painter.scale(squeeze, 1);
    painter.drawText(QRectF(-box.width() / (2 * squeeze), box.y(), box.width() / squeeze, box.height()),
                     Qt::AlignCenter, text);
    painter.restore();
}

// The arrow top labels, drawn rather than taken from a symbol font.
void drawArrow(QPainter& painter, const QRectF& box, KeyCap::Arrow arrow) {
    const QPointF c = box.center();
    // The head's size comes from the shorter side. Left and right arrows are stretched to 1.4
    // times half so they read as horizontal. side is half the head's width, 0.6 times half, set
    // across the shaft.
    const qreal half = std::min(box.width(), box.height()) * 0.45;
    QPointF tip, tail, side;
    switch (arrow) {
        case KeyCap::Arrow::Up: tip = c + QPointF(0, -half), tail = c + QPointF(0, half), side = {half * 0.6, 0}; break;
        case KeyCap::Arrow::Down:
            tip = c + QPointF(0, half), tail = c + QPointF(0, -half), side = {half * 0.6, 0};
            break;
        case KeyCap::Arrow::Left:
            tip = c + QPointF(-half * 1.4, 0), tail = c + QPointF(half * 1.4, 0), side = {0, half * 0.6};
            break;
        case KeyCap::Arrow::Right:
            tip = c + QPointF(half * 1.4, 0), tail = c + QPointF(-half * 1.4, 0), side = {0, half * 0.6};
            break;
        case KeyCap::Arrow::None: return;
    }
    // The point where the head meets the shaft, 45% of the way from tip to tail.
    const QPointF back = tip + (tail - tip) * 0.45;
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(tail, back);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(back + side);
    head.lineTo(back - side);
    head.closeSubpath();
    painter.fillPath(head, Qt::white);
}

void drawKey(QPainter& painter, const KeyCap& key, const QColor& fill) {
    // keyCapDrawing supplies every rectangle, font height and style for the key in layout device
    // coordinates; render's scale maps these to the widget.
    const KeyCapDrawing d = keyCapDrawing(key);
    painter.fillRect(rectOf(d.key), fill);
    // An arrow takes the place of any top label.
    if (key.arrow != KeyCap::Arrow::None) drawArrow(painter, rectOf(d.top), key.arrow);
    else if (key.top)
        drawFitted(painter, rectOf(d.top), QString::fromLatin1(key.top), labelFont(d.topFontHeight), Qt::white);

    const QString main = QString::fromLatin1(key.main);
    switch (d.style) {
        case KeyCapDrawing::Style::Word: {
            // The main label first tries the normal height within the width less the 4-unit
            // margin. If it is too wide, the narrow height with condensed stretch is used, and
            // drawFitted still squeezes it if that is not enough.
            const bool fits = QFontMetricsF(labelFont(d.mainFontHeight)).horizontalAdvance(main) <= d.main.width - 4;
            QFont font = labelFont(fits ? d.mainFontHeight : d.narrowFontHeight);
            if (!fits) font.setStretch(QFont::Condensed);
            drawFitted(painter, rectOf(d.main), main, font, Qt::black);
            break;
        }
        case KeyCapDrawing::Style::WithPattern: {
            drawFitted(painter, rectOf(d.main), main, labelFont(d.mainFontHeight), Qt::black);
            // Only the quadrants flagged in filled are blacked; the outline of the whole block is
            // drawn after them so it stays on top.
            for (std::size_t q = 0; q < d.quadrants.size(); ++q)
                if (d.filled[q]) painter.fillRect(rectOf(d.quadrants[q]), Qt::black);
            painter.setPen(QPen(Qt::black, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rectOf(d.block));
            break;
        }
        case KeyCapDrawing::Style::WithSecondary:
            drawFitted(painter, rectOf(d.secondary), QString::fromLatin1(key.secondary),
                       labelFont(d.secondaryFontHeight), Qt::black);
            drawFitted(painter, rectOf(d.main), main, labelFont(d.mainFontHeight), Qt::black);
            break;
        case KeyCapDrawing::Style::Centred:
            drawFitted(painter, rectOf(d.main), main, labelFont(d.mainFontHeight), Qt::black);
            break;
    }
}

}  // namespace

KeyboardPicture::KeyboardPicture(QWidget* parent) : QWidget(parent) {
    // paintEvent covers every exposed pixel itself, either from a pixmap or with black, so Qt need
    // not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(6, 6);
}

void KeyboardPicture::setModel(bool alice) {
    // The same model keeps the cached pixmaps.
    if (alice == alice_) return;
    alice_ = alice;
    rendered_ = false;
    update();
}

void KeyboardPicture::showKeys(const KeyStates& down) {
    const KeyboardLayout& layout = keyboardLayout(alice_);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const auto flag = static_cast<std::size_t>(layout[i].flag);
        // Each layout key's flag is compared with its previous state, and only that key's
        // rectangle is invalidated. Flags of keys not in the layout are still stored in shown_.
        if (shown_[flag] != down[flag]) update(keyRect(static_cast<int>(i)));
    }
    shown_ = down;
}

QRect KeyboardPicture::keyRect(int index) const {
    const KeyCap& key = keyboardLayout(alice_)[static_cast<std::size_t>(index)];
    const qreal sx = width() / qreal(picture::width);
    const qreal sy = height() / qreal(picture::height);
    // toAlignedRect rounds outward, and one more pixel on each side takes in antialiased edges
    // that bleed past the key.
    return QRectF(key.x * sx, key.y * sy, key.width * sx, key.height * sy).toAlignedRect().adjusted(-1, -1, 1, 1);
}

int KeyboardPicture::keyAt(QPoint position) const {
    if (width() <= 0 || height() <= 0) return -1;
    // Points outside the widget give -1 before any scaling.
    if (position.x() < 0 || position.y() < 0 || position.x() >= width() || position.y() >= height()) return -1;
    // Integer arithmetic maps widget pixels to layout units, truncating toward zero.
    return keyCapAt(keyboardLayout(alice_), position.x() * picture::width / width(),
                    position.y() * picture::height / height());
}

void KeyboardPicture::render() {
    const qreal ratio = devicePixelRatioF();
    // Each pixmap has the widget's size in physical pixels. Its pixel ratio lets the painter work
    // in logical widget coordinates.
    for (QPixmap* target : {&up_, &down_}) {
        *target = QPixmap(size() * ratio);
        target->setDevicePixelRatio(ratio);
        target->fill(Qt::black);
        QPainter painter(target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The layout's device coordinates are stretched to fill the widget, separately in each
        // direction.
        painter.scale(width() / qreal(picture::deviceWidth), height() / qreal(picture::deviceHeight));
        for (const KeyCap& key : keyboardLayout(alice_)) drawKey(painter, key, target == &up_ ? keyUp : keyDown);
    }
    rendered_ = true;
}

void KeyboardPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Below the minimum side only black is shown, and nothing is rendered.
    if (width() < picture::minimumSide || height() < picture::minimumSide) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // A mismatch in physical size means the widget was resized or moved to a screen with another
    // pixel ratio.
    if (!rendered_ || up_.size() != size() * devicePixelRatioF()) render();
    painter.drawPixmap(
        event->rect(), up_,
        QRectF(event->rect().topLeft() * devicePixelRatioF(), event->rect().size() * devicePixelRatioF()));
    const KeyboardLayout& layout = keyboardLayout(alice_);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (!shown_[static_cast<std::size_t>(layout[i].flag)]) continue;
        // Only the part of a lit key inside the exposed area is copied.
        const QRect area = keyRect(static_cast<int>(i)).intersected(event->rect());
        if (area.isEmpty()) continue;
        painter.drawPixmap(area, down_,
                           QRectF(area.topLeft() * devicePixelRatioF(), area.size() * devicePixelRatioF()));
    }
}

}  // namespace quillon
