#pragma once
// A main window on a fresh machine for the window tests, and a way to answer the modal
// dialogs and message boxes that a command opens.

#include "cli/RunSetup.h"
#include "shell/MainWindow.h"
#include "shell/QtHost.h"
#include "support/TempDirectory.h"
#include "system/Emulator.h"
#include "video/ScreenText.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillon::testsupport {

// A window on a fresh machine, started in its own folder (screenshots and ram.bin land there).
struct WindowRig {
    TempDirectory dir;
    std::filesystem::path previous = std::filesystem::current_path();
    std::unique_ptr<QtHost> host;
    std::unique_ptr<Emulator> system;
    std::unique_ptr<MainWindow> window;

    WindowRig() {
        std::filesystem::current_path(dir.path());
        host = std::make_unique<QtHost>();
        system = std::make_unique<Emulator>(*host);
        readAllSettings(*system, dir.file("quillon.ini"));
        setSpeedMode(system->settings, SpeedMode::Fast);  // so the tests wait little
        system->scheduler.applyTimingSettings();
        window = std::make_unique<MainWindow>(*system, *host);
    }
    // A window started as `quillon ARGUMENTS` starts one: the run set-up reads the settings
    // file (quillon.ini in the rig's folder) and makes the run's own choices.
    explicit WindowRig(std::vector<std::string> arguments) {
        std::filesystem::current_path(dir.path());
        arguments.insert(arguments.begin(), {"--ini", dir.file("quillon.ini")});
        const CommandLine line = parseCommandLine(arguments);
        EXPECT_EQ(line.error, "");
        host = std::make_unique<QtHost>();
        system = std::make_unique<Emulator>(*host);
        readSettingsForRun(*system, line);
        window = std::make_unique<MainWindow>(*system, *host);
    }
    ~WindowRig() {
        window.reset();
        std::filesystem::current_path(previous);
    }
    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    void showAndPowerOn() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return (window->startGate() & gate::poweredOn) != 0; }));
    }
    bool screenShows(const std::string& text, int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return screenText(system->machine).find(text) != std::string::npos; }, timeoutMs);
    }
};

// Runs `act` on the first visible top-level widget of type T to appear, from inside the
// modal loop that shows it.
template <typename T>
void whenShown(std::function<void(T*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* shown = dynamic_cast<T*>(widget);
            if (!shown || !shown->isVisible()) continue;
            poll->stop();
            poll->deleteLater();
            act(shown);
            return;
        }
    });
    poll->start();
}

// Picks `path` and closes the chooser as its Open or Save button does. selectFile moves to the
// file's folder but leaves the name field alone once it has the focus, which comes late on a
// busy machine, so the name is typed there as a user does. QDialog's own accept, not
// QFileDialog's: that one checks the name against its file model, which also fills late, and
// may answer with a box of its own that nobody closes.
inline void pickInChooser(QFileDialog* chooser, const QString& path) {
    chooser->selectFile(path);
    if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(path);
    chooser->QDialog::accept();
}

// What a top-level window shows now, as the window system holds it: only what was
// repainted, where a grab of the widget would draw everything afresh.
inline QImage shownOnScreen(QWidget* window) {
    QTest::qWait(50);  // the repaints that are due
    return window->screen()->grabWindow(window->winId()).toImage();
}

}  // namespace quillon::testsupport
