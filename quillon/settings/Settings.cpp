/*
 * Builds the default palette, merges a dialog's edits with the kept settings, and maps the file's
 * raw memory and speed codes to enums and back. withChangesMade starts from the dialog's result
 * and, field group by field group, puts the kept value back wherever the dialog left the whole
 * group as shown.
 */
#include "settings/Settings.h"

namespace quillon {

Palette defaultPalette() {
    constexpr Colour black{16, 16, 16};
    constexpr Colour green{40, 224, 40};
    constexpr Colour darkGreen{16, 96, 16};
    constexpr Colour yellow{240, 240, 112};
    constexpr Colour blue{32, 32, 216};
    constexpr Colour red{168, 32, 32};
    constexpr Colour buff{240, 240, 240};
    constexpr Colour cyan{40, 168, 168};
    constexpr Colour magenta{211, 97, 250};
    constexpr Colour orange{240, 136, 40};
    constexpr Colour lightOrange{240, 176, 64};
    constexpr Colour darkOrange{128, 48, 16};

    // The position in this list is the palette index; the fourteen runs hold 45 entries, exactly
    // paletteSize, so an entry added or dropped shifts every index after it.
    return Palette{{
        green,       buff,                           // 0-1 borders, 2-colour graphics
        green,       buff,                           // 2-3 borders, 4-colour graphics
        black,       black,                          // 4-5 borders, text
        green,       darkGreen,  darkGreen,  green,  // 6-9 text, set 0
        black,                                       // 10 semigraphics background, set 0
        green,       yellow,     blue,       red,         buff, cyan, magenta, orange,  // 11-18 semigraphics, set 0
        lightOrange, darkOrange, darkOrange, lightOrange,                               // 19-22 text, set 1
        black,  // 23 semigraphics background, set 1
        green,       yellow,     blue,       red,         buff, cyan, magenta, orange,  // 24-31 semigraphics, set 1
        black,                                                                          // 32 4-colour "Black"
        green,       yellow,     blue,       red,                                       // 33-36 4-colour, set 0
        buff,        cyan,       magenta,    orange,                                    // 37-40 4-colour, set 1
        darkGreen,   green,                                                             // 41-42 2-colour, set 0
        black,       buff,                                                              // 43-44 2-colour, set 1
    }};
}

namespace {

// The members named, taken from `kept` when the dialog left every one of them as shown.
template <typename... Members>
void keepUnlessChanged(Settings& out, const Settings& kept, const Settings& shown, const Settings& result,
                       Members... members) {
    // The && fold is true only if every named member compares equal between shown and result; then
    // the comma fold copies each one from kept, otherwise out keeps result's values for all of
    // them, so one changed member carries its whole group.
    if (((shown.*members == result.*members) && ...)) ((out.*members = kept.*members), ...);
}

}  // namespace

Settings withChangesMade(const Settings& kept, const Settings& shown, const Settings& result) {
    // Fields named in no group keep result's value.
    Settings out = result;
    auto group = [&](auto... members) { keepUnlessChanged(out, kept, shown, result, members...); };
    // A file chosen for a ROM is also the choice to load it; choosing the built-in image
    // leaves the file name as it was.
    auto choiceAndFile = [&](auto useBuiltin, auto fileName) {
        // Two passes: the name alone comes back from kept when untouched, and the pair does when
        // both are untouched. Toggling only the built-in flag gives kept's name with result's
        // flag; changing the name takes result's flag as well, even where kept's flag differs from
        // shown's.
        group(fileName);
        group(useBuiltin, fileName);
    };
    using S = Settings;
    group(&S::IsAlice);

    // One group: changing either code of the memory map takes both from result, so the file gets
    // the pair from the same record.
    group(&S::enhancedflag, &S::expandertype);
    group(&S::writeROMflag);
    choiceAndFile(&S::usebuiltinromflag, &S::ROMfilename);
    group(&S::enableromhacksflag);
    choiceAndFile(&S::usebuiltincharflag, &S::CHARfilename);
    choiceAndFile(&S::usebuiltincharxflag, &S::CHARXfilename);

    group(&S::connected);
    group(&S::autolinefeedflag);
    group(&S::fixedwidthflag);
    group(&S::width);
    group(&S::filename);

    group(&S::emulatedflag);
    group(&S::qtuselowerflag);
    group(&S::joykeyenable);
    group(&S::sensibleKeys);
    group(&S::aliceSensibleKeys);
    group(&S::emulatedKeys);
    group(&S::aliceEmulatedKeys);

    group(&S::windowscaling);
    group(&S::palette);

    group(&S::clickerflag);
    group(&S::clickervolpct);

    group(&S::cassette);
    group(&S::quicktype);
    group(&S::cassettewr);
    group(&S::lst1);
    group(&S::script);
    group(&S::nscreenshot);
    group(&S::recentTapes);

    group(&S::execaddrishex);
    group(&S::loadaddrishex);
    group(&S::pokeexecaddr);
    group(&S::bloadaddr);
    group(&S::bexecaddr);
    group(&S::bloadfilename);

    group(&S::csavexecishex);
    group(&S::csavstartishex);
    group(&S::csavendishex);
    group(&S::csavstart);
    group(&S::csavend);
    group(&S::csavexec);
    group(&S::csavfilename);
    group(&S::csavtapename);

    group(&S::cpuspeedopt);
    group(&S::ntscmultiplierpct);
    group(&S::palmultiplierpct);
    group(&S::activescancust);
    group(&S::vblankcust);
    group(&S::fpscust);
    group(&S::usevideoupdatepsflag);
    group(&S::videoupdatesps);
    group(&S::speedupfilesflag);

    group(&S::qtframedelay);
    group(&S::qtframedelayreturn);
    group(&S::qtkeydownduration);
    group(&S::qtkeyupduration);
    group(&S::qtkeyupdurationreturn);
    return out;
}

MemoryConfiguration memoryConfiguration(const Settings& settings) {
    // enhancedflag outranks expandertype, and expander codes other than 1 and 2 read as Standard.
    if (settings.enhancedflag) return MemoryConfiguration::Enhanced;
    if (settings.expandertype == 1) return MemoryConfiguration::Expansion16K;
    if (settings.expandertype == 2) return MemoryConfiguration::Expansion40K;
    return MemoryConfiguration::Standard;
}

void applyMemoryConfiguration(Settings& settings, MemoryConfiguration config) {
    settings.enhancedflag = config == MemoryConfiguration::Enhanced;
    // Enhanced falls to the default case and so clears expandertype to 0, which
    // memoryConfiguration reads back as Enhanced.
    switch (config) {
        case MemoryConfiguration::Expansion16K: settings.expandertype = 1; break;
        case MemoryConfiguration::Expansion40K: settings.expandertype = 2; break;
        default: settings.expandertype = 0; break;
    }
}

SpeedMode speedMode(const Settings& settings) {
    // Code 0 and any code outside 1..3 read as Ntsc.
    switch (settings.cpuspeedopt) {
        case 1: return SpeedMode::Pal;
        case 2: return SpeedMode::Custom;
        case 3: return SpeedMode::Fast;
        default: return SpeedMode::Ntsc;
    }
}

}  // namespace quillon
