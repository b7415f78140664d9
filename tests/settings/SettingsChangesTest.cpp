// What a confirmed dialog keeps in the settings file: the file's own values, with the fields
// the user changed in the dialog.

#include "settings/SettingsFile.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::TempDirectory;

Settings readAll(const IniDocument& file) {
    Settings settings;
    readSettingsBeforeRoms(settings, file);
    readSettingsAfterRoms(settings, file);
    return settings;
}

// Every value of a settings file changed: a flag or other number of 0 or 1 flipped, other
// numbers changed in their last digit, text given a leading x (kept however it is cut).
std::string everyValueChanged(const std::string& text) {
    std::string changed;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        std::string line = text.substr(start, end - start);
        start = end + 2;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos && line[0] != '[') {
            std::string value = line.substr(equals + 1);
            const bool number = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            if (value == "0" || value == "1") value = value == "0" ? "1" : "0";
            else if (number) value.back() = value.back() == '9' ? '8' : static_cast<char>(value.back() + 1);
            else value = "x" + value;
            line = line.substr(0, equals + 1) + value;
        }
        changed += line + "\r\n";
    }
    return changed;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// Every section writer's keys, the key tables of both models.
std::string everySectionOf(const Settings& settings) {
    TempDirectory folder;
    const std::string path = folder.file("all.ini");
    for (SettingsSection section : {SettingsSection::System, SettingsSection::Memory, SettingsSection::Printer,
                                    SettingsSection::Video, SettingsSection::Sound, SettingsSection::Speed,
                                    SettingsSection::QuickType, SettingsSection::LoadBinary, SettingsSection::Csavem})
        EXPECT_TRUE(writeSettingsSection(section, settings, path));
    for (bool alice : {false, true}) {
        Settings model = settings;
        model.IsAlice = alice;
        EXPECT_TRUE(writeSensibleKeySettings(model, path));
        EXPECT_TRUE(writeEmulatedKeySettings(model, path));
    }
    EXPECT_TRUE(writeCassetteFileSetting(settings, path) && writeRecentTapesSetting(settings, path) &&
                writeCassetteRecordFileSetting(settings, path) && writeQuickTypeFileSetting(settings, path) &&
                writeListingFileSetting(settings, path) && writeScriptFileSetting(settings, path) &&
                writeScreenshotNumberSetting(settings, path));
    return testsupport::readFile(path);
}

// Every field the settings file holds, each changed from what the file says and left as it
// was: each change is kept, and each field left alone keeps the file's value.
TEST(SettingsChanges, EveryFieldTheUserChangedAndOnlyThoseAreTaken) {
    const Settings file;
    const Settings other = readAll(IniDocument::fromText(everyValueChanged(everySectionOf(file))));
    const std::vector<std::string> before = linesOf(everySectionOf(file));
    const std::vector<std::string> after = linesOf(everySectionOf(other));
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].find('=') == std::string::npos) continue;
        EXPECT_NE(before[i], after[i]) << "every value read back differs";
    }
    EXPECT_EQ(withChangesMade(file, file, other), other);
    EXPECT_EQ(withChangesMade(file, other, other), file) << "a field the user left alone keeps the file's value";
    EXPECT_EQ(withChangesMade(file, other, file), file);
    EXPECT_EQ(withChangesMade(other, file, file), other);
}

TEST(SettingsChanges, ARomChoiceAndItsFile) {
    Settings file;
    file.ROMfilename = "SAVED.BIN";
    Settings shown = file;  // started with a ROM dump for the run
    shown.usebuiltinromflag = false;
    shown.ROMfilename = "dump.rom";
    struct Case {
        const char* name;
        bool builtin;
        const char* romFile;
        int expander;
        bool keptBuiltin;
        const char* keptFile;
    };
    const Case cases[] = {
        {"only the RAM changed", false, "dump.rom", 1, true, "SAVED.BIN"},
        {"another file chosen: loading it is chosen too", false, "other.rom", 0, false, "other.rom"},
        {"the built-in ROM chosen: the file's name stays", true, "dump.rom", 0, true, "SAVED.BIN"},
    };
    for (const Case& c : cases) {
        Settings result = shown;
        result.usebuiltinromflag = c.builtin;
        result.ROMfilename = c.romFile;
        result.expandertype = c.expander;
        const Settings kept = withChangesMade(file, shown, result);
        EXPECT_EQ(kept.usebuiltinromflag, c.keptBuiltin) << c.name;
        EXPECT_EQ(kept.ROMfilename, c.keptFile) << c.name;
        EXPECT_EQ(kept.expandertype, c.expander) << c.name;
    }
}

// The dialog's section is written from the file as it is when OK is pressed.
TEST(SettingsChanges, ADialogWritesItsSectionOverWhatTheFileSaysNow) {
    TempDirectory folder;
    const std::string path = folder.file("q.ini");
    testsupport::writeFile(path, "[SPEED]\r\ncpuspeedopt=1\r\nspeedupfilesflag=1\r\n[SOUND]\r\nclickervolpct=20\r\n");
    Settings shown;
    setSpeedMode(shown, SpeedMode::Fast);  // --fast
    Settings result = shown;
    result.speedupfilesflag = false;
    result.clickerflag = false;  // Fast! silences the clicker for the run
    ASSERT_TRUE(writeChangedSettings(SettingsSection::Speed, shown, result, path));
    const IniDocument written = IniDocument::load(path);
    EXPECT_EQ(written.getString("SPEED", "cpuspeedopt"), "1");
    EXPECT_EQ(written.getString("SPEED", "speedupfilesflag"), "0");
    EXPECT_EQ(written.getString("SOUND", "clickervolpct"), "20");
    EXPECT_EQ(written.getString("SOUND", "clickerflag"), std::nullopt);
}

}  // namespace
}  // namespace quillon
