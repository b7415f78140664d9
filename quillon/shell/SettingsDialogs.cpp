/*
 * Builds the Qt dialogs that edit the emulator's settings, and the entry points that run them.
 * Each dialog copies the run's Settings into working_ through the SettingsDialog constructor and
 * lays out its controls. Each constructor ends by calling addButtons, which puts those controls
 * and OK/Cancel into the dialog's top layout. On OK, each dialog's accept() override writes the
 * controls into working_ before QDialog::accept closes it. The open functions run one dialog
 * through commitIfAccepted and then do the follow-up that section needs, such as reloading ROM
 * images or rebuilding video tables. openSettingsDialog maps a command id to its opener and
 * reports in a SettingsOutcome what the caller still has to do.
 */
#include "shell/SettingsDialogs.h"

#include "settings/ChooseFile.h"
#include "settings/SettingsFile.h"
#include "shell/KeyboardDialogs.h"
#include "system/Emulator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillon {

namespace {

// File filter shared by all three Browse rows of MemoryDialog.
const char* const romFilter = "ROM Files (*.ROM, *.BIN)";

// Two overloads: std::string values go through fromStdString, which reads UTF-8, while C-string
// captions go through fromLatin1.
QString text(const std::string& value) { return QString::fromStdString(value); }
QString text(const char* value) { return QString::fromLatin1(value); }

// Word wrap lets a long note break into lines instead of forcing the fixed-size dialog wider.
QLabel* note(const char* words) {
    auto* label = new QLabel(text(words));
    label->setWordWrap(true);
    return label;
}

// Radio buttons that exclude each other, whatever else shares their box.
template <std::size_t N>
std::array<QRadioButton*, N> radioGroup(QObject* owner, const std::array<const char*, N>& captions) {
    // The group is parented to owner, so Qt deletes it with the dialog. The buttons stay
    // unparented until a layout adopts them. Each button's id is its array index.
    auto* group = new QButtonGroup(owner);
    std::array<QRadioButton*, N> buttons{};
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(text(captions[i]));
        group->addButton(buttons[i], static_cast<int>(i));
    }
    return buttons;
}

// Returns -1 when no button is checked. Callers wrap it in std::max(..., 0), so "none" falls back
// to the first option.
template <std::size_t N>
int checkedIndex(const std::array<QRadioButton*, N>& buttons) {
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

// Read-only because the path changes only through the Browse button beside it.
QLineEdit* nameField(const std::string& name) {
    auto* field = new QLineEdit(text(name));
    field->setReadOnly(true);
    field->setMinimumWidth(220);
    return field;
}

// Builds an opaque QColor from the three 8-bit components.
QColor qColour(const Colour& colour) { return QColor(colour.red, colour.green, colour.blue); }

// The chooser's custom colours are seeded the first time a run opens it; what the user
// changes later stays for the run.
void seedCustomColoursOnce() {
    // Function-local static, so the seeding runs once per process. Later calls return at once and
    // keep any custom colours the user set in the chooser. Entry i of seededCustomColours goes to
    // custom slot i.
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    const auto colours = seededCustomColours();
    for (std::size_t i = 0; i < colours.size(); ++i)
        QColorDialog::setCustomColor(static_cast<int>(i), qColour(colours[i]));
}

// Runs a dialog; on OK, the run takes its copy and the file the fields the user changed.
template <typename Dialog>
bool commitIfAccepted(Dialog& dialog, Emulator& system, SettingsSection section) {
    // exec() blocks until the dialog closes. Cancel or closing the window returns false, and the
    // run's settings stay as they were.
    if (dialog.exec() != QDialog::Accepted) return false;
    // By this point the dialog's own accept() has already copied its controls into working_, so
    // what is committed reflects the controls at the moment OK was pressed.
    commitDialogSettings(section, system.settings, dialog.working(), system.settingsPath);
    return true;
}

}  // namespace

// --- The base ---------------------------------------------------------------------------

SettingsDialog::SettingsDialog(const Settings& settings, const char* caption, QWidget* parent)
    : QDialog(parent), working_(settings) {
    // working_ is a copy taken in the initialiser list. Dialogs edit only this copy, so Cancel has
    // nothing to undo.
    setWindowTitle(text(caption));
}

