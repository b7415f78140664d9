// The key tables in the settings file: read at start for both models, written for the
// current model when a keyboard dialog is confirmed.

#include "KeyboardRig.h"

#include "settings/SettingsFile.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testsupport::KeyboardRig;
using testsupport::readFile;
using testsupport::TempDirectory;
using testsupport::writeFile;

// Runs the before-ROM pass and then the after-ROM pass on one loaded file. It starts from a
// default Settings, so any key the file lacks keeps its default and a lost key shows up as a
// mismatch in the comparison.
Settings readKeyTables(const std::string& path) {
    Settings settings;
    const IniDocument file = IniDocument::load(path);
    readSettingsBeforeRoms(settings, file);
    readSettingsAfterRoms(settings, file);
    return settings;
}

// Every table of both models changed from its default.
Settings changedKeyTables() {
    Settings settings;
    // These three flags are written as 1 by a default Settings (see the [KEYBOARD] check below),
    // so setting them false makes a round trip that drops them fail.
    settings.emulatedflag = false;
    settings.joykeyenable = false;
    settings.qtuselowerflag = false;
    for (bool alice : {false, true}) {
        SensibleTables& tables = settings.sensibleTables(alice);
        for (int vkCode = 0; vkCode < 256; ++vkCode) {
            const auto i = static_cast<std::size_t>(vkCode);
            // The XOR mask differs per model, so the two models' tables never agree; a writer that
            // puts one model's table under the other's section fails the comparison. For example,
            // code 0x41 becomes 0x4E for the MC-10 and 0x14 for the Alice.
            tables.normal[i] = static_cast<std::uint8_t>(vkCode ^ (alice ? 0x55 : 0x0F));
            tables.shifted[i] = static_cast<std::uint8_t>(255 - vkCode);
            // The product wraps through & 0xFF. For example, code 40 gives 280 & 0xFF = 24, or 27
            // for the Alice.
            tables.control[i] = static_cast<std::uint8_t>((vkCode * 7 + (alice ? 3 : 0)) & 0xFF);
        }
        KeyBindings& bindings = settings.keyBindings(alice);
        // Every fifth flag, starting at 0, gets an empty binding, so an unbound key must survive
        // the round trip. The others get a host code for flag + 1 with a suffix that differs per
        // model.
        for (int flag = 0; flag < keyflag::count; ++flag)
            bindings[static_cast<std::size_t>(flag)] =
                flag % 5 == 0 ? std::string() : formatHostCode(flag + 1) + (alice ? "Kz" : "JL");
        // Flag 7 gets a binding just under maxBindingLength characters, so it must come back whole
        // rather than cut.
        bindings[7] = std::string(maxBindingLength - 1, '4') + "1";
    }
    return settings;
}

TEST(KeyboardSettings, WrittenTablesOfBothModelsReadBackTheSame) {
    TempDirectory folder;
    const std::string path = folder.file("keys.ini");
    Settings written = changedKeyTables();
    // Each writer writes only the current model's section, so IsAlice is switched to write both
    // models. It is left true when the loop ends.
    for (bool alice : {false, true}) {
        written.IsAlice = alice;
        ASSERT_TRUE(writeSensibleKeySettings(written, path));
        ASSERT_TRUE(writeEmulatedKeySettings(written, path));
    }
    // The system section is written too, because the read-back compares the whole Settings, not
    // just the key tables.
    ASSERT_TRUE(writeSystemSettings(written, path));
    EXPECT_EQ(readKeyTables(path), written);
}

