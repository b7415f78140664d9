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

MemoryConfiguration memoryConfiguration(const Settings& settings) {
    if (settings.enhancedflag) return MemoryConfiguration::Enhanced;
    if (settings.expandertype == 1) return MemoryConfiguration::Expansion16K;
    if (settings.expandertype == 2) return MemoryConfiguration::Expansion40K;
    return MemoryConfiguration::Standard;
}

void applyMemoryConfiguration(Settings& settings, MemoryConfiguration config) {
    settings.enhancedflag = config == MemoryConfiguration::Enhanced;
    switch (config) {
        case MemoryConfiguration::Expansion16K: settings.expandertype = 1; break;
        case MemoryConfiguration::Expansion40K: settings.expandertype = 2; break;
        default: settings.expandertype = 0; break;
    }
}

SpeedMode speedMode(const Settings& settings) {
    switch (settings.cpuspeedopt) {
        case 1: return SpeedMode::Pal;
        case 2: return SpeedMode::Custom;
        case 3: return SpeedMode::Fast;
        default: return SpeedMode::Ntsc;
    }
}

}  // namespace quillon
