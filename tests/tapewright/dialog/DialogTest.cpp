// The real window, driven through its widgets under the offscreen platform.

#include "TapewrightDialog.h"
#include "tapewright/TapeSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace tapewright {
namespace {

using testsupport::Bytes;
using testsupport::TempDirectory;

const Bytes shortestImage{0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55};
const Bytes badChecksumImage{0x55, 0x3C, 0xFF, 0x00, 0xFE, 0x55};

template <typename Widget>
Widget* withText(const QWidget& window, const QString& text) {
    for (Widget* widget : window.findChildren<Widget*>())
        if (widget->text() == text) return widget;
    ADD_FAILURE() << "no widget with the text \"" << text.toStdString() << "\"";
    return nullptr;
}

// Clicks near the left edge, on the indicator, wherever the layout stretches the button.
// The window is laid out and shown first: on a busy machine a click sent before that
// lands nowhere.
void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->window()));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QString statusOf(const Tapewright& window) { return window.findChild<QLabel*>("status")->text(); }
QString inputFieldOf(const Tapewright& window) { return window.findChild<QLineEdit*>()->text(); }

// Clicks "Browse" and lets `answer` work the file chooser once it is up.
void browse(Tapewright& window, const std::function<void(QFileDialog&)>& answer) {
    bool answered = false;
    int answers = 0;
    QElapsedTimer sinceAnswer;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (answered && modal != nullptr) {
            // On a busy machine the chooser may still be reading its folder when the first
            // answer comes and ignore it: answer again, and fail only when that never works.
            if (chooser != nullptr && answers < 5 && sinceAnswer.elapsed() > 500) {
                ++answers;
                sinceAnswer.restart();
                answer(*chooser);
            } else if (answers >= 5 && sinceAnswer.elapsed() > 500) {
                ADD_FAILURE() << "still open after the answer: " << modal->metaObject()->className();
                modal->close();
            }
            return;
        }
        if (chooser == nullptr || !chooser->isVisible() || answered) return;
        answered = true;
        answers = 1;
        sinceAnswer.start();
        answer(*chooser);
    });
    poll.start(10);
    click(withText<QPushButton>(window, "Browse"));
    EXPECT_TRUE(answered) << "the file chooser did not come up";
}

void choose(Tapewright& window, const std::string& path) {
    browse(window, [&](QFileDialog& chooser) {
        EXPECT_EQ(chooser.nameFilters(), QStringList{"C10 Files (*.C10)"});
        EXPECT_EQ(chooser.fileMode(), QFileDialog::ExistingFile);
        chooser.selectFile(QString::fromStdString(path));
        // Typed into the name field as well: the chooser's own list may not have caught up
        // with a file made a moment ago.
        if (auto* name = chooser.findChild<QLineEdit*>("fileNameEdit")) name->setText(QString::fromStdString(path));
        // As the Open button does; QFileDialog's own accept would first check the name
        // against that list and may answer with a box of its own.
        chooser.QDialog::accept();
    });
}

TEST(TapewrightWindow, TextsAndDefaults) {
    Tapewright window;
    window.show();
    EXPECT_EQ(window.windowTitle(), "Tapewright");
    const char* labels[] = {
        "This program converts a .C10 cassette image file to WAV.  The WAV file may then be used with a real Radio "
        "Shack Microcolor Computer MC-10.       Version 0.1 -- use at your own risk.",
        "How to use (in four easy steps):",
        "Step 1: Pick a sample rate for the output WAV:",
        "Step 2:  Pick the output wave's shape:",
        "Choose this if your MC-10 is connected to your PC sound card",
        "Choose this if you're recording to cassette",
        "Step 3:  If you want a log file output, check the box below:",
        "Step 4:  Select the .C10 file to process:",
    };
    for (const char* text : labels) EXPECT_NE(withText<QLabel>(window, text), nullptr);
    EXPECT_TRUE(withText<QRadioButton>(window, "44 KHz")->isChecked());
    EXPECT_FALSE(withText<QRadioButton>(window, "22 KHz")->isChecked());
    EXPECT_TRUE(withText<QRadioButton>(window, "Square")->isChecked());
    EXPECT_FALSE(withText<QRadioButton>(window, "Sine")->isChecked());
    EXPECT_FALSE(withText<QCheckBox>(window, "Write a log file too")->isChecked());
    EXPECT_NE(withText<QPushButton>(window, "Exit"), nullptr);
    EXPECT_EQ(inputFieldOf(window), "Input File (Go browse for one)");
    EXPECT_EQ(statusOf(window), "-");
}

TEST(TapewrightWindow, ChoosingAFileConvertsItAtOnce) {
    TempDirectory folder;
    const auto input = folder.write("ZAP.C10", shortestImage);
    Tapewright window;
    window.show();
    choose(window, input);
    EXPECT_EQ(inputFieldOf(window).toStdString(), input);
    EXPECT_EQ(statusOf(window), "--");
    const auto wav = testsupport::readWav(folder.file("ZAP_4Q.WAV"));
    EXPECT_EQ(wav.sampleRate, 44100u);
    EXPECT_EQ(wav.dataSize, 45473u);
    EXPECT_EQ(wav.samples[22050 + 13], 240);  // square: the first bit's high half
    EXPECT_FALSE(std::filesystem::exists(folder.file("ZAP_4Q_log.TXT")));
}

TEST(TapewrightWindow, ButtonsAndCheckBoxChooseTheOutput) {
    TempDirectory folder;
    Tapewright window;
    window.show();
    click(withText<QRadioButton>(window, "22 KHz"));
    click(withText<QRadioButton>(window, "Sine"));
    click(withText<QCheckBox>(window, "Write a log file too"));
    EXPECT_FALSE(withText<QRadioButton>(window, "44 KHz")->isChecked());
    choose(window, folder.write("BAD.C10", badChecksumImage));
    EXPECT_EQ(statusOf(window), "ERROR:  1 checksum mismatches");
    const auto wav = testsupport::readWav(folder.file("BAD_2N.WAV"));
    EXPECT_EQ(wav.sampleRate, 22050u);
    EXPECT_EQ(wav.samples[11025 + 6], 128 + 34);  // sine: the first sample of a 1 bit
    EXPECT_NE(testsupport::readFile(folder.file("BAD_2N_log.TXT")).find("!!! ERROR:  Checksum mismatch $ff $fe\n"),
              std::string::npos);
}

TEST(TapewrightWindow, EmptyFileOrCancelLeavesTheStatus) {
    TempDirectory folder;
    Tapewright window;
    window.show();
    choose(window, folder.write("BAD.C10", badChecksumImage));
    const auto empty = folder.write("EMPTY.C10", {});
    choose(window, empty);
    EXPECT_EQ(inputFieldOf(window).toStdString(), empty);
    EXPECT_EQ(statusOf(window), "ERROR:  1 checksum mismatches");
    EXPECT_FALSE(std::filesystem::exists(folder.file("EMPTY_4Q.WAV")));
    browse(window, [](QFileDialog& chooser) { chooser.reject(); });
    EXPECT_EQ(inputFieldOf(window).toStdString(), empty);
}

TEST(TapewrightWindow, ExitClosesTheWindow) {
    Tapewright window;
    window.show();
    click(withText<QPushButton>(window, "Exit"));
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace tapewright

int main(int argc, char** argv) {
    // Test discovery runs this program at build time too, where no display may exist.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
