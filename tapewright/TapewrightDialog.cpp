/*
 * Builds the converter window top to bottom from a header, four step rows and a status line,
 * keeping pointers to the controls that settingsFromControls reads back. Choosing a file through
 * Browse checks that it opens, converts it at once on the UI thread under a wait cursor, then
 * shows the checksum status. runWindow refuses to start Qt when no display variable is set and
 * points to the command line instead.
 */
#include "TapewrightDialog.h"

#include "Window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace tapewright {

namespace {

// PlainText keeps text such as file names from being read as rich text. The label is created
// without a parent and becomes a child of whatever widget the layout it joins belongs to.
QLabel* plainLabel(const QString& text, bool wrap = false) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

// A cassette: the program's icon.
QPixmap cassetteIcon() {
    // 48 × 32 pixels on a transparent background: a dark rounded body, a light label area, two
    // reels and a bar along the bottom.
    QPixmap pixmap(48, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 30, 30), 1.5));
    painter.setBrush(QColor(70, 70, 80));
    painter.drawRoundedRect(QRectF(1, 1, 46, 30), 4, 4);
    painter.setBrush(QColor(230, 220, 190));
    painter.drawRect(QRectF(7, 5, 34, 14));
    painter.setBrush(QColor(60, 40, 30));
    painter.drawEllipse(QPointF(16, 12), 4, 4);
    painter.drawEllipse(QPointF(32, 12), 4, 4);
    painter.setBrush(QColor(120, 120, 130));
    painter.drawRect(QRectF(12, 23, 24, 6));
    return pixmap;
}

// A few cycles of the square and the sine wave the program writes.
QPixmap wavePicture() {
    // 320 × 32 pixels with both waves centred on y = 16 and a swing of 12. The square wave starts
    // at x = 4 with a 24-pixel period, and the loop's limit of 148 gives six cycles.
    QPixmap pixmap(320, 32);
    pixmap.fill(QColor(20, 30, 20));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.moveTo(4, 16);
    for (int x = 4; x < 148; x += 24) {
        square.lineTo(x, 4);
        square.lineTo(x + 12, 4);
        square.lineTo(x + 12, 28);
        square.lineTo(x + 24, 28);
    }
    painter.setPen(QPen(QColor(120, 230, 120), 2));
    painter.drawPath(square);
    QPainterPath sine;
    sine.moveTo(172, 16);
    // sin((x − 172) × π / 12) completes one cycle every 24 pixels, matching the square's period,
    // giving six cycles between x = 172 and 316.
    for (int x = 172; x <= 316; ++x) sine.lineTo(x, 16 - 12 * std::sin((x - 172) * std::numbers::pi / 12));
    painter.drawPath(sine);
    return pixmap;
}

}  // namespace

// The layout takes this dialog as its parent, so every widget added to it becomes a child of the
// dialog and is destroyed with it.
Tapewright::Tapewright(QWidget* parent) : QDialog(parent) {
    setObjectName("Tapewright");
    setWindowTitle("Tapewright");
    setWindowIcon(QIcon(cassetteIcon()));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(makeHeader());
    layout->addWidget(plainLabel("Tapewright turns MC-10 tapes saved as files back into sound."));
    layout->addWidget(plainLabel("Written for the Quillon suite; free to use, copy and share."));
    layout->addSpacing(6);
    layout->addWidget(
        plainLabel("This program converts a .C10 cassette image file to WAV.  The WAV file may then be "
                   "used with a real Radio Shack Microcolor Computer MC-10.       Version 0.1 -- use "
                   "at your own risk.",
                   true));
    layout->addSpacing(6);
    layout->addWidget(plainLabel("How to use (in four easy steps):"));
    layout->addWidget(plainLabel("Step 1: Pick a sample rate for the output WAV:"));
    layout->addLayout(makeRateStep());
    layout->addWidget(plainLabel("Step 2:  Pick the output wave's shape:"));
    layout->addLayout(makeShapeStep());
    layout->addWidget(plainLabel("Step 3:  If you want a log file output, check the box below:"));
    writeLog_ = new QCheckBox("Write a log file too");
    layout->addWidget(writeLog_);
    layout->addWidget(plainLabel("Step 4:  Select the .C10 file to process:"));
    layout->addLayout(makeInputStep());
    layout->addSpacing(6);

    auto* bottom = new QHBoxLayout;
    status_ = plainLabel("-");
    status_->setObjectName("status");
    bottom->addWidget(status_, 1);
    auto* exit = new QPushButton("Exit");
    // Auto-default is turned off here and on Browse, so pressing Enter in the dialog does not
    // press either button.
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    // The fixed size constraint together with the fixed width of 460 keeps the window from being
    // resized; wrapped labels break at that width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setFixedWidth(460);
}

