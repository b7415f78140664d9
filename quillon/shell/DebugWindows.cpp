/*
 * Holds the debugger's Qt dialogs: a base window with command buttons, register fields shared by
 * two windows, and the breaks, history and disassembly windows. Every window adds itself to
 * debugger.openWindowCount while it exists. refresh enables the buttons according to
 * debugger.stopReasons and then calls the window's repaintView. repaintView reads system_.debugger
 * and changes a widget only where its text differs. A button that changes the machine runs its
 * command on the Emulator and then emits changedMachine, which the window set answers by
 * refreshing every window.
 */
#include "shell/DebugWindows.h"

#include "system/Emulator.h"
#include "system/Stepping.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QStyledItemDelegate>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillon {

QFont fixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

namespace {

// Converts the std::string as UTF-8.
QString text(const std::string& value) { return QString::fromStdString(value); }

// Sets a field's text only when it changed, so a repaint every frame leaves the cursor be.
void setTextIfChanged(QLineEdit* field, const std::string& value) {
    const QString wanted = text(value);
    // QLineEdit::setText also clears the modified flag and moves the cursor, so it is called only
    // when the text really differs.
    if (field->text() != wanted) field->setText(wanted);
}

void setTextIfChanged(QLabel* label, const std::string& value) {
    const QString wanted = text(value);
    if (label->text() != wanted) label->setText(wanted);
}

// A list widget's lines, replaced only when they differ.
void setLines(QListWidget* list, const std::vector<std::string>& lines) {
    // Counts are compared first, then lines one by one, stopping at the first difference; any
    // difference rebuilds the whole list.
    bool same = list->count() == static_cast<int>(lines.size());
    for (int i = 0; same && i < list->count(); ++i) same = list->item(i)->text() == text(lines[i]);
    if (same) return;
    list->clear();
    for (const std::string& line : lines) list->addItem(text(line));
}

// A field the user has typed into since it was last shown keeps the text until Write
// takes it: a refresh that another window's command brings must not overwrite it. The
// focus alone does not count: where a click leaves the focus in the field (no button
// takes it), the field would stop following the machine.
bool beingEdited(const QLineEdit* field) { return field->isModified(); }

// Width is the average character width times characters plus 16 pixels: a 6-character field is six
// average widths plus 16.
QLineEdit* smallField(int characters) {
    auto* field = new QLineEdit;
    field->setMaxLength(15);
    field->setFixedWidth(field->fontMetrics().averageCharWidth() * characters + 16);
    return field;
}

}  // namespace

// --- Every window ---------------------------------------------------------------------

DebugWindow::DebugWindow(Emulator& system, QWidget* parent, const QString& title) : QDialog(parent), system_(system) {
    // The count goes up for each window constructed and down in the destructor, so it always
    // equals the number of live windows.
    setWindowTitle(title);
    setModal(false);
    ++system_.debugger.openWindowCount;
}

DebugWindow::~DebugWindow() { --system_.debugger.openWindowCount; }

QPushButton* DebugWindow::commandButton(const QString& label, void (*command)(Emulator&)) {
    auto* button = new QPushButton(label);
    button->setAutoDefault(false);
    // The function pointer is compared: Break is the only command that is enabled while running,
    // and every other command is enabled while stopped.
    if (command == &breakNow) runningControls_.push_back(button);
    else stoppedControls_.push_back(button);
    connect(button, &QPushButton::clicked, this, [this, command] {
        // The command runs on the emulator. The signal afterwards makes the window set refresh
        // every open window, this one included.
        command(system_);
        Q_EMIT changedMachine();
    });
    return button;
}

void DebugWindow::refresh() {
    const std::uint32_t reasons = system_.debugger.stopReasons;
    // Which set is enabled depends only on the stop reasons; repaintView then redraws the window's
    // own view.
    for (QWidget* control : stoppedControls_) control->setEnabled(commandsEnabled(reasons));
    for (QWidget* control : runningControls_) control->setEnabled(breakEnabled(reasons));
    repaintView();
}

// --- Register fields ------------------------------------------------------------------

