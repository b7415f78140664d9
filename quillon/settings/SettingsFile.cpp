/*
 * Finds the INI settings file, reads its keys into a Settings record and writes sections of one
 * back. locateSettings picks an explicit override, a pointer file MC10.INI in the start folder, or
 * quillon.ini in the user's config folder. Readers fall back on the value already in the record
 * when a key is absent or unreadable, and clamp numbers into ranges; writers go through rewrite,
 * which lets a fill function set keys inside IniDocument::update so keys it does not set stay as
 * the file has them. writeChangedSettings merges a dialog's edits with the file's current content
 * before writing.
 */
#include "settings/SettingsFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace quillon {

namespace {

// Only A to Z change; every other byte, including those above 127, passes through unchanged, with
// no locale involved.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string flagText(bool value) { return value ? "1" : "0"; }

std::string colourText(Colour colour) {
    char text[16];
    // Three zero-padded digits per channel: {40, 224, 40} gives "040224040", the nine-digit form
    // readColour accepts; a uint8_t never needs more than three digits, so sixteen bytes leave
    // room.
    std::snprintf(text, sizeof text, "%03d%03d%03d", colour.red, colour.green, colour.blue);
    return text;
}

// Declared here because rewrite calls it ahead of its definition further down.
void makeOwnSettingsFolder(const std::string& path);

// Reads the file as it is now, under its lock, lets `fill` set the keys, and saves once:
// the sections that another program wrote meanwhile stay as it wrote them.
bool rewrite(const std::string& path, const std::function<void(IniDocument&)>& fill) {
    // The folder is made first so that the very first save into the user's own folder has
    // somewhere to go.
    makeOwnSettingsFolder(path);
    return IniDocument::update(path, fill);
}

// Flags go out as "1" or "0", both of which readFlag accepts.
void setFlag(IniDocument& file, std::string_view section, std::string_view key, bool value) {
    file.setString(section, key, flagText(value));
}

void setNumber(IniDocument& file, std::string_view section, std::string_view key, int value) {
    file.setString(section, key, std::to_string(value));
}

// Each model keeps its own section under the same key names.
const char* sensibleSection(bool alice) { return alice ? "ALICEKEYS" : "KEYBOARD"; }
const char* bindingSection(bool alice) { return alice ? "EMUALICEKEYS" : "EMUKEYBOARD"; }

// The three tables in the order of their letters.
struct NamedTable {
    char letter;
    // A member pointer into SensibleTables; the n, s, c order here is used by both the reader and
    // the writer.
    SensibleTable SensibleTables::*table;
};
constexpr NamedTable sensibleTableNames[] = {
    {'n', &SensibleTables::normal},
    {'s', &SensibleTables::shifted},
    {'c', &SensibleTables::control},
};

}  // namespace

std::string sensibleKeyName(char table, int virtualKey) {
    char key[8];
    // Lowercase hex masked to one byte, so the name is always three characters: table 's' with
    // virtual key 0x41 gives "s41", and 0x141 gives the same.
    std::snprintf(key, sizeof key, "%c%02x", table, static_cast<unsigned>(virtualKey) & 0xFFu);
    return key;
}

std::string bindingKeyName(int flag) {
    char key[8];
    // Uppercase hex, unlike the sensible names: flag 10 gives "K0A".
    std::snprintf(key, sizeof key, "K%02X", static_cast<unsigned>(flag) & 0xFFu);
    return key;
}

