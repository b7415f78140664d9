// Options that hold for one run (--rom, --mc10/--alice, --fast, --printer) as a user meets
// them in the Configure dialogs: the dialog shows the run's value, OK after changing some
// other field leaves the file's own value in the settings file, and changing that very
// field writes it.

#include "BuiltinImages.h"
#include "settings/IniProfile.h"
#include "shell/KeyboardDialogs.h"
#include "shell/SettingsDialogs.h"
#include "shell/WindowRig.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::pickInChooser;
using testsupport::TempDirectory;
using testsupport::whenShown;
using testsupport::WindowRig;

// What the user's settings file says before the run.
const std::string savedSettings =
    "[SYSTEM]\r\nIsAlice=0\r\n\r\n[MEMORY]\r\nexpandertype=0\r\nusebuiltinromflag=1\r\nROMfilename=SAVED.BIN\r\n\r\n"
    "[PRINTER]\r\nconnected=1\r\nfilename=saved.txt\r\n\r\n[SPEED]\r\ncpuspeedopt=1\r\nspeedupfilesflag=1\r\n";

// The user's own settings file and ROM dumps, in a folder of their own.
struct UserFiles {
    // Declared first because the three path members below call dir.file in their initialisers.
    // Members are built in declaration order, so moving dir further down would use it before it
    // exists.
    TempDirectory dir;
    std::string ini = dir.file("quillon.ini");
    std::string rom = dir.file("dump.rom");
    std::string otherRom = dir.file("other.rom");

    // Both ROM files hold the same built-in MC-10 image, so either one loads as a working ROM. The
    // two differ only in their path, which is what the tests compare.
    explicit UserFiles(const std::string& settings = savedSettings) {
        testsupport::writeFile(ini, settings);
        const auto image = builtinMc10Rom();
        testsupport::writeFile(rom, std::string(image.begin(), image.end()));
        testsupport::writeFile(otherRom, std::string(image.begin(), image.end()));
    }
    // `quillon --ini INI options...`, the window shown and powered on.
    std::unique_ptr<WindowRig> start(std::vector<std::string> options) const {
        // Putting --ini first makes every run read and write this folder's settings file. Because
        // options is taken by value, the caller's vector is left untouched.
        options.insert(options.begin(), {"--ini", ini});
        auto rig = std::make_unique<WindowRig>(options);
        // The window is shown and powered on before the rig is handed back, so each dialog acts on
        // a running machine.
        rig->showAndPowerOn();
        return rig;
    }
    // Each call reloads the file from disk, so it reports what OK actually wrote rather than the
    // in-memory settings. It gives nullopt when the section or key is absent.
    std::optional<std::string> value(const char* section, const char* key) const {
        return IniDocument::load(ini).getString(section, key);
    }
};

// Runs a Configure command, doing `act` in its dialog, which ends with OK.
template <typename Dialog>
void runDialog(WindowRig& rig, int command, const std::function<void(Dialog*)>& act) {
    // Without this flag, a command that never opened the dialog would skip act and its EXPECTs and
    // still pass.
    bool shown = false;
    // The handler must be registered before runCommand opens the dialog, because the test only
    // regains control once the dialog is closed.
    whenShown<Dialog>([&](Dialog* dialog) {
        shown = true;
        act(dialog);
        // OK is clicked after act, so every caller goes through the accept path. No caller can
        // reach Cancel through this helper.
        dialog->okButton()->click();
    });
    EXPECT_TRUE(rig.window->runCommand(command));
    EXPECT_TRUE(shown);
}

// The user's way: a ROM dump for this run; Configure > Memory shows it; only the RAM changes.
TEST(RunChoices, ARomForThisRunStaysOutOfTheFileWhenOnlyTheRamChanges) {
    const UserFiles files;
    const auto rig = files.start({"--rom", files.rom});
    runDialog<MemoryDialog>(*rig, command::memorySettings, [&](MemoryDialog* dialog) {
        EXPECT_TRUE(dialog->romFromFile->isChecked()) << "the dialog shows the run's ROM";
        EXPECT_EQ(dialog->names[0]->text().toStdString(), files.rom);
        // Only the RAM expander changes here; the ROM choice shown in the dialog is left as it
        // was.
        dialog->expanders[1]->click();
    });
    // The file takes the new expandertype but keeps savedSettings' usebuiltinromflag=1 and
    // SAVED.BIN, even though the dialog showed the --rom file.
    EXPECT_EQ(files.value("MEMORY", "expandertype"), "1");
    EXPECT_EQ(files.value("MEMORY", "usebuiltinromflag"), "1");
    EXPECT_EQ(files.value("MEMORY", "ROMfilename"), "SAVED.BIN");
    // The in-memory settings, unlike the file, still carry the --rom choice alongside the new RAM
    // value.
    const Settings& run = rig->system->settings;
    EXPECT_FALSE(run.usebuiltinromflag) << "the run goes on with its ROM";
    EXPECT_EQ(run.ROMfilename, files.rom);
    EXPECT_EQ(run.expandertype, 1);
    EXPECT_FALSE(rig->system->machine.romHacksActive);
    EXPECT_TRUE(rig->screenShows("OK"));
}

