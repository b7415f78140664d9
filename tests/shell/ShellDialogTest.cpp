// The window's dialogs as a user drives them: Load Binary and CSAVEM with their error
// boxes and saved settings, the Script window, and the file choosers of Quick Type and
// Play Cassette.

#include "automation/MemoryTransfer.h"
#include "cassette/TapeImages.h"
#include "shell/UtilityDialogs.h"
#include "shell/WindowRig.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace quillon {
namespace {

using testsupport::pickInChooser;
using testsupport::TempDirectory;
using testsupport::whenShown;
using testsupport::WindowRig;

// Holds the title and text of the last box answered by answerMessageBox; both stay empty until a
// box is answered, so the CSAVE test waits on an empty title.
struct BoxSeen {
    QString title;
    QString text;
};

// Answers the next message box, keeping what it said.
void answerMessageBox(BoxSeen& seen) {
    // seen is captured by reference, so it must still be alive when the box appears; each caller
    // keeps it on its test's stack for the whole test.
    whenShown<QMessageBox>([&seen](QMessageBox* box) {
        seen = {box->windowTitle(), box->text()};
        box->accept();
    });
}

// The chooser answered the way a user does: the name typed, then Open.
void chooseInNextFileDialog(const std::string& path) {
    // The path is captured by value, so it stays valid however long the chooser takes to appear,
    // even if the caller's string is gone by then.
    whenShown<QFileDialog>([path](QFileDialog* chooser) { pickInChooser(chooser, QString::fromStdString(path)); });
}

// Clicks every push button whose label is exactly "Browse", and does nothing if there is none; any
// chooser handler must be armed before this call, since the chooser opens during the click.
void clickBrowse(QWidget* dialog) {
    for (auto* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Browse")) button->click();
}

// Reads the settings file from disk, so tests check what was saved and not only the settings held
// in memory.
std::string settingsFileText(const WindowRig& rig) { return testsupport::readFile(rig.system->settingsPath); }

// The three bytes go to 20480 ($5000), which is also the exec address, so memory[0x5000] holds the
// first byte, 0x86.
TEST(ShellDialogs, LoadBinaryLoadsSetsExecAndSavesItsSettings) {
    WindowRig rig;
    rig.showAndPowerOn();
    const std::string file = rig.dir.write("prog.bin", {0x86, 0x41, 0x39});
    whenShown<LoadBinaryDialog>([&](LoadBinaryDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Load a binary file to memory"));
        EXPECT_EQ(dialog->loadAddress->text(), QStringLiteral("$4c00"));  // the remembered address
        chooseInNextFileDialog(file);
        clickBrowse(dialog);
        // The chooser has already been answered by the time the click returns, so the name is in
        // the field at once.
        EXPECT_EQ(dialog->fileName->text().toStdString(), file);
        // Typed in decimal without a "$", which the settings then record as not hex.
        dialog->loadAddress->setText(QStringLiteral("20480"));
        dialog->setExec->setChecked(true);
        dialog->execAddress->setText(QStringLiteral("$5000"));
        dialog->accept();
    });
    EXPECT_TRUE(rig.window->runCommand(command::loadBinary));
    const auto& memory = rig.system->machine.memoryImage;
    EXPECT_EQ(memory[0x5000], 0x86);
    // The exec address is read high byte first: 0x50 at $421F and 0x00 at $4220 give 0x5000.
    EXPECT_EQ(memory[0x421F] << 8 | memory[0x4220], 0x5000);
    EXPECT_EQ(rig.system->settings.bloadaddr, 20480);
    EXPECT_FALSE(rig.system->settings.loadaddrishex);
    const std::string saved = settingsFileText(rig);
    EXPECT_NE(saved.find("bloadaddr=20480"), std::string::npos) << saved;
    EXPECT_NE(saved.find("bloadfilename=" + file), std::string::npos) << saved;
}

TEST(ShellDialogs, LoadBinaryErrorsKeepTheDialogOpenAndCancelKeepsTheSettings) {
    WindowRig rig;
    rig.showAndPowerOn();
    BoxSeen seen;
    bool stillOpen = false;
    whenShown<LoadBinaryDialog>([&](LoadBinaryDialog* dialog) {
        dialog->fileName->setText(QStringLiteral("missing.bin"));
        dialog->loadAddress->setText(QStringLiteral("$4000"));
        answerMessageBox(seen);
        // The load fails inside this call and its error box appears there, so the answer had to be
        // armed on the line before.
        dialog->accept();
        // Read right after the failed accept: the dialog must still be on screen so the user can
        // correct the name.
        stillOpen = dialog->isVisible();
        dialog->reject();
    });
    rig.window->runCommand(command::loadBinary);
    EXPECT_EQ(seen.title, QStringLiteral("Util Load Binary errors"));
    EXPECT_EQ(
        seen.text,
        QStringLiteral("ERROR: \nProblem loading file\nThere is no file missing.bin: No such file or directory\n"));
    EXPECT_TRUE(stillOpen);
    // Matching a default-constructed Settings shows the "$4000" typed above was not kept.
    EXPECT_EQ(rig.system->settings.bloadaddr, Settings{}.bloadaddr);
    EXPECT_EQ(settingsFileText(rig).find("bloadaddr"), std::string::npos);
}

// CSAVE asks for the file once the tape's name is known; cancelled, BASIC still says OK
// (it cannot know), so the window says the program was not saved, and nothing is written.
TEST(ShellDialogs, ACancelledCsaveChooserIsSaidAndWritesNothing) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    BoxSeen seen;
    QString proposed;
    whenShown<QFileDialog>([&](QFileDialog* chooser) {
        proposed = chooser->selectedFiles().value(0);
        // The "not saved" box follows the chooser's rejection, so its answer is armed from inside
        // the chooser's handler.
        answerMessageBox(seen);
        chooser->reject();
    });
    rig.system->quickType.start("10 PRINT 1\rCSAVE \"ABC\"\r");
    // The title fills only once the box is answered, which marks the whole chain (chooser, then
    // box) as finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.title.isEmpty(); }, 20000)) << "the chooser and then the box";
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("ABC.C10"))) << proposed.toStdString();
    EXPECT_EQ(seen.title, QStringLiteral("Quillon - Tape Not Saved"));
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("The tape ABC.C10 was not saved: no file was chosen.")))
        << seen.text.toStdString();
    rig.system->quickType.start("PRINT 6*7\r");
    EXPECT_TRUE(rig.screenShows(" 42", 20000)) << "the machine goes on";
    // Any file ending ".C10" in the rig folder would mean the cancelled save still wrote
    // something.
    for (const auto& entry : std::filesystem::directory_iterator(rig.dir.path()))
        EXPECT_NE(entry.path().extension(), ".C10") << entry.path();
}

