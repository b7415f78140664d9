/*
 * Tests the settings file. Reading fills a Settings record from an IniDocument in two stages. A
 * missing key or rejected text keeps the current value, and numbers are clamped to ranges. Section
 * writers update keys in place, or add sections, in a file on disk. locateSettings picks which
 * file to use from an override, MC10.INI in the start folder, or the user's configuration folder.
 * Recent tapes and the default palette are tested too.
 */
#include "settings/SettingsFile.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillon {
namespace {

using testsupport::readFile;
using testsupport::TempDirectory;
using testsupport::writeFile;
using namespace std::string_literals;

// Runs both reading stages in order over a starting record, so a test can pass a non-default
// record to see which keys keep the current value.
Settings readAll(const IniDocument& file, Settings settings = {}) {
    readSettingsBeforeRoms(settings, file);
    readSettingsAfterRoms(settings, file);
    return settings;
}

// Reads over a default record, so an expected result is Settings{} with just the changed fields
// set.
Settings readAllFrom(const std::string& text) { return readAll(IniDocument::fromText(text)); }

// Accepted words match without case, after trimming whitespace and surrounding double quotes. Any
// other text, including "2" and "-1", leaves the current value. Every case runs over both current
// values, so a rejected word shows up as no change rather than as false.
TEST(SettingsFlags, ReadTheAcceptedWordsAndIgnoreTheRest) {
    struct Case {
        std::string text;
        std::optional<bool> expected;  // nothing: the current value stays
    };
    const Case cases[] = {
        {"1", true},
        {"on", true},
        {"ON", true},
        {"True", true},
        {"yes", true},
        {"Y", true},
        {"  yes\t", true},
        {"\"on\"", true},
        {"0", false},
        {"off", false},
        {"Off", false},
        {"FALSE", false},
        {"no", false},
        {"N", false},
        {"2", std::nullopt},
        {"", std::nullopt},
        {"yess", std::nullopt},
        {"-1", std::nullopt},
        {"yes" + std::string(13, ' ') + "x", std::nullopt},
        {"truetruetruetrue", std::nullopt},
    };
    for (const Case& c : cases) {
        const IniDocument file = IniDocument::fromText("[S]\nk=" + c.text + "\n");
        for (bool current : {false, true})
            EXPECT_EQ(readFlag(file, "S", "k", current), c.expected.value_or(current))
                << "'" << c.text << "' over " << current;
    }
    // An absent key also keeps the current value.
    for (bool current : {false, true})
        EXPECT_EQ(readFlag(IniDocument::fromText("[S]\n"), "S", "k", current), current) << "missing key";
}

// Each case puts one key in its own section and reads it over the defaults, with a pointer to
// member picking the field. Values are clamped: windowscaling 7 becomes 3 and 0 becomes 1. Text
// past int's range clamps to the bound on its own side: twenty nines make activescancust
// 1,000,000, and minus twenty nines make vblankcust 24. "12abc" keeps its leading digits as 12,
// while "abc" reads as 0 rather than keeping the current value.
TEST(SettingsNumbers, AreClampedToTheirRanges) {
    struct Case {
        const char* section;
        const char* key;
        std::string value;
        int Settings::*field;
        int expected;
    };
    const Case cases[] = {
        {"VIDEO", "windowscaling", "7", &Settings::windowscaling, 3},
        {"VIDEO", "windowscaling", "0", &Settings::windowscaling, 1},
        {"SPEED", "cpuspeedopt", "9", &Settings::cpuspeedopt, 3},
        {"SPEED", "cpuspeedopt", "-4", &Settings::cpuspeedopt, 0},
        {"SPEED", "fpscust", "0", &Settings::fpscust, 1},
        {"SPEED", "fpscust", "601", &Settings::fpscust, 600},
        {"SPEED", "videoupdatesps", "0", &Settings::videoupdatesps, 1},
        {"SPEED", "activescancust", "10", &Settings::activescancust, 24},
        {"SPEED", "activescancust", "100000", &Settings::activescancust, 100000},
        {"SPEED", "activescancust", "99999999999999999999", &Settings::activescancust, 1'000'000},
        {"SPEED", "vblankcust", "2147483647", &Settings::vblankcust, 1'000'000},
        {"SPEED", "vblankcust", "-99999999999999999999", &Settings::vblankcust, 24},
        {"SPEED", "ntscmultiplierpct", "0", &Settings::ntscmultiplierpct, 1},
        {"SPEED", "palmultiplierpct", "1001", &Settings::palmultiplierpct, 1000},
        {"SOUND", "clickervolpct", "101", &Settings::clickervolpct, 100},
        {"SOUND", "clickervolpct", "-1", &Settings::clickervolpct, 0},
        {"FILES", "nscreenshot", "10000", &Settings::nscreenshot, 9999},
        {"LOADBINARY", "bloadaddr", "70000", &Settings::bloadaddr, 65535},
        {"LOADBINARY", "bexecaddr", "-1", &Settings::bexecaddr, 0},
        {"CSAVEM", "csavstart", "65536", &Settings::csavstart, 65535},
        {"CSAVEM", "csavend", "12abc", &Settings::csavend, 12},
        {"CSAVEM", "csavexec", "abc", &Settings::csavexec, 0},
        {"QUICKTYPE", "qtframedelay", "9000", &Settings::qtframedelay, 8000},
        {"QUICKTYPE", "qtkeyupdurationreturn", "-5", &Settings::qtkeyupdurationreturn, 0},
        {"MEMORY", "expandertype", "3", &Settings::expandertype, 2},
        {"PRINTER", "connected", "-1", &Settings::connected, 0},
        {"PRINTER", "width", "99999999999999999999", &Settings::width, 9999},
        {"PRINTER", "width", "-3", &Settings::width, 1},
        {"PRINTER", "width", "0", &Settings::width, 1},
    };
    for (const Case& c : cases) {
        // Builds "[SECTION]\r\nkey=value\r\n" with CRLF endings, as the writers produce.
        const std::string text = "["s + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n";
        EXPECT_EQ(readAllFrom(text).*(c.field), c.expected) << c.section << " " << c.key << "=" << c.value;
    }
}

// The three sections are present but empty. Three keys take a fixed value when missing
// (expandertype 0, connected 1, cpuspeedopt 0), overwriting 2, 0 and 3. windowscaling, fpscust and
// nscreenshot keep what current held.
TEST(SettingsNumbers, MissingKeysKeepTheCurrentValueOrTheStatedDefault) {
    Settings current;
    current.expandertype = 2;
    current.connected = 0;
    current.cpuspeedopt = 3;
    current.windowscaling = 3;
    current.fpscust = 50;
    current.nscreenshot = 17;
    const Settings read = readAll(IniDocument::fromText("[MEMORY]\n[PRINTER]\n[SPEED]\n"), current);
    EXPECT_EQ(read.expandertype, 0);
    EXPECT_EQ(read.connected, 1);
    EXPECT_EQ(read.cpuspeedopt, 0);
    EXPECT_EQ(read.windowscaling, 3);
    EXPECT_EQ(read.fpscust, 50);
    EXPECT_EQ(read.nscreenshot, 17);
}

// A colour must be exactly nine digits after trimming spaces and quotes, three per channel. Each
// group wraps into a byte: 999 becomes 231, 256 becomes 0 and 300 becomes 44, each less a multiple
// of 256. Commas, signs, inner spaces, eight or ten digits, or an empty value keep the current
// colour.
TEST(SettingsColours, UseOnlyNineDigits) {
    struct Case {
        std::string text;
        std::optional<Colour> expected;  // nothing: the current colour stays
    };
    const Case cases[] = {
        {"255000000", Colour{255, 0, 0}},     {"000128255", Colour{0, 128, 255}},    {"999256300", Colour{231, 0, 44}},
        {" 001002003 ", Colour{1, 2, 3}},     {"\"010020030\"", Colour{10, 20, 30}}, {"255,0,0", std::nullopt},
        {"25500000", std::nullopt},           {"2550000000", std::nullopt},          {"25500000a", std::nullopt},
        {"+55000000", std::nullopt},          {"255 00 000", std::nullopt},          {"", std::nullopt},
        {"255000000255000000", std::nullopt},
    };
    // This differs from every expected colour, so a kept colour can't pass as a read one.
    const Colour current{7, 8, 9};
    for (const Case& c : cases) {
        const IniDocument file = IniDocument::fromText("[COLOR]\nc05=" + c.text + "\n");
        EXPECT_EQ(readColour(file, "COLOR", "c05", current), c.expected.value_or(current)) << c.text;
    }
}

// A key is "c" plus the index in two lowercase hex digits. Reading matches section and key names
// without case, so [color] and C0A still reach entry 10. c2d would be index 45, one past the last
// entry, so it is ignored.
TEST(SettingsColours, KeysAreLowerCaseHexIndices) {
    EXPECT_EQ(colourKey(0), "c00");
    EXPECT_EQ(colourKey(10), "c0a");
    EXPECT_EQ(colourKey(44), "c2c");
    const Settings read = readAllFrom("[color]\nC0A=001002003\nc2c=255255255\nc2d=000000000\nc05=255,0,0\n");
    Settings expected;
    expected.palette[10] = Colour{1, 2, 3};
    expected.palette[44] = Colour{255, 255, 255};
    EXPECT_EQ(read, expected) << "c2d is no palette entry and c05 is malformed";
}

// Text is cut to its first 255 characters and trimmed of surrounding spaces. An empty value reads
// as empty, while a missing key keeps the current text.
TEST(SettingsText, IsCutAt255CharactersAndKeptWhenMissing) {
    const std::string longName(300, 'n');
    const Settings read = readAllFrom("[FILES]\ncassette=" + longName + "\nscript=\n[PRINTER]\nfilename= out.txt \n");
    EXPECT_EQ(read.cassette, longName.substr(0, 255));
    EXPECT_EQ(read.script, "");
    EXPECT_EQ(read.filename, "out.txt");
    EXPECT_EQ(read.quicktype, Settings{}.quicktype);
}

TEST(SettingsRead, BadInputKeepsTheDefaults) {
    // Each input must leave every field at its default. The third string uses the s suffix so that
    // its NUL bytes stay inside the std::string. The inputs cover keys before any section, NUL and
    // high bytes, unknown sections, misspelt keys, broken headers and a two-million-character
    // line.
    const std::string inputs[] = {
        "",
        "no sections here\nIsAlice=1\nclickerflag=0\n",
        "\0\xff\xfe[SYSTEM\0]\nIsAlice=1\n"s + std::string(100'000, '\0'),
        "[SYSTEM]\nIsAlice=maybe\n[SOUND]\nclickerflag=\x01\x02\n[COLOR]\nc00=abcdefghi\nc01=\n"
        "[UNKNOWN]\nwindowscaling=99999999999999999999\n[VIDEO]\nwindowscale=3\n",
        "[SOUND\nclickerflag=0\n]\n[]\nclickerflag=0\n",
        std::string(2'000'000, 'x') + "\n[SOUND]x\n",
    };
    // Only the first 40 characters label a failure, so the huge inputs don't flood the log.
    for (const std::string& input : inputs) EXPECT_EQ(readAllFrom(input), Settings{}) << input.substr(0, 40);
}

TEST(SettingsRead, TheEdgeCasesOfTheSettingsRules) {
    // Combines several rules in one CRLF file: a word flag, two upper clamps, the floor of 1 for
    // fpscust, the floor of 24 for activescancust, an in-range large vblankcust, and a malformed
    // colour next to a valid one.
    const Settings read = readAllFrom(
        "[SOUND]\r\nclickerflag=Off\r\n[VIDEO]\r\nwindowscaling=7\r\n[SPEED]\r\ncpuspeedopt=9\r\nfpscust=0\r\n"
        "activescancust=10\r\nvblankcust=100000\r\n[COLOR]\r\nc05=255000000\r\nc06=255,0,0\r\n");
    Settings expected;
    expected.clickerflag = false;
    expected.windowscaling = 3;
    expected.cpuspeedopt = 3;
    expected.fpscust = 1;
    expected.activescancust = 24;
    expected.vblankcust = 100000;
    expected.palette[5] = Colour{255, 0, 0};
    EXPECT_EQ(read, expected);

    // clickerflag=2 is not an accepted word, so the result is whatever the record held: false
    // here, and the true default in the next check.
    Settings off;
    off.clickerflag = false;
    EXPECT_FALSE(readAll(IniDocument::fromText("[SOUND]\nclickerflag=2\n"), off).clickerflag);
    EXPECT_TRUE(readAllFrom("[SOUND]\nclickerflag=2\n").clickerflag);
}

// A record with every field moved off its default, so a key that is not written or not
// read back shows. The KEYBOARD emulatedflag and joykeyenable belong to the keyboard
// writers, so they keep their defaults here.
Settings everythingChanged() {
    Settings s;
    s.IsAlice = true;
    s.enhancedflag = true;
    s.expandertype = 2;
    s.writeROMflag = true;
    s.usebuiltinromflag = false;
    s.enableromhacksflag = false;
    s.usebuiltincharflag = false;
    s.usebuiltincharxflag = false;
    s.ROMfilename = "roms/MY ROM.BIN";
    s.CHARfilename = "chars.bin";
    s.CHARXfilename = "charx.bin";
    s.connected = 2;
    s.autolinefeedflag = false;
    s.fixedwidthflag = true;
    s.width = 80;
    s.filename = "printer out.txt";
    s.qtuselowerflag = false;
    s.windowscaling = 3;
    // Every palette entry gets a distinct colour from its index. None of the channels wraps: at
    // the last index, 44, they are 44, 211 and 220.
    for (int i = 0; i < paletteSize; ++i)
        s.palette[static_cast<std::size_t>(i)] =
            Colour{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 5)};
    s.clickerflag = false;
    s.clickervolpct = 75;
    s.cassette = "tapes/game.c10";
    s.quicktype = "typed.txt";
    s.cassettewr = "recorded.c10";
    s.lst1 = "prog.lst";
    s.script = "run.txt";
    s.nscreenshot = 42;
    s.execaddrishex = false;
    s.loadaddrishex = false;
    s.pokeexecaddr = true;
    // 0 and 65535 are the two ends of the address range, so both bounds must survive the write and
    // the read.
    s.bloadaddr = 0;
    s.bexecaddr = 65535;
    s.bloadfilename = "other.bin";
    s.csavexecishex = false;
    s.csavstartishex = false;
    s.csavendishex = false;
    s.csavstart = 1;
    s.csavend = 2;
    s.csavexec = 3;
    s.csavfilename = "out.c10";
    s.csavtapename = "OUT";
    s.cpuspeedopt = 2;
    s.ntscmultiplierpct = 1000;
    s.palmultiplierpct = 1;
    // 24 and 600 are the clamp bounds seen above, so values at the limits must be kept exactly.
    s.activescancust = 24;
    s.vblankcust = 100000;
    s.fpscust = 600;
    s.usevideoupdatepsflag = true;
    s.videoupdatesps = 30;
    s.speedupfilesflag = false;
    s.qtframedelay = 8000;
    s.qtframedelayreturn = 7;
    // 0 moves this off its default of 1, which the quick-type writer's expected output shows.
    s.qtkeydownduration = 0;
    s.qtkeyupduration = 5;
    s.qtkeyupdurationreturn = 6;
    return s;
}

using Writer = bool (*)(const Settings&, const std::string&);

// The fifteen writers that take a record and a path. The recent-tape and keyboard writers have
// other needs and are not among them.
const Writer everyWriter[] = {
    writeSystemSettings,     writeMemorySettings,      writePrinterSettings,           writeVideoSettings,
    writeSoundSettings,      writeSpeedSettings,       writeQuickTypeSettings,         writeLoadBinarySettings,
    writeCsavemSettings,     writeCassetteFileSetting, writeCassetteRecordFileSetting, writeQuickTypeFileSetting,
    writeListingFileSetting, writeScriptFileSetting,   writeScreenshotNumberSetting,
};

// All writers write into one file, and the whole file read back must equal the record. A second
// pass must leave identical bytes, which holds only if existing keys are replaced in place rather
// than appended again.
TEST(SettingsWrite, EverySectionReadsBackTheSame) {
    TempDirectory folder;
    const std::string path = folder.file("foo.ini");
    const Settings written = everythingChanged();
    ASSERT_NE(written, Settings{});
    for (Writer write : everyWriter) ASSERT_TRUE(write(written, path));
    EXPECT_EQ(readAll(IniDocument::load(path)), written);

    // A second round changes values in place: the file keeps its size and its meaning.
    const std::string first = readFile(path);
    for (Writer write : everyWriter) ASSERT_TRUE(write(written, path));
    EXPECT_EQ(readFile(path), first);
}

// Each writer runs alone against a fresh file, starting from the defaults. New files get CRLF
// endings, and each added section is separated from the one before by a blank line. The quick-type
// writer also writes SPEED speedupfilesflag and KEYBOARD qtuselowerflag.
TEST(SettingsWrite, EachWriterWritesItsKeysInOrder) {
    struct Case {
        Writer write;
        std::string expected;  // the whole of a new file written from the defaults
    };
    const Case cases[] = {
        {writeSystemSettings, "[SYSTEM]\r\nIsAlice=0\r\n"},
        {writeMemorySettings,
         "[MEMORY]\r\nenhancedflag=0\r\nexpandertype=0\r\nwriteROMflag=0\r\nROMfilename=REREREV.BIN\r\n"
         "CHARfilename=TREKCHAR.BIN\r\nCHARXfilename=TREKCHRX.BIN\r\nusebuiltinromflag=1\r\n"
         "enableromhacksflag=1\r\nusebuiltincharflag=1\r\nusebuiltincharxflag=1\r\n"},
        {writePrinterSettings,
         "[PRINTER]\r\nconnected=1\r\nautolinefeedflag=1\r\nfixedwidthflag=0\r\nwidth=132\r\nfilename=LPRINT.TXT\r\n"},
        {writeSoundSettings, "[SOUND]\r\nclickerflag=1\r\nclickervolpct=50\r\n"},
        {writeSpeedSettings,
         "[SPEED]\r\ncpuspeedopt=0\r\nntscmultiplierpct=100\r\npalmultiplierpct=100\r\nactivescancust=11364\r\n"
         "vblankcust=3551\r\nfpscust=60\r\nusevideoupdatepsflag=0\r\nvideoupdatesps=60\r\nspeedupfilesflag=1\r\n"},
        {writeQuickTypeSettings,
         "[QUICKTYPE]\r\nqtframedelay=0\r\nqtframedelayreturn=0\r\nqtkeydownduration=1\r\nqtkeyupduration=1\r\n"
         "qtkeyupdurationreturn=1\r\n\r\n[SPEED]\r\nspeedupfilesflag=1\r\n\r\n[KEYBOARD]\r\nqtuselowerflag=1\r\n"},
        {writeLoadBinarySettings,
         "[LOADBINARY]\r\nexecaddrishex=1\r\nloadaddrishex=1\r\npokeexecaddr=0\r\nbloadaddr=19456\r\n"
         "bexecaddr=19711\r\nbloadfilename=pinball.bin\r\n"},
        {writeCsavemSettings,
         "[CSAVEM]\r\ncsavexecishex=1\r\ncsavstartishex=1\r\ncsavendishex=1\r\ncsavstart=18432\r\ncsavend=20480\r\n"
         "csavexec=18432\r\ncsavfilename=mymlprog.c10\r\ncsavtapename=MYMLPROG\r\n"},
        {writeCassetteFileSetting, "[FILES]\r\ncassette=grloop.c10\r\n"},
        {writeCassetteRecordFileSetting, "[FILES]\r\ncassettewr=cassav.c10\r\n"},
        {writeQuickTypeFileSetting, "[FILES]\r\nquicktype=grfun.txt\r\n"},
        {writeListingFileSetting, "[FILES]\r\nlst1=testasm.lst\r\n"},
        {writeScriptFileSetting, "[FILES]\r\nscript=demo.txt\r\n"},
        {writeScreenshotNumberSetting, "[FILES]\r\nnscreenshot=0\r\n"},
    };
    for (const Case& c : cases) {
        TempDirectory folder;
        const std::string path = folder.file("foo.ini");
        ASSERT_TRUE(c.write(Settings{}, path));
        EXPECT_EQ(readFile(path), c.expected);
    }
}

// The video writer writes windowscaling, then a [COLOR] section listing every palette entry in
// index order. Each key is in lowercase hex, and each channel is zero-padded to three digits.
TEST(SettingsWrite, VideoWritesTheScalingThenAllColours) {
    TempDirectory folder;
    const std::string path = folder.file("foo.ini");
    Settings settings;
    settings.palette[44] = Colour{1, 20, 255};
    ASSERT_TRUE(writeVideoSettings(settings, path));
    std::string expected = "[VIDEO]\r\nwindowscaling=2\r\n\r\n[COLOR]\r\n";
    const Palette palette = defaultPalette();
    // Covers entries 0 to paletteSize-2 from the defaults. The last entry, 44 (key c2c), was
    // changed in settings and is appended by hand below.
    for (int i = 0; i < paletteSize - 1; ++i) {
        const Colour c = palette[static_cast<std::size_t>(i)];
        char line[32];
        std::snprintf(line, sizeof line, "c%02x=%03d%03d%03d\r\n", i, c.red, c.green, c.blue);
        expected += line;
    }
    expected += "c2c=001020255\r\n";
    EXPECT_EQ(readFile(path), expected);
}

// Existing keys are rewritten where they stand. A key matched without case keeps its spelling and
// the spaces around '=', and only the value becomes 1 or 0. The comment line survives. Sections
// appended afterwards follow the file's LF endings.
TEST(SettingsWrite, FlagsAreWrittenAsOneOrZeroWhateverWasRead) {
    TempDirectory folder;
    const std::string path = folder.file("foo.ini");
    writeFile(path, "; mine\n[Sound]\nClickerFlag = Off\nclickervolpct=50\n[KEYBOARD]\nqtuselowerflag=yes\n");
    const Settings read = readAll(IniDocument::load(path));
    ASSERT_TRUE(writeSoundSettings(read, path));
    ASSERT_TRUE(writeQuickTypeSettings(read, path));
    EXPECT_EQ(readFile(path),
              "; mine\n[Sound]\nClickerFlag = 0\nclickervolpct=50\n[KEYBOARD]\nqtuselowerflag=1\n\n"
              "[QUICKTYPE]\nqtframedelay=0\nqtframedelayreturn=0\nqtkeydownduration=1\nqtkeyupduration=1\n"
              "qtkeyupdurationreturn=1\n\n[SPEED]\nspeedupfilesflag=1\n");
}

// A writer returns false without throwing when the parent folder is missing or the path is a
// directory.
TEST(SettingsWrite, AnUnwritableFileFailsQuietly) {
    TempDirectory folder;
    for (Writer write : everyWriter) EXPECT_FALSE(write(Settings{}, folder.file("missing/foo.ini")));
    std::filesystem::create_directory(folder.file("taken.ini"));
    EXPECT_FALSE(writeSoundSettings(Settings{}, folder.file("taken.ini")));
}

// An override path wins. Otherwise the ini key in [CONFIG] of MC10.INI in the start folder names
// the file, matched without case, trimmed, and taken relative to the start folder. A missing or
// empty key gives foo.ini. Without MC10.INI the file is quillon/quillon.ini in the user's config
// folder, or foo.ini when there are no user folders. Screenshot and printer folders are set only
// in that user-folder case.
TEST(SettingsLocation, FollowsMc10IniElseTheUsersOwnFile) {
    struct Case {
        const char* name;
        std::optional<std::string> mc10ini;  // nothing: there is no MC10.INI
        std::string iniOverride;
        bool userFolders;      // whether the user has a configuration folder
        std::string expected;  // relative to the start folder unless absolute
        std::string screenshots;
        std::string printouts = "";
    };
    const Case cases[] = {
        {"no MC10.INI", std::nullopt, "", true, "home/.config/quillon/quillon.ini", "pictures/quillon",
         "documents/quillon"},
        {"no MC10.INI and no home", std::nullopt, "", false, "foo.ini", ""},
        {"MC10.INI without the key", "[OTHER]\r\nini=x.ini\r\n", "", true, "foo.ini", ""},
        {"MC10.INI names the file", "[CONFIG]\r\nini=mine.ini\r\n", "", true, "mine.ini", ""},
        {"names compared without case", "[config]\r\nINI = Mine.INI \r\n", "", true, "Mine.INI", ""},
        {"MC10.INI names itself", "[CONFIG]\r\nini=MC10.INI\r\n", "", true, "MC10.INI", ""},
        {"an absolute name is used as it is", "[CONFIG]\r\nini=/elsewhere/q.ini\r\n", "", true, "/elsewhere/q.ini", ""},
        {"an empty name falls back", "[CONFIG]\r\nini=\r\n", "", true, "foo.ini", ""},
        {"the override wins", "[CONFIG]\r\nini=mine.ini\r\n", "/other/given.ini", true, "/other/given.ini", ""},
        {"the override wins over the user's file", std::nullopt, "/other/given.ini", true, "/other/given.ini", ""},
    };
    for (const Case& c : cases) {
        TempDirectory folder;
        if (c.mc10ini) writeFile(folder.file("MC10.INI"), *c.mc10ini);
        const UserFolders user =
            c.userFolders ? UserFolders{folder.file("home/.config"), folder.file("pictures"), folder.file("documents")}
                          : UserFolders{};
        // Expected names that are empty or absolute are compared as they are; relative ones are
        // resolved in the temporary start folder.
        const auto inFolder = [&](const std::string& name) {
            return name.empty() || name.front() == '/' ? name : folder.file(name);
        };
        const SettingsLocation location = locateSettings(folder.path().string(), c.iniOverride, user);
        EXPECT_EQ(location.path, inFolder(c.expected)) << c.name;
        EXPECT_EQ(location.screenshotFolder, inFolder(c.screenshots)) << c.name;
        EXPECT_EQ(location.printerFolder, inFolder(c.printouts)) << c.name;
    }
}

// The user's folders come from the desktop conventions' variables, then user-dirs.dirs,
// then home; a relative value is ignored. The settings folder is made by the first write.
TEST(SettingsLocation, TheUsersFoldersFollowTheDesktopConventions) {
    // Changes HOME and the XDG variables for the whole process, setting each variable that
    // userFolders reads before each call.
    TempDirectory folder;
    const std::string home = folder.file("home");
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/Bilder");
    writeFile(home + "/.config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    std::filesystem::create_directories(home + "/Dokumente");
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_PICTURES_DIR");
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // The relative XDG_CONFIG_HOME is ignored, so the config folder falls back to home/.config.
    // Pictures and documents come from user-dirs.dirs, with $HOME expanded.
    UserFolders user = userFolders();
    EXPECT_EQ(user.config, home + "/.config");
    EXPECT_EQ(user.pictures, home + "/Bilder");
    EXPECT_EQ(user.documents, home + "/Dokumente");

    ::setenv("XDG_CONFIG_HOME", folder.file("cfg").c_str(), 1);
    ::setenv("XDG_PICTURES_DIR", folder.path().c_str(), 1);
    // An absolute XDG_CONFIG_HOME is used, and XDG_PICTURES_DIR in the environment beats the
    // user-dirs.dirs entry.
    user = userFolders();
    EXPECT_EQ(user.config, folder.file("cfg"));
    EXPECT_EQ(user.pictures, folder.path().string());
    // The start folder here is home, which has no MC10.INI, so the file goes under the config
    // folder.
    const std::string path = locateSettingsFile(home, "");
    EXPECT_EQ(path, folder.file("cfg/quillon/quillon.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("cfg"))) << "nothing is made before a setting is written";
    // Writing creates the missing cfg/quillon folders and then the file.
    ASSERT_TRUE(writeSoundSettings(Settings{}, path));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    ::setenv("XDG_PICTURES_DIR", folder.file("gone").c_str(), 1);
    // A pictures folder that doesn't exist falls back to home, not to the user-dirs.dirs entry.
    EXPECT_EQ(userFolders().pictures, home) << "a pictures folder that is not there";
}

// Each tape goes to the front, a repeat is moved forward rather than added twice, and past five
// the oldest is dropped. The second a.c10 rises above c.wav, and f.k7 pushes b.c10 out.
TEST(SettingsRecentTapes, NewestFirstOnceEachFiveAtMostAndReadBack) {
    TempDirectory folder;
    Settings settings;
    for (const char* tape : {"a.c10", "b.c10", "c.wav", "a.c10", "d.c10", "e.c10", "f.k7"})
        rememberRecentTape(settings, tape);
    const std::vector<std::string> expected{"f.k7", "e.c10", "d.c10", "a.c10", "c.wav"};
    EXPECT_EQ(settings.recentTapes, expected);
    const std::string path = folder.file("q.ini");
    ASSERT_TRUE(writeRecentTapesSetting(settings, path));
    EXPECT_EQ(readAll(IniDocument::load(path)).recentTapes, expected);
    // After shrinking to two, the rewrite must empty the keys for entries three to five, or the
    // old tapes would be read back.
    settings.recentTapes.resize(2);
    ASSERT_TRUE(writeRecentTapesSetting(settings, path));
    EXPECT_EQ(readAll(IniDocument::load(path)).recentTapes, settings.recentTapes) << "the older keys are emptied";
}

// Loading a path that doesn't exist yields the defaults and creates nothing. Only the first write
// makes foo.ini in the start folder.
TEST(SettingsLocation, WithoutAnyFileTheDefaultsApplyAndTheFirstWriteMakesFooIni) {
    TempDirectory folder;
    const std::string path = locateSettings(folder.path().string(), "", UserFolders{}).path;
    EXPECT_EQ(readAll(IniDocument::load(path)), Settings{});
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(writeSoundSettings(Settings{}, path));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "foo.ini"));
}

// When MC10.INI names itself, settings are appended after a blank line and its [CONFIG] entry
// stays first. A later lookup still returns MC10.INI.
TEST(SettingsLocation, SettingsCanLiveInMc10IniItself) {
    TempDirectory folder;
    const std::string mc10 = folder.file("MC10.INI");
    writeFile(mc10, "[CONFIG]\r\nini=MC10.INI\r\n");
    const std::string path = locateSettingsFile(folder.path().string(), "");
    ASSERT_EQ(path, mc10);
    Settings settings;
    settings.IsAlice = true;
    ASSERT_TRUE(writeSystemSettings(settings, path));
    EXPECT_EQ(readFile(mc10), "[CONFIG]\r\nini=MC10.INI\r\n\r\n[SYSTEM]\r\nIsAlice=1\r\n");
    EXPECT_EQ(locateSettingsFile(folder.path().string(), ""), mc10);
    EXPECT_TRUE(readAll(IniDocument::load(path)).IsAlice);
}

// Entries 24 to 31 repeat 11 to 18, entries 33 to 36 repeat 11 to 14, and entries 37 to 40 repeat
// 15 to 18. Four fixed colours and the last entry are then checked by value.
TEST(SettingsPalette, DefaultsShareTheirColoursAsTheVideoTableSays) {
    const Palette p = defaultPalette();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(p[24 + i], p[11 + i]) << "set 1 semigraphics " << i;
        if (i < 4) {
            EXPECT_EQ(p[33 + i], p[11 + i]) << "4-colour set 0, pixel " << i;
            EXPECT_EQ(p[37 + i], p[15 + i]) << "4-colour set 1, pixel " << i;
        }
    }
    EXPECT_EQ(p[0], (Colour{40, 224, 40}));
    EXPECT_EQ(p[17], (Colour{211, 97, 250}));
    EXPECT_EQ(p[19], (Colour{240, 176, 64}));
    EXPECT_EQ(p[43], (Colour{16, 16, 16}));
    EXPECT_EQ(p[44], (Colour{240, 240, 240})) << "the last entry is filled in";
}

}  // namespace
}  // namespace quillon