// A value of nullopt means the key must be absent from the file after OK.
struct Key {
    const char* section;
    const char* key;
    std::optional<std::string> value;
};

// Each one-run option with a dialog that shows its field: another field changed, then OK.
TEST(RunChoices, ADialogOkWritesTheFilesOwnValueOfAFieldTheUserLeftAlone) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string settings;  // the file before the run
        std::function<void(WindowRig&)> changeAnotherField;
        std::vector<Key> expected;  // in the file after OK
        // This checks that the running machine still uses the option's value after the file was
        // written with the saved one.
        std::function<bool(const Emulator&)> runKeepsItsChoice;
    };
    // paths only supplies placeholder paths and the printout folder. Each case builds its own
    // UserFiles at the loop, and paths.rom is swapped for that case's ROM.
    const UserFiles paths;
    // The printout lives in paths.dir, which outlives every case's own folder.
    const std::string printout = paths.dir.file("run.txt");
    const Case cases[] = {
        {"--rom, the memory map changed",
         {"--rom", paths.rom},
         savedSettings,
         [](WindowRig& rig) {
             // Switching to the enhanced map is the other field. enhancedflag must become 1, while
             // the ROM keys keep the file's values.
             runDialog<MemoryDialog>(rig, command::memorySettings,
                                     [](MemoryDialog* dialog) { dialog->enhancedMap->click(); });
         },
         {{"MEMORY", "enhancedflag", "1"},
          {"MEMORY", "usebuiltinromflag", "1"},
          {"MEMORY", "ROMfilename", "SAVED.BIN"}},
         [&](const Emulator& system) { return !system.settings.usebuiltinromflag; }},
        {"--alice, the model left as shown",
         {"--alice"},
         savedSettings,
         [](WindowRig& rig) { runDialog<SystemDialog>(rig, command::emulatedSystem, [](SystemDialog*) {}); },
         {{"SYSTEM", "IsAlice", "0"}},
         [](const Emulator& system) { return system.settings.IsAlice; }},
        {"--mc10, the model left as shown",
         {"--mc10"},
         "[SYSTEM]\r\nIsAlice=1\r\n",
         [](WindowRig& rig) { runDialog<SystemDialog>(rig, command::emulatedSystem, [](SystemDialog*) {}); },
         {{"SYSTEM", "IsAlice", "1"}},
         [](const Emulator& system) { return !system.settings.IsAlice; }},
        {"--alice, the Alice's sensible keys edited",
         {"--alice"},
         savedSettings,
         [](WindowRig& rig) {
             // The run is an Alice, so keys are written under ALICEKEYS and nothing lands in
             // KEYBOARD's n41. The expected n41 is entry 0x41 of the default table built with
             // true.
             runDialog<SensibleKeyboardDialog>(rig, command::sensibleKeyboard,
                                               [](SensibleKeyboardDialog* dialog) { dialog->lowerCase->click(); });
         },
         {{"KEYBOARD", "qtuselowerflag", "0"},
          {"SYSTEM", "IsAlice", "0"},
          {"ALICEKEYS", "n41", std::to_string(defaultSensibleTables(true).normal[0x41])},
          {"KEYBOARD", "n41", std::nullopt}},
         [](const Emulator& system) { return system.settings.IsAlice; }},
        {"--fast, the file speed-up changed",
         {"--fast"},
         savedSettings,
         [](WindowRig& rig) {
             // Fast is mode index 3. Toggling speedUpFiles turns the saved 1 into 0, while
             // cpuspeedopt keeps the file's 1.
             runDialog<TimingDialog>(rig, command::timingSettings, [](TimingDialog* dialog) {
                 EXPECT_TRUE(dialog->modes[3]->isChecked()) << "the dialog shows the run's Fast!";
                 dialog->speedUpFiles->click();
             });
         },
         {{"SPEED", "speedupfilesflag", "0"}, {"SPEED", "cpuspeedopt", "1"}},
         [](const Emulator& system) { return speedMode(system.settings) == SpeedMode::Fast; }},
        {"--printer, the serial input changed",
         {"--printer", printout},
         savedSettings,
         [](WindowRig& rig) {
             // Clicking serial[0] turns the saved connected=1 into 0. The file keeps saved.txt
             // while the run still prints to run.txt.
             runDialog<PrinterDialog>(rig, command::printerSettings,
                                      [](PrinterDialog* dialog) { dialog->serial[0]->click(); });
         },
         {{"PRINTER", "connected", "0"}, {"PRINTER", "filename", "saved.txt"}},
         [&](const Emulator& system) { return system.printer.outputPath() == printout; }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder and settings file, so writes from one case cannot leak
        // into the next.
        const UserFiles files(c.settings);
        std::vector<std::string> options = c.options;
        for (std::string& option : options)
            if (option == paths.rom) option = files.rom;
        const auto rig = files.start(options);
        c.changeAnotherField(*rig);
        for (const Key& key : c.expected)
            EXPECT_EQ(files.value(key.section, key.key), key.value) << c.name << ": " << key.key;
        EXPECT_TRUE(c.runKeepsItsChoice(*rig->system)) << c.name;
    }
}