namespace {

std::string environmentPath(const char* name) {
    // An unset variable also gives an empty string.
    const char* value = std::getenv(name);
    // The conventions ignore a relative path.
    return value && value[0] == '/' ? value : "";
}

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs, with $HOME put in.
std::string folderFromUserDirs(const std::string& name, const std::string& configFolder, const std::string& home) {
    // A missing file leaves the stream failed, so the loop never runs and the result is empty.
    std::ifstream in(configFolder + "/user-dirs.dirs");
    std::string line;
    const std::string key = name + "=\"";
    while (std::getline(in, line)) {
        // A prefix test: only a line that starts exactly with the name and =" matches, so indented
        // or commented lines are passed over.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // Cut at the closing quote; with none, the rest of the line is kept.
        value = value.substr(0, value.find('"'));
        // With home "/home/u", "$HOME/Pictures" becomes "/home/u/Pictures"; a value not starting
        // with $HOME is used as written.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // The first matching line decides, even when it yields an empty string.
        return value.empty() || value[0] != '/' ? "" : value;
    }
    return "";
}

std::string configFolder() {
    const std::string config = environmentPath("XDG_CONFIG_HOME");
    const std::string home = environmentPath("HOME");
    // XDG_CONFIG_HOME wins; without it, HOME plus "/.config"; with neither, an empty string, which
    // callers take to mean no own folder.
    return config.empty() && !home.empty() ? home + "/.config" : config;
}

std::filesystem::path ownSettingsFolder(const std::string& configFolder) {
    return std::filesystem::path(configFolder) / "quillon";
}

// The user's own settings folder is made by the first write of its file: a run that
// writes nothing leaves nothing behind. A file anywhere else is written where it is or
// not at all, as Windows does.
void makeOwnSettingsFolder(const std::string& path) {
    const std::string config = configFolder();
    // Only a file directly inside "<config>/quillon" gets its folder made; the two paths are
    // compared lexically, with no normalising.
    if (config.empty() || std::filesystem::path(path).parent_path() != ownSettingsFolder(config)) return;
    // The error_code overload reports a failure instead of throwing.
    std::error_code error;
    std::filesystem::create_directories(ownSettingsFolder(config), error);  // a failure shows as settings not kept
}

}  // namespace

UserFolders userFolders() {
    const std::string home = environmentPath("HOME");
    UserFolders user;
    // The config folder is worked out once and shared by both desktop lookups below.
    user.config = configFolder();
    // A folder the conventions name but that is not there means home.
    const auto desktopFolder = [&](const char* name) {
        std::string folder = environmentPath(name);
        // The environment variable comes first; user-dirs.dirs is read only when it is unset or
        // relative and a config folder is known.
        if (folder.empty() && !user.config.empty()) folder = folderFromUserDirs(name, user.config, home);
        std::error_code error;
        // An unreadable or missing folder also falls back to home, which may itself be empty.
        return folder.empty() || !std::filesystem::is_directory(folder, error) ? home : folder;
    };
    user.pictures = desktopFolder("XDG_PICTURES_DIR");
    user.documents = desktopFolder("XDG_DOCUMENTS_DIR");
    return user;
}

SettingsLocation locateSettings(const std::string& startDirectory, const std::string& iniOverride,
                                const UserFolders& user) {
    // An explicit override is taken as it is, with no desktop subfolders.
    if (!iniOverride.empty()) return {iniOverride, "", ""};
    const std::filesystem::path folder(startDirectory);
    const std::filesystem::path pointerPath = folder / "MC10.INI";
    std::error_code error;
    // The pointer file in the start folder wins, and without a config folder it is the only
    // choice; its CONFIG ini key names the settings file, "foo.ini" when absent, taken relative to
    // the start folder.
    if (std::filesystem::exists(pointerPath, error) || user.config.empty()) {
        const IniDocument pointer = IniDocument::load(pointerPath.string());
        std::string name = pointer.getString("CONFIG", "ini", 4095).value_or("foo.ini");
        // An empty name would make the folder itself the settings file.
        if (name.empty()) name = "foo.ini";
        // operator/ keeps an absolute name as it is.
        return {(folder / name).string(), "", ""};
    }
    const std::filesystem::path own = ownSettingsFolder(user.config);
    // An empty desktop folder gives an empty path; any other gets a "quillon" subfolder.
    const auto ours = [](const std::string& desktop) {
        return desktop.empty() ? "" : (std::filesystem::path(desktop) / "quillon").string();
    };
    // A config folder "/home/u/.config" gives "/home/u/.config/quillon/quillon.ini".
    return {(own / "quillon.ini").string(), ours(user.pictures), ours(user.documents)};
}

