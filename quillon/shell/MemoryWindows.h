#pragma once
// The listing window ("LST File Display"), the memory windows ("Memory Display") and the map
// windows ("Map/Level Display"). Each is a list view over a model that makes nothing ahead:
// the visible rows are painted from the debugger's state at each repaint, so a listing of
// 100,000 lines or 4096 rows of memory cost only what is on screen.

#include "debugger/MemoryViews.h"
#include "shell/DebugWindows.h"

#include <QAbstractListModel>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRawFont>

#include <array>
#include <memory>
#include <string_view>

class QLineEdit;
class QListView;
class QListWidget;
class QPainter;
class QPushButton;
class QRadioButton;

namespace quillon {

// ASCII text in a fixed-pitch font, drawn as glyph runs: each character is its glyph at the
// next advance, with none of the shaping that costs more than the drawing.
class FixedText {
public:
    explicit FixedText(const QFont& font);
    double advance() const { return advance_; }
    int height() const { return height_; }
    // `text` with its top-left corner at `topLeft`, centred in a row `rowHeight` high.
    void draw(QPainter& painter, QPointF topLeft, int rowHeight, std::string_view text, const QColor& colour) const;

private:
    QRawFont rawFont_;
    std::array<quint32, 128> glyphs_{};
    double advance_ = 8;
    int height_ = 12;
};

// A list of `rows` rows that the window's delegate paints; it holds no text of its own.
class PaintedRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    PaintedRowsModel(int rows, QObject* parent) : QAbstractListModel(parent), rows_(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // A new row count or row height: the view lays the rows out again.
    void reset(int rows);

private:
    int rows_;
};

class LstWindow : public DebugWindow {
    Q_OBJECT
public:
    LstWindow(Emulator& system, QWidget* parent);
    QListWidget* files = nullptr;
    QListView* lines = nullptr;
    PaintedRowsModel* model = nullptr;
    const FixedText& text() const { return *text_; }

protected:
    void repaintView() override;

private:
    void rebuildLines();
    void rebuildFileList();
    void showPcLine();
    std::unique_ptr<FixedText> text_;
    int shownFile_ = -2;
    std::uint32_t shownChanges_ = ~0u;
    int shownLine_ = -2;
    bool selecting_ = false;  // the window moves the selection, not the user
};

class MemoryWindow : public DebugWindow {
    Q_OBJECT
public:
    MemoryWindow(Emulator& system, QWidget* parent);
    QListView* list = nullptr;
    QPushButton* commit = nullptr;
    QPushButton* cancel = nullptr;
    MemoryEditor& editor() { return *editor_; }
    const FixedText& text() const { return *text_; }
    // The left edge of a row's text inside the list's viewport.
    static constexpr int textLeft = 2;

protected:
    void repaintView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cursorMoved();
    std::unique_ptr<MemoryEditor> editor_;
    std::unique_ptr<FixedText> text_;
};

class MapWindow : public DebugWindow {
    Q_OBJECT
public:
    MapWindow(Emulator& system, QWidget* parent);
    QLineEdit *base = nullptr, *width = nullptr, *xOffset = nullptr, *magnify = nullptr;
    std::array<QRadioButton*, 8> formats{};
    QPushButton* fetch = nullptr;
    QListView* list = nullptr;
    PaintedRowsModel* model = nullptr;

    // "Fetch" and the format buttons.
    void fetchSettings();
    const MapSettings& settings() const { return settings_; }
    const FixedText& text() const { return *text_; }
    FontMeasure fontMeasure() const;
    // Copies the `count` bytes the row draws from the machine's memory into the window's copy
    // (a row wider than the list draws only what fits); returns its first address.
    std::uint16_t copyRow(int row, int count);
    const MemoryCopy& copy() const { return *copy_; }
    const QList<QRgb>& stripColours() const { return stripColours_; }

protected:
    void repaintView() override;

private:
    MapSettings settings_;
    std::unique_ptr<MemoryCopy> copy_;
    std::unique_ptr<FixedText> text_;
    QList<QRgb> stripColours_;
    int rowHeight_ = 0;
};

}  // namespace quillon
