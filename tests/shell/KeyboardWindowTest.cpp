// The Keyboard window and the two key assignment dialogs as a user drives them: opened
// from their menus, keys clicked and pressed, OK or Cancel, then what the machine types.

#include "input/OnScreenKeyboard.h"
#include "settings/IniProfile.h"
#include "settings/VirtualKeys.h"
#include "shell/KeyboardDialogs.h"
#include "shell/KeyboardWindow.h"
#include "shell/WindowRig.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace quillon {
namespace {

using testsupport::whenShown;
using testsupport::WindowRig;

// Reads the value back from the settings file on disk rather than from memory, so a passing check
// shows that OK really saved it.
std::optional<std::string> fileValue(const WindowRig& rig, const char* section, const char* key) {
    return IniDocument::load(rig.system->settingsPath).getString(section, key);
}

// Key codes go through flagOfCode to index the key-state arrays. keyK is also used directly as a
// row of the sensible dialog's legend list and as the value stored for a binding.
constexpr int flagOfCode(int code) { return flagIndexOfCode(code); }
constexpr int keyA = 1;
constexpr int keyJ = 10;
constexpr int keyK = 11;

// A point of the picture, in picture units, on a picture of any size.
QPoint at(const QWidget* picture, int x, int y) {
    // Scales picture units to widget pixels, multiplying before dividing so integer truncation
    // loses little. The +1 moves the point off a cell's top-left edge. For example, with the
    // widget twice picture::width wide, x = 30 lands at 61.
    return {x * picture->width() / picture::width + 1, y * picture->height() / picture::height + 1};
}

// Checks that the command is enabled, runs it and waits for the window to become active. It
// returns nullptr when no window was created, so callers can ASSERT on the result.
KeyboardWindow* openKeyboardWindow(WindowRig& rig) {
    EXPECT_TRUE(rig.window->action(command::keyboardWindow)->isEnabled());
    EXPECT_TRUE(rig.window->runCommand(command::keyboardWindow));
    KeyboardWindow* window = rig.window->keyboardWindow();
    if (!window) return nullptr;
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

// Reads the emulated machine's own key state, not what the picture draws.
bool keyDown(const WindowRig& rig, int flag) { return rig.system->keyboard.keyDown[static_cast<std::size_t>(flag)]; }

// Holds the key for 100 ms so the running machine sees it down before the release. It fails early
// if the window never becomes active, and otherwise reports whether the text reached the emulated
// screen.
bool typedOnScreen(WindowRig& rig, QWidget* window, Qt::Key key, const std::string& text) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return false;
    QTest::keyPress(window, key);
    QTest::qWait(100);
    QTest::keyRelease(window, key);
    return rig.screenShows(text);
}

// The first run of the command opens the window and the second closes it. In between, a
// square-ish, a wide and a tall size each check how the picture fits.
TEST(KeyboardWindow, HelpOpensItThePictureKeepsItsShapeAndTheCommandClosesIt) {
    WindowRig rig;
    rig.showAndPowerOn();
    KeyboardWindow* window = openKeyboardWindow(rig);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Keyboard"));
    EXPECT_TRUE(rig.system->keyboard.onScreen.open);
    for (const QSize size : {QSize(420, 188), QSize(1000, 300), QSize(300, 700)}) {
        window->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }));
        const QRect shown = window->picture->geometry();
        // Compares the aspect ratio cross-multiplied, with no division, allowing one
        // picture::width of rounding. For example, a 400-wide picture passes only if its height
        // times picture::width is within that tolerance of 400 × picture::height.
        EXPECT_NEAR(shown.width() * picture::height, shown.height() * picture::width, picture::width) << size.width();
        // The picture fills the window less a 20-pixel margin along whichever side limits it.
        EXPECT_TRUE(shown.width() == size.width() - 20 || shown.height() == size.height() - 20) << size.width();
        EXPECT_EQ(shown.center().x(), QRect(QPoint(), size).center().x()) << "centred";
        EXPECT_EQ(rig.system->keyboard.onScreen.pictureWidth, shown.width());
    }
    EXPECT_TRUE(rig.window->runCommand(command::keyboardWindow));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.window->keyboardWindow() == nullptr; }));
    EXPECT_FALSE(rig.system->keyboard.onScreen.open);
    // Closing the Keyboard window leaves no debug window counted as open.
    EXPECT_EQ(rig.system->debugger.openWindowCount, 0);
}