TEST(ShellDialogs, AModalDialogHoldsTheMachineUntilItCloses) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    whenShown<CsavemDialog>([&](CsavemDialog* dialog) {
        // Sampled while the dialog is up; 200 ms of events would move the counter if the machine
        // kept running.
        before = rig.system->machine.cycleCounter;
        QTest::qWait(200);
        after = rig.system->machine.cycleCounter;
        dialog->reject();
    });
    rig.window->runCommand(command::csavem);
    EXPECT_EQ(after, before);
    // After the dialog closes the counter moves again, proving the machine only paused.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.system->machine.cycleCounter != after; }));
}

TEST(ShellDialogs, CsavemWritesTheImageAndShowsItsErrors) {
    WindowRig rig;
    rig.showAndPowerOn();
    auto& memory = rig.system->machine.memoryImage;
    // Bytes wrap at 256: i = 100 stores 300 - 256 = 44.
    for (int i = 0; i < 300; ++i) memory[static_cast<std::size_t>(0x6000 + i)] = static_cast<std::uint8_t>(i * 3);
    const std::string file = rig.dir.file("saved.c10");
    BoxSeen seen;
    whenShown<CsavemDialog>([&](CsavemDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("CSAVEM - save RAM as .C10"));
        EXPECT_EQ(dialog->tapeName->maxLength(), 8);
        dialog->fileName->setText(QString::fromStdString(file));
        dialog->startAddress->setText(QStringLiteral("$6010"));
        // Start $6010 lies after end $6000, so the first accept must fail with the ordering error.
        dialog->endAddress->setText(QStringLiteral("$6000"));
        dialog->execAddress->setText(QStringLiteral("$6000"));
        dialog->tapeName->setText(QStringLiteral("GAME"));
        answerMessageBox(seen);
        dialog->accept();
        dialog->startAddress->setText(QStringLiteral("$6000"));
        // $612B is $6000 + 299, the last of the 300 bytes filled above.
        dialog->endAddress->setText(QStringLiteral("$612b"));
        // The second accept, with a valid range, is the one that writes the file.
        dialog->accept();
    });
    rig.window->runCommand(command::csavem);
    EXPECT_EQ(seen.title, QStringLiteral("Util CSAVEM errors"));
    EXPECT_EQ(seen.text, QStringLiteral("ERROR: \nStart address is greater than end address\n"));
    // The expected bytes come from csavemImage on the same memory and the values typed, so the
    // file is checked against that encoding rather than fixed bytes.
    EXPECT_EQ(testsupport::readBytes(file), csavemImage(memory, {0x6000, 0x612B, 0x6000, "GAME"}));
    EXPECT_NE(settingsFileText(rig).find("csavtapename=GAME"), std::string::npos);
}

