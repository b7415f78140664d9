#pragma once
// Settings to and from the INI settings file: where the file is, the start-up read in two
// halves (the ROM images are loaded between them), and one writer per section group,
// called when the action that changes the group is confirmed. Nothing shows a message:
// missing or malformed values keep what the record holds, and a failed write leaves the
// in-memory values in force.

#include "settings/IniProfile.h"
#include "settings/Settings.h"

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

// The user's folders of the desktop conventions: $XDG_CONFIG_HOME (or ~/.config),
// $XDG_PICTURES_DIR and $XDG_DOCUMENTS_DIR (or the folders user-dirs.dirs names, or home).
// Empty when there is no home to fall back on.
struct UserFolders {
    std::string config;
    std::string pictures;
    std::string documents;
};
UserFolders userFolders();

struct SettingsLocation {
    std::string path;              // the settings file
    std::string screenshotFolder;  // empty: "screenshots" in the start directory
    std::string printerFolder;     // where a relative printer file name lands; empty: the start directory
};

// `iniOverride` when given. Otherwise an MC10.INI in the start directory keeps its meaning
// exactly: the name it holds (section CONFIG, key ini, default "foo.ini"), in that directory
// unless absolute. Without one, the user's own settings file, quillon/quillon.ini in the
// configuration folder (made when missing), with screenshots in quillon/ of the pictures
// folder and printouts in quillon/ of the documents folder; with no such folders, foo.ini
// in the start directory.
SettingsLocation locateSettings(const std::string& startDirectory, const std::string& iniOverride,
                                const UserFolders& user);
// The settings file's path alone, as locateSettings finds it for this user.
std::string locateSettingsFile(const std::string& startDirectory, const std::string& iniOverride);

// SYSTEM and MEMORY: what loading the ROM images depends on.
void readSettingsBeforeRoms(Settings& settings, const IniDocument& file);
// PRINTER, the KEYBOARD flags, the key tables, VIDEO, COLOR, SOUND, FILES, LOADBINARY, CSAVEM, SPEED and
// QUICKTYPE, in that order.
void readSettingsAfterRoms(Settings& settings, const IniDocument& file);

// The key tables of both models: the sensible tables (KEYBOARD, then ALICEKEYS), and the
// emulated-key bindings (EMUKEYBOARD, then EMUALICEKEYS). A sensible code keeps the low
// byte of the number read; a binding longer than maxBindingLength keeps its first
// maxBindingLength characters.
void readSensibleKeySettings(Settings& settings, const IniDocument& file);
void readEmulatedKeySettings(Settings& settings, const IniDocument& file);

// The key names: "n", "s" or "c" and the virtual-key code in two lower-case hex digits;
// "K" and the key flag in two upper-case hex digits.
std::string sensibleKeyName(char table, int virtualKey);
std::string bindingKeyName(int flag);

// The value readers. Each returns `current` when the key is missing or malformed.
// A flag: 1/on/true/yes/y or 0/off/false/no/n, any case, at most 15 characters.
bool readFlag(const IniDocument& file, std::string_view section, std::string_view key, bool current);
// A number, clamped to [minimum, maximum].
int readNumber(const IniDocument& file, std::string_view section, std::string_view key, int current,
               int minimum = INT_MIN, int maximum = INT_MAX);
// Text, cut to `maxLength` characters.
std::string readText(const IniDocument& file, std::string_view section, std::string_view key,
                     const std::string& current, std::size_t maxLength = 255);
// A colour written as nine digits, red green blue, each group taken modulo 256.
Colour readColour(const IniDocument& file, std::string_view section, std::string_view key, Colour current);

// The COLOR key of palette entry `index`: "c" and two lower-case hex digits.
std::string colourKey(int index);

// The section writers. Each reads the file as it is now, under its lock (see
// IniDocument::update), writes its keys in order and saves once; false when the file could
// not be written. Every other section stays as the file has it.
enum class SettingsSection {
    System,
    Memory,
    Printer,
    SensibleKeys,  // KEYBOARD emulatedflag and qtuselowerflag, and the model's sensible tables
    EmulatedKeys,  // KEYBOARD emulatedflag and joykeyenable, and the model's bindings
    Video,         // VIDEO and COLOR
    Sound,
    Speed,
    QuickType,  // QUICKTYPE, with SPEED speedupfilesflag and KEYBOARD qtuselowerflag
    LoadBinary,
    Csavem,
};
// The key tables written are those of the model `settings` names.
bool writeSettingsSection(SettingsSection section, const Settings& settings, const std::string& path);

// A confirmed dialog's section: the dialog opened showing `shown` (the run's settings) and
// OK left `result`. What the file holds now is read, each field the user changed is taken
// from `result` (see withChangesMade), and the section is written from that: a choice made
// for this run only stays out of the file unless the user changed that very field. The key
// tables written are those of `result`'s model, the one the dialog edited.
bool writeChangedSettings(SettingsSection section, const Settings& shown, const Settings& result,
                          const std::string& path);
// A confirmed dialog's `result`: the run's settings `run` take it whole, and the file the
// fields the user changed in the dialog that showed `run`.
bool commitDialogSettings(SettingsSection section, Settings& run, const Settings& result, const std::string& path);

bool writeSystemSettings(const Settings& settings, const std::string& path);
bool writeMemorySettings(const Settings& settings, const std::string& path);
bool writePrinterSettings(const Settings& settings, const std::string& path);
// KEYBOARD emulatedflag and qtuselowerflag, and the current model's sensible tables.
bool writeSensibleKeySettings(const Settings& settings, const std::string& path);
// KEYBOARD emulatedflag and joykeyenable, and the current model's bindings.
bool writeEmulatedKeySettings(const Settings& settings, const std::string& path);
bool writeVideoSettings(const Settings& settings, const std::string& path);  // VIDEO and COLOR
bool writeSoundSettings(const Settings& settings, const std::string& path);
bool writeSpeedSettings(const Settings& settings, const std::string& path);
// QUICKTYPE, with SPEED speedupfilesflag and KEYBOARD qtuselowerflag.
bool writeQuickTypeSettings(const Settings& settings, const std::string& path);
bool writeLoadBinarySettings(const Settings& settings, const std::string& path);
bool writeCsavemSettings(const Settings& settings, const std::string& path);

// FILES, one key each.
bool writeCassetteFileSetting(const Settings& settings, const std::string& path);
// The RECENT section.
bool writeRecentTapesSetting(const Settings& settings, const std::string& path);
inline constexpr std::size_t recentTapeCount = 5;
// Puts `path` first in the recent tapes, once, keeping at most recentTapeCount.
void rememberRecentTape(Settings& settings, const std::string& path);
bool writeCassetteRecordFileSetting(const Settings& settings, const std::string& path);
bool writeQuickTypeFileSetting(const Settings& settings, const std::string& path);
bool writeListingFileSetting(const Settings& settings, const std::string& path);
bool writeScriptFileSetting(const Settings& settings, const std::string& path);
bool writeScreenshotNumberSetting(const Settings& settings, const std::string& path);
bool writeStateFileSetting(const Settings& settings, const std::string& path);

}  // namespace quillon
