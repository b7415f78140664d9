// Save states from the window: the File menu's choosers and the quick slots' keys.

#include "shell/WindowRig.h"
#include "system/SaveState.h"
#include "system/StateCommands.h"

#include <QFileDialog>
#include <QMessageBox>

namespace quillon {
namespace {

using testsupport::pickInChooser;
using testsupport::whenShown;
using testsupport::WindowRig;

bool titleSays(WindowRig& rig, const QString& text) {
    return QTest::qWaitFor([&] { return rig.window->windowTitle().contains(text); });
}

// Shift+F2 saves the machine into slot 2, which lands as states/quick2.qst under the rig's folder,
// and plain F2 loads it again. The screen text at the moment of saving is kept so the loaded
// screen can be compared with it.
TEST(ShellState, QuickSlotKeysSaveAndLoadTheMachine) {
    WindowRig rig;
    rig.showAndPowerOn();
    rig.system->quickType.start("PRINT 6*7\r");
    ASSERT_TRUE(rig.screenShows(" 42"));
    QTest::keyClick(rig.window.get(), Qt::Key_F2, Qt::ShiftModifier);
    ASSERT_TRUE(titleSays(rig, QStringLiteral("Saved state 2")));
    EXPECT_TRUE(std::filesystem::is_regular_file(rig.dir.file("states/quick2.qst")));
    const std::string saved = screenText(rig.system->machine);

    // CLS first, and a wait until " 42" is gone, so that " 42" showing again proves the load
    // brought it back rather than it never leaving.
    rig.system->quickType.start("CLS\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenText(rig.system->machine).find(" 42") == std::string::npos; }));
    QTest::keyClick(rig.window.get(), Qt::Key_F2);
    ASSERT_TRUE(titleSays(rig, QStringLiteral("Loaded state 2")));
    EXPECT_TRUE(rig.screenShows(" 42"));
    EXPECT_EQ(screenText(rig.system->machine).substr(0, 64), saved.substr(0, 64));
}

// Nothing was ever saved in slot 4, so F4 must say so. The handler is set up before the key click
// because the box runs its own modal loop, and only the polling timer from whenShown can reach the
// box from inside it.
TEST(ShellState, AnEmptySlotIsSaidInABoxTitledForLoading) {
    WindowRig rig;
    rig.showAndPowerOn();
    QString text;
    QString title;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        box->accept();
    });
    QTest::keyClick(rig.window.get(), Qt::Key_F4);
    // text stays empty until the handler has caught the box, so this wait fails if no box ever
    // appeared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }));
    EXPECT_EQ(text, QStringLiteral("Quick save slot 4 is empty."));
    EXPECT_EQ(title, QStringLiteral("Quillon - Load State"));
}

// Save State... and Load State... open in one folder: the quick slots' at first, then
// that of the state last saved or loaded, in this run and the next.
TEST(ShellState, SaveAndLoadChoosersOpenInOneRememberedFolder) {
    // Reports the folder a chooser opened in for `command`. An empty `pick` cancels the chooser;
    // any other value picks that file. The handler is set up before runCommand, which does not
    // return until the chooser's modal loop ends.
    const auto chooserFolder = [](WindowRig& rig, int command, const QString& pick) {
        QString folder;
        whenShown<QFileDialog>([&](QFileDialog* chooser) {
            folder = chooser->directory().absolutePath();
            if (pick.isEmpty()) chooser->reject();
            else pickInChooser(chooser, pick);
        });
        rig.window->runCommand(command);
        return folder.toStdString();
    };
    WindowRig rig;
    rig.showAndPowerOn();
    const std::string slots = rig.dir.file("states");
    // With no state saved or loaded yet, both choosers start in the quick slots' folder.
    EXPECT_EQ(chooserFolder(rig, statecommand::loadState, {}), slots);
    EXPECT_EQ(chooserFolder(rig, statecommand::saveState, {}), slots);

    std::filesystem::create_directory(rig.dir.file("games"));
    const QString mine = QString::fromStdString(rig.dir.file("games/mine.qst"));
    // This save chooser still opens in the slots' folder. Saving into games/ is what makes games
    // the remembered folder for both choosers from here on.
    EXPECT_EQ(chooserFolder(rig, statecommand::saveState, mine), slots);
    ASSERT_TRUE(std::filesystem::is_regular_file(mine.toStdString()));
    const std::string games = rig.dir.file("games");
    EXPECT_EQ(chooserFolder(rig, statecommand::loadState, {}), games);
    EXPECT_EQ(chooserFolder(rig, statecommand::saveState, {}), games);

    // A second rig in a folder of its own. statefile is cleared and then the first rig's
    // quillon.ini is read, so the folder can only come from what that file stored.
    WindowRig next;  // a later run with the same settings
    next.system->settings.statefile.clear();
    readAllSettings(*next.system, rig.dir.file("quillon.ini"));
    EXPECT_EQ(chooserFolder(next, statecommand::loadState, {}), games);
}

TEST(ShellState, TheFileMenuSavesAndLoadsThroughChoosers) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    const QString path = QString::fromStdString(rig.dir.file("mine.qst"));
    QStringList filters;
    whenShown<QFileDialog>([&](QFileDialog* chooser) {
        filters = chooser->nameFilters();
        pickInChooser(chooser, path);
    });
    ASSERT_TRUE(rig.window->runCommand(statecommand::saveState));
    // The state filter lists both letter cases, followed by a catch-all filter.
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Quillon State (*.qst *.QST)"), QStringLiteral("All Files (*)")}));
    ASSERT_TRUE(std::filesystem::is_regular_file(path.toStdString()));
    EXPECT_TRUE(titleSays(rig, QStringLiteral("Saved ") + path)) << "the whole path, so it can be found";

    whenShown<QFileDialog>([&](QFileDialog* chooser) { pickInChooser(chooser, path); });
    ASSERT_TRUE(rig.window->runCommand(statecommand::loadState));
    EXPECT_TRUE(titleSays(rig, QStringLiteral("Loaded ") + path));

    // A file that is no state: the box says so.
    const std::string junk = rig.dir.writeText("junk.qst", "nothing like a state");
    // The message box handler is set up only once the chooser has appeared. It then catches the
    // error box that the load opens after the junk file is picked. runCommand still reports that
    // the command ran.
    QString text;
    whenShown<QFileDialog>([&](QFileDialog* chooser) {
        whenShown<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            box->accept();
        });
        pickInChooser(chooser, QString::fromStdString(junk));
    });
    ASSERT_TRUE(rig.window->runCommand(statecommand::loadState));
    EXPECT_EQ(text, QStringLiteral("This is not a Quillon state file."));
}

}  // namespace
}  // namespace quillon