std::string locateSettingsFile(const std::string& startDirectory, const std::string& iniOverride) {
    // Reads the environment afresh on each call.
    return locateSettings(startDirectory, iniOverride, userFolders()).path;
}

bool readFlag(const IniDocument& file, std::string_view section, std::string_view key, bool current) {
    const auto text = file.getString(section, key, 15);
    if (!text) return current;
    std::string word = *text;
    // Case is ignored through lowerAscii: "Yes" reads as true and "OFF" as false.
    std::transform(word.begin(), word.end(), word.begin(), lowerAscii);
    if (word == "1" || word == "on" || word == "true" || word == "yes" || word == "y") return true;
    if (word == "0" || word == "off" || word == "false" || word == "no" || word == "n") return false;
    // Any other word, such as "2", leaves current as it is.
    return current;
}

int readNumber(const IniDocument& file, std::string_view section, std::string_view key, int current, int minimum,
               int maximum) {
    // The file's number, or current when getInt falls back to its default, is clamped into
    // minimum..maximum: a printer width of 0 becomes 1 and 20000 becomes 9999.
    return std::clamp(file.getInt(section, key, current), minimum, maximum);
}

std::string readText(const IniDocument& file, std::string_view section, std::string_view key,
                     const std::string& current, std::size_t maxLength) {
    // Current stands whenever getString gives nothing.
    return file.getString(section, key, maxLength).value_or(current);
}

Colour readColour(const IniDocument& file, std::string_view section, std::string_view key, Colour current) {
    const auto text = file.getString(section, key, 14);
    // Up to 14 characters are asked for, but only exactly nine are accepted.
    if (!text || text->size() != 9) return current;
    // Nine characters that are not all digits are as malformed as any other length.
    if (!std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) return current;
    auto group = [&](std::size_t at) {
        const int value = ((*text)[at] - '0') * 100 + ((*text)[at + 1] - '0') * 10 + ((*text)[at + 2] - '0');
        // Each three-digit group wraps at 256: "300000255" gives red 44, green 0, blue 255.
        return static_cast<std::uint8_t>(value % 256);
    };
    return Colour{group(0), group(3), group(6)};
}

std::string colourKey(int index) {
    char key[8];
    // Lowercase hex of the palette index: 44 gives "c2c", the last of the 45 keys.
    std::snprintf(key, sizeof key, "c%02x", static_cast<unsigned>(index) & 0xFFu);
    return key;
}

// Reads SYSTEM and MEMORY; each field keeps its value in s when its key is absent or unreadable,
// except expandertype.
void readSettingsBeforeRoms(Settings& s, const IniDocument& file) {
    s.IsAlice = readFlag(file, "SYSTEM", "IsAlice", s.IsAlice);

    s.enhancedflag = readFlag(file, "MEMORY", "enhancedflag", s.enhancedflag);
    // An absent expandertype reads as 0 rather than keeping s.expandertype.
    s.expandertype = readNumber(file, "MEMORY", "expandertype", 0, 0, 2);
    s.writeROMflag = readFlag(file, "MEMORY", "writeROMflag", s.writeROMflag);
    s.usebuiltinromflag = readFlag(file, "MEMORY", "usebuiltinromflag", s.usebuiltinromflag);
    s.enableromhacksflag = readFlag(file, "MEMORY", "enableromhacksflag", s.enableromhacksflag);
    s.usebuiltincharflag = readFlag(file, "MEMORY", "usebuiltincharflag", s.usebuiltincharflag);
    s.usebuiltincharxflag = readFlag(file, "MEMORY", "usebuiltincharxflag", s.usebuiltincharxflag);
    s.ROMfilename = readText(file, "MEMORY", "ROMfilename", s.ROMfilename);
    s.CHARfilename = readText(file, "MEMORY", "CHARfilename", s.CHARfilename);
    s.CHARXfilename = readText(file, "MEMORY", "CHARXfilename", s.CHARXfilename);
}

