#pragma once
// What the Configure menu's dialogs decide, apart from the widgets: which controls are
// enabled, what the derived fields and labels say, how typed numbers are read and
// corrected, and what OK puts into the dialog's copy of the settings. Every dialog works
// on a copy; a form here edits that copy, and the dialog commits it on OK.

#include "settings/Settings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// A count typed in a settings field: decimal digits or "$" and hexadecimal ones, as
// parseAddress reads them, but a decimal count may go past 65535 (it saturates at
// 4294967295, the largest unsigned field value). Nothing when the text is no number.
std::optional<long long> readCountField(std::string_view text);

// The notes and texts the dialogs share.
inline constexpr const char* hardResetNote = "NOTE:  Clicking \"OK\" will hard reset the emulator.";

// --- Memory ---------------------------------------------------------------------------

struct MemoryForm {
    bool enhanced = false;
    int expander = 0;  // 0 none, 1 16K, 2 40K homebrew
    bool writeRom = false;
    bool builtinRom = true;
    bool romHacks = true;
    bool builtinChar = true;
    bool builtinCharX = true;
    std::string romFile;
    std::string charFile;
    std::string charXFile;
};

struct MemoryEnables {
    bool expanders = true;  // the three expander buttons
    bool writeRom = false;
    bool romFile = false;  // Browse and the name
    bool romHacks = true;
    bool charFile = false;
    bool charXFile = false;
    friend bool operator==(const MemoryEnables&, const MemoryEnables&) = default;
};

MemoryForm memoryFormOf(const Settings& settings);
MemoryEnables memoryEnables(const MemoryForm& form);
// OK: the seven flags are cleared, then set from the controls; the names are the chosen ones.
void applyMemoryForm(const MemoryForm& form, Settings& settings);

// --- Serial and Printer ---------------------------------------------------------------

inline constexpr const char* printerFilePrompt = "Go browse for one";
// Under the name: where printouts go now, the chosen file or the one in force.
std::string printerDestinationLine(const std::string& path);

struct PrinterForm {
    int serial = 1;  // the button selected: 0 None, 1 Printer ready, 2 Serial joystick
    bool autoLinefeed = true;
    bool fixedWidth = false;
    std::string width;
    std::optional<std::string> chosenFile;  // set once Browse chose a file
};

PrinterForm printerFormOf(const Settings& settings);
// The width field on OK: below 2 (or no number) gives 32, above 65535 gives 65535.
int printerWidthOf(std::string_view text);
void applyPrinterForm(const PrinterForm& form, Settings& settings);

// --- Video and Colors -----------------------------------------------------------------

inline constexpr int swatchRows = 16;
inline constexpr int swatchColumns = 4;
extern const std::array<const char*, swatchRows> swatchRowLabels;
extern const std::array<const char*, swatchColumns> swatchColumnLabels;

struct SwatchPlace {
    int row = 0;
    int column = 0;
};
// Where palette entry `index` stands in the grid.
SwatchPlace swatchPlace(int index);

// The chooser's 16 custom colours as each run first offers them.
std::array<Colour, 16> seededCustomColours();

// --- Sound ----------------------------------------------------------------------------

std::string volumeLabel(int percent);

// --- System Timing --------------------------------------------------------------------

// The Timing dialog's state between clicks. It edits the multipliers of the dialog's
// copy as the slider moves, as the dialog always did; Cancel throws the copy away.
class TimingForm {
public:
    explicit TimingForm(Settings& copy);  // selects the stored mode as if clicked

    void select(SpeedMode mode);
    void moveSlider(int percent);
    void pressHundredPercent() { moveSlider(100); }
    void pressDefault();
    void setField(int which, std::string text) { fields_[static_cast<std::size_t>(which)] = std::move(text); }

    // OK: true when the dialog may close. For Custom, corrected fields keep it open
    // showing what was corrected.
    bool submit();

    SpeedMode mode() const { return mode_; }
    int sliderValue() const { return slider_; }
    const std::array<std::string, 3>& fields() const { return fields_; }
    std::string speedLabel() const;
    std::string videoRateLabel() const;
    bool sliderEnabled() const { return mode_ == SpeedMode::Ntsc || mode_ == SpeedMode::Pal; }
    bool fieldsEditable() const { return mode_ == SpeedMode::Custom; }
    bool videoRateEnabled() const { return videoUpdate; }

    bool videoUpdate = false;
    int videoRate = 60;
    bool speedUpFiles = true;

private:
    void showDerivedFields();

    Settings& copy_;
    SpeedMode mode_ = SpeedMode::Ntsc;
    int slider_ = 100;
    std::array<std::string, 3> fields_;
};

// --- Quicktype ------------------------------------------------------------------------

struct QuickTypeForm {
    // Frame delay, after RETURN; key down; key up, after RETURN.
    std::array<std::string, 5> fields;
    bool speedUpFiles = true;
    bool lowerCase = true;
};

QuickTypeForm quickTypeFormOf(const Settings& settings);
// OK: true when every field held a number in 0..8000, which is then taken. A field that
// held none is reset in `form` (0 for the delays, 1 for the durations), one above 8000
// becomes 8000, and nothing is taken: the dialog stays open showing the corrections.
bool submitQuickTypeForm(QuickTypeForm& form, Settings& settings);

}  // namespace quillon
