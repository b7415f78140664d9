#pragma once
// The picture of the emulated keyboard at any size: every key drawn once white and once
// yellow, and the keys that are down copied from the yellow picture.

#include "input/OnScreenKeyboard.h"
#include "settings/KeyTables.h"

#include <QPixmap>
#include <QWidget>

#include <array>

namespace quillon {

class KeyboardPicture : public QWidget {
    Q_OBJECT
public:
    using KeyStates = std::array<bool, keyflag::count>;

    explicit KeyboardPicture(QWidget* parent = nullptr);

    // The layout drawn; a change drops the rendered pictures.
    void setModel(bool alice);
    bool model() const { return alice_; }
    // Shows these keys down; only keys that changed are repainted.
    void showKeys(const KeyStates& down);
    const KeyStates& shownKeys() const { return shown_; }
    // The key under a point of the widget, as an index of the layout, or -1.
    int keyAt(QPoint position) const;
    // Where a key is on the widget.
    QRect keyRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    bool alice_ = false;
    KeyStates shown_{};
    QPixmap up_;
    QPixmap down_;
    bool rendered_ = false;
};

}  // namespace quillon
