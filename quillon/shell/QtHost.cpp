/*
 * Carries the emulator's host requests to Qt and SDL: message boxes and file choosers parented to
 * the main window, the clipboard, a clock started at construction, and sound buffers and joystick
 * polls that exist only when SDL's subsystems came up. Key state flows through four per-code flag
 * arrays. setKeyDown and releaseAllKeys write them from window events, and keyboardState reads
 * them once per look of the machine, so a tap between two looks is still seen once.
 */
#include "shell/QtHost.h"

#include "shell/SdlDevices.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QRegularExpression>
#include <QMessageBox>

#include <cstdio>
#include <utility>

namespace quillon {

QtHost::QtHost() : startDirectory_(QDir::currentPath().toStdString()) {
    clock_.start();
    // Whether each SDL subsystem started is kept, so createSoundBuffer and pollJoystick answer
    // with nothing instead of calling into it.
    sdlAudio_ = initSdlAudio();
    sdlJoystick_ = initSdlJoysticks();
}

QtHost::~QtHost() { shutdownSdl(); }

void QtHost::messageBox(const std::string& title, const std::string& text) {
    const QString caption = QString::fromStdString(title);
    QMessageBox box(QMessageBox::Warning, caption, QString::fromStdString(text), QMessageBox::Ok, mainWindow_);
    // A box narrower than its title gets the title cut by the window manager; a spacer
    // under the text keeps it wide enough (icons and buttons take their own room).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer is the caption's width plus twice the font's line height plus 80 pixels, in a
        // new bottom row spanning every column.
        const int titleWidth = box.fontMetrics().horizontalAdvance(caption) + 2 * box.fontMetrics().height() + 80;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
}

void QtHost::debugOutput(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

namespace {

// The chooser's filters with patterns Qt can use: the Windows texts separate patterns
// with commas ("*.ROM, *.BIN") and mean them without case, which on Linux must be said
// by listing both cases ("*.ROM *.rom *.BIN *.bin").
QStringList chooserFilters(const std::string& filter) {
    QStringList filters;
    // Entries are split on ";;". Only the text inside the last parentheses is rewritten, and an
    // entry without them passes unchanged. For example "ROM files (*.ROM, *.BIN)" gives *.ROM and
    // *.BIN, each added once in its own, lower and upper spellings: "ROM files (*.ROM *.rom *.BIN
    // *.bin)".
    for (const QString& entry : QString::fromStdString(filter).split(QStringLiteral(";;"))) {
        const qsizetype open = entry.lastIndexOf(QLatin1Char('(')), close = entry.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open) {
            filters << entry;
            continue;
        }
        QStringList patterns;
        for (const QString& pattern : entry.mid(open + 1, close - open - 1)
                                          .split(QRegularExpression(QStringLiteral("[,; ]+")), Qt::SkipEmptyParts))
            for (const QString& spelling : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(spelling)) patterns << spelling;
        filters << entry.left(open + 1) + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

}  // namespace

std::optional<std::string> QtHost::chooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(mainWindow_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(chooserFilters(request.filter));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    const QFileInfo proposed(QString::fromStdString(request.proposedPath));
    dialog.setDirectory(proposed.absolutePath());
    // A proposed file is preselected by name in its own directory; a directory preselects nothing.
    if (!request.proposedPath.empty() && !proposed.isDir()) dialog.selectFile(proposed.fileName());
    if (request.mode == FileDialogMode::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Only Save mode skips the overwrite question; any other writing mode keeps it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, request.mode == FileDialogMode::Save);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::string QtHost::clipboardText() { return QApplication::clipboard()->text().toStdString(); }

void QtHost::setClipboardText(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

std::uint64_t QtHost::clockNanoseconds() { return static_cast<std::uint64_t>(clock_.nsecsElapsed()); }

std::unique_ptr<LoopingSoundBuffer> QtHost::createSoundBuffer(std::size_t bytes) {
    if (!sdlAudio_) return nullptr;
    return openSdlSoundBuffer(bytes);
}

HostKeyboardState QtHost::keyboardState() {
    HostKeyboardState state;
    state.focused = (mainWindow_ && mainWindow_->isActiveWindow()) ||
                    (keyboardWindow_ && keyboardWindow_->isVisible() && keyboardWindow_->isActiveWindow());
    // Keys read as down only while one of the two windows is active.
    if (state.focused) state.down = keysDown_;
    // Every look ends the "not seen" state, and releases deferred until a look take effect only
    // now, after the copy. A key pressed and released between looks therefore reads down exactly
    // once.
    pressNotSeen_.fill(false);
    for (std::size_t code = 0; code < keysDown_.size(); ++code)
        if (std::exchange(releaseAfterLook_[code], false)) keysDown_[code] = false;
    return state;
}

HostJoystickState QtHost::pollJoystick(int index) {
    if (!sdlJoystick_) return {};
    return pollSdlJoystick(index);
}

void QtHost::setKeyDown(std::uint8_t code, bool down) {
    if (code == 0) return;
    // Any release ends the wait set by releaseAllKeys, so the next press counts again.
    if (!down) releasedAway_[code] = false;
    if (down && releasedAway_[code]) return;  // a repeat of a key still held from before
    if (down) {
        keysDown_[code] = pressNotSeen_[code] = true;
        releaseAfterLook_[code] = false;
    } else if (pressNotSeen_[code]) {
        releaseAfterLook_[code] = true;
    } else {
        keysDown_[code] = false;
    }
}

void QtHost::releaseAllKeys() {
    for (std::size_t code = 0; code < keysDown_.size(); ++code)
        if (keysDown_[code] && !releaseAfterLook_[code]) releasedAway_[code] = true;
    keysDown_.fill(false);
    pressNotSeen_.fill(false);
    releaseAfterLook_.fill(false);
}

}  // namespace quillon