void readSettingsAfterRoms(Settings& s, const IniDocument& file) {
    // An absent connected reads as 1 rather than keeping s.connected.
    s.connected = readNumber(file, "PRINTER", "connected", 1, 0, 2);
    s.autolinefeedflag = readFlag(file, "PRINTER", "autolinefeedflag", s.autolinefeedflag);
    s.fixedwidthflag = readFlag(file, "PRINTER", "fixedwidthflag", s.fixedwidthflag);
    s.width = readNumber(file, "PRINTER", "width", s.width, 1, maxPrinterWidth);
    s.filename = readText(file, "PRINTER", "filename", s.filename);

    s.emulatedflag = readFlag(file, "KEYBOARD", "emulatedflag", s.emulatedflag);
    s.qtuselowerflag = readFlag(file, "KEYBOARD", "qtuselowerflag", s.qtuselowerflag);
    s.joykeyenable = readFlag(file, "KEYBOARD", "joykeyenable", s.joykeyenable);
    // The key tables and bindings come from their own sections, each skipped when its section is
    // absent.
    readSensibleKeySettings(s, file);
    readEmulatedKeySettings(s, file);

    s.windowscaling = readNumber(file, "VIDEO", "windowscaling", s.windowscaling, 1, 3);

    // Each of the 45 entries is read on its own; a malformed one keeps its current colour.
    for (int i = 0; i < paletteSize; ++i) {
        Colour& entry = s.palette[static_cast<std::size_t>(i)];
        entry = readColour(file, "COLOR", colourKey(i), entry);
    }

    s.clickerflag = readFlag(file, "SOUND", "clickerflag", s.clickerflag);
    s.clickervolpct = readNumber(file, "SOUND", "clickervolpct", s.clickervolpct, 0, 100);

    s.cassette = readText(file, "FILES", "cassette", s.cassette);
    s.quicktype = readText(file, "FILES", "quicktype", s.quicktype);
    s.cassettewr = readText(file, "FILES", "cassettewr", s.cassettewr);
    s.lst1 = readText(file, "FILES", "lst1", s.lst1);
    s.script = readText(file, "FILES", "script", s.script);
    s.nscreenshot = readNumber(file, "FILES", "nscreenshot", s.nscreenshot, 0, 9999);
    s.statefile = readText(file, "FILES", "statefile", s.statefile);
    // The list is rebuilt from the file alone; empty or absent slots are skipped, so tape1 empty
    // and tape2 set gives a one-entry list.
    s.recentTapes.clear();
    for (std::size_t i = 1; i <= recentTapeCount; ++i) {
        const std::string tape = readText(file, "RECENT", "tape" + std::to_string(i), "");
        if (!tape.empty()) s.recentTapes.push_back(tape);
    }

    s.execaddrishex = readFlag(file, "LOADBINARY", "execaddrishex", s.execaddrishex);
    s.loadaddrishex = readFlag(file, "LOADBINARY", "loadaddrishex", s.loadaddrishex);
    s.pokeexecaddr = readFlag(file, "LOADBINARY", "pokeexecaddr", s.pokeexecaddr);
    s.bloadaddr = readNumber(file, "LOADBINARY", "bloadaddr", s.bloadaddr, 0, 65535);
    s.bexecaddr = readNumber(file, "LOADBINARY", "bexecaddr", s.bexecaddr, 0, 65535);
    s.bloadfilename = readText(file, "LOADBINARY", "bloadfilename", s.bloadfilename);

    s.csavexecishex = readFlag(file, "CSAVEM", "csavexecishex", s.csavexecishex);
    s.csavstartishex = readFlag(file, "CSAVEM", "csavstartishex", s.csavstartishex);
    s.csavendishex = readFlag(file, "CSAVEM", "csavendishex", s.csavendishex);
    s.csavstart = readNumber(file, "CSAVEM", "csavstart", s.csavstart, 0, 65535);
    s.csavend = readNumber(file, "CSAVEM", "csavend", s.csavend, 0, 65535);
    s.csavexec = readNumber(file, "CSAVEM", "csavexec", s.csavexec, 0, 65535);
    s.csavfilename = readText(file, "CSAVEM", "csavfilename", s.csavfilename);
    s.csavtapename = readText(file, "CSAVEM", "csavtapename", s.csavtapename);

    // An absent cpuspeedopt reads as 0 (NTSC) rather than keeping s.cpuspeedopt.
    s.cpuspeedopt = readNumber(file, "SPEED", "cpuspeedopt", 0, 0, 3);
    s.ntscmultiplierpct = readNumber(file, "SPEED", "ntscmultiplierpct", s.ntscmultiplierpct, 1, 1000);
    s.palmultiplierpct = readNumber(file, "SPEED", "palmultiplierpct", s.palmultiplierpct, 1, 1000);
    // Each custom frame part is at least 24 cycles.
    s.activescancust = readNumber(file, "SPEED", "activescancust", s.activescancust, 24, maxCustomFrameCycles);
    s.vblankcust = readNumber(file, "SPEED", "vblankcust", s.vblankcust, 24, maxCustomFrameCycles);
    s.fpscust = readNumber(file, "SPEED", "fpscust", s.fpscust, 1, 600);
    s.usevideoupdatepsflag = readFlag(file, "SPEED", "usevideoupdatepsflag", s.usevideoupdatepsflag);
    s.videoupdatesps = readNumber(file, "SPEED", "videoupdatesps", s.videoupdatesps, 1, 600);
    s.speedupfilesflag = readFlag(file, "SPEED", "speedupfilesflag", s.speedupfilesflag);

    s.qtframedelay = readNumber(file, "QUICKTYPE", "qtframedelay", s.qtframedelay, 0, 8000);
    s.qtframedelayreturn = readNumber(file, "QUICKTYPE", "qtframedelayreturn", s.qtframedelayreturn, 0, 8000);
    s.qtkeydownduration = readNumber(file, "QUICKTYPE", "qtkeydownduration", s.qtkeydownduration, 0, 8000);
    s.qtkeyupduration = readNumber(file, "QUICKTYPE", "qtkeyupduration", s.qtkeyupduration, 0, 8000);
    s.qtkeyupdurationreturn = readNumber(file, "QUICKTYPE", "qtkeyupdurationreturn", s.qtkeyupdurationreturn, 0, 8000);
}

