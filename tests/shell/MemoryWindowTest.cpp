// The listing, memory and map windows on a running machine: opened from the Debug menu,
// driven by clicks and keys, and looked at pixel by pixel where the colours carry meaning.

#include "shell/MemoryWindows.h"
#include "shell/WindowRig.h"
#include "video/VideoRenderer.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

using testsupport::pickInChooser;
using testsupport::whenShown;
using testsupport::WindowRig;

QPushButton* button(QWidget* window, const char* label) {
    for (QPushButton* found : window->findChildren<QPushButton*>())
        if (found->text() == QString::fromLatin1(label)) return found;
    ADD_FAILURE() << "no button " << label;
    return nullptr;
}

void type(QLineEdit* field, const char* text) {
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(text));
}

QColor colourOf(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

// As the window system delivers a double click: a click, then a press, the double click, a release.
void doubleClick(QWidget* viewport, QPoint at) {
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

// LDAA #5; INCA; INCB; BRA back to the INCA, in RAM away from the firmware's variables.
constexpr std::uint16_t programStart = 0x4C00;
constexpr char listing[] =
    "                        processor 6803\n"
    "00001  4c00 86 05       start  ldaa #5\n"
    "00002  4c02 4c          loop   inca\n"
    "00003  4c03 5c                 incb\n"
    "00004  4c04 20 fc              bra loop\n";

class MemoryWindowTest : public ::testing::Test {
protected:
    WindowRig rig;
    void SetUp() override { rig.showAndPowerOn(); }

    template <typename T>
    T* open(int id, int slot = 0) {
        EXPECT_TRUE(rig.window->runCommand(id));
        auto* window = dynamic_cast<T*>(rig.window->debugWindows().window(id, slot));
        if (!window) window = dynamic_cast<T*>(rig.window->debugWindows().window(id));
        EXPECT_NE(window, nullptr);
        return window;
    }

    // "Break" on the running machine, then the program loaded and the PC on it, interrupts masked.
    void stopAtProgram(DebugWindow* window) {
        QPushButton* breakButton = button(window, "Break");
        ASSERT_TRUE(QTest::qWaitFor([&] { return breakButton->isEnabled(); }));
        QTest::mouseClick(breakButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button(window, "Run")->isEnabled(); }));
        const std::uint8_t bytes[] = {0x86, 0x05, 0x4C, 0x5C, 0x20, 0xFC};
        for (std::size_t i = 0; i < sizeof bytes; ++i) rig.system->machine.memoryImage[programStart + i] = bytes[i];
        rig.system->cpu.pc = programStart;
        rig.system->cpu.cc |= 0x10;
        refreshDebugWindows(*rig.system);
        rig.window->debugWindows().refreshAll();
    }
};

TEST_F(MemoryWindowTest, NothingInTheDebugMenuIsGreyedAndFourOfEachMemoryAndMapWindowOpen) {
    QMenu* debug = nullptr;
    for (QAction* menu : rig.window->menuBar()->actions())
        if (menu->text() == QStringLiteral("Debug")) debug = menu->menu();
    ASSERT_NE(debug, nullptr);
    for (QAction* entry : debug->actions()) {
        if (!entry->isSeparator()) {
            EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
        }
    }

    const std::pair<int, const char*> kinds[] = {{command::memoryWindow, "Memory Display"},
                                                 {command::mapWindow, "Map/Level Display"}};
    for (const auto& [id, title] : kinds) {
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_TRUE(rig.window->runCommand(id));
            DebugWindow* window = rig.window->debugWindows().window(id, slot);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(), QString::fromLatin1(title));
        }
        rig.window->runCommand(id);  // a fifth: no free slot
    }
    EXPECT_EQ(rig.system->debugger.openWindowCount, 8);
    // Closing one frees its slot, which the next opens again.
    rig.window->debugWindows().window(command::mapWindow, 1)->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.window->debugWindows().window(command::mapWindow, 1) == nullptr; }));
    EXPECT_EQ(rig.system->debugger.openWindowCount, 7);
    rig.window->runCommand(command::mapWindow);
    EXPECT_NE(rig.window->debugWindows().window(command::mapWindow, 1), nullptr);
    EXPECT_EQ(rig.system->debugger.openWindowCount, 8);
}