TEST(ShellDialogs, TheScriptWindowRunsAScriptAndFollowsIt) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    // A comment line, a QUICKTYPE setting, one BASIC line to type (6*7 = 42) and a wait, so the
    // script types into the machine before it ends.
    const std::string script = rig.dir.writeText("go.txt", "# typed by the script\nQUICKTYPE 1\nPRINT 6*7\nWAIT 2\n");
    EXPECT_TRUE(rig.window->runCommand(command::scriptWindow));
    ScriptWindow* window = rig.window->scriptWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Script"));
    EXPECT_EQ(window->status->text(), QStringLiteral("None"));
    EXPECT_EQ(rig.system->debugger.openWindowCount, 1);
    // With the script window open, full screen is refused and the window stays as it was.
    rig.window->runCommand(command::fullScreen);
    EXPECT_FALSE(rig.window->isFullScreenMode());

    window->path->setText(QString::fromStdString(script));
    window->go();
    EXPECT_TRUE(rig.screenShows(" 42"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->status->text() == QStringLiteral("End OK"); }));
    EXPECT_NE(settingsFileText(rig).find("script=" + script), std::string::npos);

    // The same command again closes the window; the test waits for the pointer to turn null and
    // the count to drop back to 0.
    rig.window->runCommand(command::scriptWindow);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.window->scriptWindow() == nullptr; }));
    EXPECT_EQ(rig.system->debugger.openWindowCount, 0);
}

TEST(ShellDialogs, TheAboutBoxNamesTheProgramAndItsVersion) {
    WindowRig rig;
    BoxSeen seen;
    // Armed before the command, since the box appears during runCommand.
    answerMessageBox(seen);
    EXPECT_TRUE(rig.window->runCommand(command::about));
    EXPECT_EQ(seen.title, QStringLiteral("About Quillon"));
    EXPECT_TRUE(seen.text.contains(QStringLiteral(QUILLON_VERSION))) << seen.text.toStdString();
}

TEST(ShellDialogs, QuickTypeTypesTheChosenFile) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    const std::string text = rig.dir.writeText("typed.txt", "PRINT 6*9\n");
    // The chooser is armed first; Quick Type then types the chosen file, and 6*9 shows as 54.
    chooseInNextFileDialog(text);
    EXPECT_TRUE(rig.window->runCommand(command::quickType));
    EXPECT_TRUE(rig.screenShows(" 54"));
}

// The order most users take: the tape in first, then CLOADM typed at the prompt. The title
// follows the tape; Rewind and Eject act on it.
TEST(ShellDialogs, PlayCassetteThenCloadmLoadsAndTheTitleFollowsTheTape) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    const testsupport::Bytes data = testsupport::pattern(40);
    const std::string tape = rig.dir.write("game.c10", testsupport::tapeFile("GAME", 0x4800, data));
    // With no tape mounted, Rewind is disabled.
    EXPECT_FALSE(rig.window->action(command::rewindCassette)->isEnabled());
    chooseInNextFileDialog(tape);
    EXPECT_TRUE(rig.window->runCommand(command::playCassette));
    EXPECT_EQ(rig.system->settings.cassette, tape);
    auto titleShows = [&](const QString& text) {
        return QTest::qWaitFor([&] { return rig.window->windowTitle().contains(text); });
    };
    EXPECT_TRUE(titleShows(QStringLiteral("Tape: game.c10 1/1 0% waiting"))) << rig.window->windowTitle().toStdString();
    // 300 ms at the BASIC prompt must leave the tape Waiting: only CLOADM starts it.
    QTest::qWait(300);
    EXPECT_EQ(rig.system->cassette.status().state, TapeState::Waiting) << "the prompt leaves the tape alone";

    rig.system->quickType.start("CLOADM\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.system->cassette.status().state == TapeState::AtEnd; }, 20000));
    const auto& ram = rig.system->machine.memoryImage;
    // Compares the 40 bytes from $4800 up to $4827 with the data written to the tape.
    EXPECT_EQ(testsupport::Bytes(ram.begin() + 0x4800, ram.begin() + 0x4800 + 40), data);
    EXPECT_TRUE(titleShows(QStringLiteral("game.c10 1/1 100% at end"))) << rig.window->windowTitle().toStdString();

    EXPECT_TRUE(rig.window->runCommand(command::rewindCassette));
    EXPECT_TRUE(titleShows(QStringLiteral("game.c10 1/1 0% waiting"))) << rig.window->windowTitle().toStdString();
    EXPECT_TRUE(rig.window->runCommand(command::ejectCassette));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.window->windowTitle().contains(QStringLiteral("Tape")); }));
    EXPECT_EQ(rig.system->cassette.status().state, TapeState::Empty);
}

}  // namespace
}  // namespace quillon
