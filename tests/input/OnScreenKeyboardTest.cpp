// The keyboard picture: its two layouts, the hit test, the drawing geometry, and what a
// mouse on it presses in the machine.

#include "KeyboardRig.h"
#include "input/OnScreenKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace quillon {
namespace {

using testsupport::KeyboardRig;
namespace key = testsupport::key;

// Searches the model's layout with strcmp on the main label and returns the first cap that
// matches.
const KeyCap& capOf(bool alice, const char* main) {
    const KeyboardLayout& layout = keyboardLayout(alice);
    const auto found =
        std::find_if(layout.begin(), layout.end(), [&](const KeyCap& k) { return std::strcmp(k.main, main) == 0; });
    EXPECT_NE(found, layout.end()) << main;
    return *found;
}

TEST(KeyboardPicture, EachLayoutHasEveryKeyOnceInsideThePicture) {
    for (bool alice : {false, true}) {
        std::set<int> flags;
        for (const KeyCap& k : keyboardLayout(alice)) {
            flags.insert(k.flag);
            const std::string main = k.main;
            // Every cap is 8 units tall. Width is 80 for space, 16 for the three wide keys and 11
            // for the rest.
            const int width = main == "space"                                             ? 80
                              : (main == "ENTER" || main == "CONTROL" || main == "SHIFT") ? 16
                                                                                          : 11;
            EXPECT_EQ(k.width, width) << main;
            EXPECT_EQ(k.height, 8) << main;
            EXPECT_GE(k.x, 0) << main;
            EXPECT_LE(k.x + k.width, picture::width) << main;
            // Caps start at y = 4 or lower, because the drawing puts a top label just above its
            // cap.
            EXPECT_GE(k.y, 4) << main << " leaves room for its top label";
            EXPECT_LE(k.y + k.height, picture::height) << main;
        }
        // BREAK, CONTROL and SHIFT are expected beside the flags of all codes that have a key.
        std::set<int> expected{keyflag::Break, keyflag::Control, keyflag::Shift};
        for (int code = 0; code < keyCodeCount; ++code)
            if (codeHasKey(code)) expected.insert(flagIndexOfCode(code));
        EXPECT_EQ(flags, expected) << "alice " << alice;
    }
}

TEST(KeyboardPicture, TheAliceMovesLettersAndGraphicsButNotTheTopLabels) {
    struct Case {
        bool alice;
        const char* main;
        int x, y;
        const char* top;
        KeyCap::Arrow arrow;
        int pattern;
        const char* secondary;
        int code;
    };
    using A = KeyCap::Arrow;
    // clang-format off
    const Case cases[] = {
        {false, "Q", 20, 23, "L.DEL.", A::None, 15, nullptr, key::Q},
        {true, "A", 20, 23, "L.DEL.", A::None, 9, nullptr, 17},
        {false, "W", 34, 23, nullptr, A::Up, 14, nullptr, key::W},
        {true, "Z", 34, 23, nullptr, A::Up, 4, nullptr, 23},
        {true, "Q", 24, 39, nullptr, A::Left, 15, nullptr, 1},
        {true, "M", 150, 39, "POKE", A::None, -1, nullptr, 43},
        {false, ";", 150, 39, "POKE", A::None, -1, "+", 43},
        {true, "W", 32, 54, nullptr, A::Down, 14, nullptr, 26},
        {true, "/", 116, 54, "COS", A::None, -1, "?", 13},
        {true, ";", 158, 54, "SQR", A::None, -1, "+", 47},
        {false, "0", 141, 8, "color", A::None, -1, "inv", key::Digit0},
        {false, "space", 60, 70, nullptr, A::None, -1, nullptr, key::Space},
    };
    // clang-format on
    for (const Case& c : cases) {
        const KeyCap& k = capOf(c.alice, c.main);
        EXPECT_EQ(k.x, c.x) << c.main;
        EXPECT_EQ(k.y, c.y) << c.main;
        // A null label counts as empty on both sides, so "no top label" matches either a null or
        // an empty string.
        EXPECT_STREQ(k.top ? k.top : "", c.top ? c.top : "") << c.main;
        EXPECT_EQ(k.arrow, c.arrow) << c.main;
        EXPECT_EQ(k.pattern, c.pattern) << c.main;
        EXPECT_STREQ(k.secondary ? k.secondary : "", c.secondary ? c.secondary : "") << c.main;
        // The table gives key codes and the check goes through flagIndexOfCode. For example, the
        // Alice A takes code 17 at 20,23, the MC-10 Q's place, and keeps the L.DEL. top label.
        EXPECT_EQ(k.flag, flagIndexOfCode(c.code)) << c.main << " alice " << c.alice;
    }
}

TEST(KeyboardPicture, HitTestIncludesKeyEdgesAndNothingElse) {
    const KeyboardLayout& layout = keyboardLayout(false);
    auto nameAt = [&](int x, int y) -> std::string {
        // keyCapAt returns a negative index for a miss, which maps to "".
        const int index = keyCapAt(layout, x, y);
        return index < 0 ? "" : layout[static_cast<std::size_t>(index)].main;
    };
    struct Case {
        int x, y;
        const char* key;
    };
    // Hits include both edges. Key "1" is at 15,8 with size 11 by 8, so x runs from 15 through 26
    // and y from 8 through 16; 27 and 17 miss, as does 14 or 7 on the near side.
    const Case cases[] = {
        {15, 8, "1"},        {26, 16, "1"},      {14, 8, ""},        {15, 7, ""},        {27, 12, ""},
        {29, 12, "2"},       {26, 17, ""},       {174, 23, "BREAK"}, {185, 31, "BREAK"}, {186, 31, ""},
        {13, 54, "CONTROL"}, {188, 62, "SHIFT"}, {60, 78, "space"},  {140, 70, "space"}, {141, 70, ""},
        {0, 0, ""},          {199, 83, ""},      {-1, 10, ""},       {200, 84, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(nameAt(c.x, c.y), c.key) << c.x << "," << c.y;
}

TEST(KeyboardPicture, DrawingPutsLabelsAndGraphicsOnTheirKeys) {
    const KeyCapDrawing q = keyCapDrawing(capOf(false, "Q"));
    EXPECT_EQ(q.style, KeyCapDrawing::Style::WithPattern);
    // The device rectangle is the cap's unit rectangle times deviceScale. Q at 20,23 with size 11
    // by 8 becomes 100,115,55,40.
    EXPECT_EQ(q.key, (DeviceRect{100, 115, 55, 40}));
    // Pattern 15 fills all four quadrants. Pattern 9 fills the first and last, which the array
    // lists as upper left and lower right.
    EXPECT_EQ(q.filled, (std::array<bool, 4>{true, true, true, true}));
    // The block sits in the key's right half, the quadrants tile it.
    EXPECT_GE(q.block.x, q.key.x + q.key.width / 2);
    EXPECT_LE(q.block.x + q.block.width, q.key.x + q.key.width);
    // Quadrant 3 is the lower right, so its far corner must meet the block's far corner.
    EXPECT_EQ(q.quadrants[3].x + q.quadrants[3].width, q.block.x + q.block.width);
    EXPECT_EQ(q.quadrants[3].y + q.quadrants[3].height, q.block.y + q.block.height);

    // A: pattern 9 is upper left and lower right.
    EXPECT_EQ(keyCapDrawing(capOf(false, "A")).filled, (std::array<bool, 4>{true, false, false, true}));
    // B's quadrants all come out unfilled.
    EXPECT_EQ(keyCapDrawing(capOf(false, "B")).filled, (std::array<bool, 4>{}));

    const KeyCapDrawing two = keyCapDrawing(capOf(false, "2"));
    EXPECT_EQ(two.style, KeyCapDrawing::Style::WithSecondary);
    EXPECT_LT(two.secondary.y + two.secondary.height, two.main.y + two.main.height / 2)
        << "the secondary label is above";
    // The main label's bottom is level with the key's bottom.
    EXPECT_EQ(two.main.y + two.main.height, two.key.y + two.key.height);
    EXPECT_EQ(two.top.y + two.top.height, two.key.y - 1) << "the top label is just above the key";

    // The wide keys draw as a word, and a plain letter with no secondary label and no pattern
    // draws centred.
    EXPECT_EQ(keyCapDrawing(capOf(false, "CONTROL")).style, KeyCapDrawing::Style::Word);
    EXPECT_EQ(keyCapDrawing(capOf(false, "H")).style, KeyCapDrawing::Style::Centred);
}

// The picture keeps 200 by 84 proportions inside a 10-pixel margin and is centred on the long
// axis. For example, 421 by 300 leaves 401 by 280, width limits it, the height is 401 * 84 / 200 =
// 168, and the top is (300 - 168) / 2 = 66.
TEST(KeyboardPicture, FitKeeps200To84InsideTheMargin) {
    struct Case {
        int width, height;
        PictureFit fit;
    };
    const Case cases[] = {
        {1020, 440, {10, 10, 1000, 420}},                            // exactly
        {2020, 440, {510, 10, 1000, 420}},                           // too wide: centred across
        {1020, 1000, {10, 290, 1000, 420}},                          // too tall: centred down
        {421, 300, {10, 66, 401, 168}},     {0, 0, {-3, -3, 6, 6}},  // never below 6 a side
    };
    for (const Case& c : cases) EXPECT_EQ(fitPicture(c.width, c.height), c.fit) << c.width << "x" << c.height;
}

// The picture's pixel position of a point in picture units, on a 1000 x 420 picture.
int px(int units) { return units * picture::deviceScale; }

// Opens and focuses the board and sizes its picture to the device size, so px() maps picture units
// straight to mouse pixels.
struct BoardRig : KeyboardRig {
    OnScreenKeyboard& board = keyboard.onScreen;
    BoardRig() {
        board.open = board.focused = true;
        board.pictureWidth = picture::deviceWidth;
        board.pictureHeight = picture::deviceHeight;
    }
    // Press, release, and then one frame with no host keys held, so the click takes effect before
    // the caller looks.
    void click(int x, int y) {
        board.press(px(x), px(y));
        board.release();
        hold({});
    }
};

// These are positions in picture units, scaled by px() when pressed.
constexpr int shiftX = 180, shiftY = 58;
constexpr int aX = 30, aY = 43;  // the MC-10 A

TEST(OnScreenKeys, StickyShiftThenAGivesAShiftedAWhileHeld) {
    BoardRig rig;
    rig.click(shiftX, shiftY);
    EXPECT_EQ(rig.flagsDown(), std::vector<int>{keyflag::Shift}) << "SHIFT stays down after its click";

    rig.board.press(px(aX), px(aY));
    // A frame must pass before the press shows among the flags down.
    rig.hold({});
    EXPECT_EQ(rig.flagsDown(), (std::vector<int>{rig.flagOf(key::A), keyflag::Shift}));
    // The column of A (P11) read with SHIFT's column (P17) low: row bit 0 and Port 2 bit 1 low.
    const std::uint8_t port1 = static_cast<std::uint8_t>(~0x82);
    EXPECT_EQ(rig.keyboard.readRows(port1, 0xFF, 0xBFFF, false) & 0x01, 0);
    EXPECT_TRUE(rig.keyboard.keyLineLow(port1, false));

    // Another frame with the mouse still down keeps A held.
    rig.hold({});
    EXPECT_EQ(rig.flagsDown(), (std::vector<int>{rig.flagOf(key::A), keyflag::Shift})) << "still held";
    rig.board.release();
    rig.hold({});
    EXPECT_EQ(rig.flagsDown(), std::vector<int>{keyflag::Shift}) << "A let go, SHIFT still lit";

    // Clicking SHIFT again toggles its sticky state off.
    rig.click(shiftX, shiftY);
    EXPECT_TRUE(rig.flagsDown().empty()) << "a second click lets SHIFT go";
}

TEST(OnScreenKeys, ControlAndBreak) {
    BoardRig rig;
    rig.click(20, 58);                 // CONTROL
    rig.board.press(px(180), px(27));  // BREAK
    // onScreenKeys combines the onscreen bits for CONTROL and BREAK.
    EXPECT_EQ(rig.board.onScreenKeys(), onscreen::Control | onscreen::Break);
    rig.board.release();
    EXPECT_EQ(rig.board.onScreenKeys(), onscreen::Control) << "BREAK acts only while held";
}

TEST(OnScreenKeys, AQuickClickIsSeenByOneFrame) {
    BoardRig rig;
    rig.board.press(px(aX), px(aY));
    // The press is kept until a frame has seen it, so the next frame reports A and the one after
    // drops it.
    rig.board.release();  // before any frame looked
    rig.hold({});
    EXPECT_EQ(rig.flagsDown(), std::vector<int>{rig.flagOf(key::A)});
    rig.hold({});
    EXPECT_TRUE(rig.flagsDown().empty());
}

TEST(OnScreenKeys, LosingTheFocusOrLeavingThePictureDropsTheStickyKeys) {
    struct Case {
        const char* what;
        std::function<void(OnScreenKeyboard&)> act;
    };
    const Case cases[] = {
        {"focus lost", [](OnScreenKeyboard& b) { b.focused = false; }},
        {"window closed", [](OnScreenKeyboard& b) { b.open = false; }},
        {"minimised", [](OnScreenKeyboard& b) { b.minimised = true; }},
        {"picture too small", [](OnScreenKeyboard& b) { b.pictureWidth = 31; }},
        {"dragged off the picture",
         [](OnScreenKeyboard& b) {
             b.press(px(aX), px(aY));
             // x = -1 lies outside the picture, where the hit test finds no key.
             b.move(-1, px(aY));
         }},
    };
    for (const Case& c : cases) {
        BoardRig rig;
        // SHIFT and then CONTROL are clicked, so both are sticky before each action.
        rig.click(shiftX, shiftY);
        rig.click(20, 58);
        ASSERT_EQ(rig.flagsDown(), (std::vector<int>{keyflag::Control, keyflag::Shift}));
        c.act(rig.board);
        rig.hold({});
        EXPECT_TRUE(rig.flagsDown().empty()) << c.what;
        // The sticky fields themselves must clear, not only the keys reported down.
        EXPECT_FALSE(rig.board.stickyShift || rig.board.stickyControl) << c.what;
    }
}

TEST(OnScreenKeys, ScalesTheMouseToThePicturesSize) {
    BoardRig rig;
    // A 400 by 168 picture is twice the 200 by 84 units, so the mouse coordinates are halved.
    rig.board.pictureWidth = 400;  // 2 pixels a unit
    rig.board.pictureHeight = 168;
    rig.board.press(2 * aX, 2 * aY);
    // A held key reads as its flag plus one, which leaves 0 for no key, as the move between keys
    // shows.
    EXPECT_EQ(rig.board.onScreenKeys(), rig.flagOf(key::A) + 1);
    rig.board.move(2 * 60, 2 * 74);
    // 60,74 lies inside space, which covers 60 to 140 across and 70 to 78 down.
    EXPECT_EQ(rig.board.onScreenKeys(), rig.flagOf(key::Space) + 1);
    rig.board.move(2 * 50, 2 * 74);  // between keys
    EXPECT_EQ(rig.board.onScreenKeys(), 0);
}

TEST(OnScreenKeys, TheAliceLayoutPressesTheAliceKey) {
    BoardRig rig;
    rig.settings.IsAlice = true;
    // selectModel picks up IsAlice after the settings change, which switches the layout that
    // press() hits.
    rig.keyboard.selectModel();
    rig.board.press(px(aX), px(aY));  // the Alice Q sits where the MC-10 has A
    rig.hold({});
    // 30,43 falls inside the Alice Q cap at 24,39, whose code is 1.
    EXPECT_EQ(rig.flagsDown(), std::vector<int>{rig.flagOf(1)});
}

}  // namespace
}  // namespace quillon