// Call once, at the end of each subclass constructor. Creating the QVBoxLayout with this as parent
// installs it as the dialog's top layout, wrapping controls above OK/Cancel.
void SettingsDialog::addButtons(QLayout* controls) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // ok_ points at the OK button, which the button box owns.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // QDialog::accept is virtual, so this connection runs the subclass's accept() override, which
    // reads the controls before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(buttons);
    // SetFixedSize makes the dialog take its layout's size hint and stops the user resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// --- Emulated System ----------------------------------------------------------------------

SystemDialog::SystemDialog(const Settings& settings, QWidget* parent)
    : SettingsDialog(settings, "Emulated System", parent) {
    // The two radio buttons share this box and nothing else sits in it, so Qt's auto-exclusivity
    // among siblings is enough here without a QButtonGroup.
    auto* computer = new QGroupBox(QStringLiteral("Computer"));
    mc10 = new QRadioButton(QStringLiteral("Radio Shack MC-10"));
    alice = new QRadioButton(QStringLiteral("Ordinateur Alice"));
    auto* inBox = new QVBoxLayout(computer);
    inBox->addWidget(mc10);
    inBox->addWidget(alice);
    (working_.IsAlice ? alice : mc10)->setChecked(true);
    auto* controls = new QVBoxLayout;
    controls->addWidget(computer);
    controls->addWidget(note(hardResetNote));
    addButtons(controls);
}

void SystemDialog::accept() {
    // Only IsAlice is stored; an unchecked Alice button means the MC-10.
    working_.IsAlice = alice->isChecked();
    QDialog::accept();
}

// --- Memory ---------------------------------------------------------------------------------

MemoryDialog::MemoryDialog(Emulator& system, QWidget* parent)
    : SettingsDialog(system.settings, "Configure MC-10 Memory", parent), system_(system) {
    // chosen_ holds the three file paths in the order ROM, character ROM, external character ROM.
    // Index 0, 1 and 2 means the same file in browse, names and the enable rules.
    const MemoryForm form = memoryFormOf(working_);
    chosen_ = {form.romFile, form.charFile, form.charXFile};

    // radioGroup is used because the map and expander buttons all sit in one RAM box. Plain
    // auto-exclusivity would make all five exclude each other.
    const auto maps = radioGroup<2>(
        this, {"Normal (as sold in stores) 4000-4FFF", "Emulator Enhanced $0020-007F, $0100-BEFF, $C000-DFFF"});
    normalMap = maps[0];
    enhancedMap = maps[1];
    expanders = radioGroup<3>(this, {"No RAM expamder", "+ 16K RAM Expansion (As sold in stores) 5000-8FFF",
                                     "+ 40K RAM (homebrew)  $1000-$3FFF, $5000-9FFF, $C000-DFFF"});
    writeRom = new QCheckBox(QStringLiteral("Make ROM writeable $E000-FFFF"));
    const auto roms = radioGroup<2>(this, {"Use built-in 8K BASIC ROM", "Load 8K BASIC ROM from file"});
    builtinRom = roms[0];
    romFromFile = roms[1];
    romHacks = new QCheckBox(QStringLiteral("Enable ROM hack fast I/O"));
    const auto chars =
        radioGroup<2>(this, {"Use built-in 768 byte Character  ROM", "Load 768 byte Character ROM from file"});
    builtinChar = chars[0];
    charFromFile = chars[1];
    const auto charXs =
        radioGroup<2>(this, {"No external character definition ROM", "Load external 4K Character ROM from file"});
    noCharX = charXs[0];
    charXFromFile = charXs[1];

    auto* ram = new QGroupBox(QStringLiteral("RAM"));
    auto* ramLayout = new QVBoxLayout(ram);
    for (QWidget* widget : {static_cast<QWidget*>(normalMap), static_cast<QWidget*>(enhancedMap)})
        ramLayout->addWidget(widget);
    ramLayout->addSpacing(6);
    for (QRadioButton* button : expanders) ramLayout->addWidget(button);
    ramLayout->addSpacing(6);
    ramLayout->addWidget(writeRom);

    auto* rom = new QGroupBox(QStringLiteral("ROM (Emulator only)"));
    auto* romLayout = new QVBoxLayout(rom);
    // which selects the slot in browse, names and chosen_. Each call adds the row under the radio
    // pair just added to romLayout, so the call order sets the row order.
    auto fileRow = [&](std::size_t which) {
        browse[which] = new QPushButton(QStringLiteral("Browse"));
        names[which] = nameField(chosen_[which]);
        auto* row = new QHBoxLayout;
        row->addSpacing(20);
        row->addWidget(browse[which]);
        row->addWidget(names[which], 1);
        romLayout->addLayout(row);
        // Starts from the current choice. If chooseFile returns false, the user cancelled and
        // chosen_ and the shown name stay unchanged. Unlike the printer's Browse, it passes no
        // chooseFileSave flag.
        connect(browse[which], &QPushButton::clicked, this, [this, which] {
            std::string path = chosen_[which];
            if (!chooseFile(system_.host, path, romFilter, "bin", 0)) return;
            chosen_[which] = path;
            names[which]->setText(text(path));
        });
    };
    romLayout->addWidget(builtinRom);
    romLayout->addWidget(romFromFile);
    fileRow(0);
    romLayout->addWidget(romHacks);
    romLayout->addSpacing(6);
    romLayout->addWidget(builtinChar);
    romLayout->addWidget(charFromFile);
    fileRow(1);
    romLayout->addSpacing(6);
    romLayout->addWidget(noCharX);
    romLayout->addWidget(charXFromFile);
    fileRow(2);

    (form.enhanced ? enhancedMap : normalMap)->setChecked(true);
    // Clamps a stored expander outside 0..2 to the nearest button, e.g. 5 checks the third and -1
    // the first.
    expanders[static_cast<std::size_t>(std::clamp(form.expander, 0, 2))]->setChecked(true);
    writeRom->setChecked(form.writeRom);
    (form.builtinRom ? builtinRom : romFromFile)->setChecked(true);
    romHacks->setChecked(form.romHacks);
    (form.builtinChar ? builtinChar : charFromFile)->setChecked(true);
    (form.builtinCharX ? noCharX : charXFromFile)->setChecked(true);

    // Only these radio pairs rerun the enable rules. Changing an expander or either check box does
    // not. In a two-button pair, toggled fires on both buttons, so the rules run twice per click.
    for (QRadioButton* button :
         {normalMap, enhancedMap, builtinRom, romFromFile, builtinChar, charFromFile, noCharX, charXFromFile})
        connect(button, &QRadioButton::toggled, this, &MemoryDialog::applyEnableRules);
    // Sets the initial enabled states to match the loaded form.
    applyEnableRules();

    auto* controls = new QVBoxLayout;
    controls->addWidget(ram);
    controls->addWidget(rom);
    controls->addWidget(note(hardResetNote));
    addButtons(controls);
}