RegisterFields::RegisterFields(const QString& writeText, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const QFont font = fixedFont();
    int row = 0;
    // Each row is a name label, a value field and a plain-text label beside it. The field's
    // maximum length of 11 replaces the 15 that smallField sets.
    auto addRow = [&](const char* name, QLineEdit*& field, QLabel*& beside) {
        field = smallField(6);
        field->setMaxLength(11);
        field->setFont(font);
        beside = new QLabel;
        beside->setFont(font);
        beside->setTextFormat(Qt::PlainText);
        grid->addWidget(new QLabel(QString::fromLatin1(name)), row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(beside, row, 2);
        ++row;
    };
    addRow("A", a, aBeside);
    addRow("B", b, bBeside);
    addRow("D", d, dBeside);
    addRow("X", x, xBeside);
    addRow("CC", cc, ccBeside);
    addRow("S", s, sBeside);
    addRow("PC", pc, pcBeside);
    // D only shows A and B together, so it is never editable and takeEdits leaves it out.
    d->setEnabled(false);  // D is A and B
    write = new QPushButton(writeText);
    write->setAutoDefault(false);
    grid->addWidget(write, row, 1);
    grid->setColumnStretch(2, 1);
}

void RegisterFields::show(const RegisterSnapshot& registers) {
    const RegisterTexts texts = registerTexts(registers);
    // Fields and besides follow the same register order, so index i pairs each field, its text and
    // its side label.
    const std::pair<QLineEdit*, const RegisterField*> fields[] = {
        {a, &texts.a}, {b, &texts.b}, {d, &texts.d}, {x, &texts.x}, {cc, &texts.cc}, {s, &texts.s}, {pc, &texts.pc}};
    QLabel* besides[] = {aBeside, bBeside, dBeside, xBeside, ccBeside, sBeside, pcBeside};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // A field with typed text keeps it. The label beside it always follows the machine.
        if (!beingEdited(fields[i].first)) setTextIfChanged(fields[i].first, fields[i].second->value);
        setTextIfChanged(besides[i], fields[i].second->beside);
    }
}

RegisterEdits RegisterFields::takeEdits() {
    auto typed = [](QLineEdit* field) {
        // Clearing the modified flag lets the field follow the machine again after Write.
        field->setModified(false);
        return field->text().toStdString();
    };
    // D is skipped. The braced list relies on RegisterEdits holding a, b, x, cc, s and pc in this
    // order.
    return {typed(a), typed(b), typed(x), typed(cc), typed(s), typed(pc)};
}

void RegisterFields::setStopped(bool stopped) {
    for (QLineEdit* field : {a, b, x, cc, s, pc}) {
        field->setEnabled(stopped);
        // Once the machine runs, typed text is dropped so that show overwrites it with the live
        // registers.
        if (!stopped) field->setModified(false);  // a running machine shows its registers
    }
    write->setEnabled(stopped);
}

// --- "Register Display" ---------------------------------------------------------------

