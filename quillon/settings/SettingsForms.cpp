/*
 * Turns settings into the state of the Configure dialogs and back. Each xFormOf function copies
 * fields from a Settings into strings and flags, the dialog edits them, and the apply or submit
 * function writes them into the dialog's copy. Typed counts all go through readCountField. The
 * timing and Quicktype submitters correct out-of-range values in the form and return false instead
 * of storing them, so the user sees the corrections before OK can succeed. TimingForm keeps a
 * reference to the copy and writes the NTSC or PAL multiplier into it as the slider moves.
 */
#include "settings/SettingsForms.h"

#include "settings/ParseAddress.h"

#include <algorithm>

namespace quillon {

namespace {

// Saturation cap for counts that parseAddress reports as too large; a hexadecimal one jumps
// straight to it.
constexpr long long largestFieldValue = 4294967295LL;
constexpr int maxFieldWidth = 65535;
constexpr int maxCustomFps = 600;
// Lower bound for each of the custom active-scan and blanking counts, also applied to both when
// their sum falls short.
constexpr int minCustomCycles = 24;
constexpr int maxQuickTypeCount = 8000;

// Cycles of active scan and blanking at 100% speed, plus the frame rate; showDerivedFields scales
// the first two by the slider percent.
struct TimingBase {
    int activeScan;
    int blank;
    int fps;
};
constexpr TimingBase ntscBase{11364, 3551, 60};
constexpr TimingBase palBase{13637, 4261, 50};

std::string decimal(long long value) { return std::to_string(value); }

}  // namespace

// A non-negative parsed value is a valid number. Any other negative result except addressTooLarge
// means no number was read.
std::optional<long long> readCountField(std::string_view text) {
    const ParsedAddress parsed = parseAddress(text);
    if (parsed.value >= 0) return parsed.value;
    if (parsed.value != addressTooLarge) return std::nullopt;
    if (parsed.hexadecimal) return largestFieldValue;
    long long value = 0;
    // Reached only for a decimal text parseAddress found too large, so each character is taken as
    // a digit. Clamping at every step keeps value*10 far from overflowing long long: "5000000000"
    // ends at 4294967295.
    for (char c : text) value = std::min(value * 10 + (c - '0'), largestFieldValue);
    return value;
}

// --- Memory ---------------------------------------------------------------------------

MemoryForm memoryFormOf(const Settings& s) {
    MemoryForm form;
    form.enhanced = s.enhancedflag;
    form.expander = s.expandertype;
    form.writeRom = s.writeROMflag;
    form.builtinRom = s.usebuiltinromflag;
    form.romHacks = s.enableromhacksflag;
    form.builtinChar = s.usebuiltincharflag;
    form.builtinCharX = s.usebuiltincharxflag;
    form.romFile = s.ROMfilename;
    form.charFile = s.CHARfilename;
    form.charXFile = s.CHARXfilename;
    return form;
}

MemoryEnables memoryEnables(const MemoryForm& form) {
    MemoryEnables enables;
    // The enhanced model disables the expander buttons and is the only case where write-ROM is
    // offered.
    enables.expanders = !form.enhanced;
    enables.writeRom = form.enhanced;
    enables.romFile = !form.builtinRom;
    // The fast I/O traps know the built-in ROM's layout only.
    enables.romHacks = form.builtinRom;
    enables.charFile = !form.builtinChar;
    enables.charXFile = !form.builtinCharX;
    return enables;
}

void applyMemoryForm(const MemoryForm& form, Settings& s) {
    s.enhancedflag = form.enhanced;
    // Any expander code other than 1 or 2 is stored as 0, meaning none.
    s.expandertype = form.expander == 1 || form.expander == 2 ? form.expander : 0;
    s.writeROMflag = form.writeRom;
    s.usebuiltinromflag = form.builtinRom;
    s.enableromhacksflag = form.romHacks;
    s.usebuiltincharflag = form.builtinChar;
    s.usebuiltincharxflag = form.builtinCharX;
    s.ROMfilename = form.romFile;
    s.CHARfilename = form.charFile;
    s.CHARXfilename = form.charXFile;
}

// --- Serial and Printer ---------------------------------------------------------------

PrinterForm printerFormOf(const Settings& s) {
    PrinterForm form;
    // A stored code the dialog does not know shows as the last choice.
    form.serial = s.connected == 0 || s.connected == 1 ? s.connected : 2;
    form.autoLinefeed = s.autolinefeedflag;
    form.fixedWidth = s.fixedwidthflag;
    form.width = decimal(s.width);
    return form;
}

std::string printerDestinationLine(const std::string& path) { return "Printer output goes to " + path; }

int printerWidthOf(std::string_view text) {
    // No number reads as 0 and so gives 32. For example "1" gives 32, "80" stays 80, and "100000"
    // is capped at 65535.
    const long long width = readCountField(text).value_or(0);
    if (width < 2) return 32;
    return static_cast<int>(std::min<long long>(width, maxFieldWidth));
}

void applyPrinterForm(const PrinterForm& form, Settings& s) {
    s.connected = form.serial;
    s.autolinefeedflag = form.autoLinefeed;
    s.fixedwidthflag = form.fixedWidth;
    s.width = printerWidthOf(form.width);
    // The printer file changes only when Browse chose one; otherwise the name in force is kept.
    if (form.chosenFile) s.filename = *form.chosenFile;
}

// --- Video and Colors -----------------------------------------------------------------

const std::array<const char*, swatchRows> swatchRowLabels{"2-color graphics border",
                                                          "4-Color Graphics Border",
                                                          "Alpha Semigraphics Border",
                                                          "Text 0 color",
                                                          "Text 1 color",
                                                          "Inverse text 0 color",
                                                          "Inverse Text 1 color",
                                                          "Black",
                                                          "Green",
                                                          "Yellow",
                                                          "Blue",
                                                          "Red",
                                                          "Buff",
                                                          "Cyan",
                                                          "Magenta",
                                                          "Orange"};

const std::array<const char*, swatchColumns> swatchColumnLabels{"Color set 0", "Color set 1", "4-color graphics",
                                                                "2-color graphics"};

// Maps palette indexes column by column. Index 3 goes to row 1, column 1 (a border). Index 12 goes
// to row 9, column 0. Indexes 41 to 44 fill rows 3 to 6 of column 3.
SwatchPlace swatchPlace(int index) {
    constexpr int firstTextRow = 3;
    constexpr int firstColourRow = 7;
    if (index < 6) return {index / 2, index % 2};             // the borders
    if (index < 10) return {firstTextRow + index - 6, 0};     // set 0 text
    if (index < 19) return {firstColourRow + index - 10, 0};  // set 0 semigraphics
    if (index < 23) return {firstTextRow + index - 19, 1};    // set 1 text
    if (index < 32) return {firstColourRow + index - 23, 1};  // set 1 semigraphics
    if (index < 41) return {firstColourRow + index - 32, 2};  // 4-colour graphics
    return {firstTextRow + index - 41, 3};                    // 2-colour graphics: set 0 and set 1, 0 and 1 bits
}

std::array<Colour, 16> seededCustomColours() {
    // The first twelve entries are seeded; the last four start black.
    return {{{16, 16, 16},
             {40, 224, 40},
             {240, 240, 112},
             {32, 32, 216},
             {168, 32, 32},
             {240, 240, 240},
             {40, 168, 168},
             {211, 97, 250},
             {240, 136, 40},
             {16, 96, 16},
             {128, 48, 16},
             {240, 176, 64},
             {0, 0, 0},
             {0, 0, 0},
             {0, 0, 0},
             {0, 0, 0}}};
}

// --- Sound ----------------------------------------------------------------------------

std::string volumeLabel(int percent) { return decimal(percent) + "% Volume"; }

// --- System Timing --------------------------------------------------------------------

TimingForm::TimingForm(Settings& copy) : copy_(copy) {
    // The three shared controls are copied first. Selecting the stored mode then loads either the
    // slider or the three fields.
    videoUpdate = copy.usevideoupdatepsflag;
    videoRate = copy.videoupdatesps;
    speedUpFiles = copy.speedupfilesflag;
    select(speedMode(copy));
}

void TimingForm::select(SpeedMode mode) {
    mode_ = mode;
    // Custom and Fast return before showDerivedFields so that their field texts are not replaced
    // by derived ones.
    switch (mode) {
        case SpeedMode::Ntsc: slider_ = copy_.ntscmultiplierpct; break;
        case SpeedMode::Pal: slider_ = copy_.palmultiplierpct; break;
        case SpeedMode::Custom:
            fields_ = {decimal(copy_.activescancust), decimal(copy_.vblankcust), decimal(copy_.fpscust)};
            return;
        case SpeedMode::Fast: fields_ = {"n/a", "n/a", "n/a"}; return;
    }
    showDerivedFields();
}

void TimingForm::moveSlider(int percent) {
    if (!sliderEnabled()) return;
    slider_ = percent;
    (mode_ == SpeedMode::Ntsc ? copy_.ntscmultiplierpct : copy_.palmultiplierpct) = percent;
    showDerivedFields();
}

void TimingForm::pressDefault() {
    // NTSC is selected first so that moveSlider finds the slider enabled and resets the NTSC
    // multiplier, not PAL's.
    select(SpeedMode::Ntsc);
    moveSlider(100);
    videoUpdate = false;
    speedUpFiles = false;
}

void TimingForm::showDerivedFields() {
    const TimingBase& base = mode_ == SpeedMode::Pal ? palBase : ntscBase;
    const long long pct = slider_;
    // Computed in long long so large percents cannot overflow int. At NTSC 150%: 150*11364/100 =
    // 17046 active, 150*3551/100 = 5326 blank (truncated), 60 fps.
    fields_ = {decimal(pct * base.activeScan / 100), decimal(pct * base.blank / 100), decimal(base.fps)};
}

std::string TimingForm::speedLabel() const {
    if (mode_ == SpeedMode::Ntsc) return "NTSC * " + decimal(slider_) + "%";
    if (mode_ == SpeedMode::Pal) return "PAL * " + decimal(slider_) + "%";
    // Custom and Fast show a single space in place of a multiplier.
    return " ";
}

std::string TimingForm::videoRateLabel() const { return decimal(videoRate) + " fps "; }

bool TimingForm::submit() {
    copy_.usevideoupdatepsflag = videoUpdate;
    copy_.videoupdatesps = videoRate;
    copy_.speedupfilesflag = speedUpFiles;
    // The mode is stored before the early return so every mode takes effect. Custom values are
    // stored only once no correction was needed.
    setSpeedMode(copy_, mode_);
    // Fast! runs unpaced, where clicks would be noise; the SOUND section keeps its setting.
    if (mode_ == SpeedMode::Fast) copy_.clickerflag = false;
    if (mode_ != SpeedMode::Custom) return true;

    // An empty or non-numeric field reads as 0, which the corrections below then raise.
    long long active = readCountField(fields_[0]).value_or(0);
    long long blank = readCountField(fields_[1]).value_or(0);
    long long fps = readCountField(fields_[2]).value_or(0);
    bool corrected = false;
    auto correct = [&corrected](long long& value, long long to) {
        corrected = true;
        value = to;
    };
    // Example: active 10, blank 10, fps 0. fps becomes 1, and since the sum 20 is below 24, both
    // counts become 24. The fields then show 24, 24, 1 and OK is refused once.
    if (fps == 0) correct(fps, 1);
    if (fps > maxCustomFps) correct(fps, maxCustomFps);
    if (active + blank < minCustomCycles) {
        correct(active, minCustomCycles);
        correct(blank, minCustomCycles);
    }
    // Each part stays within what the settings file reads back, so that the next start
    // times frames as this run does.
    if (active < minCustomCycles) correct(active, minCustomCycles);
    if (blank < minCustomCycles) correct(blank, minCustomCycles);
    if (active > maxCustomFrameCycles) correct(active, maxCustomFrameCycles);
    if (blank > maxCustomFrameCycles) correct(blank, maxCustomFrameCycles);
    // The copy's custom values are left alone, so the next OK re-reads the corrected fields and
    // stores them.
    if (corrected) {
        fields_ = {decimal(active), decimal(blank), decimal(fps)};
        return false;
    }
    copy_.activescancust = static_cast<int>(active);
    copy_.vblankcust = static_cast<int>(blank);
    copy_.fpscust = static_cast<int>(fps);
    return true;
}

// --- Quicktype ------------------------------------------------------------------------

QuickTypeForm quickTypeFormOf(const Settings& s) {
    QuickTypeForm form;
    form.fields = {decimal(s.qtframedelay), decimal(s.qtframedelayreturn), decimal(s.qtkeydownduration),
                   decimal(s.qtkeyupduration), decimal(s.qtkeyupdurationreturn)};
    form.speedUpFiles = s.speedupfilesflag;
    form.lowerCase = s.qtuselowerflag;
    return form;
}

bool submitQuickTypeForm(QuickTypeForm& form, Settings& s) {
    // Reset values for fields holding no number: 0 for the two delays, 1 for the three durations,
    // in the order of form.fields.
    constexpr std::array<int, 5> resetTo{0, 0, 1, 1, 1};
    std::array<int, 5> values{};
    bool corrected = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<long long> value = readCountField(form.fields[i]);
        // Every field is checked before returning, so all bad fields are corrected in one pass.
        // "9000" becomes 8000, and "abc" in the key-down field becomes 1.
        if (!value || *value > maxQuickTypeCount) {
            values[i] = value ? maxQuickTypeCount : resetTo[i];
            form.fields[i] = decimal(values[i]);
            corrected = true;
        } else {
            values[i] = static_cast<int>(*value);
        }
    }
    // Nothing is stored when any field was corrected, including the two checkbox flags.
    if (corrected) return false;
    s.qtframedelay = values[0];
    s.qtframedelayreturn = values[1];
    s.qtkeydownduration = values[2];
    s.qtkeyupduration = values[3];
    s.qtkeyupdurationreturn = values[4];
    s.speedupfilesflag = form.speedUpFiles;
    s.qtuselowerflag = form.lowerCase;
    return true;
}

}  // namespace quillon
