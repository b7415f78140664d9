// The Configure dialogs' decisions without their widgets: numbers as typed, corrections,
// enable rules, and the Timing dialog's derived fields.

#include "settings/SettingsForms.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

namespace quillon {
namespace {

// Decimal and $-prefixed hex are both read, and decimal above 65535 is kept as typed. A decimal
// too long to fit and "$10000" both come back as 4294967295. An empty field, trailing letters, a
// sign, a leading space or a lone "$" all give no value.
TEST(SettingsForms, CountFieldsReadDecimalPastTheAddressRangeAndRefuseTheRest) {
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"0", 0},
        {"$1F", 31},
        {"65535", 65535},
        {"70000", 70000},
        {"99999999999999999999", 4294967295LL},
        {"$10000", 4294967295LL},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"-1", std::nullopt},
        {" 5", std::nullopt},
        {"$", std::nullopt},
    };
    // Streaming the text names the failing input in the message.
    for (const auto& [text, expected] : cases) EXPECT_EQ(readCountField(text), expected) << text;
}

// A width below 2, or one that is not a number, becomes 32, and one above 65535 becomes 65535: "1"
// gives 32, "2" stays 2 and "70000" gives 65535.
TEST(SettingsForms, PrinterWidthIsCorrectedAtBothEnds) {
    const std::pair<const char*, int> cases[] = {
        {"1", 32}, {"0", 32}, {"", 32}, {"wide", 32}, {"2", 2}, {"132", 132}, {"65535", 65535}, {"70000", 65535},
    };
    for (const auto& [text, width] : cases) EXPECT_EQ(printerWidthOf(text), width) << text;
}

// The stored code 7 has no button of its own, so the form shows 2. The width 132 comes from a
// default Settings.
TEST(SettingsForms, PrinterFormKeepsTheFileUntilBrowseChoosesOne) {
    Settings settings;
    settings.connected = 7;
    PrinterForm form = printerFormOf(settings);
    EXPECT_EQ(form.serial, 2) << "an unknown stored code shows as Serial joystick";
    EXPECT_EQ(form.width, "132");
    form.serial = 0;
    form.width = "70000";
    // chosenFile is still empty here, so the filename keeps its default "LPRINT.TXT". Only a
    // browsed file, as in the second apply, replaces it.
    applyPrinterForm(form, settings);
    EXPECT_EQ(settings.connected, 0);
    EXPECT_EQ(settings.width, 65535);
    EXPECT_EQ(settings.filename, "LPRINT.TXT");
    form.chosenFile = "/tmp/out.txt";
    applyPrinterForm(form, settings);
    EXPECT_EQ(settings.filename, "/tmp/out.txt");
}

// The first row is the base. Each later row changes the map or a ROM choice, and its enables
// differ from the base only in the places that choice governs: enhanced swaps the first two, a ROM
// file swaps the third and fourth, and two character files turn on the last two.
TEST(SettingsForms, MemoryControlsEnableByMapAndRomChoice) {
    struct Case {
        bool enhanced, builtinRom, builtinChar, builtinCharX;
        MemoryEnables enables;
    };
    const Case cases[] = {
        {false, true, true, true, {true, false, false, true, false, false}},
        {true, true, true, true, {false, true, false, true, false, false}},
        {false, false, true, true, {true, false, true, false, false, false}},
        {false, true, false, false, {true, false, false, true, true, true}},
    };
    for (const Case& c : cases) {
        MemoryForm form;
        form.enhanced = c.enhanced;
        form.builtinRom = c.builtinRom;
        form.builtinChar = c.builtinChar;
        form.builtinCharX = c.builtinCharX;
        // The four booleans in the message identify which row failed.
        EXPECT_EQ(memoryEnables(form), c.enables) << c.enhanced << c.builtinRom << c.builtinChar << c.builtinCharX;
    }
}

TEST(SettingsForms, MemoryOkTakesEveryFlagFromTheControls) {
    Settings settings;
    // A non-zero starting value shows that the 0 after apply comes from the unmatched expander
    // button and not from a default.
    settings.expandertype = 2;
    MemoryForm form = memoryFormOf(settings);
    form.enhanced = true;
    form.expander = 5;  // no expansion button selected
    form.writeRom = true;
    form.builtinRom = false;
    form.romHacks = false;
    form.builtinChar = false;
    form.builtinCharX = false;
    form.romFile = "my.rom";
    applyMemoryForm(form, settings);
    EXPECT_TRUE(settings.enhancedflag);
    EXPECT_EQ(settings.expandertype, 0);
    EXPECT_TRUE(settings.writeROMflag);
    EXPECT_FALSE(settings.usebuiltinromflag);
    EXPECT_FALSE(settings.enableromhacksflag);
    EXPECT_FALSE(settings.usebuiltincharflag);
    EXPECT_FALSE(settings.usebuiltincharxflag);
    EXPECT_EQ(settings.ROMfilename, "my.rom");
    // CHARfilename is still TREKCHAR.BIN because nothing in the form changed it.
    EXPECT_EQ(settings.CHARfilename, "TREKCHAR.BIN");
}