RegisterWindow::RegisterWindow(Emulator& system, QWidget* parent)
    : DebugWindow(system, parent, QStringLiteral("Register Display")) {
    fields = new RegisterFields(QStringLiteral("Write"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(commandButton(QStringLiteral("Step in"), &stepIn));
    buttons->addWidget(commandButton(QStringLiteral("Break"), &breakNow));
    buttons->addWidget(commandButton(QStringLiteral("Run"), &runFree));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addLayout(buttons);
    connect(fields->write, &QPushButton::clicked, this, [this] {
        writeRegisters(system_, fields->takeEdits());
        Q_EMIT changedMachine();
    });
    // Fills the fields and button states as soon as the window is built.
    refresh();
}

void RegisterWindow::repaintView() {
    // setStopped runs before show, so fields cleared for a running machine take the live values in
    // this same pass.
    fields->setStopped(commandsEnabled(system_.debugger.stopReasons));
    fields->show(system_.debugger.snapshot);
}

// --- "Breaks" -------------------------------------------------------------------------

BreaksWindow::BreaksWindow(Emulator& system, QWidget* parent) : DebugWindow(system, parent, QStringLiteral("Breaks")) {
    auto* conditions = new QGridLayout;
    int row = 0;
    // Each box is stored under its stop bit, which is how typedFields and the opening state find
    // it. The lambdas capture row by reference, so each row must be ended with ++row.
    auto check = [&](std::uint32_t bit, const char* label) {
        auto* box = new QCheckBox(QString::fromLatin1(label));
        checks[bit] = box;
        conditions->addWidget(box, row, 0);
        return box;
    };
    auto field = [&](int column, int characters) {
        QLineEdit* edit = smallField(characters);
        conditions->addWidget(edit, row, column);
        return edit;
    };
    auto between = [&](int column, const char* label) {
        conditions->addWidget(new QLabel(QString::fromLatin1(label)), row, column, Qt::AlignCenter);
    };
    check(stop::breakpoint, "Breakpoint");
    ++row;
    const std::pair<std::uint32_t, const char*> single[] = {{stop::pcCompare, "PC="}, {stop::xCompare, "X="},
                                                            {stop::aCompare, "A="},   {stop::bCompare, "B="},
                                                            {stop::dCompare, "D="},   {stop::sCompare, "S="}};
    // The pointers follow the order of single, so each compare's field goes into its member.
    QLineEdit** singleFields[] = {&pc, &x, &a, &b, &d, &s};
    for (std::size_t i = 0; i < std::size(single); ++i) {
        check(single[i].first, single[i].second);
        *singleFields[i] = field(1, 6);
        ++row;
    }
    check(stop::ccCompare, "CC and");
    ccMask = field(1, 6);
    between(2, "=");
    ccValue = field(3, 6);
    ++row;
    check(stop::memoryCompare, "Memory at");
    memoryAddress = field(1, 6);
    between(2, "=");
    memoryValue = field(3, 6);
    ++row;
    check(stop::readRange, "Read in range");
    readLow = field(1, 6);
    between(2, "-");
    readHigh = field(3, 6);
    ++row;
    check(stop::writeRange, "Write in range");
    writeLow = field(1, 6);
    between(2, "-");
    writeHigh = field(3, 6);
    ++row;
    const std::pair<std::uint32_t, const char*> plain[] = {{stop::questionableRead, "?? mem read"},
                                                           {stop::questionableWrite, "?? mem write"},
                                                           {stop::enterInterrupt, "IRQ pending"},
                                                           {stop::stepIn, "Single step"},
                                                           {stop::illegalOpcode, "Illegal opcode"}};
    for (const auto& [bit, label] : plain) {
        check(bit, label);
        ++row;
    }
    // The stretch row after the last condition keeps the rows packed at the top.
    conditions->setRowStretch(row, 1);

    // What was armed last, as "Run until" left it; the range fields start empty.
    const BreaksFields shown = breaksFieldsOnOpening(system_.debugger);
    // Each box is ticked when its bit is set in the stored mask.
    for (const auto& [bit, box] : checks) box->setChecked((shown.tickedChecks & bit) != 0);
    const std::pair<QLineEdit*, const std::string*> filled[] = {{pc, &shown.pc},
                                                                {x, &shown.x},
                                                                {a, &shown.a},
                                                                {b, &shown.b},
                                                                {d, &shown.d},
                                                                {s, &shown.s},
                                                                {memoryAddress, &shown.memoryAddress},
                                                                {memoryValue, &shown.memoryValue},
                                                                {ccMask, &shown.ccMask},
                                                                {ccValue, &shown.ccValue}};
    // The four range fields are missing from this list, so they open empty.
    for (const auto& [edit, value] : filled) edit->setText(text(*value));

    auto* commands = new QHBoxLayout;
    commands->addWidget(commandButton(QStringLiteral("Break"), &breakNow));
    commands->addWidget(commandButton(QStringLiteral("Run"), &runFree));
    runUntilButton = new QPushButton(QStringLiteral("Run until"));
    runUntilButton->setAutoDefault(false);  // offered while running too: it stops first
    commands->addWidget(runUntilButton);
    connect(runUntilButton, &QPushButton::clicked, this, &BreaksWindow::runUntil);

    reasons = new QListWidget;
    reasons->setSelectionMode(QAbstractItemView::NoSelection);
    // The stop-reason list is at least five text lines tall.
    reasons->setMinimumHeight(reasons->fontMetrics().height() * 5);

    auto* breakpointsGroup = new QGroupBox(QStringLiteral("Breakpoints"));
    auto* breakpointsLayout = new QVBoxLayout(breakpointsGroup);
    breakpointList = new QListWidget;
    breakpointList->setFont(fixedFont());
    breakpointsLayout->addWidget(breakpointList);
    breakpointsLayout->addWidget(new QLabel(QStringLiteral("Dbl Click removes")));
    auto* addRow = new QHBoxLayout;
    breakpointField = smallField(6);
    addButton = new QPushButton(QStringLiteral("Add"));
    addButton->setAutoDefault(false);
    addRow->addWidget(breakpointField);
    addRow->addWidget(addButton);
    breakpointsLayout->addLayout(addRow);
    connect(addButton, &QPushButton::clicked, this, &BreaksWindow::addBreakpoint);
    connect(breakpointField, &QLineEdit::returnPressed, this, &BreaksWindow::addBreakpoint);
    connect(breakpointList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The item carries the slot value it was built with, and that value names the breakpoint
        // to remove.
        system_.debugger.breakpoints.remove(item->data(Qt::UserRole).toInt());
        // The list is rebuilt once the view is done with the click on the item it removes;
        // the listing window marks breakpoint lines too.
        QMetaObject::invokeMethod(this, &BreaksWindow::changedMachine, Qt::QueuedConnection);
    });

    auto* currently = new QGroupBox(QStringLiteral("Currently"));
    auto* currentlyLayout = new QVBoxLayout(currently);
    registers = new RegisterFields(QStringLiteral("Write regs"));
    currentlyLayout->addWidget(registers);
    connect(registers->write, &QPushButton::clicked, this, [this] {
        writeRegisters(system_, registers->takeEdits());
        Q_EMIT changedMachine();
    });

    auto* right = new QVBoxLayout;
    right->addLayout(commands);
    right->addWidget(reasons);
    right->addWidget(breakpointsGroup, 1);
    auto* far = new QVBoxLayout;
    far->addWidget(currently);
    far->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(conditions);
    layout->addLayout(right);
    layout->addLayout(far);
    // The breakpoint list is filled once before the first refresh; later refreshes rebuild it only
    // when the slots change.
    rebuildBreakpointList();
    refresh();
}

// Gathers the ticked bits by OR and the raw field texts. Nothing is parsed here.
BreaksFields BreaksWindow::typedFields() const {
    BreaksFields fields;
    for (const auto& [bit, box] : checks)
        if (box->isChecked()) fields.tickedChecks |= bit;
    auto typed = [](const QLineEdit* edit) { return edit->text().toStdString(); };
    fields.pc = typed(pc);
    fields.x = typed(x);
    fields.a = typed(a);
    fields.b = typed(b);
    fields.d = typed(d);
    fields.s = typed(s);
    fields.memoryAddress = typed(memoryAddress);
    fields.memoryValue = typed(memoryValue);
    fields.ccMask = typed(ccMask);
    fields.ccValue = typed(ccValue);
    fields.readLow = typed(readLow);
    fields.readHigh = typed(readHigh);
    fields.writeLow = typed(writeLow);
    fields.writeHigh = typed(writeHigh);
    return fields;
}

void BreaksWindow::runUntil() {
    // The namespace qualifier calls the free function that arms and runs, not this member of the
    // same name.
    quillon::runUntil(system_, typedFields());
    Q_EMIT changedMachine();
}

void BreaksWindow::addBreakpoint() {
    // The field text is passed as typed. The list is rebuilt right away, and the signal updates
    // the other windows.
    addBreakpointFromField(system_.debugger, breakpointField->text().toStdString());
    rebuildBreakpointList();
    Q_EMIT changedMachine();  // the listing window marks breakpoint lines too
}

void BreaksWindow::rebuildBreakpointList() {
    const std::vector<std::string> lines = breakpointLines(system_.debugger);
    const BreakpointList& list = system_.debugger.breakpoints;
    // Only the slot values stored in the items are compared with the breakpoint list, not the line
    // texts. Item texts stay as they are while count and slots match.
    bool same = breakpointList->count() == list.count;
    for (int i = 0; same && i < list.count; ++i)
        same = breakpointList->item(i)->data(Qt::UserRole).toInt() == list.slots[static_cast<std::size_t>(i)];
    if (same) return;
    breakpointList->clear();
    for (int i = 0; i < list.count; ++i) {
        // lines is indexed in step with list.slots, so it needs at least list.count entries.
        auto* item = new QListWidgetItem(text(lines[static_cast<std::size_t>(i)]));
        item->setData(Qt::UserRole, list.slots[static_cast<std::size_t>(i)]);
        breakpointList->addItem(item);
    }
}

void BreaksWindow::repaintView() {
    // The stop-reason lines are replaced only when they differ.
    setLines(reasons, stopReasonLines(system_.debugger));
    rebuildBreakpointList();
    registers->setStopped(commandsEnabled(system_.debugger.stopReasons));
    registers->show(system_.debugger.snapshot);
}

// --- "History Display" ----------------------------------------------------------------

namespace {

// Lines drawn as plain text on the selection colour or none, sixty lines each frame: the
// style's item painting and the text shaping cost many times the drawing. The lines are
// ASCII in a fixed-pitch font, so each character is its glyph at the next advance.
class PlainLineDelegate : public QStyledItemDelegate {
public:
    PlainLineDelegate(const QFont& font, QObject* parent)
        : QStyledItemDelegate(parent), rawFont_(QRawFont::fromFont(font)) {
        // Every code below 128 gets a glyph. Control codes below 32 take the space glyph, and a
        // character missing from the font takes glyph 0.
        for (char32_t c = 0; c < glyphs_.size(); ++c) {
            const auto indexes = rawFont_.glyphIndexesForString(QString(QChar(c < 32 ? U' ' : c)));
            glyphs_[c] = indexes.isEmpty() ? 0 : indexes.front();
        }
        // The advance of '0' spaces every character, which holds because the font is fixed-pitch.
        advance_ = rawFont_.advancesForGlyphIndexes(QList<quint32>{glyphs_['0']}).front().x();
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        if (selected) painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        const QString line = index.data().toString();
        QList<quint32> indexes(line.size());
        QList<QPointF> positions(line.size());
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char16_t c = line[i].unicode();
            // Characters at 128 and above draw as '?'.
            indexes[i] = glyphs_[c < glyphs_.size() ? c : U'?'];
            // Each character's position is its index times the single advance, so no shaping is
            // done.
            positions[i] = QPointF(static_cast<qreal>(i) * advance_, 0);
        }
        QGlyphRun run;
        run.setRawFont(rawFont_);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        // Centres the font's ascent plus descent in the row. A 20-pixel row with ascent 12 and
        // descent 4 puts the baseline at top + (20 - 16)/2 + 12 = top + 14.
        const qreal baseline =
            option.rect.top() + (option.rect.height() - rawFont_.ascent() - rawFont_.descent()) / 2 + rawFont_.ascent();
        // The run starts 2 pixels in from the row's left edge.
        painter->drawGlyphRun(QPointF(option.rect.left() + 2, baseline), run);
    }

private:
    QRawFont rawFont_;
    std::array<quint32, 128> glyphs_{};
    qreal advance_ = 0;
};

}  // namespace