// Reads every control whether or not it is enabled. The paths come from chosen_, not from the
// read-only name fields.
MemoryForm MemoryDialog::formOfControls() const {
    MemoryForm form;
    form.enhanced = enhancedMap->isChecked();
    // If no expander is checked, -1 becomes 0, the "no expander" choice.
    form.expander = std::max(checkedIndex(expanders), 0);
    form.writeRom = writeRom->isChecked();
    form.builtinRom = builtinRom->isChecked();
    form.romHacks = romHacks->isChecked();
    form.builtinChar = builtinChar->isChecked();
    form.builtinCharX = noCharX->isChecked();
    form.romFile = chosen_[0];
    form.charFile = chosen_[1];
    form.charXFile = chosen_[2];
    return form;
}

// memoryEnables decides from the whole current form. Entry i of files then enables or disables
// Browse button i together with name field i.
void MemoryDialog::applyEnableRules() {
    const MemoryEnables enables = memoryEnables(formOfControls());
    for (QRadioButton* button : expanders) button->setEnabled(enables.expanders);
    writeRom->setEnabled(enables.writeRom);
    romHacks->setEnabled(enables.romHacks);
    const std::array<bool, 3> files{enables.romFile, enables.charFile, enables.charXFile};
    for (std::size_t i = 0; i < files.size(); ++i) {
        browse[i]->setEnabled(files[i]);
        names[i]->setEnabled(files[i]);
    }
}

void MemoryDialog::accept() {
    // applyMemoryForm turns the form back into settings fields in working_. The run only receives
    // them later, through commitIfAccepted.
    applyMemoryForm(formOfControls(), working_);
    QDialog::accept();
}

// --- Serial and Printer ---------------------------------------------------------------------

