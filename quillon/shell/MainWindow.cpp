#include "shell/MainWindow.h"

#include "automation/MemoryTransfer.h"
#include "settings/VirtualKeys.h"
#include "shell/AboutBox.h"
#include "shell/KeyTranslation.h"
#include "shell/KeyboardWindow.h"
#include "shell/QtHost.h"
#include "shell/ScreenView.h"
#include "shell/ScriptWindow.h"
#include "shell/UtilityDialogs.h"
#include "system/Emulator.h"
#include "system/SaveState.h"
#include "system/StateCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QMessageBox>

#include <cmath>
#include <vector>

namespace quillon {

namespace {

// How long one pass of the frame loop may run before events get their turn (Fast! mode).
constexpr qint64 frameLoopBudgetMs = 15;
// How often a machine held by a modal dialog looks whether it may go on.
constexpr int modalPollMs = 50;
// How long a confirmation stays in the title.
constexpr qint64 flashMs = 3000;

}  // namespace

MainWindow::MainWindow(Emulator& system, QtHost& host) : system_(system), host_(host) {
    setWindowTitle(QStringLiteral("Quillon"));
    setWindowIcon(QPixmap::fromImage(machineLettering(system_, "Q", 4)));
    screen_ = new ScreenView(system_, this);
    screen_->onPainted = [this] { setStartGateBit(gate::painted); };
    setCentralWidget(screen_);
    screen_->setFocus();
    debugWindows_ = new DebugWindowSet(system_, this);
    // A memory edit committed while stopped shows at once; a running machine's next frame shows it anyway.
    connect(debugWindows_, &DebugWindowSet::changedMachine, this, [this] {
        if (!commandsEnabled(system_.debugger.stopReasons)) return;
        system_.video.renderFrame();
        screen_->showFrame();
    });
    buildMenus();  // first: the window's size takes in the menu bar
    setAcceptDrops(true);
    setScale(system_.settings.windowscaling);
    host_.setMainWindow(this);
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &MainWindow::runFrames);
    system_.scheduler.initCounter();
    system_.video.rebuildVideoTables();
    system_.video.clearVideoRam();
    if (system_.sound.init(system_.scheduler.framesPerSecond))
        system_.scheduler.setFramePeriodTicks(system_.sound.bytesPerFrame());
    setStartGateBit(gate::created);
}

MainWindow::~MainWindow() { shutDown(); }

QAction* MainWindow::addCommand(QMenu* menu, int id, const QString& text, bool enabled) {
    QAction* action = menu->addAction(text);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    actions_[id] = action;
    addAction(action);  // its accelerator works with the menu bar hidden too
    return action;
}