int HistoryModel::rowCount(const QModelIndex& parent) const {
    // The list is flat and always holds exactly capacity rows, whatever the history holds.
    return parent.isValid() ? 0 : static_cast<int>(HistoryRing::capacity);
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Only display text is answered. Each row number goes to historyLine together with cyclesAgo,
    // so lines are built only for the rows being painted.
    return text(historyLine(debugger_.history, debugger_.cyclesAgo, static_cast<std::uint32_t>(index.row())));
}

HistoryWindow::HistoryWindow(Emulator& system, QWidget* parent)
    : DebugWindow(system, parent, QStringLiteral("History Display")) {
    // Opened here and closed in the destructor, once for each history window.
    system_.debugger.openHistoryView();
    model = new HistoryModel(system_.debugger, this);
    list = new QListView;
    list->setFont(fixedFont());
    list->setUniformItemSizes(true);  // 24000 lines: row heights are never measured one by one
    list->setItemDelegate(new PlainLineDelegate(list->font(), list));
    list->setModel(model);
    // The view is at least 100 digits wide and 20 lines tall.
    const int lineWidth = list->fontMetrics().horizontalAdvance(QString(100, QLatin1Char('0')));
    list->setMinimumSize(lineWidth, list->fontMetrics().height() * 20);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(commandButton(QStringLiteral("Step in"), &stepIn));
    buttons->addWidget(commandButton(QStringLiteral("Break"), &breakNow));
    buttons->addWidget(commandButton(QStringLiteral("Run"), &runFree));
    toClipboard = new QPushButton(QStringLiteral("To Clipboard"));
    toClipboard->setAutoDefault(false);
    buttons->addWidget(toClipboard);
    buttons->addStretch(1);
    connect(toClipboard, &QPushButton::clicked, this, [this] {
        // Copies the whole history as text, not just the lines in view.
        system_.host.setClipboardText(historyClipboardText(system_.debugger.history, system_.debugger.cyclesAgo));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(buttons);
    layout->addWidget(list, 1);
    // The end of the history is in view.
    const QModelIndex newest = model->index(static_cast<int>(HistoryRing::capacity) - 1);
    // Making the last row current and scrolling it to the bottom shows the newest lines first.
    list->setCurrentIndex(newest);
    list->scrollTo(newest, QAbstractItemView::PositionAtBottom);
    refresh();
}

HistoryWindow::~HistoryWindow() { system_.debugger.closeHistoryView(); }

// Every line may have moved on. The view keeps no line, and asks again for those it
// shows when it paints; a change signal over 24,000 rows would cost more than the paint.
void HistoryWindow::repaintView() { list->viewport()->update(); }

// --- "Disassembly Display" ------------------------------------------------------------

DisassemblyWindow::DisassemblyWindow(Emulator& system, QWidget* parent)
    : DebugWindow(system, parent, QStringLiteral("Disassembly Display")), copy_(std::make_unique<MemoryCopy>()) {
    // The memory copy is filled before the first repaint reads it.
    peekMemoryCopy(system_, *copy_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(commandButton(QStringLiteral("Step in"), &stepIn));
    buttons->addWidget(commandButton(QStringLiteral("Step over"), &stepOver));
    buttons->addWidget(commandButton(QStringLiteral("Step Out"), &stepOut));
    buttons->addWidget(commandButton(QStringLiteral("Break"), &breakNow));
    buttons->addWidget(commandButton(QStringLiteral("Run"), &runFree));

    auto* startRow = new QHBoxLayout;
    dump = new QPushButton(QStringLiteral("Dump"));
    dump->setAutoDefault(false);
    fromPc = new QRadioButton(QStringLiteral("PC"));
    fromAddress = new QRadioButton;
    address = smallField(6);
    fromPc->setChecked(true);
    startRow->addWidget(dump);
    startRow->addWidget(fromPc);
    startRow->addWidget(fromAddress);
    startRow->addWidget(address);
    startRow->addStretch(1);
    // Dump, both radio buttons and Enter in the address field each read the start again and
    // redraw.
    connect(dump, &QPushButton::clicked, this, [this] { repaintView(); });
    connect(fromPc, &QRadioButton::clicked, this, [this] { repaintView(); });
    connect(fromAddress, &QRadioButton::clicked, this, [this] { repaintView(); });
    connect(address, &QLineEdit::returnPressed, this, [this] { repaintView(); });

    list = new QListWidget;
    list->setFont(fixedFont());
    // The items are made once; repaintView only changes their texts.
    for (int i = 0; i < disassemblyLineCount; ++i) list->addItem(QString());
    const QFontMetrics metrics(list->font());
    list->setMinimumSize(metrics.horizontalAdvance(QString(40, QLatin1Char('0'))),
                         metrics.height() * (disassemblyLineCount + 1));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(startRow);
    layout->addWidget(list, 1);
    refresh();
}

void DisassemblyWindow::repaintView() {
    start_.fromPc = fromPc->isChecked();
    // The radio button is read again on every repaint. The start is then resolved from the stopped
    // PC or from the typed address.
    const std::uint16_t start = start_.resolve(system_.debugger.snapshot.pc, address->text().toStdString());
    // The span from start is peeked into the copy, and the lines are disassembled from that copy.
    peekDisassemblySpan(system_, *copy_, start);
    const std::vector<std::string> lines = disassemblyLines(*copy_, start);
    // lines must hold at least disassemblyLineCount entries. An item's text is set only when it
    // differs.
    for (int i = 0; i < disassemblyLineCount; ++i) {
        const QString line = text(lines[static_cast<std::size_t>(i)]);
        if (list->item(i)->text() != line) list->item(i)->setText(line);
    }
}

}  // namespace quillon
