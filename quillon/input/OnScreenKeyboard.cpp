/*
 * Builds the MC-10 and Alice layouts once at start-up, tagging each key with the key flag its main
 * legend presses. It also turns the window's mouse reports into what onScreenKeys hands scanHost
 * each frame, and gives the shell the key and picture geometry to paint. press, move and release
 * only record the mouse. onScreenKeys consumes a click at most once per frame, scales the mouse
 * into picture units and hit-tests with keyCapAt.
 */
#include "input/OnScreenKeyboard.h"

#include "settings/KeyTables.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace quillon {

namespace {

using Arrow = KeyCap::Arrow;

// One key of a row as the keyboard prints it.
struct Legend {
    const char* main;
    const char* top = nullptr;
    const char* secondary = nullptr;
    int pattern = -1;
    Arrow arrow = Arrow::None;
};

// The flag a legend presses on that model: the key whose plain legend it is.
int flagOfLegend(bool alice, const char* main) {
    // The modifiers are matched by name first. Every other legend is lowercased and compared with
    // each key code's normal legend, so "Q" matches "q"; a legend that matches nothing gets -1.
    if (std::strcmp(main, "BREAK") == 0) return keyflag::Break;
    if (std::strcmp(main, "CONTROL") == 0) return keyflag::Control;
    if (std::strcmp(main, "SHIFT") == 0) return keyflag::Shift;
    std::string lower(main);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int code = 0; code < keyCodeCount; ++code)
        if (codeHasKey(code) && lower == keyLegend(alice, code).normal) return flagIndexOfCode(code);
    return -1;
}

KeyboardLayout makeLayout(bool alice) {
    // clang-format off
    std::array<Legend, 12> digits{{
        {"1", "RUN", "!"}, {"2", "CONT", "\""}, {"3", "CSAVE", "#"}, {"4", "CLOAD", "$"},
        {"5", "NEW", "%"}, {"6", "LIST", "&"}, {"7", "CLEAR", "'"}, {"8", "CLS", "("},
        {"9", "PRINT", ")"}, {"0", "color", "inv"}, {":", "END", "*"}, {"-", "STOP", "="},
    }};
    std::array<Legend, 11> upper{{
        {"Q", "L.DEL.", nullptr, 15}, {"W", nullptr, nullptr, 14, Arrow::Up}, {"E", "SET", nullptr, 13},
        {"R", "RESET", nullptr, 12}, {"T", "READ", nullptr, 11}, {"Y", "RESTORE", nullptr, 10},
        {"U", "FOR"}, {"I", "NEXT"}, {"O", "STEP"}, {"P", "INKEY$"}, {"@", "INPUT"},
    }};
    std::array<Legend, 10> middle{{
        {"A", nullptr, nullptr, 9, Arrow::Left}, {"S", nullptr, nullptr, 8, Arrow::Right},
        {"D", "GOSUB", nullptr, 7}, {"F", "RETURN", nullptr, 6}, {"G", "IF", nullptr, 5},
        {"H", "THEN"}, {"J", "GOTO"}, {"K", "SOUND"}, {"L", "PEEK"}, {";", "POKE", "+"},
    }};
    std::array<Legend, 10> lower{{
        {"Z", nullptr, nullptr, 4, Arrow::Down}, {"X", "SGN", nullptr, 3}, {"C", "INT", nullptr, 2},
        {"V", "RND", nullptr, 1}, {"B", "ABS", nullptr, 0}, {"N", "SIN"}, {"M", "COS"},
        {",", "TAN", "<"}, {".", "LOG", ">"}, {"/", "SQR", "?"},
    }};
    // clang-format on
    if (alice) {
        // AZERTY letters; the top labels stay where they are, the graphics go with the letters.
        upper[0] = {"A", "L.DEL.", nullptr, 9};
        upper[1] = {"Z", nullptr, nullptr, 4, Arrow::Up};
        middle[0] = {"Q", nullptr, nullptr, 15, Arrow::Left};
        middle[9] = {"M", "POKE"};
        lower[0] = {"W", nullptr, nullptr, 14, Arrow::Down};
        lower[6] = {"/", "COS", "?"};
        lower[9] = {";", "SQR", "+"};
    }

    KeyboardLayout layout{};
    std::size_t next = 0;
    // Fills layout in call order, so the index keyCapAt returns is the order of the add calls
    // below.
    auto add = [&](const Legend& legend, int x, int y, int width) {
        KeyCap& key = layout[next++];
        key.x = x;
        key.y = y;
        key.width = width;
        key.main = legend.main;
        key.top = legend.top;
        key.secondary = legend.secondary;
        key.pattern = legend.pattern;
        key.arrow = legend.arrow;
        key.flag = flagOfLegend(alice, legend.main);
    };
    auto addRow = [&](const auto& row, int x, int y) {
        for (const Legend& legend : row) {
            // Keys are 11 units wide at a 14-unit pitch, leaving a 3-unit gap; the digit row spans
            // x 15..180.
            add(legend, x, y, 11);
            x += 14;
        }
    };
    // These calls add exactly keyCapCount (48) keys; another key needs keyCapCount raised first,
    // since add indexes the array without a bound check.
    addRow(digits, 15, 8);
    addRow(upper, 20, 23);
    add({"BREAK"}, 174, 23, 11);
    addRow(middle, 24, 39);
    add({"ENTER"}, 164, 39, 16);
    add({"CONTROL"}, 13, 54, 16);
    addRow(lower, 32, 54);
    add({"SHIFT"}, 172, 54, 16);
    add({"space"}, 60, 70, 80);
    return layout;
}