// Every palette index must land inside the swatchRows by swatchColumns grid. The set's size
// equalling paletteSize proves that no two indexes share a cell.
TEST(SettingsForms, EverySwatchHasItsOwnPlaceInTheGrid) {
    std::set<std::pair<int, int>> places;
    for (int index = 0; index < paletteSize; ++index) {
        const SwatchPlace place = swatchPlace(index);
        EXPECT_GE(place.row, 0);
        EXPECT_LT(place.row, swatchRows);
        EXPECT_GE(place.column, 0);
        EXPECT_LT(place.column, swatchColumns);
        places.insert({place.row, place.column});
    }
    EXPECT_EQ(places.size(), static_cast<std::size_t>(paletteSize));
    EXPECT_EQ(swatchRowLabels[static_cast<std::size_t>(swatchPlace(18).row)], std::string("Orange"));
    EXPECT_EQ(swatchPlace(40).column, 2);
}

TEST(SettingsForms, TimingFieldsFollowTheModeAndTheSlider) {
    Settings copy;
    copy.palmultiplierpct = 200;
    copy.activescancust = 5000;
    copy.vblankcust = 1000;
    copy.fpscust = 30;
    // The form writes into the Settings it is given: the slider and the 100% button show up at
    // once in copy's multipliers.
    TimingForm form(copy);
    using Fields = std::array<std::string, 3>;
    EXPECT_EQ(form.speedLabel(), "NTSC * 100%");
    EXPECT_EQ(form.fields(), (Fields{"11364", "3551", "60"}));

    form.moveSlider(150);
    EXPECT_EQ(form.speedLabel(), "NTSC * 150%");
    // 11364 at 150% is 17046, and 3551 at 150% is 5326.5, shown as 5326, so the fraction is
    // dropped. The last field, 60, does not follow the slider.
    EXPECT_EQ(form.fields(), (Fields{"17046", "5326", "60"}));
    EXPECT_EQ(copy.ntscmultiplierpct, 150);

    form.select(SpeedMode::Pal);
    // PAL brings back its own stored multiplier, 200, not NTSC's 150.
    EXPECT_EQ(form.sliderValue(), 200);
    EXPECT_EQ(form.speedLabel(), "PAL * 200%");
    // 13637 and 4261 doubled give 27274 and 8522, with PAL's 50 in the last field.
    EXPECT_EQ(form.fields(), (Fields{"27274", "8522", "50"}));
    form.pressHundredPercent();
    EXPECT_EQ(copy.palmultiplierpct, 100);
    EXPECT_EQ(form.fields(), (Fields{"13637", "4261", "50"}));

    form.select(SpeedMode::Custom);
    EXPECT_EQ(form.speedLabel(), " ");
    EXPECT_TRUE(form.fieldsEditable());
    EXPECT_FALSE(form.sliderEnabled());
    // Custom shows the stored custom values as typed, not values derived from a multiplier.
    EXPECT_EQ(form.fields(), (Fields{"5000", "1000", "30"}));
    form.moveSlider(300);  // a disabled slider changes nothing
    EXPECT_EQ(copy.ntscmultiplierpct, 150);

    form.select(SpeedMode::Fast);
    EXPECT_EQ(form.fields(), (Fields{"n/a", "n/a", "n/a"}));
    EXPECT_EQ(form.speedLabel(), " ");
}

