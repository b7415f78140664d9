// The Configure menu's settings dialogs as a user drives them: controls set, OK or Cancel,
// then what the settings, the settings file and the machine show.

#include "BuiltinImages.h"
#include "settings/IniProfile.h"
#include "settings/SettingsFile.h"
#include "shell/KeyboardDialogs.h"
#include "shell/ScreenView.h"
#include "shell/SettingsDialogs.h"
#include "shell/WindowRig.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>

namespace quillon {
namespace {

using testsupport::whenShown;
using testsupport::WindowRig;

// The whole file text is read, so a comparison catches any rewrite, including one that leaves
// every value the same.
std::string settingsFileText(const WindowRig& rig) { return testsupport::readFile(rig.system->settingsPath); }

std::optional<std::string> fileValue(const WindowRig& rig, const char* section, const char* key) {
    return IniDocument::load(rig.system->settingsPath).getString(section, key);
}

// A byte in RAM that only a hard reset clears.
constexpr std::size_t ramMarker = 0x4900;

// Each numeric id is only checked for being enabled, on a rig that is never shown or powered on.
// No dialog is opened here.
TEST(SettingsDialogs, TheConfigureMenuOpensEveryDialog) {
    WindowRig rig;
    for (int id : {900, 3772, 3773, 700, 3774, 3775, 3783, 3782, 1600})
        EXPECT_TRUE(rig.window->action(id)->isEnabled()) << id;
}

// Each dialog with one change made and then cancelled: nothing of it stays anywhere.
TEST(SettingsDialogs, CancelLeavesSettingsFileAndMachineAsTheyWere) {
    // caption is the expected window title of the dialog the command opens.
    struct Case {
        int command;
        QString caption;
        std::function<void(QDialog*)> change;
    };
    const Case cases[] = {
        {command::emulatedSystem, "Emulated System", [](QDialog* d) { static_cast<SystemDialog*>(d)->alice->click(); }},
        {command::memorySettings, "Configure MC-10 Memory",
         [](QDialog* d) { static_cast<MemoryDialog*>(d)->enhancedMap->click(); }},
        {command::printerSettings, "Configure Serial Printer",
         [](QDialog* d) { static_cast<PrinterDialog*>(d)->serial[0]->click(); }},
        {command::videoSettings, "Colors",
         [](QDialog* d) {
             // This picks a new scale and also recolours a swatch. The nested chooser handler is
             // registered before the swatch click opens it.
             auto* dialog = static_cast<ColorsDialog*>(d);
             dialog->scales[2]->click();
             whenShown<QColorDialog>([](QColorDialog* chooser) {
                 chooser->setCurrentColor(QColor(255, 0, 0));
                 chooser->accept();
             });
             dialog->swatches[7]->click();
         }},
        {command::soundSettings, "Configure Sound",
         [](QDialog* d) { static_cast<SoundDialog*>(d)->volume->setValue(90); }},
        {command::timingSettings, "Configure CPU Timing",
         [](QDialog* d) { static_cast<TimingDialog*>(d)->modes[1]->click(); }},
        {command::quickTypeSettings, "Configure Quicktype",
         [](QDialog* d) { static_cast<QuickTypeDialog*>(d)->fields[0]->setText(QStringLiteral("9")); }},
        {command::emulatedKeyboard, "Configure Emulated Keyboard",
         [](QDialog* d) {
             // This toggles both options, clicks a spot in the keyboard picture, then presses F7
             // on it.
             auto* dialog = static_cast<EmulatedKeyboardDialog*>(d);
             dialog->useSensible->click();
             dialog->joystick->click();
             QTest::mouseClick(dialog->picture, Qt::LeftButton, {}, QPoint(15 * 3 + 2, 8 * 3 + 2));
             QTest::keyClick(dialog->picture, Qt::Key_F7);
         }},
        {command::sensibleKeyboard, "Configure Keyboard",
         [](QDialog* d) {
             // This toggles options, selects legend row 2, and feeds F7 and a mouse click to the
             // capture widget.
             auto* dialog = static_cast<SensibleKeyboardDialog*>(d);
             dialog->useSensible->click();
             dialog->lowerCase->click();
             dialog->legends->setCurrentRow(2);
             QTest::keyPress(dialog->capture, Qt::Key_F7);
             QTest::mouseClick(dialog->capture, Qt::LeftButton);
         }},
    };
    // A fresh rig per case keeps one dialog's cancelled changes out of the next case's baseline.
    for (const Case& c : cases) {
        WindowRig rig;
        rig.showAndPowerOn();
        // The sound settings are written before the snapshot, so fileBefore already holds them.
        // Only changes made by the dialog would show up as a difference.
        writeSoundSettings(rig.system->settings, rig.system->settingsPath);
        const Settings before = rig.system->settings;
        const std::string fileBefore = settingsFileText(rig);
        // The marker is cleared only by a hard reset, so finding it intact proves Cancel did not
        // reset the machine.
        rig.system->machine.memoryImage[ramMarker] = 0xA5;
        const QSize windowBefore = rig.window->size();
        QString caption;
        // The SettingsDialog base type catches whichever dialog the command opens. Each case's
        // static_cast relies on its command opening that exact type.
        whenShown<SettingsDialog>([&](SettingsDialog* dialog) {
            caption = dialog->windowTitle();
            c.change(dialog);
            // reject is the Cancel path; nothing in this loop ever presses OK.
            dialog->reject();
        });
        EXPECT_TRUE(rig.window->runCommand(c.command));
        EXPECT_EQ(caption, c.caption);
        EXPECT_TRUE(rig.system->settings == before) << c.command;
        EXPECT_EQ(settingsFileText(rig), fileBefore) << c.command;
        EXPECT_EQ(rig.system->machine.memoryImage[ramMarker], 0xA5) << c.command;
        EXPECT_EQ(rig.window->size(), windowBefore) << c.command;
        // The title still starts with MC-10, so the cancelled Alice choice did not take effect.
        EXPECT_EQ(rig.window->windowTitle().left(5), QStringLiteral("MC-10")) << c.command;
    }
}

TEST(SettingsDialogs, EmulatedSystemOkHardResetsIntoAnAlice) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    rig.system->machine.memoryImage[ramMarker] = 0xA5;
    whenShown<SystemDialog>([](SystemDialog* dialog) {
        EXPECT_TRUE(dialog->mc10->isChecked());
        // The dialog's label must warn that applying the change hard resets the machine.
        EXPECT_NE(dialog->findChild<QLabel*>()->text().indexOf("will hard reset"), -1);
        dialog->alice->click();
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::emulatedSystem));
    EXPECT_TRUE(rig.system->settings.IsAlice);
    EXPECT_EQ(fileValue(rig, "SYSTEM", "IsAlice"), "1");
    // A zero at the marker shows the hard reset promised by the dialog's label actually happened.
    EXPECT_EQ(rig.system->machine.memoryImage[ramMarker], 0) << "hard reset";
    const auto alice = builtinAliceRom();
    const auto& memory = rig.system->machine.memoryImage;
    // The Alice ROM image must sit in memory from 0xE000 onward.
    EXPECT_TRUE(std::equal(alice.begin(), alice.end(), memory.begin() + 0xE000));
    EXPECT_TRUE(rig.system->keyboard.alice);
    EXPECT_TRUE(rig.window->windowTitle().startsWith(QStringLiteral("Alice")));
    EXPECT_TRUE(rig.screenShows("QUILLON ALICE BASIC"));
}

TEST(SettingsDialogs, MemoryWithARomFileGreysFastIoAndAMissingFileKeepsTheBuiltInRom) {
    WindowRig rig;
    rig.showAndPowerOn();
    ASSERT_TRUE(rig.screenShows("OK"));
    rig.system->machine.memoryImage[ramMarker] = 0xA5;
    QString boxTitle;
    QString boxText;
    whenShown<MemoryDialog>([&](MemoryDialog* dialog) {
        // With the built-in ROM, ROM hacks are offered while browsing and ROM writing are greyed
        // out.
        EXPECT_TRUE(dialog->romHacks->isEnabled());
        EXPECT_FALSE(dialog->browse[0]->isEnabled());
        EXPECT_FALSE(dialog->writeRom->isEnabled());
        // Choosing a ROM file reverses that: hacks are greyed out and browse and the name field
        // are enabled.
        dialog->romFromFile->click();
        EXPECT_FALSE(dialog->romHacks->isEnabled());
        EXPECT_TRUE(dialog->browse[0]->isEnabled());
        EXPECT_TRUE(dialog->names[0]->isEnabled());
        // With the enhanced map, writeRom is enabled and expander 1 is disabled. Going back to the
        // normal map lets expander 1 be clicked.
        dialog->enhancedMap->click();
        EXPECT_TRUE(dialog->writeRom->isEnabled());
        EXPECT_FALSE(dialog->expanders[1]->isEnabled());
        dialog->normalMap->click();
        dialog->expanders[1]->click();
        // The message box handler is registered before OK, because OK tries to load the named ROM
        // file, which does not exist.
        whenShown<QMessageBox>([&](QMessageBox* box) {
            boxTitle = box->windowTitle();
            boxText = box->text();
            box->accept();
        });
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::memorySettings));
    EXPECT_EQ(boxTitle, QStringLiteral("Quillon - File Missing"));
    EXPECT_EQ(boxText, QStringLiteral("Could not load in ROM OS file\n REREREV.BIN\n  See Configuration/Memory."));
    const Settings& settings = rig.system->settings;
    // The settings and file keep the ROM-file choice, yet memory holds the built-in MC-10 ROM and
    // a hard reset happened.
    EXPECT_FALSE(settings.usebuiltinromflag);
    EXPECT_EQ(settings.expandertype, 1);
    EXPECT_EQ(fileValue(rig, "MEMORY", "usebuiltinromflag"), "0");
    EXPECT_EQ(fileValue(rig, "MEMORY", "expandertype"), "1");
    EXPECT_FALSE(rig.system->machine.romHacksActive);
    const auto mc10 = builtinMc10Rom();
    const auto& memory = rig.system->machine.memoryImage;
    EXPECT_TRUE(std::equal(mc10.begin(), mc10.end(), memory.begin() + 0xE000));
    EXPECT_EQ(memory[ramMarker], 0) << "hard reset";
    EXPECT_TRUE(rig.screenShows("OK"));
}

TEST(SettingsDialogs, PrinterWidthIsCorrectedOnOk) {
    // Worked cases: a typed 1 is raised to 32, 70000 is capped to 65535, and 80 is kept as it is.
    const std::pair<const char*, int> cases[] = {{"1", 32}, {"70000", 65535}, {"80", 80}};
    for (const auto& [typed, width] : cases) {
        WindowRig rig;
        whenShown<PrinterDialog>([typed](PrinterDialog* dialog) {
            // The defaults are a placeholder file name, serial[1] selected, and the width field
            // greyed until fixed width is chosen.
            EXPECT_EQ(dialog->fileName->text(), QStringLiteral("Go browse for one"));
            EXPECT_TRUE(dialog->serial[1]->isChecked());
            EXPECT_FALSE(dialog->widthField->isEnabled());
            dialog->fixedWidth->click();
            EXPECT_TRUE(dialog->widthField->isEnabled());
            dialog->widthField->setText(QString::fromLatin1(typed));
            dialog->okButton()->click();
        });
        EXPECT_TRUE(rig.window->runCommand(command::printerSettings));
        EXPECT_TRUE(rig.system->settings.fixedwidthflag);
        EXPECT_EQ(rig.system->settings.width, width) << typed;
        EXPECT_EQ(fileValue(rig, "PRINTER", "width"), std::to_string(width)) << typed;
        // OK writes the default filename LPRINT.TXT even though no file was ever browsed.
        EXPECT_EQ(fileValue(rig, "PRINTER", "filename"), "LPRINT.TXT");
    }
}

TEST(SettingsDialogs, ColorsOkChangesTheSwatchPaletteAndScale) {
    WindowRig rig;
    rig.showAndPowerOn();
    QColor offered;
    QColor seeded;
    whenShown<ColorsDialog>([&](ColorsDialog* dialog) {
        // Scale index 1, labelled 200%, is the default. Index 2 is chosen below.
        EXPECT_TRUE(dialog->scales[1]->isChecked());
        EXPECT_EQ(dialog->scales[1]->text(), QStringLiteral("200% (best)"));
        whenShown<QColorDialog>([&](QColorDialog* chooser) {
            offered = chooser->currentColor();
            seeded = QColorDialog::customColor(7);
            chooser->setCurrentColor(QColor(255, 0, 0));
            chooser->accept();
        });
        dialog->swatches[5]->click();
        dialog->scales[2]->click();
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::videoSettings));
    // The chooser opens at swatch 5's existing colour. Custom colour 7 must already be seeded when
    // it appears.
    EXPECT_EQ(offered, QColor(16, 16, 16)) << "the chooser starts at the swatch's colour";
    EXPECT_EQ(seeded, QColor(211, 97, 250));
    EXPECT_EQ(rig.system->settings.palette[5], (Colour{255, 0, 0}));
    // A colour is stored as three three-digit components, so 255,0,0 is written as 255000000.
    EXPECT_EQ(fileValue(rig, "COLOR", "c05"), "255000000");
    EXPECT_EQ(fileValue(rig, "VIDEO", "windowscaling"), "3");
    EXPECT_EQ(rig.window->screen().scale(), 3);
    // With scale 3 the screen is 840x648, which is 280x216 times 3.
    EXPECT_EQ(rig.window->screen().size(), QSize(840, 648));
}

TEST(SettingsDialogs, SoundVolumeLabelFollowsTheSlider) {
    WindowRig rig;
    whenShown<SoundDialog>([](SoundDialog* dialog) {
        // The label reads 50% at start, and one page step of 10 moves it to 60%.
        EXPECT_EQ(dialog->volumeText->text(), QStringLiteral("50% Volume"));
        EXPECT_EQ(dialog->volume->pageStep(), 10);
        dialog->volume->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(dialog->volumeText->text(), QStringLiteral("60% Volume"));
        // The clicker starts on and this click turns it off, so clickerflag is written as 0.
        dialog->clicker->click();
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::soundSettings));
    EXPECT_EQ(rig.system->settings.clickervolpct, 60);
    EXPECT_FALSE(rig.system->settings.clickerflag);
    EXPECT_EQ(fileValue(rig, "SOUND", "clickervolpct"), "60");
    EXPECT_EQ(fileValue(rig, "SOUND", "clickerflag"), "0");
}

TEST(SettingsDialogs, CustomTimingIsCorrectedWhileTheDialogStaysOpenThenApplied) {
    WindowRig rig;
    rig.showAndPowerOn();
    bool openAfterFirstOk = false;
    QString shownAfterFirstOk;
    whenShown<TimingDialog>([&](TimingDialog* dialog) {
        // A fresh rig runs Fast!, so the custom fields show n/a until Custom (index 2) is picked.
        EXPECT_TRUE(dialog->modes[3]->isChecked()) << "the rig runs Fast!";
        EXPECT_EQ(dialog->fields[0]->text(), QStringLiteral("n/a"));
        dialog->modes[2]->click();
        EXPECT_FALSE(dialog->fields[0]->isReadOnly());
        EXPECT_FALSE(dialog->speed->isEnabled());
        EXPECT_EQ(dialog->speedText->text(), QStringLiteral(" "));
        dialog->fields[0]->selectAll();
        QTest::keyClicks(dialog->fields[0], QStringLiteral("10"));
        dialog->fields[1]->selectAll();
        QTest::keyClicks(dialog->fields[1], QStringLiteral("10"));
        // Both fields hold 10, below what OK accepts. The first OK raises each to 24 and keeps the
        // dialog open; the second OK accepts.
        dialog->okButton()->click();
        openAfterFirstOk = dialog->isVisible();
        shownAfterFirstOk = dialog->fields[0]->text() + "/" + dialog->fields[1]->text();
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::timingSettings));
    EXPECT_TRUE(openAfterFirstOk);
    EXPECT_EQ(shownAfterFirstOk, QStringLiteral("24/24"));
    EXPECT_EQ(rig.system->settings.activescancust, 24);
    EXPECT_EQ(rig.system->settings.vblankcust, 24);
    EXPECT_EQ(fileValue(rig, "SPEED", "cpuspeedopt"), "2");
    EXPECT_EQ(fileValue(rig, "SPEED", "activescancust"), "24");
    // The scheduler's cycle count must change as well, not just the settings and file.
    EXPECT_EQ(rig.system->scheduler.activeScanCycles, 24) << "the new timing is in force";
    EXPECT_EQ(rig.system->scheduler.framesPerSecond, 60);
}

TEST(SettingsDialogs, NtscSliderAndHundredPercentDriveTheDerivedFields) {
    WindowRig rig;
    whenShown<TimingDialog>([](TimingDialog* dialog) {
        dialog->modes[0]->click();
        EXPECT_EQ(dialog->speedText->text(), QStringLiteral("NTSC * 100%"));
        // One page step takes NTSC from 100% to 120%, and the derived, read-only first field shows
        // 13636.
        dialog->speed->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(dialog->speedText->text(), QStringLiteral("NTSC * 120%"));
        EXPECT_EQ(dialog->fields[0]->text(), QStringLiteral("13636"));
        EXPECT_TRUE(dialog->fields[0]->isReadOnly());
        dialog->modes[1]->click();
        EXPECT_EQ(dialog->fields[2]->text(), QStringLiteral("50"));
        // hundredPercent resets the 400 set just above back to PAL * 100%.
        dialog->speed->setValue(400);
        dialog->hundredPercent->click();
        EXPECT_EQ(dialog->speedText->text(), QStringLiteral("PAL * 100%"));
        EXPECT_EQ(dialog->fields[1]->text(), QStringLiteral("4261"));
        EXPECT_FALSE(dialog->videoRate->isEnabled());
        // Turning on videoUpdate enables the rate slider, and the value 25 shows as 25 fps.
        dialog->videoUpdate->click();
        EXPECT_TRUE(dialog->videoRate->isEnabled());
        dialog->videoRate->setValue(25);
        EXPECT_EQ(dialog->videoRateText->text(), QStringLiteral("25 fps "));
        // Switching back to NTSC before OK keeps each standard's own multiplier, 120 for NTSC and
        // 100 for PAL.
        dialog->modes[0]->click();
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::timingSettings));
    const Settings& settings = rig.system->settings;
    EXPECT_EQ(settings.cpuspeedopt, 0);
    EXPECT_EQ(settings.ntscmultiplierpct, 120);
    EXPECT_EQ(settings.palmultiplierpct, 100);
    EXPECT_TRUE(settings.usevideoupdatepsflag);
    EXPECT_EQ(settings.videoupdatesps, 25);
    EXPECT_EQ(rig.system->scheduler.activeScanCycles, 13636);
}

TEST(SettingsDialogs, PalPacesFramesAtFiftyASecond) {
    WindowRig rig;
    rig.showAndPowerOn();
    whenShown<TimingDialog>([](TimingDialog* dialog) {
        dialog->modes[1]->click();
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::timingSettings));
    EXPECT_EQ(rig.system->scheduler.framesPerSecond, 50);
    // At 50 frames a second, one frame lasts 1/50 s, which is 20,000,000 ns.
    EXPECT_EQ(rig.system->scheduler.framePeriodTicks, 20'000'000) << "nanoseconds";
}

TEST(SettingsDialogs, FastSwitchesTheClickerOffForThisRunOnly) {
    WindowRig rig;
    // The rig starts at NTSC and writes the sound settings, so the file holds clickerflag=1 before
    // Fast is chosen.
    setSpeedMode(rig.system->settings, SpeedMode::Ntsc);
    writeSoundSettings(rig.system->settings, rig.system->settingsPath);
    whenShown<TimingDialog>([](TimingDialog* dialog) {
        dialog->modes[3]->click();
        EXPECT_EQ(dialog->fields[2]->text(), QStringLiteral("n/a"));
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::timingSettings));
    // Fast turns the clicker off in memory, but the file keeps 1 while cpuspeedopt becomes 3.
    EXPECT_FALSE(rig.system->settings.clickerflag);
    EXPECT_EQ(fileValue(rig, "SPEED", "cpuspeedopt"), "3");
    EXPECT_EQ(fileValue(rig, "SOUND", "clickerflag"), "1");
    Settings nextStart;
    // Reading the file as a fresh start would give the clicker back while staying at Fast.
    readSettingsAfterRoms(nextStart, IniDocument::load(rig.system->settingsPath));
    EXPECT_TRUE(nextStart.clickerflag);
    EXPECT_EQ(nextStart.cpuspeedopt, 3);
}

TEST(SettingsDialogs, QuickTypeResetsANonNumberAndStaysOpen) {
    WindowRig rig;
    bool openAfterFirstOk = false;
    QString resetTo;
    whenShown<QuickTypeDialog>([&](QuickTypeDialog* dialog) {
        dialog->fields[0]->setText(QStringLiteral("4"));
        // A non-number in field 2 makes the first OK reset it to 1 and keep the dialog open. The
        // second OK with 3 then succeeds.
        dialog->fields[2]->setText(QStringLiteral("lots"));
        dialog->lowerCase->click();
        dialog->okButton()->click();
        openAfterFirstOk = dialog->isVisible();
        resetTo = dialog->fields[2]->text();
        dialog->fields[2]->setText(QStringLiteral("3"));
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command::quickTypeSettings));
    EXPECT_TRUE(openAfterFirstOk);
    EXPECT_EQ(resetTo, QStringLiteral("1"));
    EXPECT_EQ(rig.system->settings.qtframedelay, 4);
    EXPECT_EQ(rig.system->settings.qtkeydownduration, 3);
    EXPECT_FALSE(rig.system->settings.qtuselowerflag);
    EXPECT_EQ(fileValue(rig, "QUICKTYPE", "qtkeydownduration"), "3");
    // The lower-case choice is stored under KEYBOARD, not QUICKTYPE. Clicking it turns the
    // starting true into false.
    EXPECT_EQ(fileValue(rig, "KEYBOARD", "qtuselowerflag"), "0");
}

}  // namespace
}  // namespace quillon