// Entries whose dialogs and windows are not built yet are present but greyed.
void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommand(file, command::saveRam, QStringLiteral("Save Ram"));
    addStateCommands(file);
    addCommand(file, command::softReset, QStringLiteral("Soft Reset\tF9"))->setShortcut(Qt::Key_F9);
    addCommand(file, command::hardReset, QStringLiteral("Hard Reset\tShift+F9"))->setShortcut(Qt::SHIFT | Qt::Key_F9);
    file->addSeparator();
    addCommand(file, command::quickType, QStringLiteral("Quick Type..."));
    addCommand(file, command::playCassette, QStringLiteral("Play Cassette File..."));
    addCommand(file, command::rewindCassette, QStringLiteral("Rewind Cassette"), false);
    addCommand(file, command::ejectCassette, QStringLiteral("Eject Cassette"), false);
    recentTapes_ = file->addMenu(QStringLiteral("Recent Tapes"));
    connect(recentTapes_, &QMenu::aboutToShow, this, &MainWindow::fillRecentTapes);
    connect(file, &QMenu::aboutToShow, this,
            [this] { recentTapes_->setEnabled(!system_.settings.recentTapes.empty()); });
    file->addSeparator();
    addCommand(file, command::exit, QStringLiteral("E&xit"));

    QMenu* configure = menuBar()->addMenu(QStringLiteral("&Configure"));
    const std::vector<std::pair<int, const char*>> settingsDialogs{{900, "Emulated System..."},
                                                                   {3772, "Memory..."},
                                                                   {3773, "Serial and Printer..."},
                                                                   {700, "Emulated Keyboard..."},
                                                                   {3774, "Sensible Keyboard..."},
                                                                   {3775, "Video and Colors..."},
                                                                   {3783, "Sound..."},
                                                                   {3782, "System Timing..."},
                                                                   {1600, "Quicktype..."}};
    for (const auto& [id, text] : settingsDialogs)
        addCommand(configure, id, QString::fromLatin1(text), isSettingsCommand(id));

    QMenu* util = menuBar()->addMenu(QStringLiteral("Util"));
    addCommand(util, command::loadBinary, QStringLiteral("Load Binary File"));
    addCommand(util, command::csavem, QStringLiteral("CSAVEM - save RAM as .C10"));
    addCommand(util, command::screenshot, QStringLiteral("Screenshot\tF11"))->setShortcut(Qt::Key_F11);
    // Alt+Enter as well, as on most desktop programs.
    addCommand(util, command::fullScreen, QStringLiteral("Full screen mode\tF12"))
        ->setShortcuts(
            {QKeySequence(Qt::Key_F12), QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    addCommand(util, command::paste, QStringLiteral("Paste"));
    addCommand(util, command::wavLogger, QStringLiteral("WAV->CAS logger"))->setCheckable(true);
    connect(util, &QMenu::aboutToShow, this, [this] {
        actions_[command::paste]->setEnabled(!QApplication::clipboard()->text().isEmpty());
        actions_[command::wavLogger]->setEnabled(system_.machine.romHacksActive);
        actions_[command::wavLogger]->setChecked(system_.cassette.logEnabled);
    });

    QMenu* debug = menuBar()->addMenu(QStringLiteral("Debug"));
    const std::vector<std::pair<int, const char*>> debugWindows{
        {3904, "Register Window"}, {3901, "Memory Window"}, {4102, "History Window"}, {4202, "Disassembly Window"},
        {4401, "Breaks Window"},   {4302, "LST Window"},    {3903, "Load LST file"}};
    for (const auto& [id, text] : debugWindows) addCommand(debug, id, QString::fromLatin1(text));
    addCommand(debug, command::manualBreak, QStringLiteral("Break\tPause"))->setShortcut(Qt::Key_Pause);
    addCommand(debug, command::scriptWindow, QStringLiteral("Script Window"));
    addCommand(debug, command::mapWindow, QStringLiteral("Map/Level Window"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    addCommand(help, command::about, QStringLiteral("&About ..."))
        ->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Slash), QKeySequence(Qt::ALT | Qt::Key_Question)});
    addCommand(help, command::keyboardWindow, QStringLiteral("Keyboard ..."));

    // A menu takes the keyboard: a key held as it opens would otherwise stay down in the
    // machine, its release going to the menu. The menus' key releases are watched, so
    // that such a key counts as released once its release comes.
    for (QMenu* menu : {file, configure, util, debug, help}) {
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::suspendSound);
        connect(menu, &QMenu::aboutToShow, this, [this] { host_.releaseAllKeys(); });
        menu->installEventFilter(this);
    }
    menuBar()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old == screen_) host_.releaseAllKeys();
    });
}

// Quick slots as in other emulators: Shift+F1-F4 save, F1-F4 load (nothing else here uses
// F1-F4).
void MainWindow::addStateCommands(QMenu* file) {
    addCommand(file, statecommand::saveState, QStringLiteral("Save State..."));
    addCommand(file, statecommand::loadState, QStringLiteral("Load State..."));
    QMenu* quick = file->addMenu(QStringLiteral("Quick States"));
    for (int slot = 1; slot <= quickSlotCount; ++slot) {
        const auto key = static_cast<Qt::Key>(Qt::Key_F1 + slot - 1);
        addCommand(quick, statecommand::quickSaveFirst + slot - 1, QStringLiteral("Save Slot %1\tShift+F%1").arg(slot))
            ->setShortcut(Qt::SHIFT | key);
        addCommand(quick, statecommand::quickLoadFirst + slot - 1, QStringLiteral("Load Slot %1\tF%1").arg(slot))
            ->setShortcut(key);
    }
}

// A loaded state shows at once, even while the debugger holds the machine.
void MainWindow::runStateCommand(int id) {
    const StateCommandOutcome outcome = quillon::runStateCommand(system_, id);
    if (outcome.loaded) {
        presentFrame(system_);
        screen_->showFrame();
        refreshDebugWindows(system_);
        debugWindows_->refreshAll();
        lastTitle_.clear();
    }
    if (!outcome.confirmation.empty()) flash(QString::fromStdString(outcome.confirmation));
}

