/*
 * Builds three debugger windows, the listing display, the memory editor and the map display, each
 * around a list view whose rows are painted by a window lambda through RowDelegate. FixedText
 * draws each character in its own fixed-width cell, so columns line up across rows.
 * PaintedRowsModel supplies the row count. LstWindow follows the debugger's listing set and
 * rebuilds or reselects only when the change count, file or line differs from what it last showed.
 * MemoryWindow edits through a MemoryEditor copy with Commit and Cancel. MapWindow draws from its
 * own MemoryCopy, as text cells or as enlarged pixel strips.
 */
#include "shell/MemoryWindows.h"

#include "system/Emulator.h"
#include "system/Stepping.h"
#include "video/VideoRenderer.h"

#include <QGlyphRun>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <functional>

namespace quillon {

namespace {

// Builds a QColor from the red, green and blue parts of an emulator Colour.
QColor qColour(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

// The selected row keeps its own background (it says what the line is) inside a frame.
void frameSelected(QPainter& painter, const QStyleOptionViewItem& option) {
    // Unselected rows get no frame.
    if (!(option.state & QStyle::State_Selected)) return;
    painter.setPen(QColor(16, 16, 16));
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's right and bottom, so
    // shrinking by one keeps the frame inside the row.
    painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
}

// Four lowercase hex digits of the low 16 bits, then ": ". For example 0x4000 gives "4000: " and
// 0x12345 gives "2345: ". The six characters and terminator fit the buffer.
std::string addressPrefix(unsigned address) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x: ", address & 0xFFFF);
    return text;
}

// A delegate that paints its rows by a function of the window and is as high as it says.
class RowDelegate : public QStyledItemDelegate {
public:
    using Paint = std::function<void(QPainter&, const QStyleOptionViewItem&, int row)>;
    using Height = std::function<int()>;
    // The height is asked for on every size hint, so a model reset picks up a new row height, such
    // as after a Map setting changes. The width defaults to 1.
    RowDelegate(Paint paint, Height height, QObject* parent, int width = 1)
        : QStyledItemDelegate(parent), paint_(std::move(paint)), height_(std::move(height)), width_(width) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // save and restore keep the pen and brush set by one row's paint function from carrying
        // into the next row.
        painter->save();
        paint_(*painter, option, index.row());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {width_, height_()}; }

private:
    Paint paint_;
    Height height_;
    int width_;
};

// Shared setup for the three lists: fixed font, one selected row at most, no editing. MapWindow
// turns selection off afterwards.
QListView* paintedList(PaintedRowsModel* model) {
    auto* list = new QListView;
    list->setFont(fixedFont());
    list->setUniformItemSizes(true);  // row heights are never measured one by one
    list->setModel(model);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

}  // namespace

// --- Text and rows --------------------------------------------------------------------

FixedText::FixedText(const QFont& font) : rawFont_(QRawFont::fromFont(font)) {
    // Each character in the table gets its glyph index. Control characters below 32 use the space
    // glyph, and characters the font lacks get glyph 0.
    for (char32_t c = 0; c < glyphs_.size(); ++c) {
        const auto indexes = rawFont_.glyphIndexesForString(QString(QChar(c < 32 ? U' ' : c)));
        glyphs_[c] = indexes.isEmpty() ? 0 : indexes.front();
    }
    // Only a valid font is measured; otherwise advance_ and height_ keep their initial values, and
    // the height is then mended below.
    if (rawFont_.isValid()) {
        // The advance of '0' becomes the cell width for every character.
        advance_ = rawFont_.advancesForGlyphIndexes(QList<quint32>{glyphs_['0']}).front().x();
        height_ = static_cast<int>(std::ceil(rawFont_.ascent() + rawFont_.descent()));
    }
    // The line height when the font cannot be measured.
    if (height_ < 1) height_ = 12;
}

void FixedText::draw(QPainter& painter, QPointF topLeft, int rowHeight, std::string_view text,
                     const QColor& colour) const {
    // Empty text builds no glyph run.
    if (text.empty()) return;
    QList<quint32> indexes(static_cast<qsizetype>(text.size()));
    QList<QPointF> positions(static_cast<qsizetype>(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes past the end of the table draw as '?'.
        indexes[static_cast<qsizetype>(i)] = glyphs_[c < glyphs_.size() ? c : '?'];
        // Character i starts at i times the advance, whatever its glyph's own width. The memory
        // window relies on this to redraw single digits in place.
        positions[static_cast<qsizetype>(i)] = QPointF(static_cast<double>(i) * advance_, 0);
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.setPen(colour);
    // Centres ascent plus descent in the row. For example a 16-pixel row with ascent 10 and
    // descent 3 puts the baseline 1.5 + 10 = 11.5 pixels below the top.
    const double baseline = topLeft.y() + (rowHeight - rawFont_.ascent() - rawFont_.descent()) / 2 + rawFont_.ascent();
    painter.drawGlyphRun(QPointF(topLeft.x(), baseline), run);
}

// The reset makes attached views drop their current index and ask for the row count again.
void PaintedRowsModel::reset(int rows) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

// --- "LST File Display" ---------------------------------------------------------------

LstWindow::LstWindow(Emulator& system, QWidget* parent)
    : DebugWindow(system, parent, QStringLiteral("LST File Display")), text_(std::make_unique<FixedText>(fixedFont())) {
    // The loaded listing files, about five rows high and 30 characters wide.
    files = new QListWidget;
    files->setMaximumHeight(files->fontMetrics().height() * 5 + 8);
    files->setMaximumWidth(files->fontMetrics().averageCharWidth() * 30);

    auto* buttons = new QGridLayout;
    buttons->addWidget(commandButton(QStringLiteral("Step in"), &stepIn), 0, 0);
    buttons->addWidget(commandButton(QStringLiteral("Step over"), &stepOver), 0, 1);
    buttons->addWidget(commandButton(QStringLiteral("Step Out"), &stepOut), 0, 2);
    buttons->addWidget(commandButton(QStringLiteral("Step Next"), &stepNext), 0, 3);
    buttons->addWidget(commandButton(QStringLiteral("Run To Cursor"), &runToCursor), 1, 0);
    buttons->addWidget(commandButton(QStringLiteral("Break"), &breakNow), 1, 1);
    buttons->addWidget(commandButton(QStringLiteral("Run"), &runFree), 1, 2);

    // Starts empty; rebuildLines sets the count when the current file has lines.
    model = new PaintedRowsModel(0, this);
    lines = paintedList(model);
    // Each row gets the background chosen by the debugger for that line. Text is drawn only when
    // the current file index is valid and the row lies within that file, so other rows show the
    // background alone.
    const auto paintLine = [this](QPainter& painter, const QStyleOptionViewItem& option, int row) {
        const Debugger& debugger = system_.debugger;
        const LstFileSet& set = debugger.lstFiles;
        painter.fillRect(option.rect, qColour(lstLineBackground(lstLineLook(debugger, row))));
        if (set.currentFile >= 0 && set.currentFile < set.fileCount()) {
            const LstFile& file = set.file(set.currentFile);
            if (static_cast<std::size_t>(row) < file.lineCount())
                text_->draw(painter, option.rect.topLeft(), option.rect.height(),
                            file.line(static_cast<std::size_t>(row)), qColour(debugTextColour));
        }
        frameSelected(painter, option);
    };
    lines->setItemDelegate(new RowDelegate(
        paintLine, [this] { return text_->height(); }, lines));
    // At least 80 characters wide and 25 lines high.
    lines->setMinimumSize(static_cast<int>(text_->advance() * 80), text_->height() * 25);

    // A user move of the current row selects that line in the debugger. selecting_ is set while
    // the window moves the selection itself, so those moves do not feed back.
    connect(lines->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (selecting_ || !current.isValid()) return;
        selectLstLine(system_.debugger, current.row());
        lines->viewport()->update();
    });
    // A click on the line already selected aims at it all the same.
    connect(lines, &QListView::pressed, this, [this](const QModelIndex& index) {
        selectLstLine(system_.debugger, index.row());
        lines->viewport()->update();
    });
    connect(lines, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        // Double-click toggles a breakpoint on that listing line.
        toggleLstBreakpoint(system_.debugger, index.row());
        Q_EMIT changedMachine();  // the Breaks window lists breakpoints too
    });
    // The listings change only while the machine is stopped.
    connect(files, &QListWidget::currentRowChanged, this, [this](int row) {
        LstFileSet& set = system_.debugger.lstFiles;
        // Skipped here: the window's own updates, a row of -1 (as when the list is cleared), and
        // any pick while commands are disabled. repaintView later puts a refused pick back to the
        // current file.
        if (selecting_ || row < 0 || row >= set.fileCount() || !commandsEnabled(system_.debugger.stopReasons)) return;
        // Choosing the file already shown keeps its current line.
        if (row == set.currentFile) return;
        set.currentFile = row;
        // With the line at -1, showPcLine selects nothing until the debugger gives a line.
        set.currentLine = -1;
        rebuildLines();
    });
    connect(files, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (!commandsEnabled(system_.debugger.stopReasons)) return;
        system_.debugger.removeLstFile(files->row(item));
        // The list is rebuilt once the view is done with the click on the item it removes.
        QMetaObject::invokeMethod(this, &LstWindow::refresh, Qt::QueuedConnection);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(files, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(top);
    layout->addWidget(lines, 1);
    refresh();
}

// Records the file and change count it was built from, so repaintView rebuilds only when either
// differs. The row count is the current file's line count, or 0 when there is none.
void LstWindow::rebuildLines() {
    Debugger& debugger = system_.debugger;
    const LstFileSet& set = debugger.lstFiles;
    shownFile_ = set.currentFile;
    shownChanges_ = set.changes;
    const bool hasLines =
        set.currentFile >= 0 && set.currentFile < set.fileCount() && set.file(set.currentFile).lineCount() > 0;
    // The debugger is told of the rebuild only when the current file has lines.
    if (hasLines) lstLinesRebuilt(debugger);
    // The reset changes the current index; the flag keeps currentChanged from treating that as a
    // user pick.
    selecting_ = true;
    model->reset(hasLines ? static_cast<int>(set.file(set.currentFile).lineCount()) : 0);
    selecting_ = false;
    // -2 differs from every line value, -1 included, so the next repaintView always runs
    // showPcLine after a rebuild.
    shownLine_ = -2;
    rebuildFileList();
}

void LstWindow::rebuildFileList() {
    // Rebuilt under selecting_ so clearing and refilling are not taken as picks. A current file of
    // -1 leaves no row selected.
    const std::vector<std::string> names = lstFileNames(system_.debugger.lstFiles);
    selecting_ = true;
    files->clear();
    for (const std::string& name : names) files->addItem(QString::fromStdString(name));
    files->setCurrentRow(system_.debugger.lstFiles.currentFile);
    selecting_ = false;
}

// shownLine_ is recorded even for a line out of range, so repaintView does not retry it until the
// line changes.
void LstWindow::showPcLine() {
    const int line = system_.debugger.lstFiles.currentLine;
    shownLine_ = line;
    // A negative line or one past the last row leaves the selection as it is.
    if (line < 0 || line >= model->rowCount()) return;
    const QModelIndex index = model->index(line);
    selecting_ = true;
    lines->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    selecting_ = false;
    // A line out of view comes to the middle, with the lines before it that lead there.
    const bool inView = lines->viewport()->rect().contains(lines->visualRect(index));
    // A row only partly inside the viewport counts as out of view and is centred too.
    if (!inView) lines->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// locatePc runs with the snapshot's pc first, so the comparisons below use the listing set as it
// stands after that call.
void LstWindow::repaintView() {
    Debugger& debugger = system_.debugger;
    debugger.locatePc(debugger.snapshot.pc);
    const LstFileSet& set = debugger.lstFiles;
    // A rebuild also resets shownLine_, so the check below then reselects the pc line.
    if (set.changes != shownChanges_ || set.currentFile != shownFile_) rebuildLines();
    if (set.currentLine != shownLine_) showPcLine();
    // Brings the file list back to the current file when it differs, for example after a pick
    // refused while commands were disabled.
    if (files->currentRow() != set.currentFile) {
        selecting_ = true;  // a file picked while running is not taken
        files->setCurrentRow(set.currentFile);
        selecting_ = false;
    }
    lines->viewport()->update();
}

// --- "Memory Display" -----------------------------------------------------------------

MemoryWindow::MemoryWindow(Emulator& system, QWidget* parent)
    : DebugWindow(system, parent, QStringLiteral("Memory Display")), editor_(std::make_unique<MemoryEditor>()),
      text_(std::make_unique<FixedText>(fixedFont())) {
    // The editor is set up by the same call as the Cancel button before any row is painted.
    cancelMemoryEdits(system_, *editor_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(commandButton(QStringLiteral("Step in"), &stepIn));
    buttons->addWidget(commandButton(QStringLiteral("Break"), &breakNow));
    buttons->addWidget(commandButton(QStringLiteral("Run"), &runFree));
    commit = new QPushButton(QStringLiteral("Commit edits"));
    cancel = new QPushButton(QStringLiteral("Cancel edits"));
    // Without autoDefault, Return in the window does not press either button.
    for (QPushButton* button : {commit, cancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    connect(commit, &QPushButton::clicked, this, [this] {
        commitMemoryEdits(system_, *editor_);
        Q_EMIT changedMachine();  // a write break may have stopped the machine
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        cancelMemoryEdits(system_, *editor_);
        // Cancel changes nothing in the machine, so only this view repaints.
        list->viewport()->update();
    });

    // A fixed number of rows; row r covers bytesPerRow bytes starting at r times bytesPerRow.
    auto* model = new PaintedRowsModel(MemoryEditor::rowCount, this);
    list = paintedList(model);
    const auto paintRow = [this](QPainter& painter, const QStyleOptionViewItem& option, int row) {
        MemoryEditor& editor = *editor_;
        // Runs for each row as it is painted, before the row text is built from editor.copy.
        repeekMemoryRow(system_, editor, row);
        const auto first = static_cast<std::size_t>(row) * MemoryEditor::bytesPerRow;
        // The whole row takes the background of its first byte's access class.
        const QColor background = qColour(memoryRowBackground(system_.memory.accessClass[first]));
        painter.fillRect(option.rect, background);
        const QPointF left(option.rect.left() + textLeft, option.rect.top());
        const int height = option.rect.height();
        text_->draw(painter, left, height, memoryRowText(editor.copy, row), qColour(debugTextColour));
        // Digits with a mark are drawn again over their own background.
        const double advance = text_->advance();
        // Bytes with no flags keep the digits already drawn in the row text.
        for (int column = 0; column < MemoryEditor::bytesPerRow; ++column) {
            const std::uint8_t flags = editor.flags[first + static_cast<std::size_t>(column)];
            if (flags == 0) continue;
            const std::string digits =
                mapCellText(MapFormat::Hex, editor.copy[first + static_cast<std::size_t>(column)]);
            for (int digit = 0; digit < 2; ++digit) {
                const DigitLook look = digitLook(flags, digit == 0);
                if (look == DigitLook::Plain) continue;
                // Digit d of a column sits memoryColumnStart(column) + 1 + d cells right of the
                // text's left edge. For example a column starting at 5 puts its second digit 7
                // advances in.
                const QPointF at(left.x() + (memoryColumnStart(column) + 1 + digit) * advance, left.y());
                const QRectF cell(at, QSizeF(advance, height));
                // The cursor digit gets its own background. An edited digit is first covered with
                // the row background so the plain digit under it does not show through.
                painter.fillRect(cell, look == DigitLook::Cursor ? qColour(cursorDigitBackground) : background);
                const Colour colour = look == DigitLook::Cursor ? cursorDigitColour : editedDigitColour;
                text_->draw(painter, at, height, std::string_view(digits).substr(static_cast<std::size_t>(digit), 1),
                            qColour(colour));
            }
        }
        frameSelected(painter, option);
    };
    list->setItemDelegate(new RowDelegate(
        paintRow, [this] { return text_->height(); }, list));
    // The width is measured from row 0's text; every row's text has the same length in cells.
    const int rowWidth =
        static_cast<int>(text_->advance() * static_cast<double>(memoryRowText(editor_->copy, 0).size()));
    list->setMinimumSize(rowWidth + textLeft + 30, text_->height() * 20);
    // The list itself gets the key presses and its viewport gets the mouse double-clicks handled
    // below.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(buttons);
    layout->addWidget(list, 1);
    // The screen's memory in view to begin with.
    list->scrollTo(model->index(videoRamAddress / MemoryEditor::bytesPerRow), QAbstractItemView::PositionAtTop);
    refresh();
}

// A negative cursor means no cursor, so only the repaint happens. Otherwise the cursor's row
// becomes current and is scrolled into view.
void MemoryWindow::cursorMoved() {
    if (editor_->cursor >= 0) {
        const QModelIndex row = list->model()->index(editor_->cursor / MemoryEditor::bytesPerRow, 0);
        list->setCurrentIndex(row);
        list->scrollTo(row);
    }
    list->viewport()->update();
}

bool MemoryWindow::eventFilter(QObject* watched, QEvent* event) {
    // Every double-click in the viewport is consumed. It places the cursor on the byte under the
    // pointer when there is one.
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex row = list->indexAt(mouse->position().toPoint());
        if (!row.isValid()) return true;
        // The pointer's x, less the text margin, divided by the advance gives a position in
        // character cells. memoryColumnAt turns it into a byte column, or a negative value.
        const int column = memoryColumnAt((mouse->position().x() - textLeft) / text_->advance());
        if (column < 0) return true;  // between columns
        // The byte address is row times bytesPerRow plus column, cut to 16 bits.
        editor_->placeCursor(static_cast<std::uint16_t>(row.row() * MemoryEditor::bytesPerRow + column));
        cursorMoved();
        return true;
    }
    if (watched == list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool moved = false;
        // The arrow keys move the cursor. A key with exactly one character of text is offered to
        // typeDigit as a Latin-1 byte.
        switch (key->key()) {
            case Qt::Key_Left: moved = editor_->arrow(MemoryEditor::Arrow::Left); break;
            case Qt::Key_Right: moved = editor_->arrow(MemoryEditor::Arrow::Right); break;
            case Qt::Key_Up: moved = editor_->arrow(MemoryEditor::Arrow::Up); break;
            case Qt::Key_Down: moved = editor_->arrow(MemoryEditor::Arrow::Down); break;
            default:
                if (key->text().size() == 1) moved = editor_->typeDigit(key->text().front().toLatin1());
                break;
        }
        // The view follows only when the editor reports that the cursor moved.
        if (moved) cursorMoved();
        return true;  // every other key is swallowed
    }
    return DebugWindow::eventFilter(watched, event);
}

void MemoryWindow::repaintView() {
    // Memory is re-read only while commands are enabled; otherwise the paint shows the editor's
    // existing copy.
    if (commandsEnabled(system_.debugger.stopReasons)) repeekMemoryWindow(system_, *editor_);
    list->viewport()->update();
}

// --- "Map/Level Display" --------------------------------------------------------------

MapWindow::MapWindow(Emulator& system, QWidget* parent)
    : DebugWindow(system, parent, QStringLiteral("Map/Level Display")), copy_(std::make_unique<MemoryCopy>()),
      text_(std::make_unique<FixedText>(fixedFont())) {
    *copy_ = system_.machine.memoryImage;
    // Each field takes up to 15 characters and is about eight characters wide.
    auto field = [](const char* value) {
        auto* edit = new QLineEdit(QString::fromLatin1(value));
        edit->setMaxLength(15);
        edit->setFixedWidth(edit->fontMetrics().averageCharWidth() * 8 + 16);
        return edit;
    };
    // These texts reach settings_ only through fetchSettings, run by Return in a field, by Fetch
    // or by a format button.
    base = field("16384");
    width = field("32");
    xOffset = field("0");
    magnify = field("1");
    auto* fields = new QHBoxLayout;
    const std::pair<const char*, QLineEdit*> labelled[] = {
        {"Map Base=", base}, {"Width=", width}, {"XOffset=", xOffset}, {"Pixel Magnify", magnify}};
    for (const auto& [label, edit] : labelled) {
        fields->addWidget(new QLabel(QString::fromLatin1(label)));
        fields->addWidget(edit);
        connect(edit, &QLineEdit::returnPressed, this, &MapWindow::fetchSettings);
    }
    fetch = new QPushButton(QStringLiteral("Fetch"));
    fetch->setAutoDefault(false);
    fields->addWidget(fetch);
    fields->addStretch(1);
    connect(fetch, &QPushButton::clicked, this, &MapWindow::fetchSettings);

    auto* formatRow = new QHBoxLayout;
    // fetchSettings turns a button's index straight into a MapFormat, so the order of
    // mapFormatNames must follow the enumeration.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        formats[i] = new QRadioButton(QString::fromLatin1(mapFormatNames[i]));
        formatRow->addWidget(formats[i]);
        connect(formats[i], &QRadioButton::clicked, this, &MapWindow::fetchSettings);
    }
    formatRow->addStretch(1);
    formats[0]->setChecked(true);

    model = new PaintedRowsModel(MapSettings::rowCount, this);
    list = paintedList(model);
    // Overrides the single selection set by paintedList.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    const auto paintRow = [this](QPainter& painter, const QStyleOptionViewItem& option, int row) {
        // Draws an optional address prefix and then the bytes, starting six advances in. The byte
        // count depends on the viewport width left after that offset.
        const FontMeasure font = fontMeasure();
        const QPointF left(option.rect.left() + 2, option.rect.top());
        const int height = option.rect.height();
        const int x = static_cast<int>(left.x()) + static_cast<int>(text_->advance() * 6);
        const int count = mapBytesShown(settings_, font, list->viewport()->width() - x);
        // copyRow refreshes exactly the bytes this row shows from machine memory and gives the
        // row's start address.
        const std::uint16_t start = copyRow(row, count);
        if (mapShowsAddress(settings_, font))
            text_->draw(painter, left, height, addressPrefix(start), qColour(debugTextColour));
        const int type = mapStripType(settings_.format);
        // A negative strip type means the format is text, so each byte is drawn as a cell;
        // otherwise the row is a pixel strip.
        if (type < 0) {
            const int column = mapColumnWidth(settings_, font);
            for (int i = 0; i < count; ++i) {
                const auto address = static_cast<std::uint16_t>(start + i);
                const QRect cell(x + i * column, option.rect.top(), column, height);
                painter.fillRect(cell, qColour(mapCellBackground(address)));
                text_->draw(painter, QPointF(cell.left() + 1, cell.top()), height,
                            mapCellText(settings_.format, (*copy_)[address]), qColour(debugTextColour));
            }
            return;
        }
        const MemoryStrip strip = renderMemoryStrip(system_.video, *copy_, start, type, count, settings_.magnify);
        if (strip.width == 0) return;  // refused: a magnification past 16 draws nothing
        // Enlarged here into true colour, pixel for pixel, in one image: the painter's own
        // scaling of an indexed image comes out a shade off and costs more.
        QImage image(strip.width * strip.scale, strip.height * strip.scale, QImage::Format_RGB32);
        const QRgb* colours = stripColours_.constData();
        for (int y = 0; y < image.height(); ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Image row y reads strip row y / scale. For example with scale 3, image rows 0 to 2
            // all read strip row 0.
            const std::uint8_t* in = strip.pixels.data() + static_cast<std::size_t>(y / strip.scale * strip.width);
            // Image column c takes strip pixel c / scale, looked up in the colour table built by
            // repaintView.
            for (int column = 0; column < image.width(); ++column) out[column] = colours[in[column / strip.scale]];
        }
        painter.drawImage(QPoint(x, option.rect.top()), image);
    };
    list->setItemDelegate(new RowDelegate(
        paintRow, [this] { return mapRowHeight(settings_, fontMeasure()); }, list));
    // Room for the six-character address, 32 cells and 30 pixels of margin.
    list->setMinimumSize(static_cast<int>(text_->advance() * 6) + 32 * mapColumnWidth(settings_, fontMeasure()) + 30,
                         text_->height() * 25);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(fields);
    layout->addLayout(formatRow);
    layout->addWidget(list, 1);
    // Kept so fetchSettings can tell when the row height changes.
    rowHeight_ = mapRowHeight(settings_, fontMeasure());
    refresh();
}

FontMeasure MapWindow::fontMeasure() const {
    // The advance is rounded up to whole pixels.
    return FontMeasure{text_->height(), static_cast<int>(std::ceil(text_->advance()))};
}

// Copies count bytes starting at the row's address. The 16-bit cast wraps past the top, so start
// 0xFFFE with count 4 copies FFFE, FFFF, 0000 and 0001.
std::uint16_t MapWindow::copyRow(int row, int count) {
    const std::uint16_t start = mapRowStart(settings_, row);
    const auto& image = system_.machine.memoryImage;
    for (int i = 0; i < count; ++i) {
        const auto address = static_cast<std::uint16_t>(start + i);
        (*copy_)[address] = image[address];
    }
    return start;
}

void MapWindow::fetchSettings() {
    // Stays Hex when no button is checked.
    MapFormat format = MapFormat::Hex;
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i]->isChecked()) format = static_cast<MapFormat>(i);
    settings_ = mapSettingsFromFields(base->text().toStdString(), width->text().toStdString(),
                                      xOffset->text().toStdString(), magnify->text().toStdString(), format);
    const int height = mapRowHeight(settings_, fontMeasure());
    // Rows are uniform and their size is cached, so only a reset makes the view ask for the new
    // height. The reset is skipped when the height is unchanged.
    if (height != rowHeight_) {
        rowHeight_ = height;
        model->reset(MapSettings::rowCount);
    }
    list->viewport()->update();
}

void MapWindow::repaintView() {
    // The whole copy is refreshed only while commands are enabled; otherwise only the rows being
    // painted are refreshed, through copyRow.
    if (commandsEnabled(system_.debugger.stopReasons)) *copy_ = system_.machine.memoryImage;
    // The Colors dialog may have changed the palette.
    const std::array<Colour, 64> colours = stripColourTable(system_.settings.palette);
    // All 64 entries are rebuilt on every repaint from the current palette.
    stripColours_.resize(static_cast<qsizetype>(colours.size()));
    for (std::size_t i = 0; i < colours.size(); ++i)
        stripColours_[static_cast<qsizetype>(i)] = qRgb(colours[i].red, colours[i].green, colours[i].blue);
    list->viewport()->update();
}

}  // namespace quillon