const KeyboardLayout mc10Layout = makeLayout(false);
const KeyboardLayout aliceLayout = makeLayout(true);

}  // namespace

const KeyboardLayout& keyboardLayout(bool alice) { return alice ? aliceLayout : mc10Layout; }

// Edges are inclusive, but the 3-unit gaps keep neighbouring keys from sharing a point, so the
// first match is the only one within a row.
int keyCapAt(const KeyboardLayout& layout, int x, int y) {
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const KeyCap& key = layout[i];
        if (x >= key.x && x <= key.x + key.width && y >= key.y && y <= key.y + key.height) return static_cast<int>(i);
    }
    return -1;
}

std::string keyFlagName(bool alice, int flag) {
    for (const KeyCap& key : keyboardLayout(alice))
        if (key.flag == flag) return key.main;
    return {};
}

KeyCapDrawing keyCapDrawing(const KeyCap& key) {
    constexpr int s = picture::deviceScale;
    KeyCapDrawing d;
    d.key = {key.x * s, key.y * s, key.width * s, key.height * s};
    // Top labels may be wider than their key: they get the key's pitch.
    d.top = {d.key.x - 8, d.key.y - 21, d.key.width + 16, 20};
    const DeviceRect& k = d.key;
    // The checks run in this order: any multi-character legend (ENTER, BREAK, space) is drawn as a
    // word even if it had a pattern or secondary.
    if (std::strlen(key.main) > 1) {
        d.style = KeyCapDrawing::Style::Word;
        d.main = k;
    } else if (key.pattern >= 0) {
        d.style = KeyCapDrawing::Style::WithPattern;
        d.main = {k.x, k.y, k.width / 2, k.height};
        // A character cell is 2 wide to 3 high; the block is as tall as a capital.
        constexpr int cellWidth = 16;
        constexpr int cellHeight = 24;
        // The block is centred on three quarters of the key's width. For an 11 x 8 key (55 x 40
        // device), it starts 55*3/4 - 8 = 33 right of the key and (40 - 24) / 2 = 8 down.
        d.block = {k.x + 3 * k.width / 4 - cellWidth / 2, k.y + (k.height - cellHeight) / 2, cellWidth, cellHeight};
        const int halfWidth = cellWidth / 2;
        const int halfHeight = cellHeight / 2;
        for (int q = 0; q < 4; ++q) {
            d.quadrants[static_cast<std::size_t>(q)] = {d.block.x + (q % 2) * halfWidth,
                                                        d.block.y + (q / 2) * halfHeight, halfWidth, halfHeight};
            // Bit 8 is upper left down to bit 1 at lower right, so pattern 9 (binary 1001) fills
            // the upper-left and lower-right quadrants.
            d.filled[static_cast<std::size_t>(q)] = (key.pattern & (8 >> q)) != 0;
        }
    } else if (key.secondary) {
        d.style = KeyCapDrawing::Style::WithSecondary;
        d.mainFontHeight = 22;
        d.main = {k.x, k.y + k.height - 22, k.width, 22};
        d.secondaryFontHeight = 18;
        d.secondary = {k.x, k.y + 1, k.width, 18};
    } else {
        d.style = KeyCapDrawing::Style::Centred;
        d.main = k;
    }
    return d;
}