PrinterDialog::PrinterDialog(Emulator& system, QWidget* parent)
    : SettingsDialog(system.settings, "Configure Serial Printer", parent), system_(system) {
    const PrinterForm form = printerFormOf(working_);

    auto* input = new QGroupBox(QStringLiteral("Serial Input"));
    auto* inputLayout = new QVBoxLayout(input);
    serial = radioGroup<3>(this, {"None", "Printer ready", "Serial joystick"});
    for (QRadioButton* button : serial) inputLayout->addWidget(button);
    // form.serial indexes the buttons in caption order: 0 None, 1 Printer ready, 2 Serial
    // joystick.
    serial[static_cast<std::size_t>(form.serial)]->setChecked(true);

    autoLinefeed = new QCheckBox(QStringLiteral("Automatic linefeed following carriage return"));
    autoLinefeed->setChecked(form.autoLinefeed);

    auto* widthBox = new QGroupBox(QStringLiteral("Printer Width"));
    const auto widths = radioGroup<2>(this, {"Unlimited width", "Fixed width at "});
    unlimitedWidth = widths[0];
    fixedWidth = widths[1];
    // The width is kept as text here and converted only inside applyPrinterForm.
    widthField = new QLineEdit(text(form.width));
    widthField->setMaximumWidth(70);
    auto* fixedRow = new QHBoxLayout;
    fixedRow->addWidget(fixedWidth);
    fixedRow->addWidget(widthField);
    fixedRow->addWidget(new QLabel(QStringLiteral("characters")));
    fixedRow->addStretch();
    auto* widthLayout = new QVBoxLayout(widthBox);
    widthLayout->addWidget(unlimitedWidth);
    widthLayout->addLayout(fixedRow);
    (form.fixedWidth ? fixedWidth : unlimitedWidth)->setChecked(true);
    // Enabled both from the loaded state and from each later toggle of fixedWidth, which passes
    // its new checked state straight to setEnabled.
    widthField->setEnabled(form.fixedWidth);
    connect(fixedWidth, &QRadioButton::toggled, widthField, &QLineEdit::setEnabled);

    auto* fileBox = new QGroupBox(QStringLiteral("Filename for Printer Output"));
    browse = new QPushButton(QStringLiteral("Browse"));
    fileName = new QLabel(text(printerFilePrompt));
    fileName->setMinimumWidth(220);
    // At construction chosen_ is still empty, so this line shows the path built from
    // working_.filename, or the --printer path if one was given.
    destination = new QLabel(text(printerDestinationLine(outputPath())));
    destination->setTextInteractionFlags(Qt::TextSelectableByMouse);
    destination->setWordWrap(true);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(browse);
    fileRow->addWidget(fileName, 1);
    auto* fileLayout = new QVBoxLayout(fileBox);
    fileLayout->addLayout(fileRow);
    fileLayout->addWidget(destination);
    // Starts the save chooser at the current output path. On success it records the choice and
    // updates both the name label and the destination line. Cancel changes nothing.
    connect(browse, &QPushButton::clicked, this, [this] {
        std::string path = outputPath();
        if (!chooseFile(system_.host, path, "Text Files (*.TXT)", "txt", chooseFileSave)) return;
        chosen_ = path;
        fileName->setText(text(path));
        destination->setText(text(printerDestinationLine(path)));
    });

    auto* controls = new QVBoxLayout;
    controls->addWidget(
        note("NOTE:  This emulator sends all printer output to a file.  It does NOT attempt to "
             "print to a real printer."));
    controls->addWidget(input);
    controls->addWidget(autoLinefeed);
    controls->addWidget(widthBox);
    controls->addWidget(fileBox);
    addButtons(controls);
}

// Where printouts go with the name shown, as the printer will open it.
std::string PrinterDialog::outputPath() const {
    // --printer holds for the whole run, whatever is chosen here.
    if (!system_.printer.outputPathOverride.empty()) return system_.printer.outputPathOverride;
    // With no Browse choice yet, it uses the file from working_. printerFilePath resolves that
    // name against the printer's folder.
    return printerFilePath(chosen_.value_or(working_.filename), system_.printer.folder);
}

void PrinterDialog::accept() {
    PrinterForm form;
    // If no serial option is checked, the result falls back to 0, "None".
    form.serial = std::max(checkedIndex(serial), 0);
    form.autoLinefeed = autoLinefeed->isChecked();
    form.fixedWidth = fixedWidth->isChecked();
    // The width text is passed on unchecked; applyPrinterForm interprets it.
    form.width = widthField->text().toStdString();
    // Passed as it stands; it stays empty if Browse never succeeded in this dialog.
    form.chosenFile = chosen_;
    applyPrinterForm(form, working_);
    QDialog::accept();
}