void readSensibleKeySettings(Settings& s, const IniDocument& file) {
    for (bool alice : {false, true}) {
        // 768 names to look for: not one of them is there without the section.
        if (!file.hasSection(sensibleSection(alice))) continue;
        SensibleTables& tables = s.sensibleTables(alice);
        for (const NamedTable& named : sensibleTableNames) {
            // named.table picks normal, shifted or control through the member pointer.
            SensibleTable& table = tables.*named.table;
            for (int virtualKey = 0; virtualKey < 256; ++virtualKey) {
                std::uint8_t& code = table[static_cast<std::size_t>(virtualKey)];
                // getInt falls back to the current code; the cast keeps the low byte, so 300 is
                // stored as 44 and -1 as 255.
                code = static_cast<std::uint8_t>(
                    file.getInt(sensibleSection(alice), sensibleKeyName(named.letter, virtualKey), code));
            }
        }
    }
}

void readEmulatedKeySettings(Settings& s, const IniDocument& file) {
    for (bool alice : {false, true}) {
        // As above, a model whose section is absent keeps its bindings.
        if (!file.hasSection(bindingSection(alice))) continue;
        KeyBindings& bindings = s.keyBindings(alice);
        for (int flag = 0; flag < keyflag::count; ++flag) {
            std::string& binding = bindings[static_cast<std::size_t>(flag)];
            // Text is read up to maxBindingLength characters; an absent key keeps the current
            // binding.
            binding = readText(file, bindingSection(alice), bindingKeyName(flag), binding, maxBindingLength);
        }
    }
}