TEST(KeyboardWindow, ClickedShiftStaysDownAndAHeldTypesAShiftedAUntilTheFocusLeaves) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    KeyboardWindow* window = openKeyboardWindow(rig);
    ASSERT_TRUE(window);
    KeyboardPicture* picture = window->picture;
    // A key counts as lit only when the machine holds it down and the picture draws it pressed, so
    // the two must agree.
    const auto lit = [&](int flag) {
        return keyDown(rig, flag) && picture->shownKeys()[static_cast<std::size_t>(flag)];
    };

    // A click on SHIFT is a press and a release together. The wait that follows shows the release
    // did not let it go.
    QTest::mouseClick(picture, Qt::LeftButton, {}, at(picture, 180, 58));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lit(keyflag::Shift); })) << "SHIFT lit after its click";
    QTest::qWait(50);
    EXPECT_TRUE(lit(keyflag::Shift)) << "and stays down";

    // Pressing and holding on A keeps it down until the mouse is released. The sticky SHIFT
    // outlives that release.
    QTest::mousePress(picture, Qt::LeftButton, {}, at(picture, 30, 43));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lit(flagOfCode(keyA)) && lit(keyflag::Shift); }));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, at(picture, 30, 43));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lit(flagOfCode(keyA)); }));
    EXPECT_TRUE(lit(keyflag::Shift));

    // The focus goes back to the main window: the sticky SHIFT lets go.
    rig.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.window.get()));
    // Moving the focus away from the Keyboard window releases SHIFT both in the machine and in the
    // picture.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !keyDown(rig, keyflag::Shift) && !picture->shownKeys()[keyflag::Shift]; }));
}

TEST(KeyboardWindow, KeysPressedOnTheHostKeyboardLightUp) {
    WindowRig rig;
    rig.showAndPowerOn();
    KeyboardWindow* window = openKeyboardWindow(rig);
    ASSERT_TRUE(window);
    // Typed into the Keyboard window itself, as into the main window.
    QTest::keyPress(window->picture, Qt::Key_J);
    // Host key presses reach the picture's display through the same path the main window uses.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->picture->shownKeys()[flagOfCode(keyJ)]; }));
    QTest::keyRelease(window->picture, Qt::Key_J);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->picture->shownKeys()[flagOfCode(keyJ)]; }));
    EXPECT_TRUE(window->isVisible()) << "keys do not close the window";
}

TEST(KeyboardWindow, TheEmulatedDialogIsRefusedWhileItIsOpen) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(openKeyboardWindow(rig));
    QString title;
    QString text;
    // The message box is modal, so the handler records its text and accepts it. Without that,
    // runCommand would not return.
    whenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    // The command still reports that it ran even though it was refused with a message.
    EXPECT_TRUE(rig.window->runCommand(command::emulatedKeyboard));
    EXPECT_EQ(title, QStringLiteral("Quillon - Can't display"));
    EXPECT_EQ(text,
              QStringLiteral("Can't open emulated keyboard dialog box\nif any of the following is true:\n Keyboard "
                             "display box is open\n Quicktyping\n Cassette file is playing\n Script file is "
                             "playing\n Full screen mode"));
}

TEST(KeyAssignmentDialogs, AHostKeyBoundInTheEmulatedDialogTypesAfterOk) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    bool checked = false;
    whenShown<EmulatedKeyboardDialog>([&](EmulatedKeyboardDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configure Emulated Keyboard"));
        EXPECT_TRUE(dialog->useEmulated->isChecked());
        bool modeLine = false;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            modeLine = modeLine || label->text().startsWith(QStringLiteral("Sensible keys: your keys type"));
        EXPECT_TRUE(modeLine);
        // Clicking on the J cap selects it for editing and draws it pressed.
        QTest::mouseClick(dialog->picture, Qt::LeftButton, {}, at(dialog->picture, 110, 42));
        EXPECT_EQ(dialog->form().selected(), flagOfCode(keyJ));
        EXPECT_TRUE(dialog->picture->shownKeys()[flagOfCode(keyJ)]) << "shown pressed";
        // A host key pressed while J is selected binds that key to J. keyCodes then lists every
        // host key for J, the default "j" plus F5, while pcKey and pcKeyKeys show the pressed key
        // and the machine keys it types.
        QTest::keyPress(dialog->picture, Qt::Key_F5);
        QTest::keyRelease(dialog->picture, Qt::Key_F5);
        const auto texts = [](QListWidget* list) {
            QStringList all;
            for (int i = 0; i < list->count(); ++i) all << list->item(i)->text();
            return all;
        };
        EXPECT_EQ(texts(dialog->keyCodes), (QStringList{"j", "F5"}));
        EXPECT_EQ(dialog->pcKey->text(), QStringLiteral("F5"));
        EXPECT_EQ(texts(dialog->pcKeyKeys), QStringList{"J"});
        // A key the name table leaves out shows the name Qt gives it, not "key$ae".
        QTest::keyPress(dialog->picture, Qt::Key_VolumeDown);
        QTest::keyRelease(dialog->picture, Qt::Key_VolumeDown);
        EXPECT_EQ(dialog->pcKey->text(), QKeySequence(Qt::Key_VolumeDown).toString(QKeySequence::NativeText));
        EXPECT_EQ(texts(dialog->keyCodes).back(), QKeySequence(Qt::Key_VolumeDown).toString(QKeySequence::NativeText));
        QListWidgetItem* added = dialog->keyCodes->item(dialog->keyCodes->count() - 1);
        // Double-clicking an entry in keyCodes removes that binding, which puts the list back as
        // it was before the volume key.
        Q_EMIT dialog->keyCodes->itemDoubleClicked(added);  // unbound again
        EXPECT_EQ(texts(dialog->keyCodes), (QStringList{"j", "F5"}));
        checked = true;
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::emulatedKeyboard));
    ASSERT_TRUE(checked);
    // After OK, the binding is the same string in memory and in the file. The emulatedflag entry
    // records that emulated mode is selected.
    EXPECT_EQ(rig.system->settings.emulatedKeys[flagOfCode(keyJ)], "4A74");
    EXPECT_EQ(fileValue(rig, "EMUKEYBOARD", "K22"), "4A74");
    EXPECT_EQ(fileValue(rig, "KEYBOARD", "emulatedflag"), "1");
    // F5 in the main window now types J on the machine's screen.
    EXPECT_TRUE(typedOnScreen(rig, rig.window.get(), Qt::Key_F5, "J"));
}

