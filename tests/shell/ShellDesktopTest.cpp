// The window as desktop users handle it: keys held while a menu opens or the focus moves,
// the title's confirmations, resizing and Alt+Enter, the Script window's failures and long
// lines, and the warning boxes.

#include "cassette/CassetteDeck.h"
#include "cassette/TapeImages.h"
#include "settings/VirtualKeys.h"
#include "shell/ScreenView.h"
#include "shell/SettingsDialogs.h"
#include "shell/WindowRig.h"
#include "video/ScreenText.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

namespace quillon {
namespace {

using testsupport::whenShown;
using testsupport::WindowRig;

bool keyDown(WindowRig& rig, std::uint8_t code) { return rig.host->keyboardState().down[code]; }

TEST(ShellDesktop, KeysHeldWhenAMenuOpensOrThePictureLosesTheFocusAreReleased) {
    WindowRig rig;
    rig.showAndPowerOn();
    QTest::keyPress(rig.window.get(), Qt::Key_A);
    ASSERT_TRUE(keyDown(rig, 'A'));
    QMenu* file = rig.window->menuBar()->actions().front()->menu();
    file->popup(rig.window->mapToGlobal(QPoint(0, 0)));
    EXPECT_FALSE(keyDown(rig, 'A')) << "the release would go to the menu";
    file->close();

    rig.window->screen().setFocus();
    QTest::keyPress(rig.window.get(), Qt::Key_B);
    ASSERT_TRUE(keyDown(rig, 'B'));
    rig.window->menuBar()->setFocus();
    EXPECT_FALSE(keyDown(rig, 'B'));
}

// What was typed on the line after the prompt's "OK".
std::string typedAfterOk(WindowRig& rig) {
    const std::string text = screenText(rig.system->machine);
    const std::size_t ok = text.find("OK ");
    if (ok == std::string::npos) return {};
    const std::size_t start = text.find('\n', ok) + 1;
    std::string line = text.substr(start, text.find('\n', start) - start);
    line.erase(line.find_last_not_of(" #") + 1);  // the blinking cursor shows as #
    return line;
}

// Looks every few milliseconds: qWaitFor would hand the whole time to a busy event loop.
bool soonTrue(const std::function<bool()>& predicate, int timeoutMs = 3000) {
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        if (predicate()) return true;
        QTest::qWait(5);
    }
    return predicate();
}

// Hold C, open the File menu (it takes the keyboard), release C, Esc: the machine gets one
// C. The key's repeats reach the menu, which hands keys it does not use on to the window
// (through the menu bar), and its release stays with the menu: neither may press the key
// again in the machine.
TEST(ShellDesktop, AKeyHeldWhileAMenuOpensIsTypedOnce) {
    WindowRig rig;
    // At the real pace, so that the firmware's own repeat of a held key (after 1500 scans)
    // stays out of the way.
    setSpeedMode(rig.system->settings, SpeedMode::Ntsc);
    rig.system->scheduler.applyTimingSettings();
    rig.system->scheduler.initCounter();
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    QTest::keyPress(&rig.window->screen(), Qt::Key_C);
    ASSERT_TRUE(soonTrue([&] { return typedAfterOk(rig) == "C"; })) << screenText(rig.system->machine);
    QMenuBar* bar = rig.window->menuBar();
    QMenu* file = bar->actions().front()->menu();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().front()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QTest::qWait(100);
    for (int repeat = 0; repeat < 5; ++repeat) {
        QTest::keyPress(file, Qt::Key_C);  // repeats, some not marked as such by the platform
        QTest::qWait(40);
    }
    QTest::keyRelease(file, Qt::Key_C);
    QTest::qWait(100);
    QTest::keyClick(file, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }));
    QTest::qWait(300);
    EXPECT_EQ(typedAfterOk(rig), "C");
    EXPECT_FALSE(keyDown(rig, 'C'));

    // The keyboard is the machine's again.
    QTest::keyClick(&rig.window->screen(), Qt::Key_D);
    EXPECT_TRUE(soonTrue([&] { return typedAfterOk(rig) == "CD"; })) << typedAfterOk(rig);
}