namespace {

void fillSystem(const Settings& s, IniDocument& file) { setFlag(file, "SYSTEM", "IsAlice", s.IsAlice); }

// Writes every MEMORY key that readSettingsBeforeRoms reads.
void fillMemory(const Settings& s, IniDocument& file) {
    setFlag(file, "MEMORY", "enhancedflag", s.enhancedflag);
    setNumber(file, "MEMORY", "expandertype", s.expandertype);
    setFlag(file, "MEMORY", "writeROMflag", s.writeROMflag);
    file.setString("MEMORY", "ROMfilename", s.ROMfilename);
    file.setString("MEMORY", "CHARfilename", s.CHARfilename);
    file.setString("MEMORY", "CHARXfilename", s.CHARXfilename);
    setFlag(file, "MEMORY", "usebuiltinromflag", s.usebuiltinromflag);
    setFlag(file, "MEMORY", "enableromhacksflag", s.enableromhacksflag);
    setFlag(file, "MEMORY", "usebuiltincharflag", s.usebuiltincharflag);
    setFlag(file, "MEMORY", "usebuiltincharxflag", s.usebuiltincharxflag);
}

void fillPrinter(const Settings& s, IniDocument& file) {
    setNumber(file, "PRINTER", "connected", s.connected);
    setFlag(file, "PRINTER", "autolinefeedflag", s.autolinefeedflag);
    setFlag(file, "PRINTER", "fixedwidthflag", s.fixedwidthflag);
    setNumber(file, "PRINTER", "width", s.width);
    file.setString("PRINTER", "filename", s.filename);
}

// Besides the 768 table keys of one model's section, also writes the KEYBOARD flags emulatedflag
// and qtuselowerflag, so saving this section touches those two keys too.
void fillSensibleKeys(const Settings& s, bool alice, IniDocument& file) {
    setFlag(file, "KEYBOARD", "emulatedflag", s.emulatedflag);
    setFlag(file, "KEYBOARD", "qtuselowerflag", s.qtuselowerflag);
    const SensibleTables& tables = s.sensibleTables(alice);
    for (const NamedTable& named : sensibleTableNames) {
        const SensibleTable& table = tables.*named.table;
        for (int virtualKey = 0; virtualKey < 256; ++virtualKey)
            setNumber(file, sensibleSection(alice), sensibleKeyName(named.letter, virtualKey),
                      table[static_cast<std::size_t>(virtualKey)]);
    }
}

// Also writes emulatedflag and joykeyenable in KEYBOARD; only the bindings of the model `alice`
// names are written.
void fillEmulatedKeys(const Settings& s, bool alice, IniDocument& file) {
    setFlag(file, "KEYBOARD", "emulatedflag", s.emulatedflag);
    setFlag(file, "KEYBOARD", "joykeyenable", s.joykeyenable);
    const KeyBindings& bindings = s.keyBindings(alice);
    // Each binding is cut to maxBindingLength, the same limit the reader uses.
    for (int flag = 0; flag < keyflag::count; ++flag)
        file.setString(bindingSection(alice), bindingKeyName(flag),
                       std::string_view(bindings[static_cast<std::size_t>(flag)]).substr(0, maxBindingLength));
}

void fillVideo(const Settings& s, IniDocument& file) {
    setNumber(file, "VIDEO", "windowscaling", s.windowscaling);
    // The palette is written with the window scale: keys c00 to c2c in COLOR.
    for (int i = 0; i < paletteSize; ++i)
        file.setString("COLOR", colourKey(i), colourText(s.palette[static_cast<std::size_t>(i)]));
}

void fillSound(const Settings& s, IniDocument& file) {
    setFlag(file, "SOUND", "clickerflag", s.clickerflag);
    setNumber(file, "SOUND", "clickervolpct", s.clickervolpct);
}

void fillSpeed(const Settings& s, IniDocument& file) {
    setNumber(file, "SPEED", "cpuspeedopt", s.cpuspeedopt);
    setNumber(file, "SPEED", "ntscmultiplierpct", s.ntscmultiplierpct);
    setNumber(file, "SPEED", "palmultiplierpct", s.palmultiplierpct);
    setNumber(file, "SPEED", "activescancust", s.activescancust);
    setNumber(file, "SPEED", "vblankcust", s.vblankcust);
    setNumber(file, "SPEED", "fpscust", s.fpscust);
    setFlag(file, "SPEED", "usevideoupdatepsflag", s.usevideoupdatepsflag);
    setNumber(file, "SPEED", "videoupdatesps", s.videoupdatesps);
    setFlag(file, "SPEED", "speedupfilesflag", s.speedupfilesflag);
}

// Besides QUICKTYPE, writes speedupfilesflag in SPEED and qtuselowerflag in KEYBOARD, keys that
// fillSpeed and fillSensibleKeys also write.
void fillQuickType(const Settings& s, IniDocument& file) {
    setNumber(file, "QUICKTYPE", "qtframedelay", s.qtframedelay);
    setNumber(file, "QUICKTYPE", "qtframedelayreturn", s.qtframedelayreturn);
    setNumber(file, "QUICKTYPE", "qtkeydownduration", s.qtkeydownduration);
    setNumber(file, "QUICKTYPE", "qtkeyupduration", s.qtkeyupduration);
    setNumber(file, "QUICKTYPE", "qtkeyupdurationreturn", s.qtkeyupdurationreturn);
    setFlag(file, "SPEED", "speedupfilesflag", s.speedupfilesflag);
    setFlag(file, "KEYBOARD", "qtuselowerflag", s.qtuselowerflag);
}

void fillLoadBinary(const Settings& s, IniDocument& file) {
    setFlag(file, "LOADBINARY", "execaddrishex", s.execaddrishex);
    setFlag(file, "LOADBINARY", "loadaddrishex", s.loadaddrishex);
    setFlag(file, "LOADBINARY", "pokeexecaddr", s.pokeexecaddr);
    setNumber(file, "LOADBINARY", "bloadaddr", s.bloadaddr);
    setNumber(file, "LOADBINARY", "bexecaddr", s.bexecaddr);
    file.setString("LOADBINARY", "bloadfilename", s.bloadfilename);
}

void fillCsavem(const Settings& s, IniDocument& file) {
    setFlag(file, "CSAVEM", "csavexecishex", s.csavexecishex);
    setFlag(file, "CSAVEM", "csavstartishex", s.csavstartishex);
    setFlag(file, "CSAVEM", "csavendishex", s.csavendishex);
    setNumber(file, "CSAVEM", "csavstart", s.csavstart);
    setNumber(file, "CSAVEM", "csavend", s.csavend);
    setNumber(file, "CSAVEM", "csavexec", s.csavexec);
    file.setString("CSAVEM", "csavfilename", s.csavfilename);
    file.setString("CSAVEM", "csavtapename", s.csavtapename);
}

// The key tables written are those of `alice`'s model.
void fillSection(SettingsSection section, const Settings& s, bool alice, IniDocument& file) {
    // Each case forwards to one fill function; only the two key fillers use alice.
    switch (section) {
        case SettingsSection::System: return fillSystem(s, file);
        case SettingsSection::Memory: return fillMemory(s, file);
        case SettingsSection::Printer: return fillPrinter(s, file);
        case SettingsSection::SensibleKeys: return fillSensibleKeys(s, alice, file);
        case SettingsSection::EmulatedKeys: return fillEmulatedKeys(s, alice, file);
        case SettingsSection::Video: return fillVideo(s, file);
        case SettingsSection::Sound: return fillSound(s, file);
        case SettingsSection::Speed: return fillSpeed(s, file);
        case SettingsSection::QuickType: return fillQuickType(s, file);
        case SettingsSection::LoadBinary: return fillLoadBinary(s, file);
        case SettingsSection::Csavem: return fillCsavem(s, file);
    }
}

}  // namespace