// --- Video and Colors -----------------------------------------------------------------------

ColourSwatch::ColourSwatch(const Colour& colour, QWidget* parent) : QAbstractButton(parent), colour_(colour) {
    setCursor(Qt::PointingHandCursor);
}

// Fills the whole button with the palette's text colour, then the area inset 1 pixel on each side
// with the swatch colour, which leaves a 1-pixel border.
void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::WindowText));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), qColour(colour_));
}

// Row 0 holds the column headings and column 0 the row labels, so every swatch is placed one row
// and one column further on than swatchPlace gives.
ColorsDialog::ColorsDialog(const Settings& settings, QWidget* parent) : SettingsDialog(settings, "Colors", parent) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    for (int column = 0; column < swatchColumns; ++column) {
        auto* heading = new QLabel(text(swatchColumnLabels[static_cast<std::size_t>(column)]));
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, column + 1);
    }
    for (int row = 0; row < swatchRows; ++row)
        grid->addWidget(new QLabel(text(swatchRowLabels[static_cast<std::size_t>(row)])), row + 1, 0);
    for (int index = 0; index < paletteSize; ++index) {
        auto* swatch = new ColourSwatch(working_.palette[static_cast<std::size_t>(index)], this);
        swatches[static_cast<std::size_t>(index)] = swatch;
        const SwatchPlace place = swatchPlace(index);
        grid->addWidget(swatch, place.row + 1, place.column + 1);
        // index is captured by value, so each swatch edits only its own palette entry.
        connect(swatch, &QAbstractButton::clicked, this, [this, index] { chooseColour(index); });
    }

    auto* sizeBox = new QGroupBox(QStringLiteral("Window size"));
    auto* sizeLayout = new QHBoxLayout(sizeBox);
    scales = radioGroup<3>(this, {"100%", "200% (best)", "300%"});
    for (QRadioButton* button : scales) sizeLayout->addWidget(button);
    // windowscaling 1..3 maps to buttons 0..2. Clamping sends e.g. 4 to 300% and 0 to 100%.
    scales[static_cast<std::size_t>(std::clamp(working_.windowscaling, 1, 3) - 1)]->setChecked(true);

    auto* controls = new QVBoxLayout;
    controls->addLayout(grid);
    controls->addWidget(sizeBox);
    addButtons(controls);
}

void ColorsDialog::chooseColour(int index) {
    // Seeds the custom colours before the first chooser opens, so they appear in it.
    seedCustomColoursOnce();
    Colour& entry = working_.palette[static_cast<std::size_t>(index)];
    QColorDialog chooser(qColour(entry), this);
    // Uses Qt's own chooser, which shows the custom colours set through
    // QColorDialog::setCustomColor.
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    // Cancel leaves the palette entry and the swatch unchanged.
    if (chooser.exec() != QDialog::Accepted) return;
    const QColor chosen = chooser.selectedColor();
    // QColor's red, green and blue are 0..255 here, so narrowing them to uint8_t loses nothing.
    entry = {static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
             static_cast<std::uint8_t>(chosen.blue())};
    // Repaints the swatch after its palette entry was edited.
    swatches[static_cast<std::size_t>(index)]->update();
}

void ColorsDialog::accept() {
    // Checked index 0..2 becomes scaling 1..3. If none is checked it becomes 1.
    working_.windowscaling = std::max(checkedIndex(scales), 0) + 1;
    QDialog::accept();
}

// --- Sound ----------------------------------------------------------------------------------

SoundDialog::SoundDialog(const Settings& settings, QWidget* parent)
    : SettingsDialog(settings, "Configure Sound", parent) {
    clicker = new QCheckBox(QStringLiteral("Speaker Clicker Sound"));
    clicker->setChecked(working_.clickerflag);
    volume = new QSlider(Qt::Horizontal);
    volume->setRange(0, 100);
    volume->setPageStep(10);
    // The slider's 0..100 range is the volume percentage. The label below is built from this
    // starting value, and later values reach it through valueChanged.
    volume->setValue(working_.clickervolpct);
    volume->setMinimumWidth(200);
    volumeText = new QLabel(text(volumeLabel(volume->value())));
    // Sizes the label for its widest text, so it keeps its width as the value changes inside the
    // fixed-size dialog.
    volumeText->setMinimumWidth(volumeText->fontMetrics().horizontalAdvance(QStringLiteral("100% Volume ")));
    connect(volume, &QSlider::valueChanged, this, [this](int value) { volumeText->setText(text(volumeLabel(value))); });
    auto* row = new QHBoxLayout;
    row->addWidget(volume);
    row->addWidget(volumeText);
    auto* controls = new QVBoxLayout;
    controls->addWidget(clicker);
    controls->addLayout(row);
    addButtons(controls);
}