// Changing the very field the option set writes the new value, and the run takes it too.
TEST(RunChoices, ChangingTheOptionsOwnFieldWritesIt) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::function<void(WindowRig&, const UserFiles&)> changeTheField;
        std::vector<Key> expected;
        std::function<bool(const Emulator&, const UserFiles&)> runTakesIt;
    };
    // This is a bare file name; each case resolves it inside its own files.dir, both when choosing
    // and when checking.
    const std::string chosenPrintout = "chosen.txt";
    const Case cases[] = {
        {"--rom, another ROM chosen",
         {"--rom", "ROM"},
         [](WindowRig& rig, const UserFiles& files) {
             runDialog<MemoryDialog>(rig, command::memorySettings, [&](MemoryDialog* dialog) {
                 // The chooser handler is registered inside the dialog callback, before browse is
                 // clicked, because clicking browse is what opens the chooser.
                 whenShown<QFileDialog>(
                     [&](QFileDialog* chooser) { pickInChooser(chooser, QString::fromStdString(files.otherRom)); });
                 dialog->browse[0]->click();
             });
         },
         {{"MEMORY", "usebuiltinromflag", "0"}, {"MEMORY", "ROMfilename", "OTHER"}},
         [](const Emulator& system, const UserFiles& files) {
             return system.settings.ROMfilename == files.otherRom && !system.settings.usebuiltinromflag;
         }},
        {"--rom, the built-in ROM chosen",
         {"--rom", "ROM"},
         [](WindowRig& rig, const UserFiles&) {
             // Choosing the built-in ROM writes usebuiltinromflag=1 back. ROMfilename keeps
             // savedSettings' SAVED.BIN, and the run then has ROM hacks active.
             runDialog<MemoryDialog>(rig, command::memorySettings,
                                     [](MemoryDialog* dialog) { dialog->builtinRom->click(); });
         },
         {{"MEMORY", "usebuiltinromflag", "1"}, {"MEMORY", "ROMfilename", "SAVED.BIN"}},
         [](const Emulator& system, const UserFiles&) { return system.machine.romHacksActive; }},
        {"--fast, NTSC chosen",
         {"--fast"},
         [](WindowRig& rig, const UserFiles&) {
             // Mode index 0 is NTSC, which is stored as cpuspeedopt 0.
             runDialog<TimingDialog>(rig, command::timingSettings,
                                     [](TimingDialog* dialog) { dialog->modes[0]->click(); });
         },
         {{"SPEED", "cpuspeedopt", "0"}},
         [](const Emulator& system, const UserFiles&) { return speedMode(system.settings) == SpeedMode::Ntsc; }},
        {"--alice, the MC-10 chosen",
         {"--alice"},
         [](WindowRig& rig, const UserFiles&) {
             runDialog<SystemDialog>(rig, command::emulatedSystem, [](SystemDialog* dialog) { dialog->mc10->click(); });
         },
         {{"SYSTEM", "IsAlice", "0"}},
         [](const Emulator& system, const UserFiles&) { return !system.settings.IsAlice; }},
        {"--printer, another file chosen",
         {"--printer", "run.txt"},
         [&](WindowRig& rig, const UserFiles& files) {
             runDialog<PrinterDialog>(rig, command::printerSettings, [&](PrinterDialog* dialog) {
                 whenShown<QFileDialog>([&](QFileDialog* chooser) {
                     pickInChooser(chooser, QString::fromStdString(files.dir.file(chosenPrintout)));
                 });
                 dialog->browse->click();
             });
         },
         {{"PRINTER", "filename", "CHOSEN"}},
         [&](const Emulator& system, const UserFiles& files) {
             return system.printer.outputPath() == files.dir.file(chosenPrintout);
         }},
    };
    for (const Case& c : cases) {
        const UserFiles files;
        std::vector<std::string> options = c.options;
        for (std::string& option : options)
            if (option == "ROM") option = files.rom;
        const auto rig = files.start(options);
        c.changeTheField(*rig, files);
        for (const Key& key : c.expected) {
            std::optional<std::string> expected = key.value;
            // The OTHER and CHOSEN placeholders become real paths inside this case's folder; every
            // other expected value is compared as written.
            if (expected == "OTHER") expected = files.otherRom;
            if (expected == "CHOSEN") expected = files.dir.file(chosenPrintout);
            EXPECT_EQ(files.value(key.section, key.key), expected) << c.name << ": " << key.key;
        }
        EXPECT_TRUE(c.runTakesIt(*rig->system, files)) << c.name;
    }
}

}  // namespace
}  // namespace quillon