// A key released because the keyboard went elsewhere is released once: its repeats, which
// come back unmarked once the picture has the keyboard again, do not press it again; after
// its release a new press counts.
TEST(ShellDesktop, AKeyReleasedAwayIsNotPressedAgainByItsRepeats) {
    WindowRig rig;
    rig.showAndPowerOn();
    QTest::keyPress(rig.window.get(), Qt::Key_C);
    ASSERT_TRUE(keyDown(rig, 'C'));
    rig.window->menuBar()->setFocus();  // the picture loses the keyboard
    EXPECT_FALSE(keyDown(rig, 'C'));
    rig.window->screen().setFocus();
    QTest::keyPress(rig.window.get(), Qt::Key_C);  // a repeat of the key still held
    EXPECT_FALSE(keyDown(rig, 'C'));
    QTest::keyRelease(rig.window.get(), Qt::Key_C);
    EXPECT_FALSE(keyDown(rig, 'C'));
    QTest::keyPress(rig.window.get(), Qt::Key_C);
    EXPECT_TRUE(keyDown(rig, 'C')) << "pressed anew";
    QTest::keyRelease(rig.window.get(), Qt::Key_C);
    QTest::keyRelease(rig.window.get(), Qt::Key_D);  // the release of a key not held changes nothing
    EXPECT_FALSE(keyDown(rig, 'C'));
    EXPECT_FALSE(keyDown(rig, 'D'));
}

// A tap shorter than a frame (a quick finger, xdotool's 12 ms) reaches the machine once.
TEST(ShellDesktop, AKeyTappedBetweenTwoLooksIsSeenOnce) {
    WindowRig rig;
    rig.window->show();
    rig.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
    QTest::keyPress(rig.window.get(), Qt::Key_A);
    QTest::keyRelease(rig.window.get(), Qt::Key_A);
    EXPECT_TRUE(keyDown(rig, 'A'));
    EXPECT_FALSE(keyDown(rig, 'A'));
    QTest::keyPress(rig.window.get(), Qt::Key_B);
    EXPECT_TRUE(keyDown(rig, 'B'));
    EXPECT_TRUE(keyDown(rig, 'B')) << "held";
    QTest::keyRelease(rig.window.get(), Qt::Key_B);
    EXPECT_FALSE(keyDown(rig, 'B')) << "seen before its release";
}

TEST(ShellDesktop, TheTitleSaysPausedAndConfirmsSavedFiles) {
    WindowRig rig;
    rig.showAndPowerOn();
    const auto titleHas = [&](const char* text) {
        return QTest::qWaitFor([&] { return rig.window->windowTitle().contains(QLatin1String(text)); }, 2000);
    };
    rig.window->runCommand(command::manualBreak);
    EXPECT_TRUE(titleHas("   Paused"));
    rig.window->runCommand(command::manualBreak);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.window->windowTitle().contains(QStringLiteral("Paused")); }));

    // The whole path, so that the file can be found.
    const std::string folder = rig.dir.path().string();
    rig.window->runCommand(command::screenshot);
    EXPECT_TRUE(titleHas(("Saved " + folder + "/screenshots/screenshot_0000.bmp").c_str()));
    rig.window->runCommand(command::saveRam);
    EXPECT_TRUE(titleHas(("Saved " + folder + "/ram.bin").c_str()));
    rig.system->debugger.openWindowCount = 1;
    rig.window->runCommand(command::fullScreen);
    EXPECT_TRUE(titleHas("Full screen waits until the debug and script windows are closed"));
    rig.system->debugger.openWindowCount = 0;
}

// LPRINT's file is where the printer dialog says, and the title names it whole: the
// printouts' folder, not whatever folder the program was started from.
TEST(ShellDesktop, PrintoutsGoWhereThePrinterDialogSaysAndTheTitleSaysWhere) {
    WindowRig rig;
    const std::string documents = rig.dir.file("documents/quillon");
    std::filesystem::create_directory(rig.dir.file("documents"));
    rig.system->printer.folder = documents;  // as the user's own settings place it
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    QString said;
    whenShown<PrinterDialog>([&](PrinterDialog* dialog) {
        EXPECT_EQ(dialog->fileName->text(), QStringLiteral("Go browse for one"));
        said = dialog->destination->text();
        dialog->reject();
    });
    rig.window->runCommand(command::printerSettings);
    const std::string file = documents + "/LPRINT.TXT";
    EXPECT_EQ(said.toStdString(), "Printer output goes to " + file);

    rig.system->quickType.start("LPRINT \"HELLO\"\r");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return rig.window->windowTitle().contains(QString::fromStdString("Printed to " + file)); }, 10000))
        << rig.window->windowTitle().toStdString();
    EXPECT_EQ(testsupport::readFile(file), "HELLO\r\n");
    EXPECT_FALSE(std::filesystem::exists(rig.dir.file("LPRINT.TXT")));
}

