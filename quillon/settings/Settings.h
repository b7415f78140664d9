#pragma once
// The emulator's configuration, mirrored to and from the INI settings file. Field names
// are the file's key names, so a reader of the file finds the field at once. The record
// is a plain value: dialogs edit a copy and commit it whole.

#include "settings/KeyTables.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

constexpr int paletteSize = 45;
using Palette = std::array<Colour, paletteSize>;

// The MC6847 colours as shipped; index meanings are the video renderer's.
Palette defaultPalette();

// Ceilings where the file gives no maximum: a custom frame part of more than about a
// second of emulated time, or a printer line wider than this, is a typing slip, and larger
// values would overflow the sums made of them.
constexpr int maxCustomFrameCycles = 1'000'000;
constexpr int maxPrinterWidth = 9999;

struct Settings {
    // SYSTEM
    bool IsAlice = false;

    // MEMORY
    bool enhancedflag = false;
    int expandertype = 0;  // 0 none, 1 16K expansion, 2 40K homebrew
    bool writeROMflag = false;
    bool usebuiltinromflag = true;
    bool enableromhacksflag = true;
    bool usebuiltincharflag = true;
    bool usebuiltincharxflag = true;
    std::string ROMfilename = "REREREV.BIN";
    std::string CHARfilename = "TREKCHAR.BIN";
    std::string CHARXfilename = "TREKCHRX.BIN";

    // PRINTER
    int connected = 1;  // 0 none, 1 printer ready, 2 serial joystick
    bool autolinefeedflag = true;
    bool fixedwidthflag = false;
    int width = 132;
    std::string filename = "LPRINT.TXT";

    // KEYBOARD
    bool emulatedflag = true;
    bool qtuselowerflag = true;
    bool joykeyenable = true;

    // The sensible tables: KEYBOARD (MC-10) and ALICEKEYS (Alice), keys n00..cff.
    SensibleTables sensibleKeys = defaultSensibleTables(false);
    SensibleTables aliceSensibleKeys = defaultSensibleTables(true);
    // The emulated-key bindings: EMUKEYBOARD (MC-10) and EMUALICEKEYS (Alice), keys
    // K00..K37, each at most maxBindingLength characters.
    KeyBindings emulatedKeys = defaultKeyBindings(false);
    KeyBindings aliceEmulatedKeys = defaultKeyBindings(true);

    SensibleTables& sensibleTables(bool alice) { return alice ? aliceSensibleKeys : sensibleKeys; }
    const SensibleTables& sensibleTables(bool alice) const { return alice ? aliceSensibleKeys : sensibleKeys; }
    KeyBindings& keyBindings(bool alice) { return alice ? aliceEmulatedKeys : emulatedKeys; }
    const KeyBindings& keyBindings(bool alice) const { return alice ? aliceEmulatedKeys : emulatedKeys; }

    // VIDEO
    int windowscaling = 2;

    // COLOR
    Palette palette = defaultPalette();

    // SOUND
    bool clickerflag = true;
    int clickervolpct = 50;

    // FILES
    std::string cassette = "grloop.c10";
    std::string quicktype = "grfun.txt";
    std::string cassettewr = "cassav.c10";
    std::string lst1 = "testasm.lst";
    std::string script = "demo.txt";
    int nscreenshot = 0;
    // The state file last saved or loaded: both choosers start in its folder (empty: the
    // quick slots' folder). Not a key of the original program's files.
    std::string statefile;

    // RECENT tape1..tape5: the tapes last played, newest first (not a key of the original
    // program's files, which ignore a section they do not know).
    std::vector<std::string> recentTapes;

    // LOADBINARY
    bool execaddrishex = true;
    bool loadaddrishex = true;
    bool pokeexecaddr = false;
    int bloadaddr = 0x4C00;
    int bexecaddr = 0x4CFF;
    std::string bloadfilename = "pinball.bin";

    // CSAVEM
    bool csavexecishex = true;
    bool csavstartishex = true;
    bool csavendishex = true;
    int csavstart = 0x4800;
    int csavend = 0x5000;
    int csavexec = 0x4800;
    std::string csavfilename = "mymlprog.c10";
    std::string csavtapename = "MYMLPROG";

    // SPEED
    int cpuspeedopt = 0;  // 0 NTSC, 1 PAL, 2 Custom, 3 Fast!
    int ntscmultiplierpct = 100;
    int palmultiplierpct = 100;
    int activescancust = 11364;
    int vblankcust = 3551;
    int fpscust = 60;
    bool usevideoupdatepsflag = false;
    int videoupdatesps = 60;
    bool speedupfilesflag = true;

    // QUICKTYPE
    int qtframedelay = 0;
    int qtframedelayreturn = 0;
    int qtkeydownduration = 1;
    int qtkeyupduration = 1;
    int qtkeyupdurationreturn = 1;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// What a confirmed dialog keeps in the settings file. `kept` is what the file holds; the
// dialog opened showing `shown`, the run's own settings (which may hold choices made for
// this run only, such as a ROM given on the command line), and OK left `result`. Each
// field the user changed is taken from `result`, every other one stays as `kept` has it,
// so a choice for this run only never reaches the file unless the user changed that very
// field. The memory map's two codes count as one field, and a ROM file chosen counts as
// the choice to load it too.
Settings withChangesMade(const Settings& kept, const Settings& shown, const Settings& result);

// Typed views of the file's raw codes; the record keeps the numbers the file holds.

// PRINTER "connected": what answers on the serial port.
enum class SerialDevice { None = 0, Printer = 1, Joystick = 2 };
// SPEED "cpuspeedopt": how frames are timed and paced.
enum class SpeedMode { Ntsc = 0, Pal = 1, Custom = 2, Fast = 3 };

// A code the enum does not know reads as the first choice, as the emulator treats it.
// Inline: Port 2's reads ask for it.
inline SerialDevice serialDevice(const Settings& settings) {
    switch (settings.connected) {
        case 1: return SerialDevice::Printer;
        case 2: return SerialDevice::Joystick;
        default: return SerialDevice::None;
    }
}
SpeedMode speedMode(const Settings& settings);

inline void setSerialDevice(Settings& settings, SerialDevice device) { settings.connected = static_cast<int>(device); }
inline void setSpeedMode(Settings& settings, SpeedMode mode) { settings.cpuspeedopt = static_cast<int>(mode); }

// MEMORY "enhancedflag" and "expandertype" together.
enum class MemoryConfiguration { Standard, Expansion16K, Expansion40K, Enhanced };
MemoryConfiguration memoryConfiguration(const Settings& settings);
// Sets the two codes so that memoryConfiguration() gives `config` (no expander with Enhanced).
void applyMemoryConfiguration(Settings& settings, MemoryConfiguration config);

}  // namespace quillon