void SoundDialog::accept() {
    working_.clickerflag = clicker->isChecked();
    working_.clickervolpct = volume->value();
    QDialog::accept();
}

// --- System Timing --------------------------------------------------------------------------

TimingDialog::TimingDialog(const Settings& settings, QWidget* parent)
    : SettingsDialog(settings, "Configure CPU Timing", parent) {
    // All timing state lives in form_. Each control change calls one form_ method and then
    // showForm, which rewrites every control from form_.
    auto* timing = new QGroupBox(QStringLiteral("CPU Timing"));
    modes = radioGroup<4>(this, {"NTSC", "Pal", "Custom", "Fast!  (turns off sound)"});
    speed = new QSlider(Qt::Horizontal);
    speed->setRange(1, 800);
    speed->setPageStep(20);
    speed->setMinimumWidth(220);
    speedText = new QLabel;
    speedText->setMinimumWidth(speedText->fontMetrics().horizontalAdvance(QStringLiteral("NTSC * 1000% ")));
    hundredPercent = new QPushButton(QStringLiteral("100%"));
    auto* timingLayout = new QVBoxLayout(timing);
    auto* modeRow = new QHBoxLayout;
    for (QRadioButton* button : modes) modeRow->addWidget(button);
    timingLayout->addLayout(modeRow);
    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(speed, 1);
    speedRow->addWidget(speedText);
    speedRow->addWidget(hundredPercent);
    timingLayout->addLayout(speedRow);
    const std::array<const char*, 3> fieldNames{"cycles Active Scan", "cycles border + VBlank", "frames per second"};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = new QLineEdit;
        fields[i]->setMaximumWidth(90);
        auto* row = new QHBoxLayout;
        row->addWidget(fields[i]);
        row->addWidget(new QLabel(text(fieldNames[i])));
        row->addStretch();
        timingLayout->addLayout(row);
    }

    auto* video = new QGroupBox(QStringLiteral("Video Updating"));
    videoUpdate = new QCheckBox(QStringLiteral("Try to update this many times per second:"));
    videoRate = new QSlider(Qt::Horizontal);
    videoRate->setRange(1, 600);
    videoRate->setPageStep(5);
    videoRateText = new QLabel;
    videoRateText->setMinimumWidth(videoRateText->fontMetrics().horizontalAdvance(QStringLiteral("600 fps  ")));
    auto* videoLayout = new QVBoxLayout(video);
    videoLayout->addWidget(videoUpdate);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(videoRate, 1);
    rateRow->addWidget(videoRateText);
    videoLayout->addLayout(rateRow);

    auto* other = new QGroupBox(QStringLiteral("Other"));
    speedUpFiles = new QCheckBox(QStringLiteral("Speed up when accessing files"));
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(speedUpFiles);

    defaults = new QPushButton(QStringLiteral("Default"));
    auto* defaultRow = new QHBoxLayout;
    defaultRow->addWidget(defaults);
    defaultRow->addStretch();

    // Button i selects SpeedMode i. clicked fires only on user clicks, not on setChecked calls.
    for (std::size_t i = 0; i < modes.size(); ++i)
        connect(modes[i], &QRadioButton::clicked, this, [this, i] {
            form_.select(static_cast<SpeedMode>(i));
            showForm();
        });
    connect(speed, &QSlider::valueChanged, this, [this](int value) {
        form_.moveSlider(value);
        showForm();
    });
    connect(hundredPercent, &QPushButton::clicked, this, [this] {
        form_.pressHundredPercent();
        showForm();
    });
    connect(defaults, &QPushButton::clicked, this, [this] {
        form_.pressDefault();
        showForm();
    });
    connect(videoUpdate, &QCheckBox::toggled, this, [this](bool on) {
        form_.videoUpdate = on;
        showForm();
    });
    connect(videoRate, &QSlider::valueChanged, this, [this](int value) {
        form_.videoRate = value;
        showForm();
    });
    // No showForm call here, since nothing else on screen depends on this box.
    connect(speedUpFiles, &QCheckBox::toggled, this, [this](bool on) { form_.speedUpFiles = on; });

    auto* controls = new QVBoxLayout;
    controls->addWidget(timing);
    controls->addWidget(video);
    controls->addWidget(other);
    controls->addLayout(defaultRow);
    addButtons(controls);
    // Fills every control from form_ once the layout is complete.
    showForm();
}