QLayout* Tapewright::makeHeader() {
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(cassetteIcon());
    auto* picture = new QLabel;
    picture->setPixmap(wavePicture());
    row->addWidget(icon);
    row->addWidget(picture);
    row->addStretch(1);
    return row;
}

QLayout* Tapewright::makeRateStep() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    rate44_ = new QRadioButton("44 KHz");
    rate22_ = new QRadioButton("22 KHz");
    rate44_->setChecked(true);
    // Each pair of radio buttons gets its own group. All four buttons end up with the dialog as
    // their parent, so without groups they would all be mutually exclusive as one set.
    auto* group = new QButtonGroup(this);
    group->addButton(rate44_);
    group->addButton(rate22_);
    row->addWidget(rate44_);
    row->addWidget(rate22_);
    row->addStretch(1);
    return row;
}

QLayout* Tapewright::makeShapeStep() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 0, 0, 0);
    square_ = new QRadioButton("Square");
    sine_ = new QRadioButton("Sine");
    square_->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(square_);
    group->addButton(sine_);
    grid->addWidget(square_, 0, 0);
    grid->addWidget(plainLabel("Choose this if your MC-10 is connected to your PC sound card"), 0, 1);
    grid->addWidget(sine_, 1, 0);
    grid->addWidget(plainLabel("Choose this if you're recording to cassette"), 1, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

QLayout* Tapewright::makeInputStep() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    browse_ = new QPushButton("Browse");
    browse_->setAutoDefault(false);
    connect(browse_, &QPushButton::clicked, this, &Tapewright::browse);
    inputFile_ = new QLineEdit("Input File (Go browse for one)");
    inputFile_->setReadOnly(true);
    row->addWidget(browse_);
    row->addWidget(inputFile_, 1);
    return row;
}

// Only one button of each pair is read: anything but 22 kHz means 44 kHz, and anything but Sine
// means Square.
ConversionSettings Tapewright::settingsFromControls() const {
    ConversionSettings settings;
    settings.rate = rate22_->isChecked() ? SampleRate::Khz22 : SampleRate::Khz44;
    settings.shape = sine_->isChecked() ? WaveShape::Sine : WaveShape::Square;
    settings.writeLog = writeLog_->isChecked();
    return settings;
}

void Tapewright::browse() {
    // lastFolder_ starts empty and then holds the folder of the last file picked, even one that
    // later fails to open.
    QFileDialog chooser(this, "Open", lastFolder_, "C10 Files (*.C10)");
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::ExistingFile);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    const QString path = chooser.selectedFiles().constFirst();
    lastFolder_ = QFileInfo(path).absolutePath();
    // A file that cannot be opened is dropped without a message; the field and the status keep
    // their earlier text and nothing is converted.
    if (!canOpenForReading(path.toStdString())) return;
    inputFile_->setText(path);
    convertChosenFile(path);
}

void Tapewright::convertChosenFile(const QString& path) {
    // The conversion runs on the UI thread, so the window does not repaint until convertImage
    // returns. The cursor is restored before any result is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ConversionResult result = convertImage(path.toStdString(), settingsFromControls());
    QApplication::restoreOverrideCursor();
    // An empty or unreadable image writes nothing and leaves the status as it was.
    if (result.outcome == ConversionOutcome::InputUnreadable || result.outcome == ConversionOutcome::InputNotAFile ||
        result.outcome == ConversionOutcome::InputEmpty || result.outcome == ConversionOutcome::InputTooLarge)
        return;
    // Only the mismatch count is shown, through statusText: "--" when it is zero.
    status_->setText(QString::fromStdString(statusText(result.checksumMismatches)));
}

int runWindow(int& argc, char** argv) {
    // Any one of the three variables counts as a display. With none set, QApplication is never
    // built, and the user gets a usage line and status 1.
    const bool displayNamed = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
                              std::getenv("QT_QPA_PLATFORM") != nullptr;
    if (!displayNamed) {
        std::fputs(
            "tapewright: no display to open the window on; convert from the command line instead:\n"
            "  tapewright [--rate 44|22] [--shape square|sine] [--log] FILE.C10...\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    Tapewright window;
    window.show();
    // exec runs the event loop until the application quits, and its return value becomes the exit
    // status.
    return application.exec();
}

}  // namespace tapewright
