#pragma once
// The picture of the MC-10 or Alice keyboard and what a mouse on it presses. The layout,
// the drawing geometry and the hit test are plain data and arithmetic here; the shell
// only paints the rectangles and forwards the mouse and focus.

#include <array>
#include <cstdint>
#include <string>

namespace quillon {

// The picture is drawn in a 200 x 84 unit area at 5 device units per unit.
namespace picture {
constexpr int width = 200;
constexpr int height = 84;
constexpr int deviceScale = 5;
constexpr int deviceWidth = width * deviceScale;
constexpr int deviceHeight = height * deviceScale;
constexpr int minimumSide = 32;  // below this the window shows and presses nothing
}  // namespace picture

// One key of the picture, in picture units.
struct KeyCap {
    int x = 0;
    int y = 0;
    int width = 11;
    int height = 8;
    const char* main = "";
    const char* top = nullptr;  // above the key, in white
    const char* secondary = nullptr;
    int pattern = -1;  // the semigraphic block the key shows with SHIFT, 0..15
    int flag = 0;      // the key flag it presses
    // Top labels that are arrows; drawn as arrows rather than text.
    enum class Arrow { None, Up, Down, Left, Right } arrow = Arrow::None;
};

constexpr int keyCapCount = 48;
using KeyboardLayout = std::array<KeyCap, keyCapCount>;

const KeyboardLayout& keyboardLayout(bool alice);

// The first key whose rectangle, edges included, holds the point (picture units); -1 for
// none. The caller has scaled the mouse position.
int keyCapAt(const KeyboardLayout& layout, int x, int y);

// The main label's name for a key flag on that model ("A", "BREAK", "space"), or "" for
// a flag that no key carries.
std::string keyFlagName(bool alice, int flag);

// Rectangles in device units (of the 1000 x 420 drawing).
struct DeviceRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// Where each part of a key is drawn, in device units; the shell picks fonts of the given
// heights and fits the texts into the rectangles.
struct KeyCapDrawing {
    enum class Style {
        Word,           // a label of several characters, centred, shrunk if too wide
        WithPattern,    // the character left, the 2 x 2 block right
        WithSecondary,  // the character low, the secondary label in the upper quarter
        Centred         // a single character
    };
    Style style = Style::Centred;
    DeviceRect key;
    DeviceRect main;
    int mainFontHeight = 40;
    int narrowFontHeight = 30;  // for a word that does not fit
    DeviceRect secondary;
    int secondaryFontHeight = 20;
    DeviceRect top;
    int topFontHeight = 20;
    DeviceRect block;  // the 2 x 2 semigraphic cell
    // The four quadrants of the block (upper left, upper right, lower left, lower right)
    // and whether each is filled black.
    std::array<DeviceRect, 4> quadrants{};
    std::array<bool, 4> filled{};
};

KeyCapDrawing keyCapDrawing(const KeyCap& key);

// The largest 200:84 rectangle that fits in a client area less a 10-pixel margin,
// centred, never smaller than 6 pixels a side.
struct PictureFit {
    int x = 0;
    int y = 0;
    int width = 6;
    int height = 6;
    friend bool operator==(const PictureFit&, const PictureFit&) = default;
};
PictureFit fitPicture(int clientWidth, int clientHeight);

// What the on-screen keyboard holds, as scanHost merges it.
namespace onscreen {
constexpr int KeyMask = 0x3F;  // flag index + 1 of a held matrix key, 0 for none
constexpr int Shift = 0x40;    // sticky
constexpr int Control = 0x80;  // sticky
constexpr int Break = 0x100;
}  // namespace onscreen

// The on-screen keyboard's state between frames. The window reports what it shows and
// where the mouse is; scanHost asks onScreenKeys once a frame.
struct OnScreenKeyboard {
    // What the window reports.
    bool open = false;
    bool minimised = false;
    bool focused = false;  // the picture has the keyboard focus
    int pictureWidth = 0;  // pixels
    int pictureHeight = 0;
    bool alice = false;  // the layout shown

    // SHIFT and CONTROL clicked on stay down until clicked again.
    bool stickyShift = false;
    bool stickyControl = false;

    // The left button went down on the picture; the position is tracked until release.
    void press(int x, int y);
    void move(int x, int y);
    void release();
    // Drops the sticky modifiers and any press (window closed, focus gone).
    void reset();

    int onScreenKeys();

    bool captured() const { return captured_; }

private:
    int stickyBits() const { return (stickyShift ? onscreen::Shift : 0) | (stickyControl ? onscreen::Control : 0); }

    bool captured_ = false;
    int mouseX_ = 0;
    int mouseY_ = 0;
    bool clickPending_ = false;
    // A click released before any frame looked at it still counts once.
    bool releaseAfterLook_ = false;
};

}  // namespace quillon