// The controls show the form; nothing they signal while being set feeds back into it.
void TimingDialog::showForm() {
    // Lists each control whose value showForm sets. Buttons that are only enabled or disabled
    // cannot emit value signals and are left out.
    std::vector<QObject*> quiet{speed, videoUpdate, videoRate, speedUpFiles};
    quiet.insert(quiet.end(), modes.begin(), modes.end());
    quiet.insert(quiet.end(), fields.begin(), fields.end());
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    // Each QSignalBlocker blocks its object until it is destroyed when the function returns, so no
    // valueChanged or toggled signal loops back into form_.
    for (QObject* object : quiet) blockers.push_back(std::make_unique<QSignalBlocker>(object));
    modes[static_cast<std::size_t>(form_.mode())]->setChecked(true);
    // A disabled slider is not moved and keeps its last position.
    if (form_.sliderEnabled()) speed->setValue(form_.sliderValue());
    speed->setEnabled(form_.sliderEnabled());
    hundredPercent->setEnabled(form_.sliderEnabled());
    speedText->setText(text(form_.speedLabel()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i]->setText(text(form_.fields()[i]));
        // Fields become read-only rather than disabled, so their text can still be selected.
        fields[i]->setReadOnly(!form_.fieldsEditable());
    }
    videoUpdate->setChecked(form_.videoUpdate);
    videoRate->setValue(form_.videoRate);
    videoRate->setEnabled(form_.videoRateEnabled());
    videoRateText->setText(text(form_.videoRateLabel()));
    videoRateText->setEnabled(form_.videoRateEnabled());
    speedUpFiles->setChecked(form_.speedUpFiles);
}

void TimingDialog::accept() {
    // Typed field values reach form_ only when OK is pressed and only while the fields are
    // editable. submit() then decides whether the dialog may close.
    if (form_.fieldsEditable())
        for (std::size_t i = 0; i < fields.size(); ++i)
            form_.setField(static_cast<int>(i), fields[i]->text().toStdString());
    const bool closes = form_.submit();
    // Redraws after submit, so whatever submit changed in form_ shows even when the dialog stays
    // open.
    showForm();
    if (closes) QDialog::accept();
}

// --- Quicktype ------------------------------------------------------------------------------

QuickTypeDialog::QuickTypeDialog(const Settings& settings, QWidget* parent)
    : SettingsDialog(settings, "Configure Quicktype", parent) {
    const QuickTypeForm form = quickTypeFormOf(working_);
    const std::array<const char*, 5> names{"Frame delay (jiffies)", "Frame delay (jiffies) after RETURN key",
                                           "Key down duration (IO count)", "Key up duration (IO count)",
                                           "Key up duration (IO count) after RETURN"};
    auto* controls = new QFormLayout;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The field text comes from quickTypeFormOf, and each row's label comes from names at the
        // same index.
        fields[i] = new QLineEdit(text(form.fields[i]));
        fields[i]->setMaximumWidth(90);
        controls->addRow(text(names[i]), fields[i]);
    }
    speedUpFiles = new QCheckBox(QStringLiteral("Speed up when accessing files"));
    speedUpFiles->setChecked(form.speedUpFiles);
    lowerCase = new QCheckBox(QStringLiteral("Quicktype can input lower case as lower case"));
    lowerCase->setChecked(form.lowerCase);
    controls->addRow(speedUpFiles);
    controls->addRow(lowerCase);
    addButtons(controls);
}