TEST_F(MemoryWindowTest, ListingLoadedFromTheMenuShowsTheBreakpointSetByDoubleClickAndThePcLine) {
    const std::string path = rig.dir.writeText("loop.lst", listing);
    auto* window = open<LstWindow>(command::lstWindow);
    stopAtProgram(window);

    QStringList filters;
    whenShown<QFileDialog>([&](QFileDialog* chooser) {
        filters = chooser->nameFilters();
        pickInChooser(chooser, QString::fromStdString(path));
    });
    ASSERT_TRUE(rig.window->runCommand(command::loadLstFile));
    EXPECT_EQ(filters.front(), QStringLiteral("LST Files (*.LST) (*.lst *.LST *.log *.LOG)"));
    EXPECT_EQ(rig.system->settings.lst1, path);
    ASSERT_EQ(window->files->count(), 1);
    EXPECT_EQ(window->files->item(0)->text(), QStringLiteral("loop"));
    ASSERT_EQ(window->model->rowCount(), 6);                  // the line feed added at the end makes an empty last line
    EXPECT_EQ(rig.system->debugger.lstFiles.currentLine, 1);  // the PC's line, $4c00

    // Double click on the INCB line: the first click made it the target, the double click a breakpoint.
    QWidget* viewport = window->lines->viewport();
    const QRect incb = window->lines->visualRect(window->model->index(3));
    doubleClick(viewport, incb.center());
    EXPECT_EQ(rig.system->debugger.lstCursorTarget, 0x4C03);
    EXPECT_TRUE(rig.system->debugger.breakpoints.contains(0x4C03));

    // Armed in the Breaks window, the breakpoint stops the loop there.
    auto* breaks = open<BreaksWindow>(command::breaksWindow);
    breaks->checks.at(stop::breakpoint)->setChecked(true);
    QTest::mouseClick(breaks->runUntilButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.system->debugger.stopReasons != 0; }));
    EXPECT_EQ(rig.system->cpu.pc, 0x4C03);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->lines->currentIndex().row() == 3; }));
    EXPECT_EQ(rig.system->debugger.lstFiles.currentLine, 3);

    // The PC line yellow over its breakpoint; the line before it plain.
    const QImage shown = viewport->grab().toImage();
    EXPECT_EQ(shown.pixelColor(viewport->width() - 5, incb.center().y()),
              colourOf(lstLineBackground(LstLineLook::PcLine)));
    const QRect loop = window->lines->visualRect(window->model->index(2));
    EXPECT_EQ(shown.pixelColor(viewport->width() - 5, loop.center().y()),
              colourOf(lstLineBackground(LstLineLook::Plain)));

    // A step moves the PC line with the program; Step in twice more comes round the loop to INCA.
    QTest::mouseClick(button(window, "Step in"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->lines->currentIndex().row() == 4; }));
    QTest::mouseClick(button(window, "Step in"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->lines->currentIndex().row() == 2; }));
    EXPECT_EQ(rig.system->cpu.pc, 0x4C02);
}

TEST_F(MemoryWindowTest, ListingFileListRemovesAFileByDoubleClickWhileStopped) {
    auto* window = open<LstWindow>(command::lstWindow);
    stopAtProgram(window);
    ASSERT_TRUE(loadListing(*rig.system, rig.dir.writeText("first.lst", listing)));
    ASSERT_TRUE(loadListing(*rig.system, rig.dir.writeText("second.lst", listing)));
    rig.window->debugWindows().refreshAll();
    ASSERT_EQ(window->files->count(), 2);
    EXPECT_EQ(window->files->currentRow(), 1);

    const QRect first = window->files->visualItemRect(window->files->item(0));
    doubleClick(window->files->viewport(), first.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->files->count() == 1; }));
    EXPECT_EQ(window->files->item(0)->text(), QStringLiteral("second"));
    EXPECT_EQ(rig.system->debugger.lstFiles.fileCount(), 1);
    EXPECT_EQ(window->model->rowCount(), 6);
}