TEST(ShellDesktop, AResizedWindowKeepsAWholeScaleAndAltEnterGoesFullScreen) {
    WindowRig rig;
    rig.showAndPowerOn();
    EXPECT_EQ(rig.window->screen().pictureScale(), 2);
    rig.window->resize(rig.window->width() + 280 * 2, rig.window->height() + 216);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.window->screen().width() >= 280 * 4; }));
    EXPECT_EQ(rig.window->screen().pictureScale(), 3) << "the height allows only three";
    rig.window->resize(300, 260);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.window->screen().width() < 560; }));
    EXPECT_EQ(rig.window->screen().pictureScale(), 1);
    rig.window->setScale(3);
    EXPECT_EQ(rig.window->screen().size(), QSize(280 * 3, 216 * 3)) << "a chosen scale sizes the window again";

    QTest::keyClick(rig.window.get(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(rig.window->isFullScreenMode());
    QTest::keyClick(rig.window.get(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(rig.window->isFullScreenMode());
}

TEST(ShellDesktop, TheScriptWindowSaysPlainlyWhatWentWrongAndStaysNarrow) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    rig.window->runCommand(command::scriptWindow);
    ScriptWindow* window = rig.window->scriptWindow();
    ASSERT_NE(window, nullptr);
    const int width = window->width();

    window->path->setText(QString::fromStdString(rig.dir.file("missing.txt")));
    QTest::keyClick(window->path, Qt::Key_Return);  // Enter runs it, as Go
    EXPECT_EQ(window->status->text(), QStringLiteral("Not started: the file cannot be read"));

    const std::string longLine = "REM " + std::string(240, 'X');
    const std::string script = rig.dir.writeText("s.txt", longLine + "\nQUITNOTEXIST nowhere.txt\n");
    window->path->setText(QString::fromStdString(script));
    QTest::keyClick(window->path, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->status->toolTip() == QStringLiteral("Failed at line 2: QUITNOTEXIST nowhere.txt"); }));
    EXPECT_LE(window->width(), width);

    rig.system->quickType.start("PRINT 1\r");
    window->go();
    EXPECT_EQ(window->status->text(), QStringLiteral("Not started: a tape, Quick Type or a script is busy"));
    window->close();
}

TEST(ShellDesktop, ABadTapeIsAWarningWhoseTitleIsNotCut) {
    WindowRig rig;
    const std::string junk = rig.dir.writeText("junk.c10", "not a tape at all");
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int width = 0, titleWidth = 0;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        icon = box->icon();
        width = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        box->accept();
    });
    rig.system->cassette.openImage(junk);
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_GT(width, titleWidth + 60);
}

// The Windows filter texts mean their patterns without case and may separate them with
// commas; the Linux chooser gets both cases, separated by spaces.
TEST(ShellDesktop, ChoosersFindFilesWhateverTheCaseOfTheirNames) {
    WindowRig rig;
    QStringList filters;
    whenShown<QFileDialog>([&](QFileDialog* chooser) {
        filters = chooser->nameFilters();
        chooser->reject();
    });
    rig.window->runCommand(command::playCassette);
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("Cassette (C10 WAV CAS K7) (*.c10 *.C10 *.wav *.WAV *.cas *.CAS *.k7 *.K7)"),
                           QStringLiteral("All Files (*.*) (*)")}));
}

// What a user drops on the window: one file, dragged from a file manager.
bool drop(WindowRig& rig, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rig.window.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rig.window.get(), &dropped);
    return dropped.isAccepted();
}

TEST(ShellDesktop, ADroppedTapeMountsAndATextFileIsTypedAndTapesAreRemembered) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    const std::string tape = rig.dir.write("GAME.C10", testsupport::tapeFile("GAME", 0x5000, {1, 2, 3}));
    EXPECT_TRUE(drop(rig, tape));
    EXPECT_EQ(rig.system->cassette.mountedPath, tape);
    EXPECT_EQ(rig.system->settings.recentTapes, std::vector<std::string>{tape});
    EXPECT_NE(testsupport::readFile(rig.system->settingsPath).find("[RECENT]\r\ntape1=" + tape), std::string::npos);

    const std::string listing = rig.dir.writeText("sum.bas", "PRINT 20+22\n");
    EXPECT_TRUE(drop(rig, listing));
    EXPECT_FALSE(drop(rig, listing)) << "not while the first text is being typed";
    EXPECT_TRUE(rig.screenShows(" 42"));
    EXPECT_EQ(rig.system->settings.quicktype, listing);

    EXPECT_FALSE(drop(rig, rig.dir.writeText("notes.pdf", "%PDF"))) << "other files are left alone";
    EXPECT_FALSE(rig.window->openDroppedFile(rig.dir.file("missing.c10")));
}

}  // namespace
}  // namespace quillon