bool writeSettingsSection(SettingsSection section, const Settings& s, const std::string& path) {
    // The tables written follow the model s names, not the one the file names.
    return rewrite(path, [&](IniDocument& file) { fillSection(section, s, s.IsAlice, file); });
}

bool writeChangedSettings(SettingsSection section, const Settings& shown, const Settings& result,
                          const std::string& path) {
    return rewrite(path, [&](IniDocument& file) {
        // kept starts from defaults and then takes the file's keys as they stand under the lock,
        // so another program's save made meanwhile is what the merge keeps.
        Settings kept;
        // Both halves are read so every field withChangesMade compares is filled from the file.
        readSettingsBeforeRoms(kept, file);
        readSettingsAfterRoms(kept, file);
        // The key tables the user edited are the run's model's, whichever model the file names.
        fillSection(section, withChangesMade(kept, shown, result), result.IsAlice, file);
    });
}

bool commitDialogSettings(SettingsSection section, Settings& run, const Settings& result, const std::string& path) {
    // run takes result at once and shown receives the old run, so the run's record is updated even
    // when the write then fails.
    const Settings shown = std::exchange(run, result);
    return writeChangedSettings(section, shown, run, path);
}

// Each wrapper writes one section, with s's own model choosing the key tables.
bool writeSystemSettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::System, s, path);
}
bool writeMemorySettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::Memory, s, path);
}
bool writePrinterSettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::Printer, s, path);
}
bool writeSensibleKeySettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::SensibleKeys, s, path);
}
bool writeEmulatedKeySettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::EmulatedKeys, s, path);
}
bool writeVideoSettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::Video, s, path);
}
bool writeSoundSettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::Sound, s, path);
}
bool writeSpeedSettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::Speed, s, path);
}
bool writeQuickTypeSettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::QuickType, s, path);
}
bool writeLoadBinarySettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::LoadBinary, s, path);
}
bool writeCsavemSettings(const Settings& s, const std::string& path) {
    return writeSettingsSection(SettingsSection::Csavem, s, path);
}