// The listing window shows dasm's own listing, and a breakpoint added or removed in the
// Breaks window shows on its line at once.
TEST_F(MemoryWindowTest, BreakpointsOfTheBreaksWindowShowAtOnceInADasmListing) {
    auto* window = open<LstWindow>(command::lstWindow);
    stopAtProgram(window);
    ASSERT_TRUE(loadListing(*rig.system, std::string(QUILLON_LISTING_DIR) + "/listed_dasm.lst"));
    rig.window->debugWindows().refreshAll();
    const LstFile& file = rig.system->debugger.lstFiles.file(0);
    EXPECT_EQ(rig.system->debugger.lstFiles.currentLine, file.addressToLine[programStart]);
    const int staa = file.addressToLine[0x4C05];
    ASSERT_GE(staa, 0);
    ASSERT_NE(std::string(file.line(static_cast<std::size_t>(staa))).find("staa"), std::string::npos);

    auto* breaks = open<BreaksWindow>(command::breaksWindow);
    QWidget* viewport = window->lines->viewport();
    const QPoint onLine = viewport->mapTo(
        window, QPoint(viewport->width() - 5, window->lines->visualRect(window->model->index(staa)).center().y()));
    auto lineColour = [&] { return testsupport::shownOnScreen(window).pixelColor(onLine); };
    ASSERT_EQ(lineColour(), colourOf(lstLineBackground(LstLineLook::Plain)));

    type(breaks->breakpointField, "$4c05");
    QTest::mouseClick(breaks->addButton, Qt::LeftButton);
    EXPECT_EQ(lineColour(), colourOf(lstLineBackground(LstLineLook::Breakpoint)));

    const QRect item = breaks->breakpointList->visualItemRect(breaks->breakpointList->item(0));
    doubleClick(breaks->breakpointList->viewport(), item.center());
    EXPECT_EQ(rig.system->debugger.breakpoints.count, 0);
    EXPECT_EQ(lineColour(), colourOf(lstLineBackground(LstLineLook::Plain)));
}

// An edit committed while the machine is stopped shows in the main picture before Run.
TEST_F(MemoryWindowTest, MemoryCommittedWhileStoppedShowsInThePicture) {
    auto* window = open<MemoryWindow>(command::memoryWindow);
    stopAtProgram(window);
    // The frame step that follows the stop draws the last frame; then the picture holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.system->scheduler.wasRunning; }));
    const QImage before = testsupport::shownOnScreen(rig.window.get());
    ASSERT_EQ(testsupport::shownOnScreen(rig.window.get()), before);
    QListView* list = window->list;
    list->scrollTo(list->model()->index(videoRamAddress / 16, 0), QAbstractItemView::PositionAtTop);
    const QRect row = list->visualRect(list->model()->index(videoRamAddress / 16, 0));
    const int x = MemoryWindow::textLeft + static_cast<int>((memoryColumnStart(0) + 1.5) * window->text().advance());
    doubleClick(list->viewport(), QPoint(x, row.center().y()));
    ASSERT_EQ(window->editor().cursor, videoRamAddress);
    // The top-left character, inverted: its cell cannot look the same.
    const std::uint8_t inverted = rig.system->machine.memoryImage[videoRamAddress] ^ 0x40;
    list->setFocus();
    QTest::keyClicks(list, QString::asprintf("%02x", inverted));
    QTest::mouseClick(window->commit, Qt::LeftButton);
    ASSERT_EQ(rig.system->machine.memoryImage[videoRamAddress], inverted);
    ASSERT_NE(rig.system->debugger.stopReasons, 0u);
    EXPECT_NE(testsupport::shownOnScreen(rig.window.get()), before);
}