TEST(KeyAssignmentDialogs, AKeyCapturedInTheSensibleDialogTypesAfterOk) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    bool checked = false;
    whenShown<SensibleKeyboardDialog>([&](SensibleKeyboardDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configure Keyboard"));
        bool modeLine = false;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            modeLine = modeLine || label->text().startsWith(QStringLiteral("Emulated keys: each of your keys"));
        EXPECT_TRUE(modeLine);
        // Switching to sensible mode fills the legend list with 48 rows. Row keyK starts with one
        // host key.
        dialog->useSensible->click();
        EXPECT_EQ(dialog->legends->count(), 48);
        dialog->legends->setCurrentRow(keyK);
        EXPECT_EQ(dialog->hint->text(), QStringLiteral("Double click MC-10 key in listbox to edit"));
        EXPECT_EQ(dialog->hostKeys->count(), 1);

        // Offscreen Qt makes no double click of two clicks; the list's signal stands for it.
        Q_EMIT dialog->legends->itemDoubleClicked(dialog->legends->item(keyK));
        EXPECT_EQ(dialog->capture->text(), QStringLiteral("Hold down key combination and click HERE"));
        EXPECT_EQ(dialog->focusWidget(), dialog->capture);
        // Capture reads the keys held down at the moment of the click, so F6 is pressed before the
        // click and released after it.
        QTest::keyPress(dialog->capture, Qt::Key_F6);
        QTest::mouseClick(dialog->capture, Qt::LeftButton);
        QTest::keyRelease(dialog->capture, Qt::Key_F6);
        EXPECT_EQ(dialog->capture->text(), QStringLiteral("F6"));
        const auto hostKeyTexts = [&] {
            QStringList texts;
            for (int i = 0; i < dialog->hostKeys->count(); ++i) texts << dialog->hostKeys->item(i)->text();
            return texts;
        };
        EXPECT_EQ(hostKeyTexts(), (QStringList{"k", "F6"}));

        // Double clicking the host's k takes it off the key.
        if (dialog->hostKeys->count() > 0) Q_EMIT dialog->hostKeys->itemDoubleClicked(dialog->hostKeys->item(0));
        EXPECT_EQ(hostKeyTexts(), QStringList{"F6"});
        checked = true;
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::sensibleKeyboard));
    ASSERT_TRUE(checked);
    const Settings& settings = rig.system->settings;
    // OK with sensible mode selected clears emulatedflag, both in memory and on disk.
    EXPECT_FALSE(settings.emulatedflag);
    // F6 now maps to keyK. The host K key, whose binding was removed, stores sensible::None, and
    // the file holds the same two values.
    EXPECT_EQ(settings.sensibleKeys.normal[vk::function(6)], keyK);
    EXPECT_EQ(settings.sensibleKeys.normal[vk::letter('K')], sensible::None);
    EXPECT_EQ(fileValue(rig, "KEYBOARD", "n75"), "11");
    EXPECT_EQ(fileValue(rig, "KEYBOARD", "n4b"), "255");
    EXPECT_EQ(fileValue(rig, "KEYBOARD", "emulatedflag"), "0");
    // F6 pressed in the main window types K.
    EXPECT_TRUE(typedOnScreen(rig, rig.window.get(), Qt::Key_F6, "K"));
}

}  // namespace
}  // namespace quillon
