/*
 * Builds and resets the whole machine. readAllSettings reads the settings in two passes around the
 * ROM load: memory and model settings first, then an optional per-run adjustment, then the images,
 * then the remaining sections. loadRomImages always installs the built-in images first and lets
 * each configured file replace one of them. A hard reset rebuilds the memory map, zeroes RAM and
 * copies the ROM to the top of memory. Both resets end in the same processor, clock and scheduler
 * reset. Also here: the posted window commands, loading debugger listings, screenshots and the
 * cycle-counter query.
 */
#include "system/Emulator.h"

#include "BuiltinImages.h"
#include "settings/ChooseFile.h"
#include "settings/IniProfile.h"
#include "settings/SettingsFile.h"
#include "video/Screenshot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace quillon {

namespace {

// Title of every message box that reports a ROM or character file that could not be loaded.
const char* const fileMissingTitle = "Quillon - File Missing";

// Reads at most `maxBytes` from the start of a regular file; nothing when the file is
// missing, unreadable or empty, which the ROM loader treats alike.
std::optional<std::vector<std::uint8_t>> readFilePrefix(const std::string& path, std::size_t maxBytes) {
    // The error_code overload keeps is_regular_file from throwing; a directory or a missing path
    // gives nothing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The buffer starts at the limit and is cut to what was read. For example, a 5,000-byte file
    // read with a 16,384-byte limit yields 5,000 bytes.
    std::vector<std::uint8_t> bytes(maxBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(maxBytes));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

// The note points the user at the memory configuration page.
std::string missingFileText(const char* what, const std::string& fileName) {
    return std::string("Could not load in ") + what + " file\n " + fileName + "\n  See Configuration/Memory.";
}

// Replaces `image` with the file's first bytes (the rest zeroed), or reports the file
// and leaves `image` alone. Returns how many bytes were read.
template <std::size_t N>
std::size_t loadImageFile(Emulator& system, std::array<std::uint8_t, N>& image, const std::string& fileName,
                          const char* what) {
    auto bytes = readFilePrefix(fileName, N);
    if (!bytes) {
        system.host.messageBox(fileMissingTitle, missingFileText(what, fileName));
        return 0;
    }
    // The image is zeroed first, so a short file leaves zeros after its end, not the built-in
    // bytes it replaces. For example, an 8,192-byte file in a 16,384-byte array leaves the upper
    // half zero.
    image.fill(0);
    std::copy(bytes->begin(), bytes->end(), image.begin());
    return bytes->size();
}

// The 8K built-in ROM is copied to both halves of the 16K ROM image, so either half reads the
// same. Each of the 256 external-character cells is 16 bytes, and only its first 12 are set. For
// example, cell 0x41 gets twelve bytes of 0x41.
void loadBuiltinImages(Machine& machine, bool alice) {
    const auto rom = alice ? builtinAliceRom() : builtinMc10Rom();
    machine.romSize = 8192;
    std::copy(rom.begin(), rom.end(), machine.romImage.begin());
    std::copy(rom.begin(), rom.end(), machine.romImage.begin() + 8192);
    // Without an external character ROM each code shows its own bit pattern.
    for (unsigned cell = 0; cell < 256; ++cell)
        std::fill_n(machine.extCharRom.begin() + cell * 16, 12, static_cast<std::uint8_t>(cell));
    const auto charset = builtinCharset();
    std::copy(charset.begin(), charset.end(), machine.charRom.begin());
}

// A 16K ROM fills 0xC000 to 0xFFFF. Any other size copies only the first 8K, to 0xE000 to 0xFFFF.
void copyRomIntoMemory(Machine& machine) {
    if (machine.romSize == 16384)
        std::copy(machine.romImage.begin(), machine.romImage.end(), machine.memoryImage.begin() + 0xC000);
    else std::copy_n(machine.romImage.begin(), 8192, machine.memoryImage.begin() + 0xE000);
}

// The part of a reset that soft and hard resets share, from the processor on.
void resetProcessorAndClocks(Emulator& system) {
    // lastCycleQuery is zeroed with the counter, so the next cyclesSinceLastQuery delta counts
    // from the reset. markStarted resets the frame deadline to the current host time.
    system.cpu.reset();
    system.machine.cycleCounter = 0;
    system.machine.lastCycleQuery = 0;
    system.debugger.clearHaltAndCatchFire();
    system.scheduler.markStarted();
}

}  // namespace

// Built-in images go in first. loadImageFile leaves an image untouched when its file fails, so the
// built-in image stays in that case.
void loadRomImages(Emulator& system) {
    const Settings& settings = system.settings;
    Machine& machine = system.machine;
    loadBuiltinImages(machine, settings.IsAlice);
    if (!settings.usebuiltinromflag) {
        const std::size_t read = loadImageFile(system, machine.romImage, settings.ROMfilename, "ROM OS");
        // The size follows what was read. More than 8,192 bytes counts as a 16K ROM: 10,000 bytes
        // gives 16,384, with the last 6,384 zero. Anything from 1 to 8,192 bytes counts as 8K.
        // When nothing is read, romSize keeps the built-in 8,192.
        if (read > 0) machine.romSize = read > 8192 ? 16384 : 8192;
    }
    if (!settings.usebuiltincharflag) loadImageFile(system, machine.charRom, settings.CHARfilename, "Character ROM");
    if (!settings.usebuiltincharxflag)
        loadImageFile(system, machine.extCharRom, settings.CHARXfilename, "Extended Character ROM");
    // The traps know the built-in ROM's layout only.
    machine.romHacksActive = settings.enableromhacksflag && settings.usebuiltinromflag;
    // With the traps off, the deck's logger is switched off as well.
    if (!machine.romHacksActive) system.cassette.switchOffLogger();
    // The video tables are rebuilt last, because they depend on the character images just loaded.
    system.video.rebuildVideoTables();
}

// The order matters. The adjustment runs after the first read, so it wins over the file. It runs
// before the ROMs load, so a model or memory change picks the images. The keyboard model is chosen
// once everything has been read.
void readAllSettings(Emulator& system, const std::string& iniOverride, const std::function<void(Settings&)>& adjust) {
    const SettingsLocation location = locateSettings(system.host.startDirectory(), iniOverride, userFolders());
    system.settingsPath = location.path;
    system.screenshotFolder = location.screenshotFolder;
    // With no printer folder configured, printer output goes to the start directory.
    system.printer.folder = location.printerFolder.empty() ? system.host.startDirectory() : location.printerFolder;
    const IniDocument file = IniDocument::load(system.settingsPath);
    // Such a file is left as it is: nothing the run changes is written over it.
    if (!file.readable())
        system.host.debugOutput("Settings file " + system.settingsPath +
                                " cannot be read (no permission, or larger than a settings file gets): the defaults "
                                "apply and it is not written\n");
    readSettingsBeforeRoms(system.settings, file);
    if (adjust) adjust(system.settings);
    loadRomImages(system);
    readSettingsAfterRoms(system.settings, file);
    system.keyboard.selectModel();
}

// Stops typing and tape playback, ends any recording, closes the printer file and frees the
// cassette image, in that order.
void resetPeripherals(Emulator& system) {
    system.quickType.stop();
    system.cassette.stopPlayback();
    system.port2Output.stopRecording();
    system.port2Output.closePrinter();
    system.cassette.freeImage();
}

void softReset(Emulator& system) {
    resetPeripherals(system);
    resetProcessorAndClocks(system);
}

// RAM is zeroed before the ROM is copied in. The other order would wipe the ROM from the top of
// memory.
void hardReset(Emulator& system) {
    resetPeripherals(system);
    buildMemoryMap(system.memory, system.settings);
    system.machine.memoryImage.fill(0);
    copyRomIntoMemory(system.machine);
    resetProcessorAndClocks(system);
}

void powerOn(Emulator& system) { hardReset(system); }

// The list is taken out, and the member is cleared because a moved-from vector has no guaranteed
// contents. Commands posted while these run land in the fresh list and wait for the next call.
// Every command other than HardReset runs as a soft reset.
void runPostedCommands(Emulator& system) {
    const std::vector<MainCommand> commands = std::move(system.postedCommands);
    system.postedCommands.clear();
    for (MainCommand command : commands) {
        if (command == MainCommand::HardReset) hardReset(system);
        else softReset(system);
    }
}

bool loadListing(Emulator& system, const std::string& path) {
    // Only a listing that loads is remembered and written to the settings file. A failure is
    // reported only when the file could not be read.
    if (!system.debugger.loadLstFile(path)) {
        if (system.debugger.lstFiles.lastLoadUnreadable) system.host.debugOutput("Could not open LST file\n");
        return false;
    }
    system.settings.lst1 = path;
    writeListingFileSetting(system.settings, system.settingsPath);
    return true;
}

void chooseListing(Emulator& system) {
    // Nothing happens once the debugger holds the most listings its set allows.
    if (system.debugger.lstFiles.fileCount() >= LstFileSet::maxFiles) return;
    std::string path = system.settings.lst1;
    // The shown filter text, then the patterns it stands for.
    const char* filter = "LST Files (*.LST) (*.lst *.log);;All Files (*.*) (*)";
    // chooseFile starts from the last listing and writes the chosen path back into `path`; it
    // returns false when nothing was chosen.
    if (!chooseFile(system.host, path, filter, "lst", 0)) return;
    loadListing(system, path);
}

void refreshDebugWindows(Emulator& system) {
    RegisterSnapshot registers;
    system.cpu.takeSnapshot(registers);
    system.debugger.refreshWindows(registers);
}

std::string screenshotFolder(const Emulator& system) {
    return system.screenshotFolder.empty()
               ? (std::filesystem::path(system.host.startDirectory()) / "screenshots").string()
               : system.screenshotFolder;
}

std::optional<std::string> takeScreenshot(Emulator& system) {
    return takeScreenshot(system.video, system.settings, screenshotFolder(system), system.settingsPath);
}

// Unsigned subtraction keeps the delta right across 32-bit wrap-around: last 0xFFFFFF00 and now
// 0x100 give 0x200. The query point moves to now, and the counter itself is returned.
std::uint32_t cyclesSinceLastQuery(Machine& machine, std::uint32_t& delta) {
    delta = machine.cycleCounter - machine.lastCycleQuery;
    machine.lastCycleQuery = machine.cycleCounter;
    return machine.cycleCounter;
}

// The address is stored high byte first: 0x1234 puts 0x12 at 0x421F and 0x34 at 0x4220.
void setExecAddress(Machine& machine, std::uint16_t address) {
    machine.memoryImage[0x421F] = static_cast<std::uint8_t>(address >> 8);
    machine.memoryImage[0x4220] = static_cast<std::uint8_t>(address & 0xFF);
}

}  // namespace quillon