QAction* MainWindow::action(int id) const {
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

bool MainWindow::runCommand(int id) {
    QAction* entry = action(id);
    if (!entry || !entry->isEnabled()) return false;
    switch (id) {
        case command::saveRam: saveRam(); break;
        case command::softReset: softReset(system_); break;
        case command::hardReset: hardReset(system_); break;
        case command::quickType: system_.quickType.typeFile(); break;
        case command::playCassette: system_.cassette.chooseAndOpen(system_.quickType.isActive()); break;
        case command::rewindCassette: system_.cassette.rewind(); break;
        case command::ejectCassette: system_.cassette.eject(); break;
        case command::exit: close(); return true;
        case command::loadBinary: LoadBinaryDialog(system_, this).exec(); break;
        case command::csavem: CsavemDialog(system_, this).exec(); break;
        case command::screenshot: confirmScreenshot(); break;
        case command::fullScreen:
            if (system_.debugger.openWindowCount == 0) toggleFullScreen();
            else flash(QStringLiteral("Full screen waits until the debug and script windows are closed"));
            break;
        case command::paste: system_.quickType.paste(); break;
        case command::wavLogger:
            if (system_.machine.romHacksActive) system_.cassette.toggleLogger();
            entry->setChecked(system_.cassette.logEnabled);
            break;
        case command::manualBreak: system_.debugger.toggleManualBreak(); break;
        case command::scriptWindow: toggleScriptWindow(); break;
        case command::about: showAbout(); break;
        case command::keyboardWindow: toggleKeyboardWindow(); break;
        default:
            if (isStateCommand(id)) {
                runStateCommand(id);
                break;
            }
            if (DebugWindowSet::isDebugCommand(id)) {
                debugWindows_->run(id, fullScreen_);
                break;
            }
            if (!isSettingsCommand(id)) return false;
            afterSettingsDialog(openSettingsDialog(id, system_, this));
            break;
    }
    soundRedo();
    return true;
}

void MainWindow::setStartGateBit(std::uint32_t bit) {
    startGate_ |= bit;
    const std::uint32_t ready = gate::created | gate::activated | gate::painted;
    if (!(startGate_ & gate::poweredOn) && (startGate_ & ready) == ready)
        QMetaObject::invokeMethod(this, &MainWindow::powerOnOnce, Qt::QueuedConnection);
}

void MainWindow::powerOnOnce() {
    if (startGate_ & gate::poweredOn) return;
    startGate_ |= gate::poweredOn;
    soundRedo();
    powerOn(system_);
    machineName_ = system_.settings.IsAlice ? QStringLiteral("Alice") : QStringLiteral("MC-10");
    setWindowTitle(machineName_);
    if (onPowerOn) onPowerOn();
    scheduleNextFrame();
}

// Frames due now run; then the timer waits for the next deadline, so the loop sleeps
// between frames instead of spinning.
void MainWindow::runFrames() {
    FrameScheduler& scheduler = system_.scheduler;
    if (shutDown_ || !scheduler.emulationStarted) return;
    // A modal dialog, chooser or message box holds the machine until it closes.
    if (QApplication::activeModalWidget()) {
        suspendSound();
        frameTimer_.start(modalPollMs);
        return;
    }
    QElapsedTimer budget;
    budget.start();
    while (scheduler.nanosecondsUntilDue() == 0 && budget.elapsed() < frameLoopBudgetMs) {
        const bool redraw = scheduler.runFrameStep();
        // A script's RESET HARD/SOFT, posted during the step, as the menu would run them.
        runPostedCommands(system_);
        if (!redraw) continue;
        if (presentFrame(system_)) screen_->showFrame();
        if (scriptWindow_) scriptWindow_->refresh();
        debugWindows_->refreshAll();
    }
    updateTitle();
    scheduleNextFrame();
}

void MainWindow::scheduleNextFrame() {
    if (shutDown_) return;
    const std::int64_t nanoseconds = system_.scheduler.nanosecondsUntilDue();
    frameTimer_.start(static_cast<int>((nanoseconds + 999'999) / 1'000'000));
}

// The speed, whether the machine is paused, the tape in the deck and the recording being
// made when there are, and a confirmation for a few seconds.
void MainWindow::updateTitle() {
    if (machineName_.isEmpty()) return;
    // A printout is over in a moment: where it went stays in the title a while after.
    if (printoutsShown_ != system_.printer.printoutsFinished) {
        printoutsShown_ = system_.printer.printoutsFinished;
        flashText_ = QStringLiteral("Printed to ") + QString::fromStdString(system_.printer.outputPath());
        flashClock_.start();
    }
    if (!flashText_.isEmpty() && flashClock_.elapsed() > flashMs) flashText_.clear();
    QString title = QStringLiteral("%1   %2%").arg(machineName_).arg(system_.scheduler.speedPercent);
    if (system_.debugger.stopReasons) title += QStringLiteral("   Paused");
    const std::string tape = tapeStatusText(system_);
    if (!tape.empty()) title += QStringLiteral("   ") + QString::fromStdString(tape);
    if (!flashText_.isEmpty()) title += QStringLiteral("   ") + flashText_;
    if (title == lastTitle_) return;
    lastTitle_ = title;
    const bool mounted = !system_.cassette.mountedPath.empty();
    actions_[command::rewindCassette]->setEnabled(mounted);
    actions_[command::ejectCassette]->setEnabled(mounted);
    setWindowTitle(title);
}

void MainWindow::setScale(int scale) {
    screen_->setScale(scale);
    if (!fullScreen_) fitWindow();
}

// The window may be resized and maximised afterwards; the picture then takes the largest
// whole scale that fits.
void MainWindow::fitWindow() {
    if (isMaximized()) showNormal();
    screen_->setFixedSize(280 * screen_->scale(), 216 * screen_->scale());
    adjustSize();
    screen_->setMinimumSize(280, 216);
    screen_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void MainWindow::toggleFullScreen() {
    fullScreen_ = !fullScreen_;
    screen_->setFullScreenLayout(fullScreen_);
    if (fullScreen_) {
        windowPosition_ = pos();
        screen_->setMinimumSize(0, 0);
        menuBar()->hide();
        setCursor(Qt::BlankCursor);
        showFullScreen();
        // Without a window manager to honour the request, take the screen's area outright.
        setGeometry(QWidget::screen()->geometry());
    } else {
        menuBar()->show();
        unsetCursor();
        showNormal();
        screen_->setScale(system_.settings.windowscaling);
        fitWindow();
        move(windowPosition_);
    }
}

// In full screen the right button brings back (or hides again) the menu bar and pointer.
void MainWindow::toggleFullScreenMenu() {
    const bool show = menuBar()->isHidden();
    menuBar()->setVisible(show);
    if (show) unsetCursor();
    else setCursor(Qt::BlankCursor);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (fullScreen_ && event->button() == Qt::RightButton) toggleFullScreenMenu();
    QMainWindow::mousePressEvent(event);
}

// The Script window opens, or closes when open; never over the full-screen picture.
void MainWindow::toggleScriptWindow() {
    if (scriptWindow_) {
        scriptWindow_->close();
        return;
    }
    if (fullScreen_) return;
    scriptWindow_ = new ScriptWindow(system_, this);
    scriptWindow_->setAttribute(Qt::WA_DeleteOnClose);
    scriptWindow_->show();
}

// The Keyboard window opens, or closes when open; never over the full-screen picture.
void MainWindow::toggleKeyboardWindow() {
    if (keyboardWindow_) {
        keyboardWindow_->close();
        return;
    }
    if (fullScreen_) return;
    keyboardWindow_ = new KeyboardWindow(system_, host_, this);
    keyboardWindow_->setAttribute(Qt::WA_DeleteOnClose);
    keyboardWindow_->show();
}

// The whole path, so that the file can be found.
void MainWindow::saveRam() {
    const std::string path = ramDumpPath(host_.startDirectory());
    const bool saved = quillon::saveRam(system_.machine, host_.startDirectory());
    flash((saved ? QStringLiteral("Saved ") : QStringLiteral("Could not save ")) + QString::fromStdString(path));
}

void MainWindow::confirmScreenshot() {
    const std::optional<std::string> saved = takeScreenshot(system_);
    flash(saved ? QStringLiteral("Saved ") + QString::fromStdString(*saved)
                : QStringLiteral("Could not save the screenshot in ") +
                      QString::fromStdString(screenshotFolder(system_)));
}

// A short confirmation in the title bar, where it is seen without getting in the way.
void MainWindow::flash(const QString& text) {
    flashText_ = text;
    flashClock_.start();
    lastTitle_.clear();
    updateTitle();
}

void MainWindow::showAbout() { showAboutBox(this, system_); }

void MainWindow::fillRecentTapes() {
    recentTapes_->clear();
    for (const std::string& tape : system_.settings.recentTapes) {
        QAction* entry = recentTapes_->addAction(QString::fromStdString(tape));
        entry->setEnabled(!system_.cassette.isPlaying() && !system_.quickType.isActive());
        connect(entry, &QAction::triggered, this, [this, tape] { openDroppedFile(tape); });
    }
}

// A tape image or recording mounts as Play Cassette File... does; a text file is typed as
// Quick Type... types it. Anything else is left alone.
bool MainWindow::openDroppedFile(const std::string& path) {
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (QStringList{"c10", "cas", "k7", "wav"}.contains(suffix))
        return system_.cassette.playFile(path, system_.quickType.isActive());
    if (QStringList{"txt", "bas"}.contains(suffix)) {
        const bool busy = system_.quickType.isActive() || system_.cassette.isPlaying() || system_.script.isPlaying();
        if (busy) return false;
        system_.quickType.typeFileAt(path);
        return system_.quickType.isActive();
    }
    return false;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    if (openDroppedFile(urls.front().toLocalFile().toStdString())) event->acceptProposedAction();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) noteKey(*key, false);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        setStartGateBit(gate::activated);
        host_.forgetReleasedKeys();
    }
    if (event->type() == QEvent::WindowDeactivate) {
        suspendSound();
        host_.releaseAllKeys();
    }
    return QMainWindow::event(event);
}

void MainWindow::handleKey(QKeyEvent* event, bool down) {
    if (event->isAutoRepeat()) return;
    // An open menu hands the keys it does not use on to the menu bar, and so to here:
    // they are the menu's, not the machine's.
    if (down && QApplication::activePopupWidget()) return;
    noteKey(*event, down);
}

void MainWindow::noteKey(const QKeyEvent& event, bool down) {
    const std::uint8_t code = virtualKeyFor(event);
    host_.setKeyDown(code, down);
    host_.setKeyDown(sidedVirtualKeyFor(code, event.nativeScanCode()), down);
}

void MainWindow::keyPressEvent(QKeyEvent* event) { handleKey(event, true); }

void MainWindow::keyReleaseEvent(QKeyEvent* event) { handleKey(event, false); }

void MainWindow::closeEvent(QCloseEvent* event) {
    shutDown();
    event->accept();
}

void MainWindow::suspendSound() { system_.sound.soundSuspend(); }

void MainWindow::soundRedo() {
    if (system_.sound.soundRedo(system_.scheduler.framesPerSecond))
        system_.scheduler.setFramePeriodTicks(system_.sound.bytesPerFrame());
}

// What a confirmed settings dialog leaves to the window; soundRedo follows every command.
void MainWindow::afterSettingsDialog(const SettingsOutcome& outcome) {
    if (outcome.retime) {
        system_.scheduler.applyTimingSettings();
        // Paced by the clock alone (no sound device), frames would keep the old rate.
        system_.scheduler.initCounter();
    }
    if (outcome.rescale && system_.settings.windowscaling != screen_->scale()) setScale(system_.settings.windowscaling);
    if (outcome.rebuildDisplay) screen_->showFrame();
    if (!outcome.hardReset) return;
    hardReset(system_);
    machineName_ = system_.settings.IsAlice ? QStringLiteral("Alice") : QStringLiteral("MC-10");
    lastTitle_.clear();
    updateTitle();
}

void MainWindow::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    frameTimer_.stop();
    system_.scheduler.emulationStarted = false;
    delete scriptWindow_;
    delete keyboardWindow_;
    debugWindows_->closeAll();
    if (fullScreen_) toggleFullScreen();
    system_.sound.shutdown();
    system_.script.kill(ScriptEnd::ProgramExit);
    resetPeripherals(system_);
}

}  // namespace quillon