void QuickTypeDialog::accept() {
    QuickTypeForm form;
    for (std::size_t i = 0; i < fields.size(); ++i) form.fields[i] = fields[i]->text().toStdString();
    form.speedUpFiles = speedUpFiles->isChecked();
    form.lowerCase = lowerCase->isChecked();
    // The dialog closes only if submitQuickTypeForm returns true.
    const bool closes = submitQuickTypeForm(form, working_);
    // The fields are rewritten from form after the submit, whether or not the dialog closes, so
    // any text it changed is shown to the user.
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->setText(text(form.fields[i]));
    if (closes) QDialog::accept();
}

// --- The openers ----------------------------------------------------------------------------

bool openSystemDialog(Emulator& system, QWidget* owner) {
    SystemDialog dialog(system.settings, owner);
    if (!commitIfAccepted(dialog, system, SettingsSection::System)) return false;
    // After a machine change, the ROM images are reloaded and the keyboard model is selected again
    // for the new machine.
    loadRomImages(system);
    system.keyboard.selectModel();
    return true;
}

bool openMemoryDialog(Emulator& system, QWidget* owner) {
    MemoryDialog dialog(system, owner);
    if (!commitIfAccepted(dialog, system, SettingsSection::Memory)) return false;
    // A missing ROM file is reported here and the built-in image stays.
    loadRomImages(system);
    return true;
}

bool openPrinterDialog(Emulator& system, QWidget* owner) {
    PrinterDialog dialog(system, owner);
    // The filename is captured before the commit, so the comparison below sees whether this dialog
    // changed it.
    const std::string fileBefore = system.settings.filename;
    if (!commitIfAccepted(dialog, system, SettingsSection::Printer)) return false;
    // A file chosen here ends the one this run was given.
    if (system.settings.filename != fileBefore) system.printer.outputPathOverride.clear();
    return true;
}

bool openVideoDialog(Emulator& system, QWidget* owner) {
    ColorsDialog dialog(system.settings, owner);
    if (!commitIfAccepted(dialog, system, SettingsSection::Video)) return false;
    // Palette or scaling changes need the video tables rebuilt from the new settings.
    system.video.rebuildVideoTables();
    return true;
}

bool openSoundDialog(Emulator& system, QWidget* owner) {
    SoundDialog dialog(system.settings, owner);
    return commitIfAccepted(dialog, system, SettingsSection::Sound);
}

bool openTimingDialog(Emulator& system, QWidget* owner) {
    TimingDialog dialog(system.settings, owner);
    return commitIfAccepted(dialog, system, SettingsSection::Speed);
}

bool openQuickTypeDialog(Emulator& system, QWidget* owner) {
    QuickTypeDialog dialog(system.settings, owner);
    return commitIfAccepted(dialog, system, SettingsSection::QuickType);
}

// The ids listed here are the same ids that openSettingsDialog handles.
bool isSettingsCommand(int id) {
    switch (id) {
        case command::emulatedSystem:
        case command::memorySettings:
        case command::printerSettings:
        case command::videoSettings:
        case command::soundSettings:
        case command::timingSettings:
        case command::quickTypeSettings:
        case command::emulatedKeyboard:
        case command::sensibleKeyboard: return true;
        default: return false;
    }
}

SettingsOutcome openSettingsDialog(int id, Emulator& system, QWidget* owner) {
    SettingsOutcome outcome;
    switch (id) {
        case command::emulatedSystem:
            // The chained assignment gives every flag the same result, so Cancel leaves all of
            // them false.
            outcome.accepted = outcome.hardReset = outcome.rebuildDisplay = openSystemDialog(system, owner);
            break;
        case command::memorySettings:
            outcome.accepted = outcome.hardReset = outcome.rebuildDisplay = openMemoryDialog(system, owner);
            break;
        case command::printerSettings: outcome.accepted = openPrinterDialog(system, owner); break;
        case command::videoSettings:
            outcome.accepted = outcome.rescale = outcome.rebuildDisplay = openVideoDialog(system, owner);
            break;
        case command::soundSettings: outcome.accepted = openSoundDialog(system, owner); break;
        case command::timingSettings: outcome.accepted = outcome.retime = openTimingDialog(system, owner); break;
        case command::quickTypeSettings: outcome.accepted = openQuickTypeDialog(system, owner); break;
        case command::emulatedKeyboard: outcome.accepted = openEmulatedKeyboardDialog(system, owner); break;
        case command::sensibleKeyboard: outcome.accepted = openSensibleKeyboardDialog(system, owner); break;
        // An unknown id opens nothing and returns outcome as default-constructed.
        default: break;
    }
    return outcome;
}

}  // namespace quillon