TEST(KeyboardSettings, AWriterTouchesOnlyTheCurrentModelsSection) {
    TempDirectory folder;
    const std::string path = folder.file("keys.ini");
    Settings settings;
    settings.IsAlice = true;
    ASSERT_TRUE(writeSensibleKeySettings(settings, path));
    ASSERT_TRUE(writeEmulatedKeySettings(settings, path));
    const std::string text = readFile(path);
    EXPECT_NE(text.find("[ALICEKEYS]"), std::string::npos);
    EXPECT_NE(text.find("[EMUALICEKEYS]"), std::string::npos);
    // The MC-10 sensible table shares [KEYBOARD] with the flags, so it is checked by content:
    // right after the header come the three flags, ending in CRLF.
    EXPECT_EQ(text.find("[EMUKEYBOARD]"), std::string::npos);
    EXPECT_NE(text.find("[KEYBOARD]\r\nemulatedflag=1\r\nqtuselowerflag=1\r\njoykeyenable=1\r\n"), std::string::npos)
        << "the KEYBOARD section holds the flags only:\n"
        << text;
    // Sensible keys are written as a table letter plus two lower-case hex digits of the host code,
    // as in n41 and nff.
    EXPECT_NE(text.find("n41=17\r\n"), std::string::npos) << "host A is the Alice a";
    EXPECT_NE(text.find("nff=255\r\n"), std::string::npos);
    EXPECT_NE(text.find("K02=20JaJf\r\n"), std::string::npos) << "space";
    EXPECT_NE(text.find("K30=1B\r\n"), std::string::npos) << "BREAK, by flag index in upper-case hex";
}

TEST(KeyboardSettings, OddValuesAreReadAsFarAsTheyGo) {
    const std::string longBinding = "41424344454647484A4B4C4D4E4F5051";  // 32 characters
    const IniDocument file = IniDocument::fromText(
        "[KEYBOARD]\nn41=-1\ns41=300\nc41=abc\nn42=\n"
        "[ALICEKEYS]\nN41=5\n"
        "[EMUKEYBOARD]\nK00=" +
        longBinding + "\nK01=\nk02=0D\n");
    Settings settings;
    // Both readers take the parsed document directly. Sections and keys that are absent leave
    // their fields at the defaults.
    readSensibleKeySettings(settings, file);
    readEmulatedKeySettings(settings, file);
    const Settings defaults;
    EXPECT_EQ(settings.sensibleKeys.normal[0x41], 255) << "the low byte of -1";
    EXPECT_EQ(settings.sensibleKeys.shifted[0x41], 300 & 0xFF);
    EXPECT_EQ(settings.sensibleKeys.control[0x41], 0) << "text without digits reads as 0";
    EXPECT_EQ(settings.sensibleKeys.normal[0x42], defaults.sensibleKeys.normal[0x42]) << "an empty value is missing";
    EXPECT_EQ(settings.aliceSensibleKeys.normal[0x41], 5) << "key names ignore case";
    // A value longer than allowed keeps only its first 31 characters.
    EXPECT_EQ(settings.emulatedKeys[0], longBinding.substr(0, 31));
    EXPECT_EQ(settings.emulatedKeys[1], "") << "an empty binding unbinds the key";
    EXPECT_EQ(settings.emulatedKeys[2], "0D");
    // Keys missing from [EMUKEYBOARD] keep their defaults, and with no [EMUALICEKEYS] section the
    // Alice bindings stay at their defaults too.
    EXPECT_EQ(settings.emulatedKeys[3], defaults.emulatedKeys[3]);
    EXPECT_EQ(settings.aliceEmulatedKeys, defaults.aliceEmulatedKeys);
}

TEST(KeyboardSettings, StartUpSelectsTheModelFromTheTablesRead) {
    TempDirectory folder;
    const std::string path = folder.file("keys.ini");
    writeFile(path, "[SYSTEM]\nIsAlice=1\n[EMUALICEKEYS]\nK08=70\n");  // F1 presses ENTER
    KeyboardRig rig;
    // IsAlice=1 from [SYSTEM] has to select the model during the read, or the Alice binding would
    // not be the one in use.
    readAllSettings(*rig.system, path);
    EXPECT_TRUE(rig.keyboard.alice);
    rig.hold({vk::F1});
    // Enter's flag is the only one down, so F1 follows the K08 binding read from the file.
    EXPECT_EQ(rig.flagsDown(), std::vector<int>{flagIndexOfCode(testsupport::key::Enter)});
}

}  // namespace
}  // namespace quillon
