/*
 * A non-modal window that shows a KeyboardPicture and connects it to the machine's on-screen
 * keyboard while open. A 15 ms timer copies the emulator's key-down array and keyboard model into
 * the picture. Left-button presses, moves and releases on the picture go to the on-screen keyboard
 * in picture coordinates. Key events are translated to virtual keys and handed to the host. The
 * picture's size, the minimised state and focus are reported to the on-screen keyboard whenever
 * they may change. Construction opens the board and raises the debugger's open-window count;
 * destruction resets the board and lowers the count.
 */
#include "shell/KeyboardWindow.h"

#include "shell/KeyTranslation.h"
#include "shell/QtHost.h"
#include "system/Emulator.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quillon {

namespace {

// Often enough that a key lit by one frame is seen.
constexpr int refreshMs = 15;

}  // namespace

KeyboardWindow::KeyboardWindow(Emulator& system, QtHost& host, QWidget* parent)
    : QDialog(parent), system_(system), host_(host) {
    setWindowTitle(QStringLiteral("Keyboard"));
    setModal(false);
    picture = new KeyboardPicture(this);
    // The picture takes focus only by a click, so keys reach the machine through it only after the
    // user has clicked it.
    picture->setFocusPolicy(Qt::ClickFocus);
    picture->setModel(system_.keyboard.alice);
    picture->installEventFilter(this);
    // The window starts at twice the layout's size, with 20 pixels of margin.
    resize(2 * picture::width + 20, 2 * picture::height + 20);
    setMinimumSize(60, 40);

    OnScreenKeyboard& board = system_.keyboard.onScreen;
    // Reset before opening, so no press left from an earlier window carries over.
    board.reset();
    board.open = true;
    host_.setKeyboardWindow(this);
    // The main window's full-screen command waits while this count is nonzero.
    ++system_.debugger.openWindowCount;
    connect(&poll_, &QTimer::timeout, this, &KeyboardWindow::refresh);
    poll_.start(refreshMs);
}

KeyboardWindow::~KeyboardWindow() {
    OnScreenKeyboard& board = system_.keyboard.onScreen;
    board.reset();
    board.open = board.focused = false;
    --system_.debugger.openWindowCount;
}

void KeyboardWindow::refresh() {
    picture->setModel(system_.keyboard.alice);
    KeyboardPicture::KeyStates down{};
    for (std::size_t i = 0; i < down.size(); ++i) down[i] = system_.keyboard.keyDown[i] != 0;
    picture->showKeys(down);
    // Focus is also refreshed on every tick, not only on focus events.
    system_.keyboard.onScreen.focused = picture->hasFocus();
}

void KeyboardWindow::reportPicture() {
    OnScreenKeyboard& board = system_.keyboard.onScreen;
    board.pictureWidth = picture->width();
    board.pictureHeight = picture->height();
    board.minimised = isMinimized();
    board.focused = picture->hasFocus();
}

void KeyboardWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const PictureFit fit = fitPicture(width(), height());
    // fitPicture decides where the picture sits within the window at this size.
    picture->setGeometry(fit.x, fit.y, fit.width, fit.height);
    reportPicture();
}

bool KeyboardWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowStateChange: reportPicture(); break;
        case QEvent::WindowDeactivate:
            // Keys let go in another window would otherwise stay down.
            host_.releaseAllKeys();
            system_.keyboard.onScreen.focused = false;
            break;
        default: break;
    }
    return QDialog::event(event);
}

bool KeyboardWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != picture) return QDialog::eventFilter(watched, event);
    OnScreenKeyboard& board = system_.keyboard.onScreen;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons fall through to the default handling and do not press keys.
            if (mouse->button() != Qt::LeftButton) break;
            picture->setFocus(Qt::MouseFocusReason);
            board.focused = picture->hasFocus();
            board.press(mouse->position().toPoint().x(), mouse->position().toPoint().y());
            // Mouse events are consumed here, so the picture itself never sees them.
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            board.move(at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) board.release();
            return true;
        case QEvent::FocusIn:
        case QEvent::FocusOut: board.focused = picture->hasFocus(); break;
        case QEvent::Resize: reportPicture(); break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            forwardKey(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
            return true;
        case QEvent::ShortcutOverride:
            // Every key, Esc and Tab included, belongs to the machine here.
            event->accept();
            return true;
        default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void KeyboardWindow::forwardKey(QKeyEvent* event, bool down) {
    // Auto-repeat is ignored: the host holds a key down from its press until its release.
    if (event->isAutoRepeat()) return;
    const std::uint8_t code = virtualKeyFor(*event);
    host_.setKeyDown(code, down);
    // Both the generic code and the side-specific code taken from the native scan code change
    // together.
    host_.setKeyDown(sidedVirtualKeyFor(code, event->nativeScanCode()), down);
}

// Esc is the machine's BREAK here, not a way to close the window.
void KeyboardWindow::keyPressEvent(QKeyEvent* event) { forwardKey(event, true); }

void KeyboardWindow::keyReleaseEvent(QKeyEvent* event) { forwardKey(event, false); }

}  // namespace quillon