PictureFit fitPicture(int clientWidth, int clientHeight) {
    constexpr int margin = 10;
    constexpr int smallest = 6;
    const int roomWidth = std::max(clientWidth - 2 * margin, 0);
    const int roomHeight = std::max(clientHeight - 2 * margin, 0);
    PictureFit fit;
    // Width-bound or height-bound, whichever leaves the other side inside the room.
    if (roomWidth * picture::height <= roomHeight * picture::width) {
        fit.width = roomWidth;
        fit.height = roomWidth * picture::height / picture::width;
    } else {
        fit.height = roomHeight;
        fit.width = roomHeight * picture::width / picture::height;
    }
    fit.width = std::max(fit.width, smallest);
    fit.height = std::max(fit.height, smallest);
    fit.x = (clientWidth - fit.width) / 2;
    fit.y = (clientHeight - fit.height) / 2;
    return fit;
}

void OnScreenKeyboard::press(int x, int y) {
    captured_ = true;
    // Marking the click pending lets a press released before the next frame still toggle or press
    // once.
    clickPending_ = true;
    releaseAfterLook_ = false;
    mouseX_ = x;
    mouseY_ = y;
}

void OnScreenKeyboard::move(int x, int y) {
    if (!captured_) return;
    mouseX_ = x;
    mouseY_ = y;
}

void OnScreenKeyboard::release() {
    // With a click still unseen, the release is deferred until onScreenKeys has looked at it.
    if (clickPending_) releaseAfterLook_ = true;
    else captured_ = false;
}

void OnScreenKeyboard::reset() {
    stickyShift = stickyControl = false;
    captured_ = clickPending_ = releaseAfterLook_ = false;
}

int OnScreenKeyboard::onScreenKeys() {
    // A hidden, unfocused or too-small picture presses nothing and also forgets the sticky
    // modifiers.
    if (!open || minimised || !focused || pictureWidth < picture::minimumSide || pictureHeight < picture::minimumSide) {
        stickyShift = stickyControl = false;
        return 0;
    }
    if (!captured_) return stickyBits();
    // The click is taken once per press, so holding the button on SHIFT toggles it once, while a
    // held letter is reported every frame.
    const bool click = std::exchange(clickPending_, false);
    if (std::exchange(releaseAfterLook_, false)) captured_ = false;

    // Dragging off the picture while captured drops the sticky modifiers as well.
    if (mouseX_ < 0 || mouseY_ < 0 || mouseX_ >= pictureWidth || mouseY_ >= pictureHeight) {
        stickyShift = stickyControl = false;
        return 0;
    }
    const KeyboardLayout& layout = keyboardLayout(alice);
    // Pixels are scaled to picture units: with pictureWidth 400, mouse x 100 becomes 100 * 200 /
    // 400 = 50.
    const int index =
        keyCapAt(layout, mouseX_ * picture::width / pictureWidth, mouseY_ * picture::height / pictureHeight);
    if (index < 0) return stickyBits();
    const int flag = layout[static_cast<std::size_t>(index)].flag;
    switch (flag) {
        case keyflag::Shift:
            if (click) stickyShift = !stickyShift;
            return stickyBits();
        case keyflag::Control:
            if (click) stickyControl = !stickyControl;
            return stickyBits();
        case keyflag::Break: return stickyBits() | onscreen::Break;
        // The flag is sent as flag + 1 so that 0 means no key. A legend flagOfLegend could not
        // match (-1) therefore yields 0 and only the sticky bits.
        default: return (flag + 1) | stickyBits();
    }
}

}  // namespace quillon