// Each table row is typed into Custom mode. The first two fields are raised to at least 24, and
// text that is not a number also becomes 24. The first field is capped at 1000000, and the last
// field is held between 1 and 600. Any correction keeps the form open, and "$100" passes as typed.
TEST(SettingsForms, CustomTimingIsCorrectedAndStaysOpenUntilItIsRight) {
    struct Case {
        std::array<std::string, 3> typed;
        std::array<std::string, 3> shown;  // after OK
        bool closes;
    };
    const Case cases[] = {
        {{"10", "10", "60"}, {"24", "24", "60"}, false},
        {{"5000", "1000", "0"}, {"5000", "1000", "1"}, false},
        {{"x", "", "60"}, {"24", "24", "60"}, false},
        {{"10", "100", "60"}, {"24", "100", "60"}, false},
        {{"2000000", "100", "700"}, {"1000000", "100", "600"}, false},
        {{"24", "24", "1"}, {"24", "24", "1"}, true},
        {{"100000", "$100", "600"}, {"100000", "$100", "600"}, true},
    };
    for (const Case& c : cases) {
        Settings copy;
        TimingForm form(copy);
        form.select(SpeedMode::Custom);
        // The three fields are addressed by index 0 to 2.
        for (int i = 0; i < 3; ++i) form.setField(i, c.typed[static_cast<std::size_t>(i)]);
        EXPECT_EQ(form.submit(), c.closes) << c.typed[0] << " " << c.typed[1] << " " << c.typed[2];
        EXPECT_EQ(form.fields(), c.shown) << c.typed[0] << " " << c.typed[1] << " " << c.typed[2];
        if (!c.closes) {
            EXPECT_EQ(copy.activescancust, Settings{}.activescancust) << "nothing taken while corrected";
            // The corrected text is already in the fields, so a second OK accepts it.
            EXPECT_TRUE(form.submit()) << "the corrected values pass";
        }
    }
    Settings copy;
    TimingForm form(copy);
    form.select(SpeedMode::Custom);
    form.setField(0, "10");
    form.setField(1, "10");
    EXPECT_FALSE(form.submit());
    EXPECT_TRUE(form.submit());
    EXPECT_EQ(copy.activescancust, 24);
    EXPECT_EQ(copy.vblankcust, 24);
    // Taking Custom values also stores speed option 2.
    EXPECT_EQ(copy.cpuspeedopt, 2);
}

TEST(SettingsForms, FastSwitchesTheClickerOffAndDefaultRestoresNtsc) {
    Settings copy;
    copy.usevideoupdatepsflag = true;
    copy.videoupdatesps = 25;
    copy.cpuspeedopt = 3;
    TimingForm form(copy);
    // Speed option 3 opens the form in Fast mode.
    EXPECT_EQ(form.mode(), SpeedMode::Fast);
    EXPECT_TRUE(form.videoRateEnabled());
    // The label carries a trailing space.
    EXPECT_EQ(form.videoRateLabel(), "25 fps ");
    EXPECT_TRUE(form.submit());
    EXPECT_FALSE(copy.clickerflag);

    // Setting 300 behind the form's back shows that Default resets the NTSC multiplier itself.
    copy.ntscmultiplierpct = 300;
    form.pressDefault();
    EXPECT_EQ(form.mode(), SpeedMode::Ntsc);
    EXPECT_EQ(form.sliderValue(), 100);
    EXPECT_FALSE(form.videoUpdate);
    EXPECT_FALSE(form.speedUpFiles);
    EXPECT_TRUE(form.submit());
    // Option 0 is what Default stores for NTSC.
    EXPECT_EQ(copy.cpuspeedopt, 0);
    EXPECT_EQ(copy.ntscmultiplierpct, 100);
    EXPECT_FALSE(copy.usevideoupdatepsflag);
    EXPECT_FALSE(copy.speedupfilesflag);
}

TEST(SettingsForms, QuickTypeResetsWhatIsNoNumberAndTakesNothingUntilAllAre) {
    Settings settings;
    QuickTypeForm form = quickTypeFormOf(settings);
    // A default Settings shows "0", "0", "1", "1" and "1" in the five fields.
    EXPECT_EQ(form.fields, (std::array<std::string, 5>{"0", "0", "1", "1", "1"}));
    form.fields = {"abc", "3", "", "9000", "4"};
    form.lowerCase = false;
    EXPECT_FALSE(submitQuickTypeForm(form, settings));
    // "abc" goes back to 0 and the empty field to 1, the values a default Settings showed in those
    // places, while 9000 is capped at 8000.
    EXPECT_EQ(form.fields, (std::array<std::string, 5>{"0", "3", "1", "8000", "4"}));
    // The whole struct is compared, so not even lowerCase was taken while a field needed
    // correcting.
    EXPECT_EQ(settings, Settings{});
    EXPECT_TRUE(submitQuickTypeForm(form, settings));
    EXPECT_EQ(settings.qtframedelayreturn, 3);
    EXPECT_EQ(settings.qtkeyupduration, 8000);
    EXPECT_EQ(settings.qtkeyupdurationreturn, 4);
    EXPECT_FALSE(settings.qtuselowerflag);
}

TEST(SettingsForms, LabelsAndSeededColours) {
    EXPECT_EQ(volumeLabel(50), "50% Volume");
    EXPECT_EQ(volumeLabel(0), "0% Volume");
    const auto colours = seededCustomColours();
    // Entries 7, 11 and 15 are the seeded colours checked; entry 15 is black.
    EXPECT_EQ(colours[7], (Colour{211, 97, 250}));
    EXPECT_EQ(colours[11], (Colour{240, 176, 64}));
    EXPECT_EQ(colours[15], (Colour{0, 0, 0}));
}

}  // namespace
}  // namespace quillon