TEST_F(MemoryWindowTest, MemoryEditedInTheWindowIsCommittedThroughTheCpuWrite) {
    auto* window = open<MemoryWindow>(command::memoryWindow);
    stopAtProgram(window);
    rig.system->machine.memoryImage[0x4D00] = 0x00;
    rig.window->debugWindows().refreshAll();
    QListView* list = window->list;
    list->scrollTo(list->model()->index(0x4D0, 0), QAbstractItemView::PositionAtTop);

    QTest::keyClicks(list, QStringLiteral("7"));  // no cursor yet: swallowed
    EXPECT_TRUE(window->editor().editedAddresses().empty());

    const QRect row = list->visualRect(list->model()->index(0x4D0, 0));
    const double advance = window->text().advance();
    const int x = MemoryWindow::textLeft + static_cast<int>((memoryColumnStart(0) + 1.5) * advance);
    doubleClick(list->viewport(), QPoint(x, row.center().y()));
    ASSERT_EQ(window->editor().cursor, 0x4D00);

    list->setFocus();
    QTest::keyClicks(list, QStringLiteral("4"));
    // The low digit now under the cursor is drawn on green, the high one in the edited colour.
    const QImage shown = list->viewport()->grab().toImage();
    const int low = MemoryWindow::textLeft + static_cast<int>((memoryColumnStart(0) + 2) * advance) + 1;
    EXPECT_EQ(shown.pixelColor(low, row.top() + 1), colourOf(cursorDigitBackground));
    QTest::keyClicks(list, QStringLiteral("1"));
    EXPECT_EQ(window->editor().cursor, 0x4D01);
    EXPECT_EQ(rig.system->machine.memoryImage[0x4D00], 0x00);

    rig.system->debugger.writeRangeLow = 0x4D00;
    rig.system->debugger.writeRangeHigh = 0x4D00;
    rig.system->debugger.enabledChecks |= stop::writeRange;
    QTest::mouseClick(window->commit, Qt::LeftButton);
    EXPECT_EQ(rig.system->machine.memoryImage[0x4D00], 0x41);
    EXPECT_NE(rig.system->debugger.stopReasons & stop::writeRange, 0u);
    EXPECT_EQ(window->editor().cursor, -1);
    EXPECT_TRUE(window->editor().editedAddresses().empty());

    // Edits cancelled never reach memory.
    doubleClick(list->viewport(), QPoint(x, row.center().y()));
    QTest::keyClicks(list, QStringLiteral("ff"));
    QTest::mouseClick(window->cancel, Qt::LeftButton);
    EXPECT_EQ(rig.system->machine.memoryImage[0x4D00], 0x41);
    EXPECT_EQ(window->editor().copy[0x4D00], 0x41);
    EXPECT_EQ(window->editor().cursor, -1);
}

class MapWindowFormats : public MemoryWindowTest, public ::testing::WithParamInterface<MapFormat> {};

// A known pattern at $5000, four bytes a row; the window draws the first row.
TEST_P(MapWindowFormats, ShowTheBytesOfAKnownPattern) {
    const MapFormat format = GetParam();
    auto* window = open<MapWindow>(command::mapWindow);
    const std::uint8_t pattern[] = {0x12, 0xA5, 0x12, 0x3C};
    for (std::size_t i = 0; i < sizeof pattern; ++i) rig.system->machine.memoryImage[0x5000 + i] = pattern[i];
    type(window->base, "$5000");
    type(window->width, "4");
    type(window->magnify, "3");
    QTest::mouseClick(window->formats[static_cast<std::size_t>(format)], Qt::LeftButton);
    const MapSettings& settings = window->settings();
    ASSERT_EQ(settings.base, 0x5000);
    ASSERT_EQ(settings.format, format);

    QListView* list = window->list;
    const QRect row = list->visualRect(window->model->index(0));
    EXPECT_EQ(row.height(), mapRowHeight(settings, window->fontMeasure()));
    const QImage shown = list->viewport()->grab().toImage();
    const int left = row.left() + 2 + static_cast<int>(window->text().advance() * 6);

    const int type = mapStripType(format);
    if (type < 0) {
        // Text cells alternate their backgrounds; equal bytes look alike, others differ.
        const int column = mapColumnWidth(settings, window->fontMeasure());
        auto cell = [&](int i) { return shown.copy(left + i * column, row.top(), column, row.height()); };
        EXPECT_EQ(shown.pixelColor(left + column - 1, row.top()), colourOf(mapCellBackground(0x5000)));
        EXPECT_EQ(shown.pixelColor(left + 2 * column - 1, row.top()), colourOf(mapCellBackground(0x5001)));
        EXPECT_EQ(cell(0), cell(2));
        EXPECT_NE(cell(0), cell(1));
        EXPECT_NE(cell(0), cell(3));
        return;
    }
    // Every pixel of the strip, enlarged three times.
    const MemoryStrip strip =
        renderMemoryStrip(rig.system->video, rig.system->machine.memoryImage, 0x5000, type, 4, settings.magnify);
    ASSERT_GT(strip.width, 0);
    const std::array<Colour, 64> colours = stripColourTable(rig.system->settings.palette);
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.width; ++x) {
            const Colour wanted = colours[strip.pixels[static_cast<std::size_t>(y * strip.width + x)]];
            ASSERT_EQ(shown.pixelColor(left + x * 3 + 1, row.top() + y * 3 + 1), colourOf(wanted))
                << "pixel " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, MapWindowFormats,
                         ::testing::Values(MapFormat::Hex, MapFormat::Ascii, MapFormat::Asg4, MapFormat::Asg6,
                                           MapFormat::Mono, MapFormat::Parrot, MapFormat::Baboon, MapFormat::Irgb));

}  // namespace
}  // namespace quillon
