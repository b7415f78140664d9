#pragma once
// The picture and its border, enlarged pixel for pixel: 280 x 216 times the scale in a
// window, or the 640 x 480 layout (picture at twice its size) stretched to the screen.

#include <QImage>
#include <QWidget>

#include <functional>

namespace quillon {

struct Emulator;

class ScreenView : public QWidget {
    Q_OBJECT
public:
    ScreenView(Emulator& system, QWidget* parent);

    void setScale(int scale);
    int scale() const { return scale_; }
    void setFullScreenLayout(bool on);
    // Called after every paint, for the power-on gate.
    std::function<void()> onPainted;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage pictureImage() const;
    void addSparks(QImage& image) const;

    Emulator& system_;
    int scale_ = 2;
    bool fullScreenLayout_ = false;
};

}  // namespace quillon