bool writeCassetteFileSetting(const Settings& s, const std::string& path) {
    // Only this one key is set; every other key in the file stays as it is.
    return rewrite(path, [&](IniDocument& file) { file.setString("FILES", "cassette", s.cassette); });
}

bool writeRecentTapesSetting(const Settings& s, const std::string& path) {
    return rewrite(path, [&](IniDocument& file) {
        // Every slot up to recentTapeCount is written, those past the list as empty, so a shorter
        // list clears the old tail; the reader skips the empty ones.
        for (std::size_t i = 0; i < recentTapeCount; ++i)
            file.setString("RECENT", "tape" + std::to_string(i + 1), i < s.recentTapes.size() ? s.recentTapes[i] : "");
    });
}

void rememberRecentTape(Settings& settings, const std::string& path) {
    auto& tapes = settings.recentTapes;
    // Any earlier copy of path is removed first, so it appears once: [a, b, c] with c remembered
    // becomes [c, a, b]; a full list then drops its oldest entry.
    tapes.erase(std::remove(tapes.begin(), tapes.end(), path), tapes.end());
    tapes.insert(tapes.begin(), path);
    if (tapes.size() > recentTapeCount) tapes.resize(recentTapeCount);
}

bool writeCassetteRecordFileSetting(const Settings& s, const std::string& path) {
    return rewrite(path, [&](IniDocument& file) { file.setString("FILES", "cassettewr", s.cassettewr); });
}

bool writeQuickTypeFileSetting(const Settings& s, const std::string& path) {
    return rewrite(path, [&](IniDocument& file) { file.setString("FILES", "quicktype", s.quicktype); });
}

bool writeListingFileSetting(const Settings& s, const std::string& path) {
    return rewrite(path, [&](IniDocument& file) { file.setString("FILES", "lst1", s.lst1); });
}

bool writeScriptFileSetting(const Settings& s, const std::string& path) {
    return rewrite(path, [&](IniDocument& file) { file.setString("FILES", "script", s.script); });
}

bool writeStateFileSetting(const Settings& s, const std::string& path) {
    // statefile is written only here, by no section filler.
    return rewrite(path, [&](IniDocument& file) { file.setString("FILES", "statefile", s.statefile); });
}

bool writeScreenshotNumberSetting(const Settings& s, const std::string& path) {
    // The counter is written as decimal; the reader clamps it to 0..9999.
    return rewrite(path, [&](IniDocument& file) { setNumber(file, "FILES", "nscreenshot", s.nscreenshot); });
}

}  // namespace quillon
